// Frames per second read through a movie file (one ReadFrame exchange and one copy out of shared
// memory per frame) for 640 x 512 UInt16 frames, beside a plain memcpy of the same bytes. The
// service is a thread of this program built on the library's own server side, so that the
// figure is the client's path and not an interpreter's. The counter "vs_memcpy" is memcpy's time
// divided by the movie file's; "limit" is the lowest ratio the client should reach.
#include "tyxmat/LocalSocket.h"
#include "tyxmat/MatClient.h"
#include "tyxmat/MatFile.h"
#include "tyxmat/TinyMsgPack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kWidth = 640, kHeight = 512, kFrames = 64;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 2;
// A frame costs an exchange and two copies (the service's and the client's): at least a tenth of
// memcpy's speed.
constexpr double kLimit = 0.1;

class CFrameService {
public:
    CFrameService() {
        m_socket = strprintf("/tmp/tyxmat-bench-%d", static_cast<int>(::getpid()));
        if (!m_server.CreatePath(m_socket.c_str()))
            throw std::runtime_error("cannot listen");
        if (!m_memory.CreateRandom(strprintf("tyxmat-bench-%d-", static_cast<int>(::getpid())).c_str(),
                                   kFrameBytes))
            throw std::runtime_error("cannot create shared memory");
        m_frames.resize(kFrames * kFrameBytes / 2);
        for (size_t i = 0; i < m_frames.size(); ++i)
            m_frames[i] = static_cast<unsigned short>(i * 7);
        m_thread = std::thread([this] { serve(); });
    }
    ~CFrameService() {
        m_server.Destroy();
        m_thread.join();
    }
    const std::string& socketPath() const { return m_socket; }

private:
    void reply(TinyMsgPackWriter& w, const char* mapping) {
        w.StartMap(1);
        w.WriteString("result");
        w.StartMap(mapping ? 1 : 0);
        if (mapping) {
            w.WriteString("mapping");
            w.WriteString(mapping);
        }
    }
    void serve() {
        try {
            for (;;) {
                LocalSocket s = m_server.Accept();
                TinyMsgPackReader r(&s);
                TinyMsgPackWriter w(&s);
                for (;;) {
                    TinyMsgPackObject request = r.ReadObject();
                    if (std::strcmp(request.valueForKey("act").stringValue(), "verCheck") == 0) {
                        w.StartMap(1);
                        w.WriteString("result");
                        w.StartMap(1);
                        w.WriteString("ver");
                        w.WritePosInteger(1);
                        continue;
                    }
                    const auto ord = request.valueForKey("ord").posIntegerValue();
                    if (ord == 4) {
                        reply(w, m_memory.name().c_str());
                    } else if (ord == 6) {
                        const auto frame =
                            request.valueForKey("params").valueForKey("frameNumber").posIntegerValue();
                        std::memcpy(m_memory.data(), m_frames.data() + (frame % kFrames) * (kFrameBytes / 2),
                                    kFrameBytes);
                        reply(w, nullptr);
                    } else {
                        reply(w, nullptr);
                    }
                }
            }
        } catch (const std::exception&) {
            // The server was destroyed or the client went: the benchmark is over.
        }
    }

    std::string m_socket;
    LocalSocketServer m_server;
    CSharedMemory m_memory;
    std::vector<unsigned short> m_frames;
    std::thread m_thread;
};

void BM_MovieFileFrames(benchmark::State& state) {
    CFrameService service;
    CMatClient client;
    client.SetSocketPath(service.socketPath());
    if (!client.Connect()) {
        state.SkipWithError("no connection");
        return;
    }
    const unsigned long long frames = 1ull << 40;
    tyx::mat::CMatFile file(nullptr, &client, 0, "bench", kWidth, kHeight, frames);
    std::vector<unsigned char> out(kFrameBytes), source(kFrameBytes, 1), plain(kFrameBytes);
    double fileSeconds = 0, plainSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (file.Read(out.data(), kFrameBytes) != kFrameBytes) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memcpy(plain.data(), source.data(), kFrameBytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double fileTime = std::chrono::duration<double>(t1 - t0).count();
        fileSeconds += fileTime;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(fileTime);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(plain.data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFrameBytes);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vs_memcpy"] = fileSeconds > 0 ? plainSeconds / fileSeconds : 0.0;
    state.counters["limit"] = kLimit;
}

BENCHMARK(BM_MovieFileFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
