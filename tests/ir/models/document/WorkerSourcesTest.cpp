// Opening and closing sources through the worker: the order of what it announces, the three kinds
// of path and which file system serves each, failures, the superframe and colour-source rules,
// frameless files, a second Open over a source still in use, and the answer to a sync token.
#include "PipelineFixture.h"
#include "SignalLog.h"
#include "WorkerFixture.h"

#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"
#include "tyxir/export/QMTFileSystem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using Entries = std::vector<std::string>;

class WorkerSources : public LoggedWorkerTest {
protected:
    // Opens path and waits until the open has run.
    void OpenAndWait(const std::string& path) {
        worker->Open(QString::fromStdString(path));
        Sync();
    }
    // A fixture movie with the given geometry and frames in the scratch folder; its path.
    std::string Movie(const tyx::test::SMovieSpec& spec, const std::string& name = "movie.zdq") {
        const auto header = tyx::test::MakeHeader(spec);
        std::vector<tyx::test::SMovieFrame> frames(spec.frames);
        for (unsigned f = 0; f < spec.frames; ++f) {
            frames[f].bytes = tyx::test::FrameBytes(spec, f);
            frames[f].preset = tyx::test::PresetOf(spec, f);
        }
        return tyx::test::WriteMovie(dir.file(name), header, frames);
    }

    // A package at name in the scratch folder that holds movie, with mainFile as its main file's
    // name; its path, empty when it could not be written.
    std::string Package(const std::string& name, const std::string& movie, const char* mainFile) {
        const std::string path = dir.file(name);
        tyx::TArray<tyx::CString> files;
        files.push_back(tyx::CString(movie));
        return CQMTFileSystem::Create(tyx::CString(path), files, mainFile, nullptr, 0, {}) ? path
                                                                                           : std::string();
    }

    tyx::test::CTempDir dir{"tyx_docworker"};
};

