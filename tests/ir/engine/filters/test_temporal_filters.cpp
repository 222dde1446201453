// The filters that look back over earlier frames: their value sequences, restarts, depth limits,
// and output bytes that do not depend on the number of threads.
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/HighSensitivityModeFilter.h"
#include "tyx/ir/SlidingSubtractionFilter.h"

#include <oneapi/tbb/global_control.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

// One step of a sequence: the pixel fed in, the pixel expected back, and the status expected after
// that frame. In the sequences below, status 1 goes with a history still shorter than the depth or
// delay, and 0 with a filled one.
struct SStep {
    float in;
    float out;
    int status;
};

// Feeds one-pixel frames (UInt16 or Flt32) and checks each output value and status.
void RunSequence(IImageFilter& filter, EDataType type, const std::vector<SStep>& steps, EDataType outType) {
    // The steps share one filter, so each expected value depends on the steps before it, and their
    // order matters. A failed type check returns from this helper only, and the calling test
    // carries on.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(std::string(filter.name().c_str()) + " step " + std::to_string(i));
        std::uint16_t u = static_cast<std::uint16_t>(steps[i].in);
        float f = steps[i].in;
        // The input points at this iteration's locals. The output has to be read before the
        // iteration ends, since a filter may hand its input back, as the average does with Int32
        // frames.
        const STypedData in = type == UInt16 ? STypedData(&u, UInt16) : STypedData(&f, Flt32);
        const STypedData out = filter.Process(in, 1, 1, {});
        ASSERT_EQ(out.type, outType);
        const float value =
            out.type == UInt16 ? static_cast<float>(*out.as<std::uint16_t>()) : *out.as<float>();
        EXPECT_FLOAT_EQ(value, steps[i].out);
        EXPECT_EQ(filter.status(), steps[i].status);
    }
}

// The handler keeps the bare pointer, so the counter must stay alive for as long as the filter can
// still raise changed.
int CountChanges(IImageFilter& filter, int* counter) {
    filter.changed() += delegate<void()>::FromLamda([counter] { ++*counter; });
    return 0;
}

} // namespace

TEST(FrameAverage, Sequences) {
    CFrameAverageImageFilter u16;
    EXPECT_EQ(u16.status(), 1);
    // The default depth is 3, and a shorter history is divided by the frames it holds. UInt16
    // means are cut to whole numbers: (1+2)/2 = 1.5 gives 1, (1+2+4)/3 gives 2, and (2+4+8)/3 =
    // 4.67 gives 4, the first frame having dropped out.
    RunSequence(u16, UInt16, {{1, 1, 1}, {2, 1, 1}, {4, 2, 0}, {8, 4, 0}}, UInt16);
    CFrameAverageImageFilter f32;
    RunSequence(f32, Flt32, {{1, 1.0f, 1}, {2, 1.5f, 1}, {4, 2.3333333f, 0}, {8, 4.6666665f, 0}}, Flt32);
    CFrameAverageImageFilter one;
    // With depth 1 a single frame fills the history, so the status is 0 from the first frame and
    // each frame comes back unchanged.
    one.setDepth(1);
    RunSequence(one, Flt32, {{5, 5, 0}, {-3, -3, 0}, {7, 7, 0}}, Flt32);
}

TEST(FrameInterval, Sequences) {
    CMaxFrameIntervalImageFilter max;
    // The window is three frames, the current one included. The 5 holds through the third step and
    // then leaves the window, so the fourth output is max(1, 2, 0) = 2.
    RunSequence(max, UInt16, {{5, 5, 1}, {1, 5, 1}, {2, 5, 0}, {0, 2, 0}}, UInt16);
    CMinFrameIntervalImageFilter min;
    RunSequence(min, Flt32, {{5, 5, 1}, {1, 1, 1}, {2, 1, 0}, {0, 0, 0}}, Flt32);
}

TEST(Continuous, Sequences) {
    CMaxContinuousImageFilter maxF;
    EXPECT_EQ(maxF.status(), 0);
    // These filters have no window and report status 0 even before a frame. The negative values
    // show that the first frame seeds the extreme: a maximum started from zero would return 0
    // here, not -20.
    RunSequence(maxF, Flt32, {{-20, -20, 0}, {-25, -20, 0}}, Flt32);
    CMinContinuousImageFilter minF;
    RunSequence(minF, Flt32, {{5, 5, 0}, {7, 5, 0}}, Flt32);
    CMaxContinuousImageFilter maxU;
    RunSequence(maxU, UInt16, {{300, 300, 0}, {200, 300, 0}}, UInt16);
    CMinContinuousImageFilter minU;
    RunSequence(minU, UInt16, {{300, 300, 0}, {200, 200, 0}}, UInt16);
}

