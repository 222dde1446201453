#pragma once
// The application of the calibration editor tests: a GUI application whose settings store lives
// in a scratch folder of its own (Qt's test mode under a private home), emptied before each test.
#include "tyx/test/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>

namespace usercaltest {

inline QGuiApplication& App() {
    static tyx::test::CTempDir home("tyx_usercal_home");
    static bool prepared = [] {
        const QString path = QString::fromStdString(home.path());
        qputenv("HOME", path.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (path + "/config").toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("tyx-test");
        QCoreApplication::setApplicationName("usercal");
        return true;
    }();
    (void)prepared;
    static int argc = 1;
    static char name[] = "test_ir_usercal_models";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing the application down among the exit handlers crashes in Qt once a
    // Qt Quick window has been shown.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

// The application with an empty settings store.
inline void FreshSettings() {
    App();
    QSettings().clear();
    QSettings().sync();
}

template <typename F> bool Until(F&& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs the deferred deletions that lists post.
inline void Flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace usercaltest
