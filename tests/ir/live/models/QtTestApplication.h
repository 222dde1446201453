#pragma once
// The one Qt application object of a model test program, made on first use, and a bounded wait
// that runs its events.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace tyx::test {

// A program that made its own application first (a GUI one, for items) gets that one.
inline QCoreApplication& TestApplication() {
    if (QCoreApplication* made = QCoreApplication::instance())
        return *made;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs events until done() holds or limitMs have passed; whether it holds.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 5000) {
    TestApplication();
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace tyx::test
