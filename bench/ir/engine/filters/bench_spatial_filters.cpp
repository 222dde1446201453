// Frames per second of each spatial filter on 1280 x 1024 frames of Flt32 and UInt16, kernels 3
// and 5, each beside a peer on the same frames, measured in the same run:
// - with OpenCV: GaussianBlur (same sigma, BORDER_REFLECT_101, the same mirroring), blur and
//   medianBlur; "vs_peer" is our rate over OpenCV's (above 1: ours is faster);
// - without it: a plain single-threaded separable loop for the Gaussian and the window average
//   (the median has no peer then and reports only its own rate).
// Each rate is the least time of five rounds, ours and the peer's taken in turn; the "_1t" figures
// are the same with one thread each (oneTBB limited to one, cv::setNumThreads(1)).
#include "tyx/ir/SpatialFilters.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/global_control.h>

#if TYX_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::ir;

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr float kSigma = 0.85f;

enum EKind { gaussian, box, median };

template <class T> std::vector<T> Frame() {
    std::mt19937 generator(1234);
    std::uniform_int_distribution<int> dist(1000, 30000);
    std::vector<T> f(static_cast<std::size_t>(kWidth) * kHeight);
    for (T& v : f)
        v = static_cast<T>(dist(generator));
    return f;
}

// The frames per second of ours and of the peer: the least time per call of five rounds each, taken
// in turn so that both see the same load.
template <class Ours, class Peer> void Rates(Ours&& ours, Peer&& peer, double& ourRate, double& peerRate) {
    double ourSeconds = std::numeric_limits<double>::infinity();
    double peerSeconds = ourSeconds;
    for (int round = 0; round < 5; ++round) {
        ourSeconds = std::min(ourSeconds, tyx::test::SecondsPerCall(ours));
        peerSeconds = std::min(peerSeconds, tyx::test::SecondsPerCall(peer));
    }
    ourRate = 1.0 / ourSeconds;
    peerRate = 1.0 / peerSeconds;
}

void Report(benchmark::State& state, const char* suffix, double ourRate, double peerRate) {
    const std::string s(suffix);
    state.counters["frames_per_s" + s] = ourRate;
    state.counters["peer_frames_per_s" + s] = peerRate;
    state.counters["vs_peer" + s] = ourRate / peerRate;
}

#if TYX_BENCH_OPENCV
template <class T> void Peer(EKind kind, int k, const cv::Mat& src, cv::Mat& dst) {
    if (kind == gaussian)
        cv::GaussianBlur(src, dst, cv::Size(k, k), kSigma, kSigma, cv::BORDER_REFLECT_101);
    else if (kind == box)
        cv::blur(src, dst, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
    else
        cv::medianBlur(src, dst, k);
}
#else
// A plain separable pass: rows, then columns, with the same mirroring.
template <class T>
void Separable(const std::vector<float>& taps, const T* src, T* dst, std::vector<float>& tmp) {
    const int h = static_cast<int>(taps.size()) / 2;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float s = 0.0f;
            for (int i = -h; i <= h; ++i)
                s += static_cast<float>(src[y * kWidth + MirrorIndex(x + i, kWidth)]) *
                     taps[static_cast<std::size_t>(i + h)];
            tmp[static_cast<std::size_t>(y * kWidth + x)] = s;
        }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float s = 0.0f;
            for (int i = -h; i <= h; ++i)
                s += tmp[static_cast<std::size_t>(MirrorIndex(y + i, kHeight) * kWidth + x)] *
                     taps[static_cast<std::size_t>(i + h)];
            dst[y * kWidth + x] = static_cast<T>(s);
        }
}
#endif

template <class T> void BM_Spatial(benchmark::State& state) {
    const EKind kind = static_cast<EKind>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    std::vector<T> frame = Frame<T>();
    const EDataType type = std::is_same_v<T, float> ? Flt32 : UInt16;
    CGaussianImageFilter g;
    CWindowAverageImageFilter b;
    CMedianImageFilter m;
    CSpatialImageFilter* filters[] = {&g, &b, &m};
    CSpatialImageFilter& filter = *filters[kind];
    filter.setKernelSize(k);
    g.setSigma(kSigma);
    auto ours = [&] {
        benchmark::DoNotOptimize(filter.Process(STypedData(frame.data(), type), kWidth, kHeight, {}).data);
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        ours();
#if TYX_BENCH_OPENCV
    const cv::Mat src(kHeight, kWidth, std::is_same_v<T, float> ? CV_32F : CV_16U, frame.data());
    cv::Mat dst;
    auto peer = [&] {
        Peer<T>(kind, k, src, dst);
        benchmark::DoNotOptimize(dst.data);
    };
    double ourRate = 0.0, peerRate = 0.0;
    Rates(ours, peer, ourRate, peerRate);
    Report(state, "", ourRate, peerRate);
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    {
        const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        Rates(ours, peer, ourRate, peerRate);
    }
    cv::setNumThreads(threads);
    Report(state, "_1t", ourRate, peerRate);
#else
    if (kind == median) {
        state.counters["frames_per_s"] = 1.0 / tyx::test::SecondsPerCall(ours);
        const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        state.counters["frames_per_s_1t"] = 1.0 / tyx::test::SecondsPerCall(ours);
        return;
    }
    std::vector<float> taps(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
        const int d = i - k / 2;
        taps[static_cast<std::size_t>(i)] =
            kind == box ? 1.0f / static_cast<float>(k)
                        : std::exp(-static_cast<float>(d * d) / (2 * kSigma * kSigma));
    }
    float sum = 0.0f;
    for (float t : taps)
        sum += t;
    for (float& t : taps)
        t /= sum;
    std::vector<T> dst(frame.size());
    std::vector<float> tmp(frame.size());
    auto peer = [&] {
        Separable(taps, frame.data(), dst.data(), tmp);
        benchmark::DoNotOptimize(dst.data());
    };
    double ourRate = 0.0, peerRate = 0.0;
    Rates(ours, peer, ourRate, peerRate);
    Report(state, "", ourRate, peerRate);
    {
        const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        Rates(ours, peer, ourRate, peerRate);
    }
    Report(state, "_1t", ourRate, peerRate);
#endif
}

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"filter", "k"});
    for (int kind : {gaussian, box, median})
        for (int k : {3, 5})
            b->Args({kind, k});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_TEMPLATE(BM_Spatial, float)->Apply(Arguments);
BENCHMARK_TEMPLATE(BM_Spatial, std::uint16_t)->Apply(Arguments);

} // namespace

BENCHMARK_MAIN();
