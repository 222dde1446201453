// One frame and one set of regions measured by the camera object and by the pipeline, on pixels
// that are not square: both layers give the same statistics, areas and lengths, and the lengths
// are the ones worked out by hand (each axis scaled by the pixel size of that axis).
//
// The camera object loads the frame over the emulated test camera, in counts; the pipeline reads
// the same samples from a movie in counts. Both then get the same field of view and object
// distance.
#include "EmuFixture.h"
#include "PipelineFixture.h"

#include "tyx/cam/CameraObject.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Roi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::reduce;
namespace emu = tyx::cam::test::emu;
namespace fx = pipelinefixture;

// 1000 µrad across and 2000 µrad down at 10 m: a pixel is 1 cm wide and 2 cm high. A region with
// its own distance of 5 m has pixels 0.5 cm by 1 cm.
constexpr double kIhFovMicroRad = 1000.0;
constexpr double kIvFovMicroRad = 2000.0;
constexpr float kDistance = 10.0f;
constexpr double kOwnDistance = 5.0;

struct SRegionCase {
    const char* name;
    ERoiType type;
    std::initializer_list<SRoiPoint> points;
    bool ownDistance;
    double length; // cm, by hand; 0 for areas
    double area;   // cm², by hand; negative: not worked out (the figures still agree)
};

// The line runs from pixel (5, 200) to pixel (45, 170): 41 pixels across, 31 down, so
// sqrt((41 x 1)² + (31 x 2)²) = sqrt(5525) = 74.330 cm (the horizontal extent scaled by the
// vertical size would give sqrt(82² + 31²) = 87.664 cm). The multi-line's segments step back
// leftwards and upwards: (200, 50) to (240, 50) is 41 pixels across and none down, 41 cm; to
// (220, 80) 21 across and 31 down, sqrt(21² + 62²) = sqrt(4285) = 65.460 cm; to (200, 60) 21 and
// 21, sqrt(21² + 42²) = sqrt(2205) = 46.957 cm; 153.417 cm in all. The rectangle covers 20 x 10
// pixels of 2 cm², 400 cm², and 100 cm² at its own distance.
const SRegionCase kRegions[] = {
    {"line", ROI_LINE, {{5.5, 200.5}, {45.5, 170.5}}, false, std::sqrt(5525.0), -1.0},
    {"line at its own distance",
     ROI_LINE,
     {{5.5, 200.5}, {45.5, 170.5}},
     true,
     std::sqrt(5525.0) / 2.0,
     -1.0},
    {"multi-line",
     ROI_MULTI_LINE,
     {{200, 50}, {240, 50}, {220, 80}, {200, 60}},
     false,
     41.0 + std::sqrt(4285.0) + std::sqrt(2205.0),
     -1.0},
    {"rectangle", ROI_RECT, {{10, 10}, {30, 20}}, false, 0.0, 400.0},
    {"rectangle at its own distance", ROI_RECT, {{10, 10}, {30, 20}}, true, 0.0, 100.0},
    {"ellipse", ROI_ELLIPSE, {{40, 30}, {80, 60}}, false, 0.0, -1.0},
    {"polygon", ROI_POLYGON, {{100, 100}, {150, 100}, {120, 140}}, false, 0.0, -1.0},
};

SRoiPtr MakeRegion(const SRegionCase& c) {
    SRoiPtr roi(new SRoi);
    roi->name = c.name;
    roi->type = c.type;
    for (const SRoiPoint& p : c.points)
        roi->points.push_back(p);
    roi->useDistance = c.ownDistance;
    roi->distance = kOwnDistance;
    return roi;
}

void SetGeometry(CReduceObjectArray& objects) {
    TSharedPtr<CFOVReduceObject> fov = objects.GetFOV(true);
    fov->ihFov = kIhFovMicroRad;
    fov->ivFov = kIvFovMicroRad;
    fov->valid = true;
    TSharedPtr<CObjectParametersReduceObject> parameters = objects.GetObjectParameters(true);
    parameters->distance = kDistance;
    parameters->valid = true;
}

class CameraPipelineStats : public testing::Test {
protected:
    void SetUp() override {
        // The emulated camera's plug-in folder is set before any registry is used.
        ASSERT_TRUE(emu::CEmuPlugin::Get().ready());
        cam::interfaces()->setEnableEmulators(true);
    }
    void TearDown() override { cam::interfaces()->setEnableEmulators(false); }

