// The command protocol: ordered and newest-only posts while a job holds the worker, the event
// types that are not commands, and the release of what dropped commands captured.
#include "WorkerFixture.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

struct SPost {
    int type;
    const char* label;
};

struct SProtocolCase {
    const char* name;
    std::vector<SPost> posts;
    std::vector<std::string> ran; // labels in the order their jobs ran
};

const SProtocolCase kProtocolCases[] = {
    {"three newest-only posts of one type run once with the last values",
     {{1002, "span 1"}, {1002, "span 2"}, {1002, "span 3"}},
     {"span 3"}},
    {"two commands sharing the jump type keep the later",
     {{1004, "jump to 7"}, {1004, "jump to first"}},
     {"jump to first"}},
    {"an ordered post after a replaced newest-only one runs first",
     {{1003, "scale A"}, {1000, "ordered"}, {1003, "scale B"}},
     {"ordered", "scale B"}},
    {"newest-only types replace only their own type",
     {{1001, "tick"}, {1011, "palette"}, {1001, "tick again"}, {1000, "ordered"}},
     {"palette", "tick again", "ordered"}},
    {"ordered posts all run in posting order",
     {{1000, "first"}, {1000, "second"}, {1000, "third"}},
     {"first", "second", "third"}},
    {"types outside the command range go to QObject::event",
     {{999, "below"}, {2001, "above"}, {1000, "ordered"}},
     {"ordered"}},
    {"the last type of the command range still runs in order",
     {{2000, "last type"}, {2000, "last type again"}},
     {"last type", "last type again"}},
};

class WorkerProtocol : public WorkerTest {};

TEST_F(WorkerProtocol, PostsWhileTheWorkerIsBusy) {
    for (const SProtocolCase& c : kProtocolCases) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        std::vector<std::string> ran;
        HoldWorker();
        for (const SPost& post : c.posts) {
            std::string label = post.label;
            worker->Post(post.type, [&mutex, &ran, label] {
                std::lock_guard lock(mutex);
                ran.push_back(label);
            });
        }
        OpenGate();
        Sync();
        std::lock_guard lock(mutex);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST_F(WorkerProtocol, DroppedEventsReleaseTheirCaptures) {
    HoldWorker();
    auto replaced = std::make_shared<int>(1);
    auto kept = std::make_shared<int>(2);
    std::weak_ptr<int> replacedWatch = replaced;
    std::weak_ptr<int> keptWatch = kept;
    worker->Post(DocumentModelWorker::eLevelAndSpan, [capture = std::move(replaced)] {});
    worker->Post(DocumentModelWorker::eLevelAndSpan, [capture = std::move(kept)] {});
    // The replaced command is gone before the worker runs anything; the waiting one holds on.
    EXPECT_TRUE(replacedWatch.expired());
    EXPECT_FALSE(keptWatch.expired());
    OpenGate();
    Sync();
    EXPECT_TRUE(keptWatch.expired());
}

TEST(WorkerProtocolDeletion, CommandsStillQueuedGoWithTheWorker) {
    TestApplication();
    auto* worker = new DocumentModelWorker;
    auto queued = std::make_shared<int>(3);
    std::weak_ptr<int> watch = queued;
    bool ran = false;
    worker->Post(DocumentModelWorker::eOrdered, [capture = std::move(queued), &ran] { ran = true; });
    worker->Post(DocumentModelWorker::eQueueTick, [&ran] { ran = true; });
    EXPECT_FALSE(watch.expired());
    delete worker;
    EXPECT_TRUE(watch.expired());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
