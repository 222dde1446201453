// Opening movies of the movie service through the worker: "mat://" paths go to the service's file
// system, the same path in capitals to the local one. The stand-in service runs for the whole
// program, as the process-wide file system of the service connects once.
#include "ServiceProcess.h"
#include "SignalLog.h"
#include "WorkerFixture.h"

#include "tyx/FileSystem.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

// The service with one movie of 5 frames of 8 x 4 pixels, "12-run", described by its information
// file; the service's second movie has none and cannot be opened.
CServiceProcess& Service() {
    static CServiceProcess service;
    static const bool started = [] {
        tyx::reduce::CReduceObjectArray objects;
        auto info = objects.GetSourceInfo(true);
        info->valid = true;
        info->camera = "Service";
        info->dataType = tyx::UInt16;
        info->pixelType = tyx::DataTypeToPixelType(tyx::UInt16);
        info->imageWidth = info->frameWidth = 8;
        info->imageHeight = info->frameHeight = 4;
        info->adBits = 14;
        const std::string file = service.directory() + "/12-run.info";
        if (!tyx::reduce::SaveInfoFile(tyx::fileSystem(), file.c_str(), objects, 0))
            return false;
        if (!service.Start({"--info-dir", service.directory()}))
            return false;
        ::setenv("TYXMAT_SOCKET_PATH", service.socketPath().c_str(), 1);
        ::unsetenv("TYXMAT_ENABLE_EMULATOR");
        return true;
    }();
    EXPECT_TRUE(started);
    return service;
}

class WorkerMovieService : public LoggedWorkerTest {
protected:
    void SetUp() override {
        Service();
        LoggedWorkerTest::SetUp();
    }
};

TEST_F(WorkerMovieService, OnlyTheExactPrefixGoesToTheService) {
    struct Case {
        const char* path;
        Entries expected;
    };
    const Case cases[] = {
        {"mat://12-run", {"initPlayBounds(0,4)", "opened"}},
        {"MAT://12-run", {"openFailed"}},
        {"mat://7-cal", {"openFailed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log->clear();
        worker->Open(c.path);
        Sync();
        EXPECT_EQ(log->only({"initPlayBounds", "opened", "openFailed"}), c.expected);
    }
    // Frames of the service's movie render.
    worker->Open("mat://12-run");
    worker->JumpTo(3);
    Sync();
    EXPECT_TRUE(log->has("frameNumberChanged(3)"));
    EXPECT_TRUE(log->has("renderedImage"));
}

} // namespace
