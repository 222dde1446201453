#pragma once
// CUiSandbox: what a test program of the Kdw camera UI writes below HOME (the camera model's
// settings store, the camera loader's GenICam cache) goes to a scratch folder, with the settings
// in Qt's test mode.
#include "tyx/test/TempDir.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <string>

namespace tyx::cam::test {

// Made after the application object and before the first camera model.
class CUiSandbox {
public:
    explicit CUiSandbox(const char* application) : m_scratch("camuikdw") {
        qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home")));
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("tyx-test"));
        QCoreApplication::setApplicationName(QString::fromLatin1(application));
    }
    bool valid() const { return m_scratch.valid(); }
    std::string file(const char* name) const { return m_scratch.file(name); }

private:
    tyx::test::CTempDir m_scratch;
};

} // namespace tyx::cam::test