TEST(HighSensitivityMode, Sequences) {
    CHighSensitivityModeImageFilter a;
    a.setDepth(2);
    EXPECT_EQ(a.status(), 1);
    // After the first frame, the output is the current frame minus the mean of up to depth earlier
    // frames. With depth 2: 110 - 100 = 10, then 120 - (100+110)/2 = 15, then 130 - (110+120)/2 =
    // 15. The output is Flt32 even for UInt16 input.
    RunSequence(a, UInt16, {{100, 100, 1}, {110, 10, 0}, {120, 15, 0}, {130, 15, 0}}, Flt32);
    CHighSensitivityModeImageFilter truncated;
    truncated.setDepth(2);
    // For UInt16 input the mean is cut to a whole number before the subtraction: (100+101)/2 =
    // 100.5 becomes 100, so 103 gives 3. The Flt32 run below keeps the fraction and gives 2.5.
    RunSequence(truncated, UInt16, {{100, 100, 1}, {101, 1, 0}, {103, 3, 0}}, Flt32);
    CHighSensitivityModeImageFilter exact;
    exact.setDepth(2);
    RunSequence(exact, Flt32, {{100, 100, 1}, {101, 1, 0}, {103, 2.5f, 0}}, Flt32);
    CHighSensitivityModeImageFilter half;
    half.setScaleFactor(0.5f);
    // The factor scales the mean that is subtracted: 100 - 0.5 × 100 = 50. The status stays 1
    // because two frames do not fill the default depth of 5.
    RunSequence(half, UInt16, {{100, 100, 1}, {100, 50, 1}}, Flt32);
    EXPECT_FALSE(half.isReversable());
    EXPECT_EQ(half.ProcessSingle(4.0f), 4.0f);
}

TEST(SlidingSubtraction, Sequences) {
    CSlidingSubtractionImageFilter one;
    RunSequence(one, UInt16, {{10, 0, 0}, {15, 5, 0}, {12, -3, 0}}, Flt32);
    CSlidingSubtractionImageFilter three;
    three.setDelay(3);
    // Until a frame three steps back exists, the oldest one is subtracted: 4 - 1 = 3 and 9 - 1 =
    // 8. The fourth step still subtracts the first frame, 16 - 1 = 15, and the fifth moves on to
    // the second, 25 - 4 = 21.
    RunSequence(three, Flt32, {{1, 0, 1}, {4, 3, 1}, {9, 8, 0}, {16, 15, 0}, {25, 21, 0}}, Flt32);
    EXPECT_FALSE(three.isReversable());
    // The offset is the mean of the frame subtracted last (F1 = 4).
    EXPECT_FLOAT_EQ(three.ProcessSingle(25.0f), 21.0f);
    EXPECT_FLOAT_EQ(three.ReverseSingle(21.0f), 25.0f);
}

TEST(TemporalFilters, RestartTriggers) {
    // Each trigger makes the next frame the first of a new history: it comes back as its input
    // (the sliding subtraction: as zeros).
    enum ETrigger { reset, toggle, depth, size, type };
    for (ETrigger trigger : {reset, toggle, depth, size, type}) {
        SCOPED_TRACE(trigger);
        CFrameAverageImageFilter average;
        CHighSensitivityModeImageFilter hsm;
        CMaxFrameIntervalImageFilter interval;
        CMinContinuousImageFilter continuous;
        CSlidingSubtractionImageFilter sliding;
        std::vector<IImageFilter*> filters = {&average, &hsm, &interval, &continuous, &sliding};
        std::vector<float> first = {10, 20, 30, 40};
        // Four frames fill the histories of depth 3 and the delay of 1 but not the default HSM
        // depth of 5, so restarts are tried on both full and partly filled histories.
        for (int i = 0; i < 4; ++i) {
            for (IImageFilter* f : filters)
                f->Process(STypedData(first.data(), Flt32), 2, 2, {});
        }
        // Counting starts after the frames above, so that only what the trigger raises is counted.
        int changes = 0;
        for (IImageFilter* f : filters)
            CountChanges(*f, &changes);
        switch (trigger) {
        case reset:
            for (IImageFilter* f : filters)
                f->Reset();
            EXPECT_EQ(changes, 5);
            break;
        case toggle:
            // Switching off and on again raises changed twice per filter, hence 10 for the five
            // filters.
            for (IImageFilter* f : filters) {
                f->setActive(false);
                f->setActive(true);
            }
            EXPECT_EQ(changes, 10);
            break;
        case depth:
            // Each value differs from the filter's default (3, 5, 3 and 1), because setting the
            // value already held raises no change. The continuous filter is reset instead, as it
            // keeps no depth.
            average.setDepth(5);
            hsm.setDepth(2);
            interval.setDepth(4);
            continuous.Reset();
            sliding.setDelay(2);
            break;
        // For size and type nothing is done to the filters: the next frame itself has to cause the
        // restart.
        default:
            break;
        }
        std::vector<float> next = {1, 2, 3, 4};
        std::vector<std::uint16_t> nextU = {1, 2, 3, 4};
        // Another pixel count: 3 × 1 instead of 2 × 2.
        const std::uint32_t w = trigger == size ? 3 : 2;
        const std::uint32_t h = trigger == size ? 1 : 2;
        const STypedData in =
            trigger == type ? STypedData(nextU.data(), UInt16) : STypedData(next.data(), Flt32);
        for (IImageFilter* f : filters) {
            SCOPED_TRACE(f->name().c_str());
            const STypedData out = f->Process(in, w, h, {});
            for (std::uint32_t i = 0; i < w * h; ++i) {
                // The output type varies by filter when the input is UInt16: the average keeps
                // UInt16 while HSM and the sliding subtraction return Flt32, so the type is
                // checked before each read.
                const float v = out.type == UInt16 ? out.as<std::uint16_t>()[i] : out.as<float>()[i];
                // The new values are far below the old ones, so a leftover history would show: an
                // average of depth 3 would give (10+10+1)/3 = 7 for the first pixel, and the
                // interval maximum would give 10.
                EXPECT_EQ(v, f == &sliding ? 0.0f : next[static_cast<std::size_t>(i)]) << i;
            }
        }
    }
}

