// The reducer over one frame: which buffers each road of ReduceImage leaves in corrected,
// converted, filtered and final, the status of a chain run, the lazily applied unit, the
// regions with their own scene, the units and the correction masks.
#include "ReducerTestSupport.h"

#include "tyx/ir/PointFilters.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using namespace tyx;
using namespace tyx::ir;
using namespace tyx::ir::test;

namespace {

enum EView { kOriginal, kNucBuffer, kConvertBuffer, kKept };

const void* ViewData(const SImageData& d, EView view, const void* kept) {
    switch (view) {
    case kOriginal:
        return d.original.data;
    case kNucBuffer:
        return d.nucBuffer.data;
    case kConvertBuffer:
        return d.convertBuffer.data;
    default:
        return kept;
    }
}

struct SBranchCase {
    const char* name;
    int mode;
    std::function<void(SReducerFrame&)> setup;
    bool result;
    EView corrected;
    EView converted;
    // converted[i] as floats when converted is the conversion buffer, else as counts.
    std::array<float, kPixels> values;
    std::uint8_t status; // every status byte afterwards (0xFF: untouched)
};

const std::vector<std::uint16_t> kRamp = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};

void SetCorrection(SReducerFrame& f, std::uint16_t width, std::uint32_t tables) {
    auto c = f.data.reduceObjects.GetCorrection(0, true);
    ASSERT_TRUE(c->Create(width, kHeight, 0, tables));
    if (tables & reduce::CCorrectionReduceObject::TableGain) {
        for (auto& g : c->gainTable)
            g = 2.0f;
    }
    if (tables & reduce::CCorrectionReduceObject::TableBadPixels) {
        c->badPixelTable[1] = 1;
        c->substitutionTable[1] = 0; // pixel 1 takes pixel 0's counts
    }
    c->valid = true;
}

// The rows of every road through ReduceImage. A Gain filter (× 3) runs on every road that
// reaches the chain; filtered and final start on a buffer of the test's own, so a road that must
// leave them shows it.
const SBranchCase kBranches[] = {
    {"superframe merged by abatement",
     SImageData::allocSuperframe,
     [](SReducerFrame& f) {
         auto* s0 = f.data.subframes[0].as<std::uint16_t>();
         auto* s1 = f.data.subframes[1].as<std::uint16_t>();
         for (std::uint32_t i = 0; i < kPixels; ++i) {
             s0[i] = std::uint16_t(500 * (i + 1));
             s1[i] = std::uint16_t(100 * (i + 5));
         }
         f.data.subframeValid[0] = f.data.subframeValid[1] = true;
         f.data.isSuperframe = true;
         // Preset 0 holds counts up to 2000; above, the pixel takes preset 1.
         f.data.reduceObjects.GetAbateCfg(true)->high[0] = 2000;
     },
     true,
     kOriginal,
     kConvertBuffer,
     {5, 10, 15, 20, 18, 20, 22, 24},
     0},
    {"abated frame from a file",
     SImageData::allocPresetMap,
     [](SReducerFrame& f) {
         f.SetCounts(kRamp);
         for (std::uint32_t i = 0; i < kPixels; ++i)
             f.data.presetMap[i] = std::uint8_t(i % 2);
         f.data.subframeValid[0] = f.data.subframeValid[1] = true;
         f.data.abated = true;
     },
     true,
     kOriginal,
     kConvertBuffer,
     {10, 40, 30, 80, 50, 120, 70, 160},
     0},
    {"single frame, NUC and conversion",
     SImageData::allocPlain,
     [](SReducerFrame& f) {
         f.SetCounts(kRamp);
         SetCorrection(f, kWidth, reduce::CCorrectionReduceObject::TableGain);
     },
     true,
     kNucBuffer,
     kConvertBuffer,
     {20, 40, 60, 80, 100, 120, 140, 160},
     0},
    {"single frame, bad pixels only",
     SImageData::allocPlain,
     [](SReducerFrame& f) {
         f.SetCounts(kRamp);
         SetCorrection(f, kWidth, reduce::CCorrectionReduceObject::TableBadPixels);
     },
     true,
     kNucBuffer,
     kConvertBuffer,
     {10, 10, 30, 40, 50, 60, 70, 80},
     0x01},
    {"single frame, NUC in counts",
     SImageData::allocPlain,
     [](SReducerFrame& f) {
         f.SetCounts(kRamp);
         SetCorrection(f, kWidth, reduce::CCorrectionReduceObject::TableGain);
         f.reducer.setUnit(unitCounts);
     },
     true,
     kNucBuffer,
     kNucBuffer,
     {2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000},
     0},
    {"single frame, conversion without NUC",
     SImageData::allocPlain,
     [](SReducerFrame& f) { f.SetCounts(kRamp); },
     true,
     kOriginal,
     kConvertBuffer,
     {10, 20, 30, 40, 50, 60, 70, 80},
     0},
    {"single frame in counts",
     SImageData::allocPlain,
     [](SReducerFrame& f) {
         f.SetCounts(kRamp);
         f.reducer.setUnit(unitCounts);
     },
     true,
     kOriginal,
     kOriginal,
     {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000},
     0},
    // A correction sized for another frame corrects nothing; the raw frame stands in for it.
    {"single frame, correction of another size",
     SImageData::allocPlain,
     [](SReducerFrame& f) {
         f.SetCounts(kRamp);
         SetCorrection(f, 2, reduce::CCorrectionReduceObject::TableGain);
     },
     true,
     kOriginal,
     kConvertBuffer,
     {10, 20, 30, 40, 50, 60, 70, 80},
     0},
    {"single frame of an uncalibrated preset",
     SImageData::allocPlain,
     [](SReducerFrame& f) {
         f.SetCounts(kRamp);
         f.data.preset = 3;
     },
     false,
     kOriginal,
     kOriginal,
     {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000},
     0xFF},
};

