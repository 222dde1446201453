// A QML page with a plot on a real X display (Xvfb) with the threaded render loop: the plot is
// painted on the render thread, and the view bounds it writes back are announced on the GUI
// thread. Keeps a screenshot of the page for review in the file given.
#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/QtTypedBuffer.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

// The plot as QML gets it, noting the thread that paints it.
class CRecordingGraphView : public GraphView {
public:
    using GraphView::GraphView;
    static inline std::atomic<QThread*> paintThread{nullptr};
    void paint(QPainter* painter) override {
        paintThread = QThread::currentThread();
        GraphView::paint(painter);
    }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <page.qml> <screenshot.png>\n", argv[0]);
        return 2;
    }
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    qmlRegisterType<CRecordingGraphView>("Vurkware.tyxir", 1, 0, "GraphView");
    qmlRegisterType<GraphViewItem>("Vurkware.tyxir", 1, 0, "GraphViewItem");

    QQuickView view;
    view.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    auto* plot =
        view.rootObject() ? view.rootObject()->findChild<GraphView*>(QStringLiteral("plot")) : nullptr;
    if (plot == nullptr) {
        std::fprintf(stderr, "the page has no plot\n");
        return 1;
    }
    QList<double> x, y;
    for (int i = 0; i < 400; ++i) {
        x.append(i);
        y.append(20 + 5 * std::sin(i * 0.03));
    }
    QtTypedBuffer xs(&x), ys(&y);
    GraphViewItem* item = plot->addLineItem(nullptr);
    item->setXData(&xs);
    item->setYData(&ys);
    item->setColor(QColor(220, 60, 40));
    item->setValid(true);

    int received = 0, offThread = 0;
    QObject::connect(
        plot, &GraphView::yLeftViewMaxChanged, plot,
        [&] {
            ++received;
            offThread += QThread::currentThread() != app.thread();
        },
        Qt::DirectConnection);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    const bool announced = QTest::qWaitFor([&] { return received > 0; }, 10000);
    const QImage shot = view.grabWindow();
    if (!shot.save(QString::fromLocal8Bit(argv[2])))
        std::fprintf(stderr, "cannot write the screenshot\n");
    QThread* painter = CRecordingGraphView::paintThread;
    std::printf("painted on the %s thread; %d view-bound signals, %d off the GUI thread\n",
                painter == nullptr        ? "(no)"
                : painter == app.thread() ? "GUI"
                                          : "render",
                received, offThread);
    if (painter == nullptr || painter == app.thread()) {
        std::fprintf(stderr, "the plot was not painted on a render thread\n");
        return 1;
    }
    // The auto-scaled left maximum is the data's, about 25.
    if (!announced || offThread != 0 || std::fabs(plot->yLeftViewMax() - 25) > 0.01) {
        std::fprintf(stderr, "the view bounds were not announced on the GUI thread\n");
        return 1;
    }
    return 0;
}
