// One hover move of the image view over a 640 x 480 frame with 100 ROIs, each with its mask copy:
// the three passes of the hit test through every ROI, then the repaint request and the pointer
// shape. Moves alternate between a pixel no ROI is near (every pass runs through all 100) and
// the last ROI's body, so each move changes what is hovered. The counter "time_ratio" is the
// least time per move over one tenth of a 120 Hz frame (833 us); "limit" is the most it may be.
#include "PaintFixture.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

namespace {

namespace t = tyx::ir::imageview::test;
using namespace tyx::reduce;

constexpr double kBudgetSeconds = 1.0 / 120 / 10;
constexpr double kLimit = 1.0;
const QSize kFrame(640, 480);

RoiMaskPtr BoxMask(QRect box) {
    auto mask = std::make_shared<SRoiMaskCopy>();
    mask->width = kFrame.width();
    mask->height = kFrame.height();
    mask->stride = std::uint32_t(kFrame.width());
    mask->bytes.assign(std::size_t(mask->stride) * std::size_t(mask->height), 0);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            mask->bytes[std::size_t(y) * mask->stride + std::size_t(x)] = 1;
    return mask;
}

void BM_HoverMoveOver100Rois(benchmark::State& state) {
    t::PaintApp();
    t::SRoiScene scene;
    scene.Add(t::Record(ROI_IMAGE, {{0, 0}, {640, 0}, {640, 480}, {0, 480}}));
    // A 10 x 10 grid of 30 x 20 rectangles, the bottom-right quarter of the frame left free.
    QList<QRect> boxes;
    for (int i = 0; i < 100; ++i) {
        const QRect box(10 + (i % 10) * 40, 10 + (i / 10) * 30, 30, 20);
        boxes.append(box);
        scene.Add(t::Record(ROI_RECT, {QPointF(box.topLeft()), QPointF(box.right() + 1, box.top()),
                                       QPointF(box.right() + 1, box.bottom() + 1),
                                       QPointF(box.left(), box.bottom() + 1)}));
    }
    scene.Publish();
    for (int i = 0; i < 100; ++i)
        scene.Model(i + 1)->UpdateMask(BoxMask(boxes[i]));
    RoiImageView view;
    view.setSize(QSizeF(kFrame));
    QImage frame(kFrame, QImage::Format_RGB32);
    frame.fill(Qt::black);
    view.setImage(frame);
    view.setZoomImpl(1.0);
    view.setRois(scene.models.get());
    const QPoint free(600, 450);
    const QPoint onLast = boxes.last().center();
    bool atFree = false;
    auto move = [&] {
        const QPoint r = atFree ? onLast : free;
        atFree = !atFree;
        view.DoHoverMove(QPointF(r) + QPointF(0.5, 0.5), r);
    };
    for (auto _ : state)
        move();
    const auto [ours, unused] = tyx::test::LeastSecondsPerCall(move, [] {});
    (void)unused;
    state.counters["us_per_move"] = ours * 1e6;
    state.counters["budget_us"] = kBudgetSeconds * 1e6;
    state.counters["time_ratio"] = ours / kBudgetSeconds;
    state.counters["limit"] = kLimit;
}

BENCHMARK(BM_HoverMoveOver100Rois)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
