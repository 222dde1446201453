// Regions: masks of every kind as pictures (shapes inside, partly outside, of zero size), line
// sample points, indices and centres, the region list and its files.
#include "tyx/File.h"
#include "tyx/XMLFile.h"
#include "tyx/reduce/Roi.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tyx::reduce;

// Small enough to write a mask as a string of four rows with six characters each.
constexpr std::uint32_t kWidth = 6, kHeight = 4;

// Draws the mask with the top row first, '#' for a pixel inside the region. A failed comparison
// then shows the shape itself.
std::string picture(const SRoi& roi) {
    std::string out;
    for (std::int32_t y = 0; y < roi.bitmaskHeight; ++y) {
        for (std::int32_t x = 0; x < roi.bitmaskWidth; ++x)
            out += roi.Contains(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

SRoi makeRoi(ERoiType type, std::vector<SRoiPoint> points) {
    SRoi roi;
    roi.type = type;
    for (const SRoiPoint& p : points)
        roi.points.push_back(p);
    // The image size comes last, when type and points are in place for the mask.
    roi.SetImageSize(kWidth, kHeight);
    return roi;
}

// A pixel belongs to an area if its centre, at x + 0.5 and y + 0.5, lies inside. The rectangle
// from 0.6 to 2.4 therefore takes column 1 with its centre at 1.5, but neither 0.5 nor 2.5.
TEST(ReduceRois, MasksFollowThePixelCentreRuleForEveryKind) {
    const double nan = std::nan("");
    struct SCase {
        const char* what;
        ERoiType type;
        std::vector<SRoiPoint> points;
        const char* mask;
    };
    // Areas without extent or with too few points give an empty mask, whereas a line of zero
    // length still marks the pixel it lies in. In the polygon the slanted edge is at x = 5.25 for
    // the top row's centres, so five pixels are inside.
    const SCase cases[] = {
        {"rectangle", ROI_RECT, {{1, 1}, {4, 3}}, "......\n.###..\n.###..\n......\n"},
        {"rectangle, corners swapped", ROI_RECT, {{4, 3}, {1, 1}}, "......\n.###..\n.###..\n......\n"},
        {"rectangle partly outside", ROI_RECT, {{-2, -1}, {2, 2}}, "##....\n##....\n......\n......\n"},
        {"rectangle over the whole image",
         ROI_SQUARE,
         {{-5, -5}, {50, 50}},
         "######\n######\n######\n######\n"},
        {"rectangle through pixel centres",
         ROI_RECT,
         {{0.6, 0.6}, {2.4, 1.6}},
         "......\n.#....\n......\n......\n"},
        {"rectangle of zero width", ROI_RECT, {{2, 0}, {2, 4}}, "......\n......\n......\n......\n"},
        {"rectangle with one point", ROI_RECT, {{2, 2}}, "......\n......\n......\n......\n"},
        {"ellipse", ROI_ELLIPSE, {{0, 0}, {6, 4}}, ".####.\n######\n######\n.####.\n"},
        {"ellipse of zero height", ROI_ELLIPSE, {{0, 2}, {6, 2}}, "......\n......\n......\n......\n"},
        {"circle partly outside", ROI_CIRCLE, {{-3, -3}, {3, 3}}, "###...\n###...\n##....\n......\n"},
        {"polygon", ROI_POLYGON, {{0, 0}, {6, 0}, {0, 4}}, "#####.\n####..\n##....\n#.....\n"},
        {"freehand partly outside",
         ROI_FREEHAND,
         {{-6, 0}, {6, 0}, {-6, 4}},
         "####..\n#.....\n......\n......\n"},
        {"polygon of two points", ROI_POLYGON, {{0, 0}, {6, 4}}, "......\n......\n......\n......\n"},
        {"polygon of zero area", ROI_POLYGON, {{0, 1}, {3, 1}, {6, 1}}, "......\n......\n......\n......\n"},
        {"line", ROI_LINE, {{0.5, 0.5}, {5.5, 2.5}}, "##....\n..##..\n....##\n......\n"},
        {"line partly outside", ROI_LINE, {{-2, 1.5}, {8, 1.5}}, "......\n######\n......\n......\n"},
        {"line of zero length", ROI_LINE, {{2.2, 2.7}, {2.9, 2.1}}, "......\n......\n..#...\n......\n"},
        {"line wholly outside", ROI_LINE, {{-3, -3}, {-1, -9}}, "......\n......\n......\n......\n"},
        {"multi-line",
         ROI_MULTI_LINE,
         {{0.5, 0.5}, {5.5, 0.5}, {5.5, 3.5}},
         "######\n.....#\n.....#\n.....#\n"},
        {"cursor", ROI_CURSOR, {{3.7, 1.2}}, "......\n...#..\n......\n......\n"},
        {"crosshair outside", ROI_CROSSHAIR, {{10, 10}}, "......\n......\n......\n......\n"},
        {"whole image", ROI_IMAGE, {}, "######\n######\n######\n######\n"},
        {"undefined point", ROI_RECT, {{nan, 0}, {4, 4}}, "......\n......\n......\n......\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SRoi roi = makeRoi(c.type, c.points);
        EXPECT_EQ(picture(roi), c.mask);
    }
}

// Coordinates such as 1e300 fit no integer type and would make a walk from pixel to pixel endless,
// so shapes have to be cut to the image before they are drawn.
TEST(ReduceRois, LineExtentsAndFarPointsStayBounded) {
    SRoi line = makeRoi(ROI_LINE, {{0.5, 0.5}, {5.5, 2.5}});
    // The extent counts pixels including both ends: columns 0 to 5 make 6, rows 0 to 2 make 3.
    EXPECT_EQ(line.lineExtent[0], 6);
    EXPECT_EQ(line.lineExtent[1], 3);
    SRoi far = makeRoi(ROI_LINE, {{-1e300, 1.5}, {1e300, 1.5}});
    EXPECT_EQ(picture(far), "......\n######\n......\n......\n");
    SRoi farRect = makeRoi(ROI_RECT, {{-1e300, 2}, {1e300, 1e300}});
    EXPECT_EQ(picture(farRect), "......\n......\n######\n######\n");
    SRoi farPolygon = makeRoi(ROI_POLYGON, {{-1e300, 0}, {1e300, 0}, {0, 1}});
    EXPECT_EQ(picture(farPolygon), "######\n......\n......\n......\n");
}

// Each segment delivers its points including both ends, so a corner shared by two segments is
// counted in each: 4 + 3 + 8 = 15. The counts are needed to split the flat list again.
TEST(ReduceRois, LineProfilePointsRunSegmentBySegmentInsideTheImage) {
    SRoi roi = makeRoi(ROI_MULTI_LINE, {{0.5, 0.5}, {3.5, 0.5}, {3.5, 2.5}, {-4, 2.5}});
    tyx::TArray<tyx::SPoint> points;
    tyx::TArray<unsigned int> counts;
    roi.GetLineProfilePoints(points, counts);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0], 4u);
    EXPECT_EQ(counts[1], 3u);
    EXPECT_EQ(counts[2], 8u) << "from x 3 to x -4";
    ASSERT_EQ(points.size(), 15u);
    EXPECT_EQ(points[0], tyx::SPoint(0, 0));
    EXPECT_EQ(points[3], tyx::SPoint(3, 0));
    EXPECT_EQ(points[6], tyx::SPoint(3, 2));
    // Points outside are moved to the border and not dropped, so the count of a segment still
    // matches its full length.
    EXPECT_EQ(points[14], tyx::SPoint(0, 2)) << "clamped into the image";

    SRoi rect = makeRoi(ROI_RECT, {{0, 0}, {2, 2}});
    // The arrays still hold the earlier line, so a region that is no line has to empty them.
    rect.GetLineProfilePoints(points, counts);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(counts.empty());
}

TEST(ReduceRois, IndicesCentreAndExportFollowTheMask) {
    SRoi roi = makeRoi(ROI_RECT, {{1, 1}, {4, 3}});
    tyx::TArray<unsigned int> indices;
    roi.GetIndicies(kWidth, kHeight, indices);
    // An index is row * width + column: the first pixel, column 1 of row 1, is 1 * 6 + 1 = 7.
    const unsigned int expected[] = {7, 8, 9, 13, 14, 15};
    ASSERT_EQ(indices.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], expected[i]);
    roi.GetCenterIndicies(kWidth, kHeight);
    ASSERT_EQ(roi.centerIndices.size(), 1u);
    // Columns 1 to 3 average 2 and rows 1 and 2 average 1.5; index 8 is column 2 of row 1.
    EXPECT_EQ(roi.centerIndices[0], 8u);
    // Values run parallel to the indices. Pixel 8 is the second index, so the centre value is the
    // second value, 10.
    roi.roiIndices = indices;
    for (int i = 0; i < 6; ++i)
        roi.roiValues.push_back(float(i) * 10.0f);
    roi.GetCenter();
    EXPECT_EQ(roi.centerValid, 1);
    EXPECT_DOUBLE_EQ(roi.centerValue, 10.0);
    EXPECT_DOUBLE_EQ(roi.centerPos[0], 2.0);

    // A new geometry rebuilds the mask before the indices are taken.
    roi.GetIndicies(3, 2, indices);
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_EQ(indices[0], 4u);

    tyx::TArray<std::uint8_t> bytes;
    ASSERT_TRUE(roi.ExportBitmask(bytes));
    // One byte per pixel of the new 3 x 2 geometry.
    EXPECT_EQ(bytes.size(), 6u);
    const tyx::test::CTempDir temp("tyxreduce_mask");
    const std::filesystem::path png = temp.file("mask.png");
    ASSERT_TRUE(roi.ExportBitmask(tyx::CString(png.string())));
    std::ifstream in(png, std::ios::binary);
    char signature[4] = {};
    in.read(signature, 4);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(png);
    EXPECT_FALSE(SRoi().ExportBitmask(tyx::CString(png.string()))) << "no mask";

    SRoi copy(roi);
    EXPECT_NE(copy.bitmask, roi.bitmask) << "a copy owns its mask";
    EXPECT_EQ(picture(copy), picture(roi));

    roi.MarkAllAsDityExcept(IsoKelvin);
    // The flag of the unit passed in stays clear while those of the other units are set.
    for (unsigned u = 0; u < kIsothermUnitCount; ++u)
        EXPECT_EQ(roi.isoDirty[u], u != IsoKelvin);
}

// Entry 0 is the whole image from the start and cannot be removed, so the list is never empty and
// the active index always has a valid fallback.
TEST(ReduceRois, ListKeepsTheWholeImageFirstAndTracksTheActiveRegion) {
    CRoiList list;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0)->type, ROI_IMAGE);
    list.SetImageSize(kWidth, kHeight);
    EXPECT_EQ(list.at(0)->CountPixels(), kWidth * kHeight);
    EXPECT_FALSE(list.remove(0u));

    SRoiPtr a(new SRoi), b(new SRoi);
    a->points.push_back({0, 0});
    a->points.push_back({2, 2});
    ASSERT_TRUE(list.add(a));
    ASSERT_TRUE(list.add(b));
    EXPECT_FALSE(list.add(SRoiPtr()));
    EXPECT_EQ(a->CountPixels(), 4u) << "sized to the image when added";
    EXPECT_EQ(list.IndexOf(b), 2u);
    // The new region has the same content as b, so the search must go by identity of the object.
    EXPECT_EQ(list.IndexOf(SRoiPtr(new SRoi)), CRoiList::npos);
    list.setActiveRoi(b);
    EXPECT_EQ(list.activeRoi().get(), b.get());
    // Removing a moves b from index 2 to 1. The active index has to move along, or it would point
    // past the end.
    EXPECT_TRUE(list.remove(a));
    EXPECT_EQ(list.activeRoi().get(), b.get()) << "follows its region";
    // With the active region itself removed, the whole image at index 0 becomes active.
    EXPECT_TRUE(list.remove(b));
    EXPECT_EQ(list.activeIndex(), 0u);
    EXPECT_FALSE(list.at(5));
}

