#pragma once
// The application of the picture tests: a GUI application (Qt Quick items, the scene graph and
// QML images need one). The test runs with the scene graph's software renderer
// (QT_QUICK_BACKEND=software), so grabs are exact pixels.
#include "tyx/test/Process.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <string>

inline QGuiApplication& PicturesApplication() {
    static int argc = 1;
    static char name[] = "test_ir_document_pictures";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        QCoreApplication::setOrganizationName("tyx-test");
        QCoreApplication::setApplicationName("document-pictures");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// A shown window of the given size whose content is item alone, placed at its origin.
class CItemWindow {
public:
    CItemWindow(QQuickItem* item, QSize size) : m_item(item) {
        PicturesApplication();
        m_window.resize(size);
        m_item->setParentItem(m_window.contentItem());
        m_item->setSize(QSizeF(size));
        m_window.show();
        m_exposed = QTest::qWaitForWindowExposed(&m_window);
    }
    ~CItemWindow() { m_item->setParentItem(nullptr); }

    bool exposed() const { return m_exposed; }
    // Renders a frame (which also runs the items' scene-graph update) and returns it.
    QImage Grab() { return m_window.grabWindow().convertToFormat(QImage::Format_RGB32); }
    QQuickWindow& window() { return m_window; }

private:
    QQuickWindow m_window;
    QQuickItem* m_item;
    bool m_exposed = false;
};

// The number of differing pixels of two pictures as ImageMagick's compare counts them ("AE"), -1
// when it cannot tell. Both are written to folder first.
inline long DifferingPixels(const QImage& a, const QImage& b, const std::string& folder,
                            const std::string& name) {
    const std::string first = folder + "/" + name + "-a.png", second = folder + "/" + name + "-b.png";
    if (!a.save(QString::fromStdString(first)) || !b.save(QString::fromStdString(second)))
        return -1;
    int status = 0;
    const std::string out = tyx::test::RunCommand("compare -metric AE " + tyx::test::ShellQuote(first) + " " +
                                                      tyx::test::ShellQuote(second) + " null: 2>&1",
                                                  &status);
    try {
        return std::stol(out);
    } catch (...) {
        return -1;
    }
}
