#pragma once
// A document of the root model whose live source keeps its camera folders below a test's folder,
// its connection to a camera through the real document worker, and the fixture of tests over the
// emulated test camera (a test binary that uses it defines TYX_EMU_PLUGIN, see EmuFixture.h).
#include "EmuFixture.h"
#include "tyx/ir/Realtime.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/root/PyrroxModel.h"

#include "QtTestApplication.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardPaths>

#include <memory>
#include <string>
#include <string_view>

namespace tyx::test {

inline DocumentModel* NewLiveDocument(PyrroxModel& root, const std::string& settingsDir) {
    DocumentModel* doc = root.createDocument();
    DocumentModelWorker* worker = doc->worker();
    worker->run([worker, settingsDir] { worker->realtime()->setSettingsDir(settingsDir.c_str()); })
        .waitForFinished();
    return doc;
}

// Whether the connection completed within the wait: the worker announced it once the recorder
// took the camera's geometry, and the document and its live camera model have the answer.
inline bool ConnectDocument(DocumentModel* doc, const tyx::cam::SCameraInfo& camera) {
    DocumentModelWorker* worker = doc->worker();
    QSignalSpy connected(worker, &DocumentModelWorker::connected);
    worker->Connect(camera);
    return ProcessEventsUntil(
        [&] {
            return connected.count() > 0 && doc->isLive() && worker->realtime()->isConnected() &&
                   doc->realtime()->connected();
        },
        10000);
}

// The Qt application in test mode, the emulated camera's description, a folder for the camera
// settings and a root model; the emulators are switched off again after each test.
class CEmuDocumentTest : public ::testing::Test {
protected:
    explicit CEmuDocumentTest(std::string_view folder) : dir(folder) {}
    void SetUp() override {
        TestApplication();
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(tyx::cam::test::emu::CEmuPlugin::Get().ready());
        ASSERT_TRUE(dir.valid());
        camera = tyx::cam::test::emu::FindEmuCamera();
        ASSERT_TRUE(camera.name.Equals(tyx::cam::test::emu::kCameraName));
        root = std::make_unique<PyrroxModel>();
    }
    void TearDown() override {
        root.reset();
        tyx::cam::interfaces()->setEnableEmulators(false);
    }

    CTempDir dir;
    tyx::cam::SCameraInfo camera;
    std::unique_ptr<PyrroxModel> root;
};

} // namespace tyx::test
