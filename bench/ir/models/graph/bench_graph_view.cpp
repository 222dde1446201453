// Painting a 1,000,000-sample line into a 1000 x 600 image through GraphView::paint (which reduces
// the dense series to one min/max segment per pixel column) beside QPainter::drawPolyline of the
// same points without antialiasing, both in every iteration. The counter "speedup" is the
// polyline's least time over the plot's; "limit" is the least it may be.
#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/QtTypedBuffer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

constexpr int kSamples = 1'000'000;
constexpr double kLimit = 5.0;
const QSize kSize(1000, 600);

template <class F> double seconds(F&& f) {
    const auto before = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

void BM_PaintDenseLine(benchmark::State& state) {
    QList<double> x, y;
    x.reserve(kSamples);
    y.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        x.append(i);
        y.append(std::sin(i * 1e-4) * 100 + std::sin(i * 0.37) * 10);
    }
    QtTypedBuffer xs(&x), ys(&y);
    GraphView view;
    view.setSize(kSize);
    GraphViewItem* item = view.addLineItem(nullptr);
    item->setXData(&xs);
    item->setYData(&ys);
    item->setColor(Qt::darkGreen);
    item->setValid(true);

    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    // The same samples mapped onto the whole image, for the plain polyline.
    QList<QPointF> points;
    points.reserve(kSamples);
    const double sx = (kSize.width() - 1) / static_cast<double>(kSamples - 1);
    for (int i = 0; i < kSamples; ++i)
        points.append(QPointF(x[i] * sx, kSize.height() / 2 - y[i] * 2.5));

    double ours = std::numeric_limits<double>::infinity(), plain = ours;
    for (auto _ : state) {
        // Alternating, so that a busy stretch of the machine meets both.
        ours = std::min(ours, seconds([&] {
                            image.fill(Qt::transparent);
                            QPainter painter(&image);
                            view.paint(&painter);
                        }));
        plain = std::min(plain, seconds([&] {
                             image.fill(Qt::transparent);
                             QPainter painter(&image);
                             painter.setRenderHint(QPainter::Antialiasing, false);
                             painter.setPen(QPen(Qt::darkGreen, 1));
                             painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
                         }));
    }
    state.counters["plot_ms"] = ours * 1e3;
    state.counters["polyline_ms"] = plain * 1e3;
    state.counters["speedup"] = plain / ours;
    state.counters["limit"] = kLimit;
}

BENCHMARK(BM_PaintDenseLine)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    // Fonts and painting need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