TEST(ReduceRois, RegionFilesAndXmlRoundTrip) {
    CRoiList list;
    list.SetImageSize(kWidth, kHeight);
    SRoiPtr a(new SRoi);
    a->name = "Spot 1";
    a->type = ROI_ELLIPSE;
    a->points.push_back({0.25, 0.5});
    a->points.push_back({5.125, 3.75});
    a->useEmissivity = true;
    a->emissivity = 0.93;
    a->isoMin[IsoCelsius] = 21.5;
    SRoiPtr b(new SRoi);
    b->name = "Line";
    b->type = ROI_LINE;
    b->points.push_back({0, 0});
    b->points.push_back({5, 3});
    list.add(a);
    list.add(b);

    auto sameRegions = [](const CRoiList& x, const CRoiList& y) {
        ASSERT_EQ(x.size(), y.size());
        // Starts at 1 because entry 0 is the whole image, which each list has already.
        for (std::uint32_t i = 1; i < x.size(); ++i) {
            EXPECT_EQ(x.at(i)->name, y.at(i)->name);
            EXPECT_EQ(x.at(i)->type, y.at(i)->type);
            ASSERT_EQ(x.at(i)->points.size(), y.at(i)->points.size());
            for (std::size_t p = 0; p < x.at(i)->points.size(); ++p)
                EXPECT_EQ(x.at(i)->points[p], y.at(i)->points[p]);
            EXPECT_EQ(x.at(i)->emissivity, y.at(i)->emissivity);
            EXPECT_EQ(x.at(i)->isoMin[IsoCelsius], y.at(i)->isoMin[IsoCelsius]);
            // The masks can be compared only because each loaded list was given the same image
            // size before loading.
            EXPECT_EQ(picture(*x.at(i)), picture(*y.at(i)));
        }
    };

    tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    ASSERT_TRUE(list.Save(tyx::TSharedPtr<tyx::IFile>(file)));
    file->Seek(0, tyx::SEEK_FROM_BEGIN);
    CRoiList loaded;
    loaded.SetImageSize(kWidth, kHeight);
    ASSERT_TRUE(loaded.Load(tyx::TSharedPtr<tyx::IFile>(file)));
    sameRegions(list, loaded);

    CRoiList one;
    // SaveToString takes the index of one region. The new list has its own whole image first, so
    // the line saved from index 2 arrives at index 1.
    ASSERT_TRUE(one.LoadFromString(list.SaveToString(2)));
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one.at(1)->name, tyx::CString("Line"));

    tyx::CXMLFile xml;
    ASSERT_TRUE(list.SaveXml(xml));
    tyx::CXMLFile reread;
    ASSERT_TRUE(reread.LoadFromString(xml.SaveToString()));
    // LoadXml reads from the current element, so the list element has to be found first.
    ASSERT_TRUE(reread.FindFirst("roiList"));
    CRoiList fromXml;
    fromXml.SetImageSize(kWidth, kHeight);
    ASSERT_TRUE(fromXml.LoadXml(reread));
    sameRegions(list, fromXml);

    const char* const damaged[] = {
        "",
        "tyx-roi 1\nroi\nname=x\n",
        "tyx-roi 1\nshape\nend\n",
        "tyx-roi 1\nroi\ntype=55\nend\n",
        "tyx-roi 1\nroi\npoints=AAAA\nend\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        CRoiList target;
        EXPECT_FALSE(target.LoadFromString(tyx::CString(text)));
        // A refused text leaves just the whole image, even where a region had already been
        // started.
        EXPECT_EQ(target.size(), 1u);
    }
}

} // namespace

