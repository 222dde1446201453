// The workspace of a camera: kept with the camera's stored records, which Disconnect writes. With
// auto-save off a disconnect reverts the record to the last saved text, or removes it when none
// was ever saved.
#include "CameraWorkerFixture.h"
#include "WorkerFixture.h"

#include "tyx/reduce/WorkspaceReduceObject.h"

#include <filesystem>
#include <string>
#include <utility>

namespace {

using tyx::reduce::CWorkspaceReduceObject;

class WorkspaceCamera : public CameraWorkerTest {
protected:
    // The record's text, empty without a record.
    std::string RecordText() {
        return worker
            ->run([w = worker] {
                tyx::reduce::CReduceObjectsReadLock lock(*w->reduceObjects());
                const auto r = std::as_const(*w->reduceObjects()).GetObjectByType<CWorkspaceReduceObject>(-1);
                return r ? r->text.str() : std::string();
            })
            .result();
    }
    bool Saturation() {
        return worker
            ->run([w = worker] { return DocumentModelWorkerProbe::pipeline(*w).showSaturationColors(); })
            .result();
    }
    void Reconnect() {
        worker->Disconnect();
        Sync();
        ASSERT_TRUE(log->has("disconnected"));
        log->clear();
        ConnectAndWait();
    }
};

TEST_F(WorkspaceCamera, DisconnectingWithAutoSaveOffRevertsTheRecordOrRemovesItWhenNoneWasSaved) {
    struct Case {
        const char* name;
        bool savedBefore;
    } cases[] = {{"never saved", false}, {"saved before", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a camera without stored settings.
        std::filesystem::remove_all(root.path());
        std::filesystem::create_directories(root.path());
        log->clear();
        ConnectAndWait();
        ASSERT_EQ(RecordText(), "");
        const bool initial = Saturation();
        std::string saved;
        if (c.savedBefore) {
            // Connecting turns auto-save on: this disconnect stores the workspace with the camera.
            worker->setShowSaturationColors(!initial);
            Sync();
            saved = RecordText();
            ASSERT_FALSE(saved.empty());
            Reconnect();
            ASSERT_EQ(RecordText(), saved);
            ASSERT_EQ(Saturation(), !initial);
        }
        worker->setAutoSaveWorkspace(false);
        worker->setShowSaturationColors(!Saturation());
        Sync();
        ASSERT_NE(RecordText(), saved);
        Reconnect();
        EXPECT_EQ(RecordText(), saved);
        // The reverted record brings its settings back (without one the settings in use stay).
        if (c.savedBefore) {
            EXPECT_EQ(Saturation(), !initial);
        }
        worker->Disconnect();
        Sync();
    }
}

} // namespace