TEST(ReducerReduceImage, EachRoadLeavesItsBuffers) {
    for (const SBranchCase& c : kBranches) {
        SCOPED_TRACE(c.name);
        SReducerFrame f(c.mode);
        auto gain = TSharedPtr<CGainImageFilter>(new CGainImageFilter);
        gain->setGain(3.0f);
        f.reducer.AddFilter(gain);
        c.setup(f);
        std::vector<float> previous(kPixels, -1.0f);
        f.data.filtered = f.data.final = STypedData(previous.data(), Flt32);
        f.data.corrected = f.data.converted = STypedData(previous.data(), Flt32);
        std::fill(f.data.status.begin(), f.data.status.end(), std::uint8_t(0xFF));

        ASSERT_EQ(f.reducer.ReduceImage(), c.result);
        EXPECT_EQ(f.data.corrected.data, ViewData(f.data, c.corrected, nullptr));
        EXPECT_EQ(f.data.converted.data, ViewData(f.data, c.converted, nullptr));
        for (std::uint32_t i = 0; i < kPixels; ++i) {
            const double v = f.data.converted.type == Flt32 ? f.Converted(i)
                                                            : double(f.data.converted.as<std::uint16_t>()[i]);
            EXPECT_NEAR(v, c.values[i], 1e-3) << "pixel " << i;
            EXPECT_EQ(f.data.status[i], i == 1 || c.status == 0xFF ? c.status : 0) << "pixel " << i;
        }
        if (!c.result) {
            // The chain did not run: filtered and final keep what the previous frame left.
            EXPECT_EQ(f.data.filtered.data, previous.data());
            EXPECT_EQ(f.data.final.data, previous.data());
            continue;
        }
        EXPECT_NE(f.data.filtered.data, f.data.converted.data);
        EXPECT_EQ(f.data.final.data, f.data.filtered.data);
        for (std::uint32_t i = 0; i < kPixels; ++i)
            EXPECT_NEAR(f.Final(i), 3.0 * c.values[i], 3e-3) << "pixel " << i;
    }
}

