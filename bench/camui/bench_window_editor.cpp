// Paints per second of WindowEditor::paint and DisplayEditor::paint on items of 640 x 512 (the
// editors repaint on every drag move), beside a plain QPainter::drawImage of the same preview
// into the same image, alternating in every iteration. "ratio" is the editor's paints per
// second over the plain drawImage's: how close the window, handles and bands come to the cost of
// the picture alone.
#include "tyx/cam/ui/DisplayEditor.h"
#include "tyx/cam/ui/WindowEditor.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

const QSize kSize(640, 512);

template <class F> double Seconds(F&& f) {
    const auto before = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

void Measure(benchmark::State& state, QQuickPaintedItem& item) {
    item.setSize(kSize);
    const QImage preview(QStringLiteral(":/tyxcamui/images/wspreview.png"));
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    double ours = std::numeric_limits<double>::infinity(), plain = ours;
    for (auto _ : state) {
        ours = std::min(ours, Seconds([&] {
                            QPainter painter(&image);
                            item.paint(&painter);
                        }));
        plain = std::min(plain, Seconds([&] {
                             QPainter painter(&image);
                             painter.drawImage(image.rect(), preview, preview.rect());
                         }));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["paints_per_s"] = 1 / ours;
    state.counters["drawimage_per_s"] = 1 / plain;
    state.counters["ratio"] = plain / ours;
}

void BM_WindowEditorPaint(benchmark::State& state) {
    tyx::cam::ui::WindowEditor editor;
    editor.setIsSubWindow(true);
    editor.setFullSize(QSize(640, 512));
    editor.setMaxSize(QSize(320, 256));
    editor.setSubWindowPosition(QPoint(160, 128));
    editor.setWindow(QRect(40, 40, 200, 160));
    Measure(state, editor);
}

void BM_DisplayEditorPaint(benchmark::State& state) {
    tyx::cam::ui::DisplayEditor editor;
    editor.setDisplaySize(QSize(640, 512));
    editor.setZoom(0.0f);
    editor.setShowNtscLines(true);
    Measure(state, editor);
}

BENCHMARK(BM_WindowEditorPaint)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_DisplayEditorPaint)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    // Painting needs a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