TEST(TemporalFilters, DepthLimits) {
    const struct {
        int value;
        bool acceptedAverage;  // 1 to 32
        bool acceptedInterval; // 1 to 16 (also HSM and the sliding delay)
    } cases[] = {{0, false, false}, {-1, false, false}, {1, true, true},    {16, true, true},
                 {17, true, false}, {32, true, false},  {33, false, false}, {40, false, false}};
    for (const auto& c : cases) {
        CFrameAverageImageFilter average;
        CMinFrameIntervalImageFilter interval;
        CHighSensitivityModeImageFilter hsm;
        CSlidingSubtractionImageFilter sliding;
        int changes = 0;
        CountChanges(average, &changes);
        CountChanges(interval, &changes);
        CountChanges(hsm, &changes);
        CountChanges(sliding, &changes);
        average.setDepth(c.value);
        interval.setDepth(c.value);
        hsm.setDepth(c.value);
        sliding.setDelay(c.value);
        // A refused value leaves the default in place rather than being held to the nearest limit:
        // 33 leaves the average at 3, not 32.
        EXPECT_EQ(average.depth(), c.acceptedAverage ? c.value : 3) << c.value;
        EXPECT_EQ(interval.depth(), c.acceptedInterval ? c.value : 3) << c.value;
        EXPECT_EQ(hsm.depth(), c.acceptedInterval ? c.value : 5) << c.value;
        const int expectedSliding = c.acceptedInterval ? c.value : 1;
        EXPECT_EQ(sliding.delay(), expectedSliding) << c.value;
        // A setter raises changed only when it accepts a value that differs from the current one.
        // For 1 that makes 1+1+1+0 = 3, as the sliding delay is already 1; for 17 only the average
        // counts, giving 1.
        const int expectedChanges =
            (c.acceptedAverage && c.value != 3) + (c.acceptedInterval && c.value != 3) +
            (c.acceptedInterval && c.value != 5) + (c.acceptedInterval && c.value != 1);
        EXPECT_EQ(changes, expectedChanges) << c.value;
    }
}

TEST(TemporalFilters, DepthFromXmlFollowsTheSetterRules) {
    // A depth out of range or not a number leaves the default of 5, and missing attributes keep
    // both defaults. The scale factor has no such check: "nan" is read and stored as NaN.
    const struct {
        const char* settings;
        int depth;
        float scale;
    } cases[] = {{"<settings depth=\"7\" scaleFactor=\"0.25\"/>", 7, 0.25f},
                 {"<settings depth=\"40\"/>", 5, 1.0f},
                 {"<settings depth=\"x\" scaleFactor=\"nan\"/>", 5, std::numeric_limits<float>::quiet_NaN()},
                 {"", 5, 1.0f}};
    for (const auto& c : cases) {
        CXMLFile document;
        ASSERT_TRUE(document.LoadFromString(
            (std::string("<filter name=\"High Sensitivity Mode (HSM)\" active=\"true\">") + c.settings +
             "</filter>")
                .c_str()));
        CHighSensitivityModeImageFilter hsm;
        ASSERT_TRUE(hsm.LoadXml(document, ""));
        EXPECT_EQ(hsm.depth(), c.depth) << c.settings;
        // NaN compares unequal even to itself, so it needs a test of its own.
        if (std::isnan(c.scale))
            EXPECT_TRUE(std::isnan(hsm.scaleFactor()));
        else
            EXPECT_EQ(hsm.scaleFactor(), c.scale) << c.settings;
    }
    // A filter without settings writes no child element under the root.
    CMaxContinuousImageFilter continuous;
    CXMLFile saved;
    ASSERT_TRUE(continuous.SaveXml(saved, ""));
    EXPECT_EQ(saved.GetRoot()->childCount(), 0u);
}

