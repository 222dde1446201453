// The scale stage and the statistics of the whole-frame region allocate nothing for a frame once
// frames of its size have gone through: every table, running sum and per-piece figure is kept
// from frame to frame. Every allocation of this program is counted; the frames change from one to
// the next, so that ranges, spans and the pixels' bins move as a camera's do.
#include <oneapi/tbb/task_arena.h>

#include "tyx/ir/ScaleUpdater.h"
#include "tyx/ir/StatsUpdater.h"

#include "tyx/test/CountingNew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

constexpr std::uint16_t kWidth = 640;
constexpr std::uint16_t kHeight = 512;

struct SCase {
    const char* name;
    EScaleMode mode;
    EDataType type; // Flt32: a frame in Celsius; UInt16: counts
};

struct SStream {
    SImageData image;
    reduce::CRoiList rois;
    CSegmentationUpdater segmentation{&image};
    CScaleUpdater scale{&image, &rois, &segmentation};
    std::mt19937 generator{20270101};

    explicit SStream(const SCase& c) {
        image.AllocBuffers(kWidth, kHeight, c.type, SImageData::allocPlain);
        image.appliedUnit = c.type == Flt32 ? unitTemperatureFactory : unitCounts;
        image.appliedTempType = eTempCelsius;
        image.status.assign(image.numPixels, 0);
        scale.setScaleMode(c.mode);
    }

    // Frame k: a slope with noise whose level and width move with k, and a few flagged pixels.
    void Frame(int k) {
        std::normal_distribution<double> noise(0.0, 2.0 + k % 3);
        const double level = kLevel + 3.0 * k, slope = 0.01 * (1 + k % 4);
        for (std::uint32_t i = 0; i < image.numPixels; ++i) {
            const double v = level + slope * double(i % kWidth + i / kWidth) + noise(generator);
            SetSampleFromDouble(image.final, i, image.final.type == Flt32 ? v : std::round(v * 10.0));
        }
        std::fill(image.status.begin(), image.status.end(), std::uint8_t(0));
        for (std::uint32_t i = std::uint32_t(k) * 997; i < image.numPixels; i += 40009)
            image.status[i] = 1;
    }

    void Run(int k) {
        Frame(k);
        reduce::SRoiPtr roi = rois.at(0);
        const long before = tyx::test::g_allocations.load();
        MeasureRoi(image, GetFrameGeometry(image), *roi);
        scale.Update();
        allocations = tyx::test::g_allocations.load() - before;
    }

    static constexpr double kLevel = 20.0;
    long allocations = 0;
};

} // namespace

TEST(ScaleAllocations, FramesOfAKnownSizeAllocateNothing) {
    const SCase cases[] = {
        {"PE, Celsius", SCALE_PE, Flt32},         {"PE, counts", SCALE_PE, UInt16},
        {"APE, Celsius", SCALE_APE, Flt32},       {"APE, counts", SCALE_APE, UInt16},
        {"Linear, Celsius", SCALE_LINEAR, Flt32}, {"Linear, counts", SCALE_LINEAR, UInt16},
        {"DDE, Celsius", SCALE_DDE, Flt32},       {"DDE, counts", SCALE_DDE, UInt16},
    };
    for (const int threads : {1, 4}) {
        tbb::task_arena arena(threads);
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " thread(s)");
            arena.execute([&] {
                SStream stream(c);
                // The first two frames may size what the stream keeps.
                stream.Run(0);
                stream.Run(1);
                for (int k = 2; k < 8; ++k) {
                    stream.Run(k);
                    EXPECT_EQ(stream.allocations, 0) << "frame " << k;
                }
            });
        }
    }
}