// The reducer hands on the table of a frame's values only when every value of final is the
// table's entry for the pixel's count in corrected: after a look-up of 16-bit counts, corrected or
// not, with no filter run after it. The chain run alone with a filter takes the hand-off back.
TEST(ReducerReduceImage, ValuesByCountOnlyWhereEachValueIsTheEntryOfItsCount) {
    struct SCase {
        const char* name;
        int mode;
        std::function<void(SReducerFrame&)> setup;
        bool filter, handed;
    };
    const SCase cases[] = {
        {"a look-up of the counts", SImageData::allocPlain, [](SReducerFrame& f) { f.SetCounts(kRamp); },
         false, true},
        {"a look-up of counts corrected by a gain", SImageData::allocPlain,
         [](SReducerFrame& f) {
             f.SetCounts(kRamp);
             SetCorrection(f, kWidth, reduce::CCorrectionReduceObject::TableGain);
         },
         false, true},
        {"a look-up of counts with a bad pixel replaced", SImageData::allocPlain,
         [](SReducerFrame& f) {
             f.SetCounts(kRamp);
             SetCorrection(f, kWidth, reduce::CCorrectionReduceObject::TableBadPixels);
         },
         false, true},
        {"a filter after the look-up", SImageData::allocPlain, [](SReducerFrame& f) { f.SetCounts(kRamp); },
         true, false},
        {"an abated frame", SImageData::allocPresetMap, kBranches[1].setup, false, false},
        {"counts left as they are", SImageData::allocPlain,
         [](SReducerFrame& f) {
             f.SetCounts(kRamp);
             f.reducer.setUnit(unitCounts);
         },
         false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f(c.mode);
        c.setup(f);
        if (c.filter)
            f.reducer.AddFilter(Probe(1.0f));
        ASSERT_TRUE(f.reducer.ReduceImage());
        const float* table = f.data.handOffs.valuesByCount;
        ASSERT_EQ(table != nullptr, c.handed);
        if (!table)
            continue;
        ASSERT_EQ(f.data.corrected.type, UInt16);
        for (std::uint32_t i = 0; i < kPixels; ++i)
            EXPECT_EQ(std::memcmp(&table[f.data.corrected.as<std::uint16_t>()[i]],
                                  &f.data.final.as<float>()[i], sizeof(float)),
                      0)
                << "pixel " << i;
        f.reducer.AddFilter(Probe(1.0f));
        f.reducer.RunFilterChain();
        EXPECT_EQ(f.data.handOffs.valuesByCount, nullptr);
    }
}

TEST(ReducerReduceImage, SuperframeWritesTheMergedFrameAndItsPresetMap) {
    SReducerFrame f(SImageData::allocSuperframe);
    kBranches[0].setup(f);
    ASSERT_TRUE(f.reducer.ReduceImage());
    const std::uint16_t merged[kPixels] = {500, 1000, 1500, 2000, 900, 1000, 1100, 1200};
    for (std::uint32_t i = 0; i < kPixels; ++i) {
        EXPECT_EQ(f.data.original.as<std::uint16_t>()[i], merged[i]) << i;
        EXPECT_EQ(f.data.presetMap[i], i < 4 ? 0 : 1) << i;
    }
}

// The applied unit changes only when a unit change finds source information; the conversion
// context's SetUnit runs only when the wanted unit differs from the applied one.
TEST(ReducerReduceImage, TheUnitIsAppliedLazily) {
    struct SCase {
        const char* name;
        EUnit unit;
        ETempType scale;
        bool source;
        bool result;
        EUnit applied;
        ETempType appliedScale;
        EUnit context; // the conversion context's unit afterwards
    };
    // Every row starts from a frame reduced in user kelvin whose context was then set to counts
    // behind the reducer's back: a row that leaves the context at counts did not call SetUnit.
    const SCase cases[] = {
        {"same unit", unitTemperatureUser, eTempKelvin, true, true, unitTemperatureUser, eTempKelvin,
         unitCounts},
        {"same unit, no source", unitTemperatureUser, eTempKelvin, false, false, unitTemperatureUser,
         eTempKelvin, unitCounts},
        {"other scale", unitTemperatureUser, eTempCelsius, true, true, unitTemperatureUser, eTempCelsius,
         unitTemperatureUser},
        {"other unit", unitRadianceUser, eTempKelvin, true, true, unitRadianceUser, eTempKelvin,
         unitRadianceUser},
        {"other unit, no source", unitRadianceUser, eTempKelvin, false, false, unitTemperatureUser,
         eTempKelvin, unitCounts},
        // A unit the conversion refuses leaves the applied unit at what the context really has.
        {"unit the conversion refuses", EUnit(7), eTempKelvin, true, true, unitCounts, eTempKelvin,
         unitCounts},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        f.SetCounts(kRamp);
        ASSERT_TRUE(f.reducer.ReduceImage());
        ASSERT_EQ(f.data.appliedUnit, unitTemperatureUser);
        f.reducer.tyx::reduce::CConvertContext::SetUnit(unitCounts, eTempKelvin);
        if (!c.source)
            f.data.reduceObjects.RemoveObjectOfType(reduce::CSourceInfoReduceObject::classTypeID());
        f.reducer.setUnit(c.unit);
        f.reducer.setTemperatureType(c.scale);
        EXPECT_EQ(f.reducer.ReduceImage(), c.result);
        EXPECT_EQ(f.data.appliedUnit, c.applied);
        EXPECT_EQ(f.data.appliedTempType, c.appliedScale);
        EXPECT_EQ(f.reducer.tyx::reduce::CConvertContext::unit(), c.context);
        EXPECT_EQ(f.reducer.unit(), c.unit);
    }
}

TEST(ReducerReduceImage, NoSourceInformationChangesNothing) {
    SReducerFrame f;
    f.SetCounts(kRamp);
    f.data.reduceObjects.RemoveObjectOfType(reduce::CSourceInfoReduceObject::classTypeID());
    std::vector<float> previous(kPixels, -1.0f);
    f.data.converted = f.data.filtered = f.data.final = STypedData(previous.data(), Flt32);
    EXPECT_FALSE(f.reducer.Reduce());
    EXPECT_EQ(f.data.appliedUnit, unitError);
    EXPECT_EQ(f.data.converted.data, previous.data());
    EXPECT_EQ(f.data.final.data, previous.data());
    // With the source back, the next call applies the unit.
    f.data.reduceObjects.GetSourceInfo(true)->unit = unitCounts;
    EXPECT_TRUE(f.reducer.Reduce());
    EXPECT_EQ(f.data.appliedUnit, unitTemperatureUser);
    EXPECT_NEAR(f.Final(0), 10.0, 1e-4);
}

// ---- the chain run --------------------------------------------------------------------------

struct SProbeSpec {
    float offset;
    int status;
    bool active;
};

TEST(ReducerRunFilterChain, StatusAndFinalImage) {
    struct SCase {
        const char* name;
        std::vector<SProbeSpec> filters;
        bool enabled;
        unsigned int status;
        float added; // what the chain adds to converted
    };
    const SCase cases[] = {
        {"failed then filling", {{1, 2, true}, {10, 1, true}}, true, 2, 11},
        {"filling then ready", {{1, 1, true}, {10, 0, true}}, true, 1, 11},
        {"ready then failed", {{1, 0, true}, {10, 2, true}}, true, 2, 11},
        {"filling, failed, filling", {{1, 1, true}, {10, 2, true}, {100, 1, true}}, true, 2, 111},
        {"inactive filters only", {{1, 2, false}, {10, 1, false}}, true, 0, 0},
        {"inactive ones passed over", {{1, 2, false}, {10, 1, true}}, true, 1, 10},
        {"empty chain", {}, true, 0, 0},
        {"disabled chain", {{1, 2, true}, {10, 1, true}}, false, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        f.SetCounts(kRamp);
        std::vector<TSharedPtr<IImageFilter>> probes;
        for (const SProbeSpec& p : c.filters) {
            probes.push_back(Probe(p.offset, p.status, true, p.active));
            f.reducer.AddFilter(probes.back());
        }
        f.reducer.setFiltersEnabled(!c.enabled);
        f.reducer.setFiltersEnabled(c.enabled);
        ASSERT_TRUE(f.reducer.ReduceImage());
        EXPECT_EQ(f.reducer.filterStatus(), c.status);
        EXPECT_EQ(f.data.final.data, f.data.filtered.data);
        if (c.added == 0.0f) {
            EXPECT_EQ(f.data.filtered.data, f.data.converted.data);
        } else {
            EXPECT_NE(f.data.filtered.data, f.data.converted.data);
        }
        for (std::uint32_t i = 0; i < kPixels; ++i)
            EXPECT_NEAR(f.Final(i), f.Converted(i) + c.added, 1e-3);
        for (std::size_t k = 0; k < probes.size(); ++k) {
            const bool runs = c.enabled && c.filters[k].active;
            EXPECT_EQ(AsProbe(probes[k])->frames, runs ? 1 : 0) << "filter " << k;
            if (runs) {
                EXPECT_EQ(AsProbe(probes[k])->unitSeen, unitTemperatureUser);
                EXPECT_EQ(AsProbe(probes[k])->tempTypeSeen, eTempKelvin);
            }
        }
    }
}

// A removed filter stays alive until the end of the next run (final may still view its output),
// whether or not the chain is enabled, and with the reducer otherwise.
TEST(ReducerRunFilterChain, RetiredFiltersAreReleasedByTheNextRun) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        bool destroyed = false;
        SReducerFrame f;
        f.SetCounts(kRamp);
        {
            auto probe = Probe(5.0f, 0, true, true, &destroyed);
            f.reducer.AddFilter(probe);
            ASSERT_TRUE(f.reducer.ReduceImage());
            EXPECT_EQ(f.data.final.data, AsProbe(probe)->output());
            f.reducer.RemoveFilter(probe);
        }
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(f.reducer.numFilters(), 0u);
        f.reducer.setFiltersEnabled(enabled);
        f.reducer.RunFilterChain();
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(f.reducer.filterStatus(), 0u);
        EXPECT_EQ(f.data.final.data, f.data.converted.data);
    }
    bool destroyed = false;
    {
        SReducerFrame f;
        {
            auto probe = Probe(5.0f, 0, true, true, &destroyed);
            f.reducer.AddFilter(probe);
            f.reducer.RemoveFilter(probe);
        }
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

// The chain alone runs again over the converted image of the last conversion.
TEST(ReducerRunFilterChain, RunsAloneOverTheLastConversion) {
    SReducerFrame f;
    f.SetCounts(kRamp);
    ASSERT_TRUE(f.reducer.ReduceImage());
    auto probe = Probe(7.0f);
    f.reducer.AddFilter(probe);
    EXPECT_EQ(f.reducer.filterStatus(), 1u);
    f.SetCounts({1});
    f.reducer.RunFilterChain();
    EXPECT_EQ(f.reducer.filterStatus(), 0u);
    EXPECT_NEAR(f.Final(3), 47.0, 1e-4);
}

// ---- regions --------------------------------------------------------------------------------

// The object temperature of counts c at emissivity e over the neutral scene of the fixture.
double ObjectKelvin(double counts, double e) {
    return (kGain[0] * counts - (1.0 - e) * kReflected) / e;
}

// The same with the atmospheric transmission computed from the distance (relative humidity
// 0.5, atmosphere at its default 293.15 K).
double ObjectKelvinAt(double counts, double e, double distance) {
    const double t = std::exp(-distance * (0.2e-3 + 1.8e-3 * 0.5));
    return (kGain[0] * counts - t * (1.0 - e) * kReflected - (1.0 - t) * 293.15) / (t * e);
}

TEST(ReducerReduceRoi, OwnSceneOnlyWhereTheImageIsTheConvertedOne) {
    struct SCase {
        const char* name;
        double emissivity; // 0: none of its own
        bool ownDistance;  // 10 m, the frame's is 1 m; the transmission follows it
        reduce::ERoiType type;
        int filter; // 0 none, 1 active, 2 inactive
        EUnit unit;
        bool nuc; // a NUC doubles the counts
        bool own;
    };
    const SCase cases[] = {
        {"own emissivity", 0.5, false, reduce::ROI_RECT, 0, unitTemperatureUser, false, true},
        {"own distance", 0.0, true, reduce::ROI_RECT, 0, unitTemperatureUser, false, true},
        {"both", 0.8, true, reduce::ROI_ELLIPSE, 0, unitTemperatureUser, false, true},
        {"own emissivity over the corrected frame", 0.5, false, reduce::ROI_RECT, 0, unitTemperatureUser,
         true, true},
        {"own emissivity, inactive filter", 0.5, false, reduce::ROI_RECT, 2, unitTemperatureUser, false,
         true},
        {"own emissivity, a filter changed the image", 0.5, false, reduce::ROI_RECT, 1, unitTemperatureUser,
         false, false},
        {"isotherm", 0.5, false, reduce::ROI_ISOTHERM, 0, unitTemperatureUser, false, false},
        {"frame's scene", 0.0, false, reduce::ROI_RECT, 0, unitTemperatureUser, false, false},
        {"counts cannot take a scene", 0.5, false, reduce::ROI_RECT, 0, unitCounts, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        f.SetCounts(kRamp);
        f.data.reduceObjects.GetObjectParameters(true)->estAtmTrans = 0.0f; // computed from the distance
        f.reducer.setUnit(c.unit);
        if (c.filter)
            f.reducer.AddFilter(Probe(1.0f, 0, true, c.filter == 1));
        if (c.nuc)
            SetCorrection(f, kWidth, reduce::CCorrectionReduceObject::TableGain);
        auto roi = f.AddRegion(c.emissivity, c.type);
        roi->useDistance = c.ownDistance;
        roi->distance = 10.0;
        roi->ownObjParApplied = !c.own;
        ASSERT_TRUE(f.reducer.Reduce());
        EXPECT_EQ(roi->ownObjParApplied, c.own);
        if (!c.own)
            continue;
        TArray<unsigned int> pixels;
        roi->GetIndicies(kWidth, kHeight, pixels);
        ASSERT_FALSE(pixels.empty());
        ASSERT_EQ(roi->roiIndices.size(), pixels.size());
        ASSERT_EQ(roi->roiValues.size(), pixels.size());
        ASSERT_EQ(roi->roiStatus.size(), pixels.size());
        const double e = c.emissivity > 0.0 ? c.emissivity : 1.0;
        const double distance = c.ownDistance ? 10.0 : 1.0;
        for (std::size_t k = 0; k < pixels.size(); ++k) {
            const unsigned int i = pixels[k];
            EXPECT_EQ(roi->roiIndices[k], i);
            EXPECT_NEAR(roi->roiValues[k], ObjectKelvinAt(kRamp[i] * (c.nuc ? 2.0 : 1.0), e, distance), 1e-3)
                << i;
            EXPECT_EQ(roi->roiStatus[k], 0);
        }
        EXPECT_EQ(roi->centerValid, 1);
        ASSERT_EQ(roi->centerIndices.size(), 1u);
    }
}

// Region 0, the whole image, is never reduced with a scene of its own.
TEST(ReducerReduceRoi, RegionZeroIsLeftToTheStatistics) {
    SReducerFrame f;
    f.SetCounts(kRamp);
    auto whole = f.rois.at(0);
    whole->useEmissivity = true;
    whole->emissivity = 0.5;
    ASSERT_TRUE(f.reducer.Reduce());
    EXPECT_FALSE(whole->ownObjParApplied);
    EXPECT_TRUE(whole->roiValues.empty());
}

// After the regions the conversion is back on the frame's scene, so the single-value
// conversions later in the frame do not take the last region's emissivity.
TEST(ReducerReduceRoi, TheFrameSceneIsBackAfterTheRegions) {
    SReducerFrame f;
    f.SetCounts(kRamp);
    f.AddRegion(0.5);
    ASSERT_TRUE(f.reducer.Reduce());
    float out = 0;
    unsigned char preset = 9;
    ASSERT_TRUE(f.reducer.BaseToOutput(1000.0f, out, preset, 0));
    EXPECT_NEAR(out, 10.0, 1e-4);
    // Reduce only the regions: the same.
    f.reducer.ReduceRois();
    ASSERT_TRUE(f.reducer.BaseToOutput(1000.0f, out, preset, 0));
    EXPECT_NEAR(out, 10.0, 1e-4);
    // ReduceRoi alone keeps the region's scene until it is given back.
    f.reducer.ReduceRoi(1);
    ASSERT_TRUE(f.reducer.BaseToOutput(1000.0f, out, preset, 0));
    EXPECT_NEAR(out, ObjectKelvin(1000, 0.5), 1e-3);
    f.reducer.ChangeBackToImageObjectParameters();
    ASSERT_TRUE(f.reducer.BaseToOutput(1000.0f, out, preset, 0));
    EXPECT_NEAR(out, 10.0, 1e-4);
}

TEST(ReducerReduceRoi, AFailedConversionTouchesNoRegion) {
    SReducerFrame f;
    f.SetCounts(kRamp);
    f.data.preset = 3;
    auto roi = f.AddRegion(0.5);
    roi->ownObjParApplied = true;
    EXPECT_FALSE(f.reducer.Reduce());
    EXPECT_TRUE(roi->ownObjParApplied);
    EXPECT_TRUE(roi->roiValues.empty());
}

// The superframe road converts a region's pixels with the preset of each pixel.
TEST(ReducerReduceRoi, RegionsOfAnAbatedFrameFollowThePresetMap) {
    SReducerFrame f(SImageData::allocPresetMap);
    kBranches[1].setup(f);
    auto roi = f.AddRegion(0.5);
    ASSERT_TRUE(f.reducer.Reduce());
    ASSERT_TRUE(roi->ownObjParApplied);
    for (std::uint32_t k = 0; k < kPixels; ++k) {
        const double detector = kGain[k % 2] * kRamp[k];
        EXPECT_NEAR(roi->roiValues[k], (detector - 0.5 * kReflected) / 0.5, 1e-3) << k;
    }
}

// ---- units and corrections ------------------------------------------------------------------

TEST(ReducerUnits, TheBaseUnitComesFirst) {
    struct SCase {
        const char* name;
        bool source;
        EUnit base;
        bool result;
        std::vector<EUnit> units;
    };
    const SCase cases[] = {
        {"counts over a model",
         true,
         unitCounts,
         true,
         {unitCounts, unitRadianceUser, unitTemperatureUser, unitRadianceFactory, unitTemperatureFactory,
          unitObjectSignal}},
        {"a temperature source", true, unitTemperatureFactory, true, {unitTemperatureFactory}},
        {"no source information", false, unitCounts, false, {unitRGBAverage, unitRedChannel}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        if (c.source)
            f.data.reduceObjects.GetSourceInfo(true)->unit = c.base;
        else
            f.data.reduceObjects.RemoveObjectOfType(reduce::CSourceInfoReduceObject::classTypeID());
        TArray<EUnit> units;
        units.push_back(unitRGBAverage);
        units.push_back(unitRedChannel);
        EXPECT_EQ(f.reducer.GetUnits(units), c.result);
        ASSERT_EQ(units.size(), c.units.size());
        for (std::size_t i = 0; i < c.units.size(); ++i)
            EXPECT_EQ(units[i], c.units[i]) << i;
    }
}

TEST(ReducerCorrections, MasksPerPresetAndTheSwitches) {
    SReducerFrame f;
    EXPECT_EQ(f.reducer.hasNUCMask(), 0);
    EXPECT_FALSE(f.reducer.hasNUC());
    EXPECT_FALSE(f.reducer.hasBP());
    struct SCorrection {
        unsigned char preset;
        std::uint32_t tables;
    };
    using C = reduce::CCorrectionReduceObject;
    const SCorrection corrections[] = {
        {0, C::TableGain}, {2, C::TableBadPixels}, {5, C::TableAll}, {6, C::TableOffset}, {7, 0}};
    for (const SCorrection& c : corrections) {
        auto record = f.data.reduceObjects.GetCorrection(c.preset, true);
        if (c.tables) {
            ASSERT_TRUE(record->Create(kWidth, kHeight, c.preset, c.tables));
        }
    }
    EXPECT_EQ(f.reducer.hasNUCMask(), 0x61);
    EXPECT_EQ(f.reducer.hasBPMask(), 0x24);
    EXPECT_TRUE(f.reducer.hasNUC());
    EXPECT_TRUE(f.reducer.hasBP());

    // The switches live in the correction configuration, made with its defaults when missing.
    EXPECT_FALSE(bool(f.data.reduceObjects.GetCorrectionCfg(false)));
    EXPECT_TRUE(f.reducer.applyNUC());
    EXPECT_TRUE(f.reducer.applyBP());
    ASSERT_TRUE(bool(f.data.reduceObjects.GetCorrectionCfg(false)));
    f.reducer.setApplyNUC(false);
    EXPECT_FALSE(f.reducer.applyNUC());
    EXPECT_TRUE(f.reducer.applyBP());
    f.reducer.setApplyBP(false);
    EXPECT_FALSE(f.data.reduceObjects.GetCorrectionCfg(false)->applyBP);
    f.reducer.setApplyNUC(true);
    EXPECT_TRUE(f.data.reduceObjects.GetCorrectionCfg(false)->applyNUC);
}

// The NUC switch decides the road of the next conversion.
TEST(ReducerCorrections, TheNucSwitchTakesEffectAtTheNextReduce) {
    SReducerFrame f;
    f.SetCounts(kRamp);
    SetCorrection(f, kWidth, reduce::CCorrectionReduceObject::TableGain);
    ASSERT_TRUE(f.reducer.Reduce());
    EXPECT_EQ(f.data.corrected.data, f.data.nucBuffer.data);
    EXPECT_NEAR(f.Final(0), 20.0, 1e-4);
    f.reducer.setApplyNUC(false);
    ASSERT_TRUE(f.reducer.Reduce());
    EXPECT_EQ(f.data.corrected.data, f.data.original.data);
    EXPECT_NEAR(f.Final(0), 10.0, 1e-4);
}

} // namespace
