// Renders the plot's golden pictures into the folder given: painted into images (a sparse line with
// markers, bars, two axes, both time axes) and, in a window whose device pixel ratio is 1.25 or
// more (QT_SCALE_FACTOR), a long sparse line that must take the offscreen path, grabbed.
#include "GraphViewProbe.h"
#include "SeriesData.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QSize kSize(480, 320);

bool save(const QImage& image, const QString& folder, const char* name) {
    if (!image.save(QDir(folder).filePath(QString::fromLatin1(name)))) {
        std::fprintf(stderr, "cannot write %s\n", name);
        return false;
    }
    return true;
}

QImage paintInto(GraphView& view) {
    view.setSize(kSize);
    QImage image(kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(QGuiApplication::font());
    view.paint(&painter);
    return image;
}

using Setup = std::function<void(GraphView&, std::vector<std::unique_ptr<SSeriesData>>&)>;

struct SPicture {
    const char* name;
    Setup setup;
};

SSeriesData& add(std::vector<std::unique_ptr<SSeriesData>>& data, int n, double x0, double dx,
                 const std::function<double(int)>& f) {
    data.push_back(std::make_unique<SSeriesData>(n, x0, dx, f));
    return *data.back();
}

const SPicture kPictures[] = {
    {"sparse_markers.png",
     [](GraphView& v, auto& data) {
         v.setPlotTitle(QStringLiteral("Sparse line"));
         v.setXAxisTitle(QStringLiteral("Pixel"));
         v.setYAxisLeftTitle(QStringLiteral("Value"));
         add(data, 30, 0, 1, [](int i) { return std::sin(i * 0.4) * 10; }).addTo(v, QColor(200, 40, 40));
     }},
    {"bars.png",
     [](GraphView& v, auto& data) {
         v.setPlotType(GraphView::PLOT_BAR);
         v.setPlotTitle(QStringLiteral("Histogram"));
         add(data, 40, 0, 1, [](int i) {
             return 100 * std::exp(-(i - 20) * (i - 20) / 50.0);
         }).addTo(v, QColor(40, 80, 200));
     }},
    {"two_axes.png",
     [](GraphView& v, auto& data) {
         v.setYAxisLeftTitle(QStringLiteral("Left"));
         v.setYAxisRightTitle(QStringLiteral("Right"));
         v.setYAxisRightFormat(QStringLiteral("%0.2f"));
         v.setShowRefLine(true);
         v.setRefLinePos(12);
         v.setRefLineColor(QColor(255, 160, 0));
         add(data, 50, -10, 1, [](int i) { return i * 3 - 40; }).addTo(v, QColor(0, 140, 0));
         add(data, 50, -10, 1, [](int i) {
             return std::cos(i * 0.2);
         }).addTo(v, QColor(140, 0, 140), GraphViewItem::AXIS_RIGHT);
     }},
    {"rel_time.png",
     [](GraphView& v, auto& data) {
         v.setXAxisMode(GraphView::XAXIS_REL_TIME);
         v.setXAxisFormat(QStringLiteral("%0.1f"));
         // Two series half a second apart, 100 ms per sample.
         add(data, 40, 0, 1e6, [](int i) { return i % 7; }).addTo(v, QColor(0, 0, 0))->setBaseTime(50000000);
         add(data, 40, 0, 1e6, [](int i) { return i % 5 + 2; })
             .addTo(v, QColor(0, 120, 200))
             ->setBaseTime(55000000);
     }},
    {"abs_time.png",
     [](GraphView& v, auto& data) {
         v.setXAxisMode(GraphView::XAXIS_ABS_TIME);
         v.setXAxisFormat(QStringLiteral("%0.3f"));
         add(data, 60, 0, 5e6, [](int i) { return std::sqrt(i); })
             .addTo(v, QColor(160, 80, 0))
             ->setBaseTime(360000000000ULL);
     }},
};

// A long sparse line in a window: offscreen on screens of a device pixel ratio of 1.25 or more.
bool renderWindow(const QString& folder) {
    QQuickView view;
    view.setColor(QColor(40, 40, 48));
    view.resize(kSize);
    auto* plot = new GraphView(view.contentItem());
    plot->setSize(kSize);
    std::vector<std::unique_ptr<SSeriesData>> data;
    add(data, 1000, 0, 1, [](int i) { return std::sin(i * 0.008) * 5; }).addTo(*plot, QColor(220, 30, 60));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return false;
    }
    const QImage grab = view.grabWindow();
    if (view.effectiveDevicePixelRatio() < 1.25 || SGraphViewProbe::offscreenImage(*plot).isNull()) {
        std::fprintf(stderr, "the line did not take the offscreen path (device pixel ratio %g)\n",
                     view.effectiveDevicePixelRatio());
        return false;
    }
    return save(grab, folder, "window_dpr125.png");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const SPicture& picture : kPictures) {
        GraphView view;
        std::vector<std::unique_ptr<SSeriesData>> data;
        picture.setup(view, data);
        if (!save(paintInto(view), folder, picture.name))
            return 1;
    }
    return renderWindow(folder) ? 0 : 1;
}
