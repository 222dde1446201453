// 1,000,000 real points through RealToVisibleF and back through VisibleToRealF (a quarter turn, a
// flip, a real size unlike the image's and a zoom with pan), beside QTransform::map and the
// inverse transform's map of the same points, both in the same run. The counter "time_ratio" is
// the view's least time over the transforms'; "limit" is the most it may be.
#include "tyx/test/Timing.h"
#include "tyxir/imageview/FlipRotate.h"
#include "tyxir/imageview/internal/ViewGeometry.h"

#include "ViewTransform.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QTransform>

namespace {

using namespace tyx::ir::imageview;

constexpr int kPoints = 1'000'000;
constexpr double kLimit = 1.5;

SViewGeometry Geometry() {
    SViewGeometry g;
    g.imageSize = {640, 480};
    g.realSize = {320, 240};
    FlipRotateToFlipSwap(true, false, 90, g.flipX, g.flipY, g.swapXY);
    g.zoom = 2.5;
    g.pan = {120, 80};
    g.width = 800;
    g.height = 600;
    return g;
}

void BM_ViewMappingsBesideQTransform(benchmark::State& state) {
    QList<QPointF> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i)
        points.append(QPointF((i % 320) + 0.25, ((i / 320) % 240) + 0.75));
    const SViewGeometry g = Geometry();
    const QTransform forward = tyx::ir::imageview::test::ViewTransform(g);
    const QTransform backward = forward.inverted();
    auto view = [&] {
        double sum = 0;
        for (const QPointF& p : points) {
            const QPointF back = VisibleToRealF(g, RealToVisibleF(g, p));
            sum += back.x() + back.y();
        }
        benchmark::DoNotOptimize(sum);
    };
    auto transform = [&] {
        double sum = 0;
        for (const QPointF& p : points) {
            const QPointF back = backward.map(forward.map(p));
            sum += back.x() + back.y();
        }
        benchmark::DoNotOptimize(sum);
    };
    for (auto _ : state)
        view();
    const auto [ours, qt] = tyx::test::LeastSecondsPerCall(view, transform);
    state.counters["view_ns_per_point"] = ours / kPoints * 1e9;
    state.counters["qtransform_ns_per_point"] = qt / kPoints * 1e9;
    state.counters["time_ratio"] = ours / qt;
    state.counters["limit"] = kLimit;
}

BENCHMARK(BM_ViewMappingsBesideQTransform)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
