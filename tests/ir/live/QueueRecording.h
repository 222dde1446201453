#pragma once
// A record to disk through the ring queue with the file writer on a plain thread, as the record
// worker runs it: idle frames fill the pre-trigger ring, the record takes them as the head of its
// queue, and its post-trigger phase ends it. The queue starts at two blocks, so a writer that falls
// behind makes it grow.
#include "RecordFileHooks.h"
#include "RecorderProbe.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tyx::ir::test {

struct SQueueRun {
    std::uint16_t width = 320;
    std::uint16_t height = 256;
    std::uint32_t idle = 150; // frames before the record; the ring keeps the last `pre`
    std::uint32_t pre = 100;
    std::uint32_t frames = 800;
    std::uint32_t post = 100;
    std::string path; // without extension
    // Called with every frame sent (its samples), for callers that keep them.
    void (*sent)(const std::vector<std::uint16_t>& frame, void* context) = nullptr;
    void* context = nullptr;
};

struct SQueueResult {
    bool started = false;
    std::uint64_t firstSeq = 0; // of the first recorded frame
    std::uint64_t queueBefore = 0, queueAfter = 0;
    SRecordStatus status;
    std::string file;
};

// Frame seq of the header-row camera with every sample below the header row patterned by seq.
inline std::vector<std::uint16_t> PatternFrame(std::uint16_t width, std::uint16_t height, std::uint32_t seq) {
    std::vector<std::uint16_t> frame = MakePacket({width, height, 1}, seq);
    for (std::size_t i = width; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(seq * 2654435761u + i * 40503u);
    return frame;
}

inline SQueueResult RecordThroughQueue(const SQueueRun& run) {
    using P = SRecorderProbe;
    CCopyRowFilter::Register();
    CHookedZdqFile::Register();
    static std::atomic<std::uint32_t> tick{1000};
    tyx::reduce::CReduceObjectArray objects;
    MakeSourceObjects(objects, run.width, run.height);
    SQueueResult result;
    CRecorder r(&objects, nullptr);
    P::setTick(r, [] { return tick.load(); });
    const unsigned int frameSize = 2u * run.width * run.height;
    r.Connect(run.width, run.height, 1, kCountedPixel, frameSize);
    CRecorder::SPretriggerOptions ring;
    ring.enabled = true;
    ring.recordType = CRecorder::EPretriggerRecordType::NumFrames;
    ring.numFrames = run.pre;
    r.setPretriggerOptions(ring);
    CRecorder::SRecordOptions options;
    options.mode = ERecordMode::ToDisk;
    options.type = ERecordType::NumFrames;
    options.numFrames = run.frames;
    options.useDisplayRate = false;
    r.setRecordOptions(options);
    CRecorder::SPretriggerOptions post;
    post.enabled = true;
    post.recordType = CRecorder::EPretriggerRecordType::NumFrames;
    post.numFrames = run.post;
    r.setPosttriggerOptions(post);

    std::uint32_t seq = 0;
    auto send = [&] {
        tick += 5; // 200 Hz
        const std::vector<std::uint16_t> frame = PatternFrame(run.width, run.height, seq++);
        if (run.sent)
            run.sent(frame, run.context);
        return r.GotFrame(const_cast<std::uint16_t*>(frame.data()), frameSize);
    };
    for (std::uint32_t i = 0; i < run.idle; ++i)
        send();
    result.firstSeq = seq - std::min(run.pre, run.idle);

    // Two blocks of queue, the budget opened again for growth.
    P::LimitBudget(2, P::blockSize(r) ? P::blockSize(r) : CRecorder::kBlockBytes);
    const bool prepared = r.PrepareEx(false);
    P::UnlimitBudget();
    if (!prepared)
        return result;
    r.InitRecordSet();
    r.InitRecord();
    if (!r.StartFile(run.path.c_str(), false))
        return result;
    result.started = true;
    result.file = r.recordStatus().filename.c_str();
    r.StartAcquire();
    std::thread writer([&r] { r.WriteToFileFromQueue(); });
    send(); // the record's first packet sets the queue up
    result.queueBefore = r.recordStatus().queueSize;
    while (send())
        ;
    writer.join();
    r.WaitForAcquireDone();
    r.FinishFile();
    r.FiniRecord();
    r.FiniRecordSet();
    result.status = r.recordStatus();
    result.queueAfter = result.status.queueSize;
    r.UnprepareEx();
    return result;
}

} // namespace tyx::ir::test
