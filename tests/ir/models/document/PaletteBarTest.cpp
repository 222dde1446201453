// The segmented palette bar, grabbed: black without a document or palette, the plain ramp, the
// bins that the segmentation tints below and above its range, and a destroyed document.
#include "PicturesApp.h"

#include "tyx/test/TempDir.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/ImageEnhancementModel.h"
#include "tyxir/document/PaletteListModel.h"
#include "tyxir/document/SegmentationModel.h"
#include "tyxir/document/SegmentedPaletteView.h"
#include "tyxir/root/PyrroxModel.h"

#include <QColor>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Renders the palette bar in a window of 3 by 256 pixels and compares the picture with one built
// from the palette's own colours. At that height each of the 256 bins takes one row. The fixture
// makes a document with a known palette; SetScale and SetSegmentation put values into its models,
// Grab shows the document in a new bar, and Expected draws what should appear. The state has to be
// set before Grab, which binds, draws and discards its bar in one call.
constexpr int kBarWidth = 3;

class PaletteBar : public ::testing::Test {
protected:
    // The application comes first because the objects after it need one. The index is checked
    // before it is used to fetch the palette, and a fatal failure here keeps the test body from
    // running.
    void SetUp() override {
        PicturesApplication();
        ASSERT_TRUE(home.valid());
        root = std::make_unique<PyrroxModel>();
        doc = root->createDocument();
        iron = root->palettes()->indexOf("Iron");
        ASSERT_NE(iron, -1);
        ASSERT_TRUE(root->palettes()->at(iron)->Flatten(entries));
        doc->setPaletteIndex(iron);
    }

    // The scale boundaries 0, 1, ... 256 (bin i from i to i + 1), or none.
    void SetScale(bool boundaries) {
        QList<double> scale;
        // Inclusive at 256, because 256 bins need 257 boundaries. Without boundaries an empty list
        // is sent.
        if (boundaries)
            for (int i = 0; i <= 256; ++i)
                scale << double(i);
        // The method is called by name, so the compiler cannot check it. invokeMethod returns
        // false if the name or the argument types no longer match.
        ASSERT_TRUE(QMetaObject::invokeMethod(doc->imageEnhancement(), "scaleUpdatedWorker",
                                              Q_ARG(QList<double>, scale), Q_ARG(QList<uint8_t>, {})));
    }
    // As the worker announces the document's segmentation.
    void SetSegmentation(bool enabled, double minimum, double maximum) {
        ASSERT_TRUE(QMetaObject::invokeMethod(doc->segmentation(), "initSegmentationWorker",
                                              Q_ARG(bool, enabled), Q_ARG(double, minimum),
                                              Q_ARG(double, maximum)));
    }

