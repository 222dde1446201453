#pragma once
// The application of the collection tests, with the settings store and the documents folder in a
// scratch home of this process (set before Qt first reads them), and one stand-in movie service
// per test on its own socket: the process-wide client connects to it at its first use, and CTest
// runs each test in a process of its own.
#include "ServiceProcess.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

#include <cstdlib>
#include <string>
#include <vector>

inline const tyx::test::CTempDir& TestHome() {
    static tyx::test::CTempDir home("tyx-collections");
    return home;
}

inline QCoreApplication& CollectionsApplication() {
    static int argc = 1;
    static char name[] = "test_ir_collections";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        const std::string home = TestHome().path();
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        QDir().mkpath(QString::fromStdString(home + "/Documents"));
        QCoreApplication::setOrganizationName("tyx-test");
        QCoreApplication::setApplicationName("collections");
        return new QCoreApplication(argc, argv);
    }();
    return *app;
}

// Runs the event loop until `done` holds or 10 s have passed.
template <typename F> bool Until(F&& done, int milliseconds = 10000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs the event loop for `milliseconds`.
inline void Spin(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class CollectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CollectionsApplication();
        ::unsetenv("TYXMAT_ENABLE_EMULATOR");
    }
    // Starts this test's service and points the client at it; call before the first model.
    void startService(const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(service.Start(args));
        ::setenv("TYXMAT_SOCKET_PATH", service.socketPath().c_str(), 1);
    }
    static QString fileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(); }
    static void touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    CServiceProcess service;
};
