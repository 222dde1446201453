// The file writer from the ring queue on a plain thread against the camera's thread, with the
// queue growing while the writer is held back: every frame reaches the file once and in order.
#include "QueueRecording.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

namespace tyx::ir {
namespace {

TEST(RecordWriterStress, TheWriterReadsEveryQueuedFrameOnceInOrderWhileTheQueueGrows) {
    ::tyx::test::CTempDir dir{"tyx-writer"};
    test::fileHooks().Reset();
    // The writer is held at its 50th frame until the camera has queued more than the queue's first
    // two blocks hold (204 frames each): the queue grows under it.
    test::fileHooks().holdFrame = 50;
    test::SQueueRun run;
    run.path = dir.file("stress");
    static std::uint32_t frames = 0;
    run.sent = [](const std::vector<std::uint16_t>&, void*) {
        if (++frames == 150 + 600)
            test::fileHooks().Release();
    };
    const test::SQueueResult result = test::RecordThroughQueue(run);
    ASSERT_TRUE(result.started);
    const std::vector<std::uint32_t> written = test::fileHooks().written();
    std::vector<std::uint32_t> expected(run.pre + run.frames + run.post);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<std::uint32_t>(result.firstSeq + i);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(result.status.framesWritten, expected.size());
    EXPECT_EQ(result.status.pretriggerFrames, run.pre);
    EXPECT_EQ(result.status.framesAcquired, run.frames);
    EXPECT_EQ(result.status.posttriggerFrames, run.post);
    EXPECT_EQ(result.status.droppedFrames, 0u);
    EXPECT_FALSE(result.status.unableToWriteFramesToFile);
    EXPECT_GT(result.queueAfter, result.queueBefore);
}

} // namespace
} // namespace tyx::ir
