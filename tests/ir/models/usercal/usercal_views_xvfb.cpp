// Screenshots of every tab of the calibration editor in a real window (under Xvfb), for a
// calibration made here: two presets, a tophat band, three points and a tag. The pictures stay in
// the build tree for review; the program checks only that each was taken and is not blank.
// Usage: usercal_views_xvfb <output folder>
#include "tyx/test/ShownFrames.h"
#include "tyxir/InitPlugin.h"
#include "tyxir/usercal/UserCalViews.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"
#include "tyxui/tyxui.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// A point at a temperature with the counts of each preset.
void AddPoint(UserCalibrationModel& model, double celsius, std::initializer_list<double> counts) {
    std::unique_ptr<UserCalibrationRowModel> row(model.createRow());
    row->setTemperature(celsius);
    int page = 0;
    for (double value : counts) {
        auto* measurement = static_cast<UserCalibrationMeasurementModel*>(row->measurements()->at(page++));
        measurement->setValue(value);
        measurement->setExists(true);
        measurement->setEnabled(true);
    }
    model.addRow(row.get());
}

// The page a stack of the editor shows: its child at the current index, once visible and laid out.
QQuickItem* ShownPage(QQuickItem* editor, const char* stack) {
    auto* layout = editor->findChild<QQuickItem*>(QLatin1String(stack));
    if (layout == nullptr)
        return nullptr;
    const int index = layout->property("currentIndex").toInt();
    int at = 0;
    for (QQuickItem* child : layout->childItems()) {
        // The tutorial's Repeater is a child item of the stack too, but no page.
        if (child->inherits("QQuickRepeater"))
            continue;
        if (at++ == index)
            return child->isVisible() && child->width() > 0 && child->height() > 0 ? child : nullptr;
    }
    return nullptr;
}

// More than a handful of colours: the window shows the editor, not an empty surface.
bool ShowsSomething(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return colours.size() > 8;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    tyxirInitPlugin(nullptr);
    tyxuiInitPlugin();

    QQuickView view;
    view.setInitialProperties({{QStringLiteral("standAlone"), true},
                               {QStringLiteral("width"), 1400},
                               {QStringLiteral("height"), 900}});
    view.setSource(QUrl(QString::fromLatin1(kUserCalConfigItemUrl)));
    QQuickItem* editor = view.rootObject();
    if (editor == nullptr) {
        std::fprintf(stderr, "the editor did not load\n");
        return 1;
    }
    view.resize(1400, 900);
    auto* model = editor->property("userCalibrationModel").value<UserCalibrationModel*>();
    if (model == nullptr)
        return 1;
    model->setNumPages(2);
    model->setSpectralResponseTophat(7.5, 13.5);
    AddPoint(*model, 30.0, {8100.0, 4100.0});
    AddPoint(*model, 60.0, {9800.0, 5200.0});
    AddPoint(*model, 90.0, {11900.0, 6500.0});
    model->setSlantRangeValid(true);
    model->setSlantRange(25.0);
    model->tags()->add(QStringLiteral("Operator"), QStringLiteral("bench 3"));
    QMetaObject::invokeMethod(editor, "createResponseGraphs");

    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    const char* names[] = {"introduction",       "spectral-response", "modtran",  "additional-responses",
                           "calibration-points", "coefficients",      "saf-tags", "nucs"};
    int failures = 0;
    // Every page is made with the editor; a tab shows once its pages in the two stacks are visible
    // and laid out and a frame begun after the switch has been swapped.
    tyx::test::CShownFrames frames(view);
    for (int tab = 0; tab < 8; ++tab) {
        editor->setProperty("currentTab", tab);
        QQuickItem* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                page = ShownPage(editor, "configStack");
                return page != nullptr && ShownPage(editor, "tutorialStack") != nullptr;
            },
            5000);
        if (!shown || !frames.WaitForFrame()) {
            std::fprintf(stderr, "tab %d: the page was not shown\n", tab);
            ++failures;
            continue;
        }
        std::printf("tab %d shows %s, %gx%g\n", tab, page->metaObject()->className(), page->width(),
                    page->height());
        const QImage shot = view.grabWindow();
        const QString path =
            QStringLiteral("%1/tab-%2-%3.png").arg(folder).arg(tab).arg(QLatin1String(names[tab]));
        if (shot.isNull() || !ShowsSomething(shot) || !shot.save(path)) {
            std::fprintf(stderr, "tab %d: no usable screenshot\n", tab);
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    }
    return failures == 0 ? 0 : 1;
}
