// The names a document's snapshots get in the recorder's record folder, on temporary folders,
// and the export requests that pass straight to the worker.
#include "DocumentStateFixture.h"

#include "tyxir/live/RealtimeModel.h"

#include "tyx/ir/Recorder.h"
#include "tyx/test/TempDir.h"

#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using D = DocumentModel;

// Points the worker's recorder at a temporary folder, so a test can plant files there, ask the
// document for a snapshot and check the name it chose. The recorder's directory and recordFolder
// must stay equal, since Touch writes to the one while the names are meant to follow the other.
class SnapshotTest : public DocumentStateTest {
protected:
    void SetUp() override {
        // Runs first, because the lines below already go through doc and worker.
        DocumentStateTest::SetUp();
        // A fixed name: no count, so every snapshot asks for the same base name.
        doc->realtime()->setFilenameUseCount(false);
        RecordInto(folder.path());
    }
    void RecordInto(const std::string& directory) {
        std::filesystem::create_directories(directory);
        // Starts from the options in force, so only the directory changes and the other name
        // settings survive.
        tyx::ir::CRecorder::SFileNameOptions options = worker->recorder()->fileNameOptions();
        options.directory = tyx::CString(directory.c_str());
        worker->recorder()->setFileNameOptions(options);
        recordFolder = directory;
    }
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next snapshot is named.
    void Touch(const std::string& name) { std::ofstream(recordFolder + "/" + name) << "x"; }

    tyx::test::CTempDir folder{"tyx-snapshots"};
    std::string recordFolder;
};

// Numbers compare by value and gaps stay open: 9 and 10 give 11, though "9" sorts after "10" as
// text, and 2 and 5 give 6, not 3.
TEST_F(SnapshotTest, NamesFollowTheHighestNumber) {
    const struct {
        const char* what;
        std::vector<std::string> files;
        const char* expected;
    } cases[] = {
        {"empty folder", {}, "Snap.jpg"},
        {"the plain name", {"Snap.jpg"}, "Snap(1).jpg"},
        {"a longer number", {"Snap.jpg", "Snap(9).jpg", "Snap(10).jpg"}, "Snap(11).jpg"},
        {"equally long numbers", {"Snap(2).jpg", "Snap(5).jpg"}, "Snap(6).jpg"},
        {"a suffix that is no number", {"Snap(copy).jpg", "Snap(3).jpg"}, "Snap(4).jpg"},
        {"only a suffix that is no number", {"Snap(zzzz).jpg"}, "Snap.jpg"},
        {"another extension", {"Snap.png", "Snap(7).png"}, "Snap.jpg"},
    };
    int folders = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, case1 onwards, because doc lives through the whole loop.
        // Snap.jpg is expected again in later cases, so names given out for an earlier folder must
        // not count.
        RecordInto(folder.file("case" + std::to_string(++folders)));
        for (const std::string& file : c.files)
            Touch(file);
        doc->saveSnapshot();
        EXPECT_EQ(doc->lastSnapshotFilename().toStdString(), c.expected);
    }
}

TEST_F(SnapshotTest, QuickSnapshotsGetTheirOwnNames) {
    QSignalSpy names(doc, &D::lastSnapshotFilenameChanged);
    doc->saveSnapshot();
    EXPECT_EQ(doc->lastSnapshotFilename(), "Snap.jpg");
    // The first file is not written yet.
    doc->saveSnapshot();
    EXPECT_EQ(doc->lastSnapshotFilename(), "Snap(1).jpg");
    doc->saveSnapshot();
    EXPECT_EQ(doc->lastSnapshotFilename(), "Snap(2).jpg");
    // Once written, the files name the next one as before.
    Touch("Snap.jpg");
    Touch("Snap(1).jpg");
    Touch("Snap(2).jpg");
    doc->saveSnapshot();
    EXPECT_EQ(doc->lastSnapshotFilename(), "Snap(3).jpg");
    // Four saves gave four different names, hence one signal each.
    EXPECT_EQ(names.count(), 4);
}

TEST_F(SnapshotTest, NoNamePartLandsInTheRecordFolder) {
    RealtimeModel* names = doc->realtime();
    names->setFilenameUsePrefix(false);
    doc->saveSnapshot();
    EXPECT_EQ(doc->lastSnapshotFilename(), "default_file.jpg");
    // The folder that was looked at is the record folder.
    Touch("default_file.jpg");
    // With 4 on disk the next is 5. Counting on from the name given out before would yield 1, so
    // the result depends on reading this folder.
    Touch("default_file(4).jpg");
    doc->saveSnapshot();
    EXPECT_EQ(doc->lastSnapshotFilename(), "default_file(5).jpg");
}

TEST_F(SnapshotTest, NameOptionsComeFromTheLiveCameraModel) {
    RealtimeModel* names = doc->realtime();
    names->setFilenamePrefix("Shot");
    names->setFilenameUseSuffix(true);
    names->setFilenameSuffix("Cam");
    doc->saveSnapshot();
    EXPECT_EQ(doc->lastSnapshotFilename(), "Shot-Cam.jpg");
    // The same name again announces nothing.
    QSignalSpy changes(doc, &D::lastSnapshotFilenameChanged);
    // The spy starts after the save, so it counts this call alone.
    doc->setLastSnapshotFilename("Shot-Cam.jpg");
    EXPECT_EQ(changes.count(), 0);
}

// Works on the path text alone and drops the extension. Only a number in brackets at the very end
// is raised, so N(3)b gains a new (1).
TEST(SnapshotNames, IncrementFilenameUniqueSuffix) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"N.jpg", "N(1)"},         {"N(1).jpg", "N(2)"},          {"N(3)b", "N(3)b(1)"},
        {"N (2)", "N (3)"},        {"N(copy).jpg", "N(copy)(1)"}, {"/tmp/shots/N(9).jpg", "/tmp/shots/N(10)"},
        {"shots/N", "shots/N(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(DocumentModel::IncrementFilenameUniqueSuffix(c.path).c_str(), c.expected);
    }
}

TEST_F(SnapshotTest, ExtractOnALiveDocumentPostsNothing) {
    OnWorker([w = worker] {
        DocumentModelWorkerProbe::SetLive(*w, true);
        return 0;
    });
    doc->extract("file:///tmp/out.zdq", 0, 1, 1);
    EXPECT_EQ(trace->Count(), 0u);
    // A stop request only raises the abort flag.
    doc->stopExport();
    // Read straight after the call with no wait, so stopExport must have set the flag before
    // returning.
    EXPECT_TRUE(DocumentModelWorkerProbe::exportAborted(*worker));
    EXPECT_EQ(trace->Count(), 0u);
}

} // namespace
