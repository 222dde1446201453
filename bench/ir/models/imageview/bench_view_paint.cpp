// The image view painting a 1280 x 1024 frame with 50 labelled ROIs (names and a statistic)
// into an image of the same size, beside a plain QPainter::drawImage of the frame into the same
// image, both in the same run. The counter "time_ratio" is the view's least time over the plain
// draw's; "limit" is the most it may be.
#include "PaintFixture.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

namespace t = tyx::ir::imageview::test;
using namespace tyx::reduce;

constexpr double kLimit = 2.0;
const QSize kFrame(1280, 1024);

void BM_PaintBesideDrawImage(benchmark::State& state) {
    t::PaintApp();
    QImage frame(kFrame, QImage::Format_RGB32);
    for (int y = 0; y < kFrame.height(); ++y)
        for (int x = 0; x < kFrame.width(); ++x)
            frame.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    t::SRoiScene scene;
    const ERoiType kinds[] = {ROI_RECT, ROI_ELLIPSE, ROI_LINE, ROI_CURSOR, ROI_POLYGON};
    for (int i = 0; i < 50; ++i) {
        const double x = 20 + (i % 10) * 120;
        const double y = 40 + (i / 10) * 190;
        const ERoiType kind = kinds[i % 5];
        SRoiPtr roi;
        if (kind == ROI_RECT || kind == ROI_ELLIPSE)
            roi = t::Record(kind, {{x, y}, {x + 80, y}, {x + 80, y + 60}, {x, y + 60}});
        else if (kind == ROI_LINE)
            roi = t::Record(kind, {{x, y}, {x + 80, y + 60}});
        else if (kind == ROI_CURSOR)
            roi = t::Record(kind, {{x + 40, y + 30}});
        else
            roi = t::Record(kind, {{x, y}, {x + 80, y + 10}, {x + 40, y + 60}});
        roi->name = ("ROI " + std::to_string(i + 1)).c_str();
        roi->drawName = true;
        roi->onImageStat = 1;
        roi->stats.mean = 23.456 + i;
        scene.Add(roi);
    }
    scene.Publish();
    RoiImageView view;
    view.setSize(QSizeF(kFrame));
    view.setImage(frame);
    view.setRois(scene.models.get());
    view.setDrawRoiNames(true);
    QImage target(kFrame, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        view.paint(&painter);
    };
    auto plain = [&] {
        QPainter painter(&target);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(kFrame)), frame, QRectF(frame.rect()));
    };
    for (auto _ : state)
        paint();
    const auto [ours, qt] = tyx::test::LeastSecondsPerCall(paint, plain);
    state.counters["view_ms_per_paint"] = ours * 1e3;
    state.counters["draw_image_ms"] = qt * 1e3;
    state.counters["time_ratio"] = ours / qt;
    state.counters["limit"] = kLimit;
}

BENCHMARK(BM_PaintBesideDrawImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
