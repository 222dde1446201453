#pragma once
// The application of the document and root-model tests: the worker tests' application, with the
// platform's data and configuration folders in a scratch folder of this process (set before Qt
// first reads them), so the palette folder and the settings of parallel test processes never
// meet.
#include "WorkerFixture.h"

#include "tyx/test/TempDir.h"

inline const tyx::test::CTempDir& TestHome() {
    static tyx::test::CTempDir home("tyx-document-gui");
    return home;
}

inline QCoreApplication& DocumentTestApplication() {
    static bool once = [] {
        const QString home = QString::fromStdString(TestHome().path());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        QCoreApplication::setOrganizationName("tyx-test");
        QCoreApplication::setApplicationName("document-gui");
        return true;
    }();
    (void)once;
    return TestApplication();
}