TEST(TemporalFilters, OutputBytesDoNotDependOnTheThreadCount) {
    // A frame whose pixel count is not a multiple of eight, through every chunked filter.
    const std::uint32_t w = 97, h = 61;
    // 97 × 61 = 5917 pixels, which is 739 groups of eight and 5 left over.
    const std::uint32_t n = w * h;
    auto run = [&](int threads) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(threads));
        // The fixed seed gives both runs the same frames, so a difference in the bytes can come
        // only from the threading.
        std::mt19937 generator(42);
        std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
        CFrameAverageImageFilter average;
        average.setDepth(4);
        CMaxFrameIntervalImageFilter interval;
        CHighSensitivityModeImageFilter hsm;
        hsm.setScaleFactor(0.7f);
        CSlidingSubtractionImageFilter sliding;
        sliding.setIsAbsolute(true);
        sliding.setDelay(2);
        std::vector<IImageFilter*> filters = {&average, &interval, &hsm, &sliding};
        std::vector<std::uint8_t> bytes;
        std::vector<float> frame(n);
        // Nine frames exceed the largest depth used here, 5, so every history fills and starts
        // dropping old frames.
        for (int f = 0; f < 9; ++f) {
            for (float& v : frame)
                v = dist(generator);
            for (IImageFilter* filter : filters) {
                const STypedData out = filter->Process(STypedData(frame.data(), Flt32), w, h, {});
                const auto* p = static_cast<const std::uint8_t*>(out.data);
                // The bytes are copied at once because a filter may write its next frame into the
                // same buffer.
                bytes.insert(bytes.end(), p, p + n * 4);
            }
            // The offset is a mean over a whole frame. Float addition depends on its order, so a
            // sum split by thread count could change the last bits here even when the pixels
            // agree.
            const float single = sliding.ProcessSingle(1.0f);
            const auto* p = reinterpret_cast<const std::uint8_t*>(&single);
            bytes.insert(bytes.end(), p, p + 4);
        }
        return bytes;
    };
    const std::vector<std::uint8_t> one = run(1);
    const std::vector<std::uint8_t> eight = run(8);
    ASSERT_EQ(one.size(), eight.size());
    // Comparing bytes also tells zeros of different sign apart, which a float comparison would
    // not.
    EXPECT_TRUE(one == eight);
}

TEST(TemporalFilters, OtherTypesPassAndLeaveTheHistory) {
    CFrameAverageImageFilter average;
    float f = 6.0f;
    average.Process(STypedData(&f, Flt32), 1, 1, {});
    std::int32_t other[2] = {1, 2};
    // This frame differs in size as well as type, yet it neither restarts nor joins the history:
    // the next result is (6+9)/2 = 7.5, where a restart would give 9.
    const STypedData out = average.Process(STypedData(other, Int32), 2, 1, {});
    EXPECT_EQ(out.data, other);
    EXPECT_EQ(out.type, Int32);
    EXPECT_EQ(average.status(), 1);
    f = 9.0f;
    EXPECT_EQ(*average.Process(STypedData(&f, Flt32), 1, 1, {}).as<float>(), 7.5f);
}

TEST(HighSensitivityMode, AnotherElementTypeRestartsAndKeepsTheOutputBuffer) {
    CHighSensitivityModeImageFilter hsm;
    hsm.setDepth(2);
    std::uint16_t u[2] = {100, 200};
    hsm.Process(STypedData(u, UInt16), 2, 1, {});
    const STypedData first = hsm.Process(STypedData(u, UInt16), 2, 1, {});
    EXPECT_EQ(first.as<float>()[1], 0.0f);
    float f[2] = {7.5f, -2.0f};
    const STypedData restarted = hsm.Process(STypedData(f, Flt32), 2, 1, {});
    // The output is two Flt32 pixels for either input type, so the restart can reuse the buffer.
    // From here on, first shows the new frame's values.
    EXPECT_EQ(restarted.data, first.data);
    EXPECT_EQ(restarted.as<float>()[0], 7.5f);
    EXPECT_EQ(restarted.as<float>()[1], -2.0f);
    EXPECT_EQ(hsm.status(), 1);
    // A new scale factor keeps the history: 7.5 - 0.5 × 7.5.
    hsm.setScaleFactor(0.5f);
    // Had the new factor restarted the history, the frame would come back as 7.5.
    EXPECT_EQ(hsm.Process(STypedData(f, Flt32), 2, 1, {}).as<float>()[0], 3.75f);
}