    // Averages the bin's colour with a special entry, channel by channel, dropping halves: 200 and
    // 101 give 150.
    QColor Mixed(int bin, int special) const {
        const tyx::SRGB& a = entries[bin];
        const tyx::SRGB& b = entries[special];
        return QColor((a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2);
    }
    // The bar as bins drawn from the top (bin 255) down, one row each, coloured by colourOf.
    static QImage Expected(const std::function<QColor(int)>& colourOf) {
        QImage image(kBarWidth, 256, QImage::Format_RGB32);
        for (int row = 0; row < 256; ++row)
            for (int x = 0; x < kBarWidth; ++x)
                image.setPixelColor(x, row, colourOf(255 - row));
        return image;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. The bar is
    // declared before the window, so it outlives the window that shows it.
    QImage Grab(DocumentModel* model) {
        SegmentedPaletteView bar;
        bar.setDocModel(model);
        CItemWindow window(&bar, QSize(kBarWidth, 256));
        EXPECT_TRUE(window.exposed());
        return window.Grab();
    }

    tyx::test::CTempDir home{"tyx_palette_bar"};
    std::unique_ptr<PyrroxModel> root;
    // Belongs to root, which also deletes it, so the fixture never does.
    DocumentModel* doc = nullptr;
    int iron = -1;
    // Entries 0 to 255 are the colours of the bins; 256 is mixed in below the segmentation and 257
    // above it.
    tyx::SRGB entries[tyx::reduce::CPalette::kFlatColors];
};

TEST_F(PaletteBar, BinsWhollyOutsideTheSegmentationAreTinted) {
    enum EBin { ePlain, eBelow, eAbove };
    struct Case {
        const char* name;
        bool enabled;
        bool scale;
        double minimum, maximum;
        std::function<EBin(int)> expected;
    };
    // A bin is below when its upper boundary is less than the minimum, otherwise above when its
    // lower boundary exceeds the maximum; touching a limit is not enough. With limits 10 and 20,
    // bin 8 (8 to 9) is below, bin 9 (9 to 10) plain, bin 20 (20 to 21) plain and bin 21 above.
    // Below is tested first, which decides bin 0 when the minimum is 2 and the maximum -1.
    const Case cases[] = {
        {"segmentation off", false, true, 1000, 2000, [](int) { return ePlain; }},
        {"minimum above every value", true, true, 1000, 2000, [](int) { return eBelow; }},
        // Bin 0 (0 to 1) lies below 2; bin 1 (1 to 2) touches it and goes to the above test.
        {"maximum below every value", true, true, 2, -1, [](int e) { return e == 0 ? eBelow : eAbove; }},
        {"limits inside bins", true, true, 10.5, 20.5,
         [](int e) { return e < 10   ? eBelow
                            : e > 20 ? eAbove
                                     : ePlain; }},
        {"limits on boundaries", true, true, 10, 20,
         [](int e) { return e < 9    ? eBelow
                            : e > 20 ? eAbove
                                     : ePlain; }},
        {"no scale values", true, false, 1000, 2000, [](int) { return ePlain; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document, so each sets both the scale and the segmentation and
        // inherits neither from the case before.
        SetScale(c.scale);
        SetSegmentation(c.enabled, c.minimum, c.maximum);
        const QImage expected = Expected([&](int bin) {
            switch (c.expected(bin)) {
            case eBelow:
                return Mixed(bin, 256);
            case eAbove:
                return Mixed(bin, 257);
            default:
                return QColor(entries[bin].red, entries[bin].green, entries[bin].blue);
            }
        });
        EXPECT_EQ(DifferingPixels(Grab(doc), expected, home.path(), "bar"), 0);
    }
}

TEST_F(PaletteBar, WithoutADocumentOrAPaletteItIsBlack) {
    const QImage black = Expected([](int) { return QColor(Qt::black); });
    EXPECT_EQ(DifferingPixels(Grab(nullptr), black, home.path(), "none"), 0);
    // A document made without a root model has no palette.
    DocumentModel rootless;
    // Makes sure that the black bar comes from the missing palette, not from a palette that
    // happens to be dark.
    ASSERT_EQ(rootless.paletteIndex(), -1);
    EXPECT_EQ(DifferingPixels(Grab(&rootless), black, home.path(), "minus"), 0);
}

// Keeps one bar alive across the deletion of its document, unlike Grab. The first picture shows
// that the bar really drew the palette, so the black one afterwards is a change.
TEST_F(PaletteBar, ADestroyedDocumentLeavesABlackBar) {
    SegmentedPaletteView bar;
    bar.setDocModel(doc);
    CItemWindow window(&bar, QSize(kBarWidth, 256));
    ASSERT_TRUE(window.exposed());
    const QImage ramp =
        Expected([this](int bin) { return QColor(entries[bin].red, entries[bin].green, entries[bin].blue); });
    EXPECT_EQ(DifferingPixels(window.Grab(), ramp, home.path(), "before"), 0);
    root->deleteDocument(doc);
    // The pointer would dangle from here on.
    doc = nullptr;
    // Objects given to deleteLater are deleted only when their event is delivered, and the test
    // does not return to an event loop. This delivers such events for all objects, so the document
    // is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar.docModel(), nullptr);
    // Asks for the picture again with no document set, which must neither reach for the old one
    // nor keep its ramp.
    bar.updateImage();
    EXPECT_EQ(
        DifferingPixels(window.Grab(), Expected([](int) { return QColor(Qt::black); }), home.path(), "after"),
        0);
}

} // namespace