namespace {

// The whole-image region saved alone (its look) loads into a list that has one already: the
// list keeps its single whole-image region and appends the other regions of the file.
TEST(ReduceRois, LoadingAWholeImageEntryAddsNoSecondOne) {
    CRoiList source;
    source.at(0)->name = "Image";
    SRoiPtr spot(new SRoi);
    spot->name = "Spot";
    source.add(spot);
    const tyx::CString imageAlone = source.SaveToString(0);
    // The header line "tyx-roi 1" with its line break is 10 characters long. Cutting it from the
    // second text leaves one header followed by both regions.
    const tyx::CString both = tyx::CString(
        (std::string(imageAlone.c_str()) + std::string(source.SaveToString(1).c_str()).substr(10)));

    struct SCase {
        const char* what;
        tyx::CString text;
        std::uint32_t size;
    };
    const SCase cases[] = {{"image alone", imageAlone, 1u}, {"image and spot", both, 2u}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRoiList target;
        ASSERT_TRUE(target.LoadFromString(c.text));
        ASSERT_EQ(target.size(), c.size);
        EXPECT_EQ(target.at(0)->type, ROI_IMAGE);
        // A whole-image entry must not appear among the appended regions either.
        for (std::uint32_t i = 1; i < target.size(); ++i)
            EXPECT_NE(target.at(i)->type, ROI_IMAGE);
    }
}

} // namespace
