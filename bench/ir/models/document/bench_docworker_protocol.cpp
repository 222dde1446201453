// The document worker's command protocol and image hand-off beside their peers:
// - an ordered command posted and run beside a queued QMetaObject::invokeMethod of the same job
//   to the same worker (limit: at most 1.5 times its time);
// - a pooled hand-off (Get, wrap in a QImage, release) beside a memcpy of a 640 x 512 RGB frame
//   (limit: at most 0.1 of its time).
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/ImageQueue.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kBatch = 2000;

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_docworker_protocol";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Seconds per job: `post` posts kBatch jobs that each count `ran`; the batch ends when all ran.
template <typename Post> double SecondsPerJob(std::atomic<int>& ran, Post&& post) {
    const auto start = std::chrono::steady_clock::now();
    ran.store(0);
    for (int i = 0; i < kBatch; ++i)
        post();
    while (ran.load(std::memory_order_acquire) < kBatch)
        QThread::yieldCurrentThread();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kBatch;
}

void OrderedCommand(benchmark::State& state) {
    Application();
    QThread thread;
    auto* worker = new DocumentModelWorker;
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();

    std::atomic<int> ran{0};
    auto job = [&ran] { ran.fetch_add(1, std::memory_order_release); };
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        ours += SecondsPerJob(ran, [&] { worker->Post(DocumentModelWorker::eOrdered, job); });
        peer += SecondsPerJob(ran, [&] { QMetaObject::invokeMethod(worker, job, Qt::QueuedConnection); });
    }
    thread.quit();
    thread.wait();
    state.counters["ns_per_command"] = ours / state.iterations() * 1e9;
    state.counters["ns_per_invokeMethod"] = peer / state.iterations() * 1e9;
    state.counters["ratio"] = ours / peer;
    state.counters["limit"] = 1.5;
}

void PooledHandOff(benchmark::State& state) {
    constexpr unsigned int width = 640;
    constexpr unsigned int height = 512;
    ImageQueue queue(3);
    const std::size_t bytes = std::size_t(width) * 3 * height;
    std::vector<unsigned char> source(bytes, 0x42);
    std::vector<unsigned char> target(bytes);
    constexpr int kRounds = 200;
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            ImageQueueImage* image = queue.Get(width, height);
            QImage wrapped(image->bitmap.pixels, int(width), int(height), qsizetype(image->bitmap.stride),
                           QImage::Format_RGB888, &DocumentModelWorker::QImageCleanup, image);
            QImage shown = wrapped;
            benchmark::DoNotOptimize(shown.constBits());
        }
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            std::memcpy(target.data(), source.data(), bytes);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
        peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ns_per_handoff"] = ours / (state.iterations() * kRounds) * 1e9;
    state.counters["ns_per_memcpy"] = peer / (state.iterations() * kRounds) * 1e9;
    state.counters["ratio"] = ours / peer;
    state.counters["limit"] = 0.1;
}

} // namespace

BENCHMARK(OrderedCommand)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(PooledHandOff)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