TEST_F(WorkerSources, OnlyAOneFrameFileIsRenderedBeforeOpened) {
    struct Case {
        unsigned frames;
        Entries expected;
    };
    const Case cases[] = {
        {1, {"frameNumberChanged(0)", "renderedImage", "opened"}},
        {3, {"opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        pipelinefixture::CTempMovie movie(pipelinefixture::SMovie{64, 48, c.frames});
        ASSERT_FALSE(movie.path().empty());
        log->clear();
        OpenAndWait(movie.path());
        EXPECT_EQ(log->only({"frameNumberChanged", "renderedImage", "opened", "openFailed"}), c.expected);
        EXPECT_TRUE(log->has("initPlayBounds(0," + std::to_string(c.frames - 1) + ")"));
    }
}

TEST_F(WorkerSources, ASuperframingSourceShowsSuperframesOnlyWhenGranted) {
    tyx::test::SMovieSpec spec;
    spec.presets = 2;
    spec.superframing = true;
    const std::string path = Movie(spec);
    ASSERT_FALSE(path.empty());
    struct Case {
        bool canSuperframe;
        Entries expected;
        int preset;
    };
    const Case cases[] = {
        {true, {"availablePresetsUpdated(3)", "sequencingUpdated(1,1)", "initActivePreset(-2)"}, -2},
        {false, {"availablePresetsUpdated(3)", "sequencingUpdated(1,1)"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canSuperframe);
        Restart();
        worker->Init(c.canSuperframe, false);
        OpenAndWait(path);
        EXPECT_EQ(log->only({"availablePresetsUpdated", "sequencingUpdated", "initActivePreset"}),
                  c.expected);
        EXPECT_EQ(worker->run([w = worker] { return Probe::activePreset(*w); }).result(), c.preset);
        EXPECT_TRUE(log->has("opened"));
    }
}

TEST_F(WorkerSources, AColourSourceScalesAsRgbBeforeItsSourceInformation) {
    struct Case {
        tyx::EDataType type;
        Entries expected;
    };
    const Case cases[] = {
        {tyx::RGB24, {"initScaleOptions(6,2,5,0,0,0)", "opened"}},
        {tyx::UInt16, {"opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        tyx::test::SMovieSpec spec;
        spec.type = c.type;
        spec.calibration = false;
        const std::string path = Movie(spec, "colour" + std::to_string(int(c.type)) + ".zdq");
        ASSERT_FALSE(path.empty());
        log->clear();
        OpenAndWait(path);
        EXPECT_EQ(log->only({"initScaleOptions", "opened"}), c.expected);
    }
}

// Two files that do not open as movies, in the fixture's folder: the movie at moviePath cut inside
// its first block, and text.
void MakeBadFiles(const tyx::test::CTempDir& dir, const std::string& moviePath, std::string& truncated,
                  std::string& foreign) {
    ASSERT_FALSE(moviePath.empty());
    truncated = dir.file("truncated.zdq");
    std::filesystem::copy_file(moviePath, truncated);
    std::filesystem::resize_file(truncated, 40);
    foreign = dir.file("foreign.zdq");
    std::ofstream(foreign) << "not a movie at all, just some text";
}

TEST_F(WorkerSources, AFileThatCannotBeOpenedGivesOpenFailedOnly) {
    pipelinefixture::CTempMovie movie;
    std::string truncated, foreign;
    ASSERT_NO_FATAL_FAILURE(MakeBadFiles(dir, movie.path(), truncated, foreign));
    const std::string fakePackage = dir.file("fake.zdq");
    std::ofstream(fakePackage) << "QMT_ but nothing that a package holds";
    const std::string paths[] = {dir.file("missing.zdq"), truncated, foreign, fakePackage};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        log->clear();
        OpenAndWait(path);
        EXPECT_EQ(log->entries(), (Entries{"isLiveChanged", "autoSaveWorkspaceChanged(0)", "openFailed"}));
    }
}

TEST_F(WorkerSources, AFailedOpenTellsWhatTheFileLibrariesLogged) {
    // The same movie is cut for the truncated file and opened whole at the end.
    pipelinefixture::CTempMovie movie;
    std::string truncated, foreign;
    ASSERT_NO_FATAL_FAILURE(MakeBadFiles(dir, movie.path(), truncated, foreign));
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {dir.file("missing.zdq"), dir.file("missing.zdq")},
        {truncated, "truncated.zdq\" is refused: truncated block header"},
        {foreign, "foreign.zdq"},
    };
    std::vector<QString> reasons;
    QObject::connect(
        worker, &DocumentModelWorker::openFailedReason, worker,
        [&reasons](QString why) { reasons.push_back(why); }, Qt::DirectConnection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        reasons.clear();
        OpenAndWait(c.path);
        ASSERT_EQ(reasons.size(), 1u);
        const std::string reason = reasons.front().toStdString();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // The library's name is not part of what a person reads.
        EXPECT_EQ(reason.find("tyxfile: "), std::string::npos) << reason;
    }
    // A file that opens says nothing.
    reasons.clear();
    OpenAndWait(movie.path());
    EXPECT_TRUE(reasons.empty());
}

TEST_F(WorkerSources, ACapitalisedMoviePrefixIsALocalPath) {
    // "MAT://clip/movie.zdq" is a relative local path: the folder "MAT:" below the working one.
    const std::filesystem::path folder = std::filesystem::path(dir.path()) / "MAT:" / "clip";
    std::filesystem::create_directories(folder);
    pipelinefixture::CTempMovie movie;
    ASSERT_FALSE(movie.path().empty());
    std::filesystem::copy_file(movie.path(), folder / "movie.zdq");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    OpenAndWait("MAT://clip/movie.zdq");
    std::filesystem::current_path(previous);
    EXPECT_EQ(log->only({"opened", "openFailed"}), Entries{"opened"});
}

TEST_F(WorkerSources, AFileThatStartsAsAPackageOpensItsMainFile) {
    pipelinefixture::CTempMovie movie(pipelinefixture::SMovie{64, 48, 4});
    ASSERT_FALSE(movie.path().empty());
    // The name says nothing: the first four bytes decide.
    const std::string package = Package("package.bin", movie.path(), "fixture.zdq");
    ASSERT_FALSE(package.empty());
    ASSERT_TRUE(CQMTFileSystem::IsQMTFile(tyx::CString(package)));
    OpenAndWait(package);
    EXPECT_EQ(log->only({"initPlayBounds", "opened", "openFailed"}),
              (Entries{"initPlayBounds(0,3)", "opened"}));
    EXPECT_EQ(worker->numFrames(), 4u);
}

TEST_F(WorkerSources, AFramelessFileHasBoundsZeroToZero) {
    tyx::test::SMovieSpec spec;
    spec.frames = 0;
    const std::string path = Movie(spec);
    ASSERT_FALSE(path.empty());
    OpenAndWait(path);
    EXPECT_EQ(log->only({"initPlayBounds", "opened"}), (Entries{"initPlayBounds(0,0)", "opened"}));
    EXPECT_EQ(worker->run([w = worker] { return Probe::bounds(*w); }).result(), std::make_pair(0u, 0u));
}

TEST_F(WorkerSources, OpenOverASourceInUseClosesItFirst) {
    pipelinefixture::CTempMovie movie(pipelinefixture::SMovie{64, 48, 3});
    ASSERT_FALSE(movie.path().empty());
    const std::string package = Package("package.qmt", movie.path(), "fixture.zdq");
    ASSERT_FALSE(package.empty());
    const std::string firsts[] = {movie.path(), package};
    for (const std::string& first : firsts) {
        SCOPED_TRACE(first);
        OpenAndWait(first);
        log->clear();
        OpenAndWait(movie.path());
        EXPECT_EQ(log->only({"closed", "opened", "openFailed"}), (Entries{"closed", "opened"}));
        worker->Close();
        Sync();
    }
    // A package whose main file fails stays open until Close; a later Open closes it as well.
    const std::string broken = Package("broken.qmt", movie.path(), "absent.zdq");
    ASSERT_FALSE(broken.empty());
    OpenAndWait(broken);
    log->clear();
    OpenAndWait(movie.path());
    EXPECT_EQ(log->only({"closed", "opened", "openFailed"}), (Entries{"closed", "opened"}));
}

TEST_F(WorkerSources, CloseSendsClosedAndForgetsTheFrames) {
    pipelinefixture::CTempMovie movie;
    ASSERT_FALSE(movie.path().empty());
    OpenAndWait(movie.path());
    EXPECT_EQ(worker->numFrames(), 3u);
    log->clear();
    worker->Close();
    Sync();
    EXPECT_EQ(log->entries(), Entries{"closed"});
    EXPECT_EQ(worker->numFrames(), 0u);
}

TEST_F(WorkerSources, DestructionClosesAnOpenFile) {
    pipelinefixture::CTempMovie movie;
    ASSERT_FALSE(movie.path().empty());
    OpenAndWait(movie.path());
    log->clear();
    ASSERT_TRUE(StopWorker());
    EXPECT_EQ(log->entries(), Entries{"closed"});
}

TEST_F(WorkerSources, ASyncTokenPostedAfterOpenIsAnsweredAfterOpened) {
    pipelinefixture::CTempMovie movie(pipelinefixture::SMovie{64, 48, 1});
    ASSERT_FALSE(movie.path().empty());
    HoldWorker();
    worker->Open(QString::fromStdString(movie.path()));
    worker->SyncTokenIn(7);
    OpenGate();
    Sync();
    EXPECT_EQ(log->only({"renderedImage", "opened", "syncTokenOut"}),
              (Entries{"renderedImage", "opened", "syncTokenOut(7)"}));
}

TEST_F(WorkerSources, TheFlagsChangeOnTheCallingThreadAtOnce) {
    HoldWorker();
    worker->Open("nothing here");
    EXPECT_FALSE(worker->isLive());
    EXPECT_FALSE(worker->autoSaveWorkspace());
    EXPECT_EQ(log->entries(), (Entries{"isLiveChanged", "autoSaveWorkspaceChanged(0)"}));
    OpenGate();
    Sync();
}

} // namespace
