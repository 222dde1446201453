// The "palettes" image provider over the project's compiled palettes: the orientation and size
// rules, every ramp entry in its band, and unknown names.
#include "DocumentTestApp.h"

#include "tyxir/document/PaletteImageProvider.h"
#include "tyxir/document/PaletteListModel.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Compares the provider's pictures pixel by pixel with a ramp built from the same palette. The
// fixture makes a catalogue and flattens Iron into a colour table, while the provider gets no
// pointer to the catalogue and finds it through the current instance. Each request yields an image
// and a reported size, which must agree, whether the name is known, unknown or asked for with no
// catalogue alive.
class PaletteImages : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentTestApplication();
        catalogue = std::make_unique<PaletteListModel>();
        ASSERT_NE(catalogue->indexOf("Iron"), -1);
        ASSERT_TRUE(catalogue->paletteByName("Iron")->Flatten(iron));
    }
    QColor Entry(int i) const { return QColor(iron[i].red, iron[i].green, iron[i].blue); }

    std::unique_ptr<PaletteListModel> catalogue;
    // The tests read entries 0 to 255, so the flattened palette must have at least 256 colours.
    tyx::SRGB iron[tyx::reduce::CPalette::kFlatColors];
    PaletteImageProvider provider;
};

TEST_F(PaletteImages, TallRequestsAreVerticalWithTheTopEntryOnTopOthersHorizontal) {
    struct Case {
        QSize requested;
        QSize expected;
        bool vertical;
    };
    // A side of zero or less takes its default, 1 for the width and 256 for the height. So 0 x 0
    // becomes 1 x 256, taller than wide and vertical, and 512 x 0 becomes 512 x 256, which is
    // horizontal. A square counts as horizontal too.
    const Case cases[] = {
        {QSize(1, 256), QSize(1, 256), true},    {QSize(3, 512), QSize(3, 512), true},
        {QSize(0, 0), QSize(1, 256), true},      {QSize(-1, -1), QSize(1, 256), true},
        {QSize(256, 16), QSize(256, 16), false}, {QSize(100, 100), QSize(100, 100), false},
        {QSize(512, 0), QSize(512, 256), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::make_pair(c.requested.width(), c.requested.height())));
        QSize size;
        const QImage image = provider.requestImage("Iron", &size, c.requested);
        ASSERT_EQ(image.size(), c.expected);
        EXPECT_EQ(size, c.expected);
        // The reference: the ramp laid out by hand, scaled by Qt alone.
        QImage ramp(c.vertical ? 1 : 256, c.vertical ? 256 : 1, QImage::Format_RGB32);
        for (int i = 0; i < 256; ++i)
            ramp.setPixelColor(c.vertical ? 0 : i, c.vertical ? 255 - i : 0, Entry(i));
        EXPECT_EQ(image, ramp.scaled(c.expected, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        // The ends, where no entry is dropped by a reduction.
        if ((c.vertical ? c.expected.height() : c.expected.width()) < 256)
            continue;
        // The check above leaves out just the 100 x 100 row, whose 100 columns cannot hold 256
        // entries. In the others the lowest entry is at the bottom or the left.
        const QPoint low = c.vertical ? QPoint(0, c.expected.height() - 1) : QPoint(0, 0);
        const QPoint high = c.vertical ? QPoint(0, 0) : QPoint(c.expected.width() - 1, 0);
        EXPECT_EQ(image.pixelColor(low), Entry(0));
        EXPECT_EQ(image.pixelColor(high), Entry(255));
    }
}

TEST_F(PaletteImages, AnUnknownNameIsBlackOfTheResultSize) {
    struct Case {
        const char* name;
        QSize requested;
        QSize expected;
    };
    // QSize() is -1 x -1 in Qt, so it leads to the same default size as 0 x 0.
    const Case cases[] = {
        {"No such palette", QSize(20, 30), QSize(20, 30)},
        {"No such palette", QSize(), QSize(1, 256)},
        {"iron", QSize(4, 4), QSize(4, 4)}, // letter case counts
        {"", QSize(0, 0), QSize(1, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSize size;
        const QImage image = provider.requestImage(c.name, &size, c.requested);
        EXPECT_EQ(size, c.expected);
        ASSERT_EQ(image.size(), c.expected);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
    }
}

TEST_F(PaletteImages, WithoutACatalogueEveryNameIsBlack) {
    // Destroying the catalogue clears the current instance, which leaves the provider with nothing
    // to look in.
    catalogue.reset();
    ASSERT_EQ(PaletteListModel::instance(), nullptr);
    // The size pointer may be null, and the request must still give a picture of the asked size.
    const QImage image = provider.requestImage("Iron", nullptr, QSize(2, 8));
    ASSERT_EQ(image.size(), QSize(2, 8));
    EXPECT_EQ(image.pixel(1, 7), qRgb(0, 0, 0));
}

} // namespace
