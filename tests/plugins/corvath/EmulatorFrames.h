#pragma once
// What the emulated camera's tests share: a frame sink for its callback that keeps copies of the
// first frames and lets a test wait for them, and a home folder of the test's own (the replay
// file lives under $HOME).
#include "tyx/test/LogCapture.h"
#include "tyx/test/TempDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam::test {

using Bytes = std::vector<unsigned char>;

// Collects copies of up to `keep` frames and counts every frame.
class CFrameSink {
public:
    explicit CFrameSink(std::size_t keep = 4) : m_keep(keep) {}

    static void Callback(void* context, void* data, std::uint32_t bytes) {
        auto* sink = static_cast<CFrameSink*>(context);
        std::lock_guard<std::mutex> lock(sink->m_mutex);
        if (sink->m_frames.size() < sink->m_keep) {
            const auto* first = static_cast<const unsigned char*>(data);
            sink->m_frames.emplace_back(first, first + bytes);
        }
        ++sink->m_count;
        sink->m_changed.notify_all();
    }

    // True once count frames have arrived in all, within the time-out.
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_count >= count; });
    }
    std::vector<Bytes> frames() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.clear();
        m_count = 0;
    }

private:
    std::size_t m_keep;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Bytes> m_frames;
    std::size_t m_count = 0;
};

using tyx::test::CLogCapture;

// Points HOME at a scratch folder while it lives.
class CScratchHome {
public:
    CScratchHome() : m_folder("corvath-emu-home") {
        if (const char* home = std::getenv("HOME")) {
            m_had = true;
            m_previous = home;
        }
        ::setenv("HOME", m_folder.path().c_str(), 1);
    }
    ~CScratchHome() {
        if (m_had)
            ::setenv("HOME", m_previous.c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    const std::string& path() const { return m_folder.path(); }

private:
    tyx::test::CTempDir m_folder;
    bool m_had = false;
    std::string m_previous;
};

// The controller's data-valid wait: 1200 polls 5 ms apart.
constexpr auto kValidDataWait = std::chrono::milliseconds(1200 * 5);

struct SChangeResult {
    bool answer = false;
    std::chrono::steady_clock::duration took{};
};

// Runs change (a controller operation that waits for a frame parsed after it) on a thread of its
// own while pump, which takes and parses frames, runs on this one, until the change answers or
// twice the data-valid wait has passed.
template <class Change, class Pump>
SChangeResult TimeChange(Change change, Pump pump, std::atomic<bool>& changing) {
    changing = true;
    const auto started = std::chrono::steady_clock::now();
    std::future<bool> answer = std::async(std::launch::async, [&] {
        const bool result = change();
        changing = false;
        return result;
    });
    while (changing.load() && std::chrono::steady_clock::now() - started < 2 * kValidDataWait)
        pump();
    SChangeResult result;
    result.answer = answer.get();
    result.took = std::chrono::steady_clock::now() - started;
    return result;
}

inline std::uint16_t Counter(const Bytes& frame, std::size_t headerOffset) {
    return static_cast<std::uint16_t>(frame[headerOffset + 12] << 8 | frame[headerOffset + 13]);
}

} // namespace tyx::cam::test
