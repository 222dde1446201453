#pragma once
// A record listener for tests that record through a live source: it hears the end of the
// recording and the files it made, and lets the test wait for that end with a time-out; and a
// record of a number of frames to disk that waits for that end. Header only: the tests that use
// it link the analysis library, the support library does not.
#include "tyx/ir/RealtimeListener.h"
#include "tyx/ir/Recorder.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::test {

class CRecordEnd : public tyx::ir::IRecordListener {
public:
    explicit CRecordEnd(tyx::CString identity = "Camera") : m_identity(identity) {}

    void RecordStarted() override {}
    void RecordFinished() override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_finished = true;
        m_changed.notify_all();
    }
    void TriggerStart() override {}
    void FileRecorded(QString path) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_files.push_back(path.toStdString());
    }
    void SaveRecordCount(unsigned int) override {}
    unsigned int LoadRecordCount() override { return 1; }
    unsigned int GetRecordCount(unsigned int) override { return 1; }
    tyx::CString GetCameraIdentity() override { return m_identity; }

    bool WaitFinished(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, limit, [this] { return m_finished; });
    }
    std::vector<std::string> files() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_files;
    }

private:
    const tyx::CString m_identity;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_finished = false;
    std::vector<std::string> m_files;
};

// Starts a record of frames frames to disk into folder, every frame the camera delivers.
inline void StartDiskRecord(tyx::ir::CRecorder& recorder, std::uint32_t frames, const std::string& folder) {
    tyx::ir::SRecordOptions options;
    options.mode = tyx::ir::ERecordMode::ToDisk;
    options.type = tyx::ir::ERecordType::NumFrames;
    options.numFrames = frames;
    options.useDisplayRate = false;
    recorder.setRecordOptions(options);
    tyx::ir::SFileNameOptions names;
    names.directory = folder.c_str();
    recorder.setFileNameOptions(names);
    recorder.Start();
}

// Records frames frames into directory through recorder, whose listener is listener, and waits
// for the record's end up to limit; false when it did not end in time.
inline bool RecordFramesToDisk(tyx::ir::CRecorder& recorder, CRecordEnd& listener,
                               const std::string& directory, unsigned frames, std::chrono::seconds limit) {
    StartDiskRecord(recorder, frames, directory);
    return listener.WaitFinished(limit);
}

} // namespace tyx::test