    static cam::SCameraInfo FindEmuCamera() {
        TArray<cam::SCameraInfo> found;
        cam::cameras()->Find(found, cam::kindComm | cam::kindVideo | cam::kindBoth);
        for (const cam::SCameraInfo& info : found)
            if (info.name.Equals(emu::kCameraName))
                return info;
        ADD_FAILURE() << "the emulated camera was not found";
        return cam::SCameraInfo();
    }
};

TEST_F(CameraPipelineStats, BothLayersGiveTheSameFiguresOnPixelsThatAreNotSquare) {
    const fx::SMovie movie{emu::kWidth, emu::kHeight, 1};
    fx::CTempMovie temp(movie);
    ASSERT_FALSE(temp.path().empty());
    const std::vector<std::uint16_t> samples = fx::Frame(movie, 0);

    // The camera object: the frame loaded in counts, then measured again with the geometry.
    cam::CCamera camera;
    camera.setCameraInfo(FindEmuCamera());
    ASSERT_TRUE(camera.Connect(true, false));
    std::vector<SRoiPtr> cameraRegions;
    for (const SRegionCase& c : kRegions) {
        cameraRegions.push_back(MakeRegion(c));
        ASSERT_TRUE(camera.rois()->add(cameraRegions.back()));
    }
    ASSERT_TRUE(camera.LoadFrame(const_cast<std::uint16_t*>(samples.data()),
                                 std::uint32_t(samples.size() * sizeof(std::uint16_t))));
    SetGeometry(*camera.reduceObjects());
    ASSERT_TRUE(camera.UpdateFrame());

    // The pipeline: the same samples from the movie, the same geometry on the frame's records.
    ir::CPipeline pipeline(nullptr, nullptr);
    ASSERT_TRUE(pipeline.Open(CString(temp.path().c_str())));
    std::vector<SRoiPtr> pipelineRegions;
    for (const SRegionCase& c : kRegions) {
        pipelineRegions.push_back(MakeRegion(c));
        ASSERT_TRUE(pipeline.rois()->add(pipelineRegions.back()));
    }
    ASSERT_TRUE(pipeline.GetFrame(0));
    ASSERT_TRUE(pipeline.Reduce());
    SetGeometry(*pipeline.reduceObjects());
    pipeline.UpdateStats();
    ASSERT_EQ(pipeline.width(), camera.width());
    ASSERT_EQ(pipeline.height(), camera.height());

    std::vector<std::pair<const char*, std::pair<SRoiPtr, SRoiPtr>>> compared;
    compared.push_back({"whole image", {camera.rois()->at(0), pipeline.rois()->at(0)}});
    for (std::size_t i = 0; i < std::size(kRegions); ++i)
        compared.push_back({kRegions[i].name, {cameraRegions[i], pipelineRegions[i]}});
    for (const auto& [name, pair] : compared) {
        SCOPED_TRACE(name);
        const CStats& c = pair.first->stats;
        const CStats& p = pair.second->stats;
        ASSERT_GT(c.numRawPixels, 0u);
        EXPECT_EQ(c.numPixels, p.numPixels);
        EXPECT_EQ(c.numRawPixels, p.numRawPixels);
        EXPECT_DOUBLE_EQ(c.sum, p.sum);
        EXPECT_DOUBLE_EQ(c.mean, p.mean);
        EXPECT_NEAR(c.stdDev, p.stdDev, 1e-9 * (1.0 + p.stdDev));
        EXPECT_EQ(c.minValue, p.minValue);
        EXPECT_EQ(c.maxValue, p.maxValue);
        EXPECT_EQ(c.minPos, p.minPos);
        EXPECT_EQ(c.maxPos, p.maxPos);
        EXPECT_TRUE(c.fovValid);
        EXPECT_TRUE(p.fovValid);
        EXPECT_DOUBLE_EQ(c.pixelArea, p.pixelArea);
        EXPECT_DOUBLE_EQ(c.area, p.area);
        EXPECT_DOUBLE_EQ(c.intensity, p.intensity);
        EXPECT_DOUBLE_EQ(c.length, p.length);
    }

    // The figures themselves.
    EXPECT_DOUBLE_EQ(camera.rois()->at(0)->stats.area, double(emu::kWidth) * emu::kHeight * 2.0);
    for (std::size_t i = 0; i < std::size(kRegions); ++i) {
        const SRegionCase& c = kRegions[i];
        SCOPED_TRACE(c.name);
        const CStats& s = cameraRegions[i]->stats;
        EXPECT_NEAR(s.pixelArea, c.ownDistance ? 0.5 : 2.0, 1e-12);
        EXPECT_NEAR(s.length, c.length, 1e-4);
        if (c.area >= 0.0) {
            EXPECT_NEAR(s.area, c.area, 1e-9);
        }
    }
}

} // namespace
