// The conversion context over the factory calibration records (Planck's law over the band) and
// over an injected linear model: round trips in every unit and scale, the radiometric equation,
// preset guesses, NUC and bad pixels, status bits, abatement and the object-parameter override.
#include "tyx/RCalFile.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/Planck.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace tyx;
using namespace tyx::reduce;

namespace {

constexpr double kBandLow = 8.0, kBandHigh = 14.0;

struct SPresetRange {
    double kelvinMin, kelvinMax;
    std::uint16_t countsMin, countsMax;
};

// Preset 0 covers -20 … 150 °C, preset 1 40 … 500 °C.
const SPresetRange kRanges[] = {{253.15, 423.15, 1000, 15000}, {313.15, 773.15, 2000, 14000}};

// A source of counts with a factory calibration per preset whose line meets the band radiance
// of the range's ends at the range's counts.
void MakeSource(CReduceObjectArray& objects, int presets = 2, std::int32_t adBits = 14) {
    auto source = objects.GetSourceInfo(true);
    source->unit = unitCounts;
    source->adBits = adBits;
    source->bandpassStart = kBandLow;
    source->bandpassEnd = kBandHigh;
    source->bandpassValid = true;
    for (int p = 0; p < presets; ++p) {
        const SPresetRange& r = kRanges[p];
        auto cal = objects.GetObjectByType<CFeldrixFactoryCalReduceObject>(p, true);
        const double l0 = BandRadiance(r.kelvinMin, kBandLow, kBandHigh);
        const double l1 = BandRadiance(r.kelvinMax, kBandLow, kBandHigh);
        cal->gain = (l1 - l0) / double(r.countsMax - r.countsMin);
        cal->offset = l0 - cal->gain * r.countsMin;
        cal->countsMin = r.countsMin;
        cal->countsMax = r.countsMax;
        cal->tempMin = float(r.kelvinMin);
        cal->tempMax = float(r.kelvinMax);
        cal->valid = true;
        source->presetInfo[p].available = true;
    }
}

bool UpdateFor(CConvertContext& ctx, int preset) {
    bool flags[8] = {};
    flags[preset] = true;
    return ctx.Update(flags, 8, 0);
}

CObjectParametersReduceObject Scene() {
    CObjectParametersReduceObject op;
    op.emissivity = 0.85f;
    op.distance = 50.0f;
    op.reflectedTemp = 303.0f;
    op.atmosphereTemp = 288.0f;
    op.extOpticsTemp = 295.0f;
    op.extOpticsTrans = 0.9f;
    op.relativeHumidity = 0.6f;
    op.valid = true;
    return op;
}

// A context over one preset of 14-bit counts and the scene, converting into degrees Celsius.
bool CelsiusOfOnePreset(CReduceObjectArray& objects, CConvertContext& ctx) {
    MakeSource(objects, 1, 14);
    *objects.GetObjectParameters(true) = Scene();
    ctx.setReduceObjs(objects);
    return ctx.SetUnit(unitTemperatureFactory, eTempCelsius) && UpdateFor(ctx, 0);
}

} // namespace

// Counts to the unit and back over each preset's calibrated range, with the scene at its
// defaults and changed. The tolerance is a hundredth of a count (float output carries about
// 3e-5 K at these temperatures, some 0.003 counts).
TEST(ConvertContext, RoundTripsEveryUnitAndScale) {
    struct SCase {
        EUnit unit;
        ETempType scale;
    };
    const SCase cases[] = {
        {unitTemperatureFactory, eTempCelsius}, {unitTemperatureFactory, eTempFahrenheit},
        {unitTemperatureFactory, eTempKelvin},  {unitTemperatureFactory, eTempRankine},
        {unitRadianceFactory, eTempKelvin},     {unitObjectSignal, eTempKelvin},
    };
    for (bool changedScene : {false, true}) {
        CReduceObjectArray objects;
        MakeSource(objects);
        if (changedScene)
            *objects.GetObjectParameters(true) = Scene();
        for (const SCase& c : cases) {
            for (int preset = 0; preset < 2; ++preset) {
                CConvertContext ctx;
                ctx.setReduceObjs(objects);
                ASSERT_TRUE(ctx.SetUnit(c.unit, c.scale));
                ASSERT_TRUE(UpdateFor(ctx, preset));
                ASSERT_TRUE(ctx.needToConvert());
                ASSERT_TRUE(ctx.isReversable());
                const SPresetRange& r = kRanges[preset];
                for (double counts = r.countsMin; counts <= r.countsMax; counts += 250.0) {
                    float value = 0, back = 0;
                    unsigned char used = 9, usedBack = 9;
                    ASSERT_TRUE(ctx.Convert(float(counts), value, used, static_cast<unsigned char>(preset)));
                    EXPECT_EQ(used, preset);
                    ASSERT_TRUE(ctx.ConvertBack(value, back, usedBack, static_cast<unsigned char>(preset)));
                    EXPECT_NEAR(back, counts, 0.01) << "unit " << c.unit << " scale " << c.scale << " preset "
                                                    << preset << " scene " << changedScene;
                }
            }
        }
    }
}

// A temperature through ConvertBack and Convert again, and the absolute values at the ends of
// the range under a neutral scene.
TEST(ConvertContext, TemperaturesMatchTheCalibration) {
    CReduceObjectArray objects;
    MakeSource(objects);
    auto op = objects.GetObjectParameters(true);
    op->estAtmTrans = 1.0f; // neutral scene: emissivity 1, full transmission
    CConvertContext ctx;
    ctx.setReduceObjs(objects);
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempKelvin));
    ASSERT_TRUE(UpdateFor(ctx, 0));
    float kelvin = 0;
    unsigned char used = 0;
    ASSERT_TRUE(ctx.Convert(1000.0f, kelvin, used, 0));
    EXPECT_NEAR(kelvin, 253.15, 1e-3);
    ASSERT_TRUE(ctx.Convert(15000.0f, kelvin, used, 0));
    EXPECT_NEAR(kelvin, 423.15, 1e-3);
    for (double t = 260.0; t < 420.0; t += 7.5) {
        float counts = 0, again = 0;
        ASSERT_TRUE(ctx.ConvertBack(float(t), counts, used, 0));
        ASSERT_TRUE(ctx.Convert(counts, again, used, 0));
        EXPECT_NEAR(again, t, 2e-3);
    }
}

// The scene changes the object's temperature the way the radiometric equation says: the same
// counts with a lower emissivity and a colder surrounding read as a hotter object.
TEST(ConvertContext, RadiometricEquationOverALinearModel) {
    CReduceObjectArray objects;
    MakeSource(objects);
    auto model = TSharedPtr<CLinearConversionModel>(new CLinearConversionModel);
    CLinearConversionModel::SPreset p;
    p.valid = true;
    p.gain = 0.01; // radiance per count
    p.offset = 1.0;
    p.kelvinPerRadiance = 10.0; // kelvin = 10 · radiance + 200
    p.kelvinAtZero = 200.0;
    p.range = {0.0, 10000.0, 210.0, 1210.0};
    model->SetPreset(0, p);

    struct SCase {
        float emissivity, reflected, atmosphere, optics, opticsTemp, atmTrans;
        double counts;
    };
    const SCase cases[] = {
        {1.0f, 300.0f, 300.0f, 1.0f, 300.0f, 1.0f, 1000.0},
        {0.5f, 250.0f, 300.0f, 1.0f, 300.0f, 1.0f, 1000.0},
        {0.8f, 300.0f, 280.0f, 1.0f, 300.0f, 0.7f, 2500.0},
        {0.9f, 290.0f, 280.0f, 0.6f, 310.0f, 0.95f, 4000.0},
    };
    for (const SCase& c : cases) {
        auto op = objects.GetObjectParameters(true);
        op->emissivity = c.emissivity;
        op->reflectedTemp = c.reflected;
        op->atmosphereTemp = c.atmosphere;
        op->extOpticsTrans = c.optics;
        op->extOpticsTemp = c.opticsTemp;
        op->estAtmTrans = c.atmTrans;
        CConvertContext ctx;
        ctx.setReduceObjs(objects);
        ctx.SetModel(model);
        ASSERT_TRUE(ctx.SetUnit(unitTemperatureUser, eTempKelvin));
        ASSERT_TRUE(UpdateFor(ctx, 0));
        auto radiance = [](double k) { return (k - 200.0) / 10.0; };
        const double detector = 0.01 * c.counts + 1.0;
        const double e = c.emissivity, ta = c.atmTrans, to = c.optics;
        const double object = (detector - to * ta * (1 - e) * radiance(c.reflected) -
                               to * (1 - ta) * radiance(c.atmosphere) - (1 - to) * radiance(c.opticsTemp)) /
                              (to * ta * e);
        float value = 0;
        unsigned char used = 0;
        ASSERT_TRUE(ctx.Convert(float(c.counts), value, used, 0));
        EXPECT_NEAR(value, 10.0 * object + 200.0, 1e-3) << "emissivity " << c.emissivity;
    }
}

TEST(ConvertContext, GuessPresetPicksTheRangeThatHoldsTheValue) {
    CReduceObjectArray objects;
    MakeSource(objects);
    objects.GetObjectParameters(true)->estAtmTrans = 1.0f;
    CConvertContext ctx;
    ctx.setReduceObjs(objects);
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempCelsius));
    bool both[8] = {true, true};
    ASSERT_TRUE(ctx.Update(both, 8, 0));
    struct SCase {
        float celsius;
        unsigned char preset;
    };
    // 0 … 150 °C is preset 0 alone below 40 °C; in the overlap the narrower range wins; above
    // 150 °C only preset 1 holds it; out of every range, the nearest.
    const SCase cases[] = {{-10.0f, 0}, {20.0f, 0},  {100.0f, 0}, {200.0f, 1},
                           {480.0f, 1}, {-60.0f, 0}, {900.0f, 1}};
    for (const SCase& c : cases)
        EXPECT_EQ(ctx.GuessPresetFromOutput(c.celsius), c.preset) << c.celsius;
}

TEST(ConvertContext, UpdateNeedsACalibrationForTheFlaggedPresets) {
    CReduceObjectArray objects;
    CConvertContext ctx;
    ctx.setReduceObjs(objects);
    EXPECT_FALSE(UpdateFor(ctx, 0)); // no source information
    MakeSource(objects, 1);
    ASSERT_TRUE(ctx.SetUnit(unitCounts, eTempCelsius));
    EXPECT_TRUE(UpdateFor(ctx, 3)); // counts need nothing
    EXPECT_FALSE(ctx.needToConvert());
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempCelsius));
    EXPECT_TRUE(UpdateFor(ctx, 0));
    EXPECT_FALSE(UpdateFor(ctx, 3)); // preset 3 has no calibration
    EXPECT_FALSE(ctx.SetUnit(unitError, eTempCelsius));
    EXPECT_FALSE(ctx.SetUnit(unitTemperatureFactory, ETempType(4)));
    EXPECT_FALSE(ctx.SetUnit(EUnit(7), eTempCelsius));

    TArray<EUnit> units;
    units.push_back(unitCounts);
    ASSERT_TRUE(ctx.GetUnits(units));
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[1], unitRadianceFactory);
    EXPECT_EQ(units[2], unitTemperatureFactory);
    EXPECT_EQ(units[3], unitObjectSignal);
}

// A polynomial calibration with R, B and F constants (the Kdw family's record) offers the factory
// units and converts by its own law: L = k0 + k1 · (c − background), T = B / ln(R / L + F).
// Records of another order, with the fit falling, or not valid leave the source in counts; a
// record that comes or goes between two updates changes the units offered at once.
TEST(ConvertContext, PolynomialCalibrationWithRbfConstants) {
    constexpr double kR = 23.2630078125, kB = 3597.07499999999, kGain = 1.0 / 9294122.124;
    const auto kelvinOf = [&](double counts) { return kB / std::log(kR / ((counts - 20.0) * kGain) + 1.0); };
    const struct {
        const char* what;
        std::int32_t order;
        double k1;
        bool valid;
        bool offered;
    } cases[] = {
        {"order 1", 1, kGain, true, true},
        {"order 2 with no square term", 2, kGain, true, true},
        {"falling fit", 1, -kGain, true, false},
        {"not valid", 1, kGain, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReduceObjectArray objects;
        auto source = objects.GetSourceInfo(true);
        source->unit = unitCounts;
        source->adBits = 14;
        source->presetInfo[0].available = true;
        *objects.GetObjectParameters(true) = CObjectParametersReduceObject();
        objects.GetObjectParameters(false)->estAtmTrans = 1.0f;
        CConvertContext ctx;
        ctx.setReduceObjs(objects);
        ASSERT_TRUE(ctx.SetUnit(unitCounts, eTempCelsius));
        ASSERT_TRUE(UpdateFor(ctx, 0));
        TArray<EUnit> units;
        ASSERT_TRUE(ctx.GetUnits(units));
        EXPECT_EQ(0u, units.size()) << "counts alone before the record";

        auto cal = objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(0, true);
        cal->valid = c.valid;
        cal->polyOrder = c.order;
        cal->coeffs[0] = 0.0;
        cal->coeffs[1] = c.k1;
        cal->bgValue = 20.0;
        cal->r = kR;
        cal->b = kB;
        cal->f = 1.0;
        cal->tmin = -20.0f;
        cal->tmax = 150.0f;
        cal->cmin = 1000;
        cal->cmax = 15000;
        // Asked between two frames, before the next update.
        units.clear();
        ASSERT_TRUE(ctx.GetUnits(units));
        const bool offered = std::find(units.begin(), units.end(), unitTemperatureFactory) != units.end();
        EXPECT_EQ(c.offered, offered);
        if (!c.offered)
            continue;
        ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempKelvin));
        ASSERT_TRUE(UpdateFor(ctx, 0));
        for (float counts : {1195.0f, 3038.0f, 12000.0f}) {
            float kelvin = 0, back = 0;
            unsigned char used = 0;
            ASSERT_TRUE(ctx.Convert(counts, kelvin, used, 0));
            EXPECT_NEAR(kelvinOf(counts), kelvin, 1e-3) << counts;
            ASSERT_TRUE(ctx.ConvertBack(kelvin, back, used, 0));
            EXPECT_NEAR(counts, back, 1e-2) << counts;
        }
        // The record gone: counts alone again, before the next update too.
        objects.RemoveObjectOfType(CTarnbeckFactoryCalReduceObject::classTypeID(), 0);
        units.clear();
        ASSERT_TRUE(ctx.GetUnits(units));
        EXPECT_EQ(0u, units.size());
    }
}

// NUC and bad-pixel replacement on a 4 × 3 frame, and the status bits of the conversion that
// follows: bad pixels, counts below and above the calibrated range, the A/D limits.
TEST(ConvertContext, NucBadPixelsAndStatusBits) {
    CReduceObjectArray objects;
    MakeSource(objects, 1, 14);
    auto corr = objects.GetCorrection(0, true);
    ASSERT_TRUE(corr->Create(4, 3, 0, CCorrectionReduceObject::TableAll));
    corr->valid = true;
    const float gain[12] = {1.0f, 1.1f, 0.9f, 1.0f, 1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f};
    const std::int16_t offset[12] = {0, -100, 50, 0, 10, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        corr->gainTable[i] = gain[i];
        corr->offsetTable[i] = offset[i];
    }
    corr->badPixelTable[5] = 1;
    corr->substitutionTable[5] = 4; // pixel 5 takes its left neighbour
    corr->badPixelTable[7] = 1;
    corr->substitutionTable[7] = 8; // … and pixel 7 its lower one

    const std::uint16_t raw[12] = {5000, 5000, 5000, 16383, 4000, 9999, 4000, 8000, 7000, 500, 0, 30010};
    // gain · raw + offset, rounded; bad pixels their substitute's corrected value.
    const std::uint16_t corrected[12] = {5000, 5400, 4550, 16383, 4010, 4010,
                                         8000, 7000, 7000, 500,   0,    15005};
    const std::uint8_t status[12] = {0,
                                     0,
                                     0,
                                     kStatusOverRange,
                                     0,
                                     kStatusBadPixel,
                                     0,
                                     kStatusBadPixel,
                                     0,
                                     kStatusUnderRange,
                                     kStatusUnderRange,
                                     kStatusOverRange};

    CConvertContext ctx;
    ctx.setReduceObjs(objects);
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempCelsius));
    ASSERT_TRUE(UpdateFor(ctx, 0));
    ASSERT_TRUE(ctx.needToApplyNUC());
    std::uint16_t out[12] = {};
    ASSERT_TRUE(ctx.ApplyNUC(STypedData((void*)raw, UInt16), STypedData(out, UInt16), 12));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], corrected[i]) << "pixel " << i;
    float values[12] = {};
    std::uint8_t bits[12] = {};
    ASSERT_TRUE(ctx.Convert(STypedData(out, UInt16), STypedData(values, Flt32), bits, 12));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bits[i], status[i]) << "pixel " << i;

    // The preset-map road corrects by itself: the raw frame gives the same values and bits.
    const std::uint8_t map[12] = {};
    float mapped[12] = {};
    std::uint8_t mappedBits[12] = {};
    ASSERT_TRUE(ctx.Convert(STypedData((void*)raw, UInt16), map, STypedData(mapped, Flt32), mappedBits, 12));
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(mapped[i], values[i]) << "pixel " << i;
        EXPECT_EQ(mappedBits[i], status[i]) << "pixel " << i;
    }

    // The index form without the frame's size corrects the listed pixels the same way, bounded
    // by the last whole frame.
    const std::uint32_t listed[] = {5, 1, 7, 11};
    float picked[4] = {};
    std::uint8_t pickedBits[4] = {};
    ASSERT_TRUE(
        ctx.Convert(STypedData((void*)raw, UInt16), map, listed, 4, STypedData(picked, Flt32), pickedBits));
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(picked[k], values[listed[k]]) << "pixel " << listed[k];
        EXPECT_EQ(pickedBits[k], status[listed[k]]) << "pixel " << listed[k];
    }

    // The switches of the configuration: without the NUC only the bad pixels are replaced.
    objects.GetCorrectionCfg(true)->applyNUC = false;
    ASSERT_TRUE(UpdateFor(ctx, 0));
    ASSERT_TRUE(ctx.ApplyNUC(STypedData((void*)raw, UInt16), STypedData(out, UInt16), 12));
    EXPECT_EQ(out[1], 5000);
    EXPECT_EQ(out[5], 4000);
    objects.GetCorrectionCfg(true)->applyBP = false;
    ASSERT_TRUE(UpdateFor(ctx, 0));
    EXPECT_FALSE(ctx.needToApplyNUC());

    // Tables of another size than the frame are refused, not read past.
    objects.GetCorrectionCfg(true)->applyNUC = true;
    ASSERT_TRUE(UpdateFor(ctx, 0));
    EXPECT_FALSE(ctx.ApplyNUC(STypedData((void*)raw, UInt16), STypedData(out, UInt16), 11));
}

// Whole-frame conversion (the look-up road for 16-bit counts) agrees with the single values,
// and the index form with both.
TEST(ConvertContext, FrameIndexAndSingleValuesAgree) {
    CReduceObjectArray objects;
    MakeSource(objects, 1);
    *objects.GetObjectParameters(true) = Scene();
    CConvertContext ctx;
    ctx.setReduceObjs(objects);
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempFahrenheit));
    ASSERT_TRUE(UpdateFor(ctx, 0));
    std::vector<std::uint16_t> frame(64);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(1000 + i * 200);
    std::vector<float> whole(64);
    std::vector<std::uint8_t> bits(64);
    ASSERT_TRUE(
        ctx.Convert(STypedData(frame.data(), UInt16), STypedData(whole.data(), Flt32), bits.data(), 64));
    const std::uint32_t indices[] = {63, 0, 17};
    float picked[3] = {};
    std::uint8_t pickedBits[3] = {};
    ASSERT_TRUE(
        ctx.Convert(STypedData(frame.data(), UInt16), indices, 3, STypedData(picked, Flt32), pickedBits, 64));
    for (int k = 0; k < 3; ++k) {
        float single = 0;
        unsigned char used = 0;
        ASSERT_TRUE(ctx.Convert(float(frame[indices[k]]), single, used, 0));
        EXPECT_FLOAT_EQ(whole[indices[k]], single);
        EXPECT_FLOAT_EQ(picked[k], single);
        EXPECT_EQ(pickedBits[k], bits[indices[k]]);
    }
    const std::uint32_t outside[] = {64};
    EXPECT_FALSE(
        ctx.Convert(STypedData(frame.data(), UInt16), outside, 1, STypedData(picked, Flt32), pickedBits, 64));
    // A changed scene changes the values; the next Update brings the frame's own back.
    CObjectParametersReduceObject other = Scene();
    other.emissivity = 0.5f;
    ASSERT_TRUE(ctx.canChangeObjectParameters());
    ctx.ChangeObjectParameters(other);
    float changed = 0;
    unsigned char used = 0;
    ASSERT_TRUE(ctx.Convert(float(frame[17]), changed, used, 0));
    EXPECT_GT(std::fabs(changed - whole[17]), 1.0f);
    ASSERT_TRUE(UpdateFor(ctx, 0));
    ASSERT_TRUE(ctx.Convert(float(frame[17]), changed, used, 0));
    EXPECT_FLOAT_EQ(changed, whole[17]);
}

// Abatement of 2- and 4-preset superframes: each pixel from the first preset in the order whose
// counts lie within its limits, else from the last present one.
TEST(ConvertContext, AbatesSuperframesWithPresetMap) {
    struct SCase {
        int presets;
        std::uint8_t order[4];
        std::uint16_t low[4], high[4];
        std::uint16_t frames[4][6];
        std::uint16_t value[6];
        std::uint8_t map[6];
    };
    const SCase cases[] = {
        {2,
         {0, 1},
         {1000, 1000},
         {15000, 15000},
         {{500, 2000, 15500, 9000, 16000, 14999}, {300, 800, 4000, 3000, 6000, 12000}},
         {300, 2000, 4000, 9000, 6000, 14999},
         {1, 0, 1, 0, 1, 0}},
        {4,
         {2, 0, 3, 1},
         {100, 100, 100, 100},
         {10000, 10000, 10000, 10000},
         {{5000, 5000, 20000, 20000, 20000, 50},
          {1, 2, 3, 4, 5, 6},
          {9000, 20000, 20000, 20000, 20000, 20},
          {7, 8, 9000, 30000, 30000, 40}},
         {9000, 5000, 9000, 4, 5, 6},
         {2, 0, 3, 1, 1, 1}},
    };
    for (const SCase& c : cases) {
        CReduceObjectArray objects;
        MakeSource(objects, 2);
        auto cfg = objects.GetAbateCfg(true);
        *cfg = CAbateCfgReduceObject::Default();
        for (int k = 0; k < 8; ++k)
            cfg->order[k] = static_cast<std::uint8_t>(k);
        for (int k = 0; k < c.presets; ++k)
            cfg->order[k] = c.order[k];
        for (int p = 0; p < c.presets; ++p) {
            cfg->low[p] = c.low[p];
            cfg->high[p] = c.high[p];
        }
        cfg->valid = true;
        CConvertContext ctx;
        ctx.setReduceObjs(objects);
        bool flags[8] = {};
        for (int p = 0; p < c.presets; ++p)
            flags[p] = true;
        ctx.Update(flags, 8, 0);
        STypedData subframes[8];
        for (int p = 0; p < c.presets; ++p)
            subframes[p] = STypedData((void*)c.frames[p], UInt16);
        std::uint16_t out[6] = {};
        std::uint8_t map[6] = {};
        ASSERT_TRUE(ctx.Abate(subframes, 6, STypedData(out, UInt16), map));
        // The same through a typed view of the map; a map that is not bytes is refused.
        std::uint8_t viewed[6] = {};
        ASSERT_TRUE(ctx.Abate(subframes, 6, STypedData(out, UInt16), STypedData(viewed, UInt8)));
        EXPECT_EQ(std::vector<std::uint8_t>(viewed, viewed + 6), std::vector<std::uint8_t>(map, map + 6));
        std::uint16_t wide[6] = {};
        EXPECT_FALSE(ctx.Abate(subframes, 6, STypedData(out, UInt16), STypedData(wide, UInt16)));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(out[i], c.value[i]) << c.presets << " presets, pixel " << i;
            EXPECT_EQ(map[i], c.map[i]) << c.presets << " presets, pixel " << i;
        }
    }
    CConvertContext ctx;
    STypedData none[8];
    std::uint16_t out[1];
    EXPECT_FALSE(ctx.Abate(none, 1, STypedData(out, UInt16), nullptr));
}

// The user's parameters go into the frame's record and the frame's own come back.
TEST(ConvertContext, OverrideAndRestoreObjectParameters) {
    CReduceObjectArray objects;
    auto frame = objects.GetObjectParameters(true);
    frame->emissivity = 0.7f;
    frame->valid = true;
    CObjectParametersReduceObject saved;
    TSharedPtr<CObjectParametersReduceObject> user(new CObjectParametersReduceObject(Scene()));
    CConvertContext::RestoreObjectParameters(objects, saved); // nothing saved: nothing changes
    EXPECT_FLOAT_EQ(objects.GetObjectParameters(false)->emissivity, 0.7f);
    CConvertContext::OverrideObjectParameters(objects, user, saved);
    EXPECT_FLOAT_EQ(objects.GetObjectParameters(false)->emissivity, 0.85f);
    CConvertContext::OverrideObjectParameters(objects, user, saved); // twice keeps the saved values
    EXPECT_FLOAT_EQ(saved.emissivity, 0.7f);
    CConvertContext::RestoreObjectParameters(objects, saved);
    EXPECT_FLOAT_EQ(objects.GetObjectParameters(false)->emissivity, 0.7f);
    EXPECT_FALSE(saved.valid);
}

// A user calibration's pages as the model: counts of its points read back as the points'
// temperatures (the calibration integrates its tophat by trapezoids, the model by quadrature;
// they agree to far below the tolerance), and the round trip holds.
TEST(ConvertContext, UserCalibrationAsModel) {
    CRCalFile cal;
    ASSERT_EQ(cal.SetSpectralResponseTophat(7.5, 13.0, 0.01), CRCalFile::Okay);
    auto page = cal.AddPage();
    page->order = 2;
    for (double t : {263.15, 283.15, 303.15, 333.15, 373.15}) {
        const double l = cal.CalcRadiance(t, 1.0);
        // counts = (L − 0.0008) / 3e-7, a straight line the quadratic fit reproduces.
        page->AddPoint(t, 1.0, (l - 0.0008) / 3e-7, CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    }
    page->Update(true);
    // Through the frame's calibration record, as a camera or a file brings it.
    {
        CReduceObjectArray objects;
        MakeSource(objects, 0);
        auto record = objects.GetObjectByType<CRCalReduceObject>(IReduceObject::kNoPreset, true);
        ASSERT_TRUE(record);
        record->cal = cal;
        record->user = true;
        record->valid = true;
        auto copy = record->Clone();
        EXPECT_TRUE(copy->Equals(*record));
        CConvertContext ctx;
        ctx.setReduceObjs(objects);
        ASSERT_TRUE(ctx.SetUnit(unitTemperatureUser, eTempCelsius));
        ASSERT_TRUE(UpdateFor(ctx, 0));
        TArray<EUnit> units;
        ASSERT_TRUE(ctx.GetUnits(units));
        ASSERT_EQ(units.size(), 3u);
        EXPECT_EQ(units[0], unitRadianceUser);
        float celsius = 0;
        unsigned char used = 0;
        ASSERT_TRUE(ctx.Convert(float(page->point(2)->counts), celsius, used, 0));
        EXPECT_NEAR(celsius, 30.0, 0.05); // default scene: 1 m of air at half humidity
        EXPECT_FALSE(UpdateFor(ctx, 1));  // the calibration has no page 1
    }
    auto model = CPlanckConversionModel::FromCalibration(cal);
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->HasPreset(0));
    EXPECT_FALSE(model->HasPreset(1));

    CReduceObjectArray objects;
    MakeSource(objects, 0);
    objects.GetObjectParameters(true)->estAtmTrans = 1.0f;
    CConvertContext ctx;
    ctx.setReduceObjs(objects);
    ctx.SetModel(TSharedPtr<IConversionModel>(model));
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureUser, eTempKelvin));
    ASSERT_TRUE(UpdateFor(ctx, 0));
    for (unsigned k = 0; k < page->pointCount(); ++k) {
        const auto pt = page->point(k);
        float kelvin = 0, counts = 0;
        unsigned char used = 0;
        ASSERT_TRUE(ctx.Convert(float(pt->counts), kelvin, used, 0));
        EXPECT_NEAR(kelvin, pt->temperature, 0.01);
        ASSERT_TRUE(ctx.ConvertBack(kelvin, counts, used, 0));
        EXPECT_NEAR(counts, pt->counts, 0.05);
    }
}

// A source that already delivers temperatures converts only into another scale.
TEST(ConvertContext, TemperatureSourceChangesScaleOnly) {
    CReduceObjectArray objects;
    auto source = objects.GetSourceInfo(true);
    source->unit = unitTemperatureFactory;
    source->temperatureType = eTempKelvin;
    CConvertContext ctx;
    ctx.setReduceObjs(objects);
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempKelvin));
    ASSERT_TRUE(UpdateFor(ctx, 0));
    EXPECT_FALSE(ctx.needToConvert());
    ASSERT_TRUE(ctx.SetUnit(unitTemperatureFactory, eTempFahrenheit));
    ASSERT_TRUE(UpdateFor(ctx, 0));
    ASSERT_TRUE(ctx.needToConvert());
    EXPECT_TRUE(ctx.isReversable());
    EXPECT_FALSE(ctx.canChangeObjectParameters());
    const float kelvin[3] = {273.15f, 373.15f, 233.15f};
    float out[3] = {};
    std::uint8_t bits[3] = {9, 9, 9};
    ASSERT_TRUE(ctx.Convert(STypedData((void*)kelvin, Flt32), STypedData(out, Flt32), bits, 3));
    EXPECT_NEAR(out[0], 32.0f, 1e-3);
    EXPECT_NEAR(out[1], 212.0f, 1e-3);
    EXPECT_NEAR(out[2], -40.0f, 1e-3);
    EXPECT_EQ(bits[0] | bits[1] | bits[2], 0);
    float back = 0;
    unsigned char used = 0;
    ASSERT_TRUE(ctx.ConvertBack(212.0f, back, used, 0));
    EXPECT_NEAR(back, 373.15f, 1e-3);
    ASSERT_TRUE(ctx.SetUnit(unitRadianceFactory, eTempKelvin));
    EXPECT_FALSE(UpdateFor(ctx, 0)); // no way from temperature back to radiance
}

namespace {

enum EPieces { OnePiece, ReverseUnevenPieces, SevenThreads };

// Runs the body over 0 to n as the kind says: in one piece, in pieces of uneven sizes from the
// end backwards, or in seven pieces on seven threads at once.
void RunPieces(EPieces kind, std::uint32_t n, const std::function<void(std::uint32_t, std::uint32_t)>& body) {
    switch (kind) {
    case OnePiece:
        body(0, n);
        return;
    case ReverseUnevenPieces: {
        std::uint32_t end = n, size = 1;
        while (end > 0) {
            const std::uint32_t begin = end > size ? end - size : 0;
            body(begin, end);
            end = begin;
            size = size * 3 + 1;
        }
        return;
    }
    case SevenThreads: {
        std::vector<std::thread> threads;
        for (std::uint32_t t = 0; t < 7; ++t)
            threads.emplace_back([&, t] { body(n * t / 7, n * (t + 1) / 7); });
        for (std::thread& thread : threads)
            thread.join();
        return;
    }
    }
}

} // namespace

// The whole-frame conversion handed out in pieces gives every pixel the value and status bytes
// of the call in one go: the look-up road with and without bad pixels, and the copying road.
TEST(ConvertContext, PiecesGiveTheConversionOfTheWholeFrame) {
    const struct {
        const char* name;
        EUnit unit;
        ETempType scale;
        bool badPixels;
        EPieces pieces;
    } cases[] = {
        {"Celsius, one piece", unitTemperatureFactory, eTempCelsius, false, OnePiece},
        {"Celsius, bad pixels, uneven pieces", unitTemperatureFactory, eTempCelsius, true,
         ReverseUnevenPieces},
        {"Kelvin, bad pixels, seven threads", unitTemperatureFactory, eTempKelvin, true, SevenThreads},
        {"radiance, seven threads", unitRadianceFactory, eTempCelsius, false, SevenThreads},
        {"counts copied, uneven pieces", unitCounts, eTempCelsius, true, ReverseUnevenPieces},
        {"counts copied, seven threads", unitCounts, eTempCelsius, false, SevenThreads},
    };
    const std::uint32_t w = 61, h = 23, n = w * h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReduceObjectArray objects;
        MakeSource(objects, 1, 14);
        *objects.GetObjectParameters(true) = Scene();
        std::mt19937 random(n + unsigned(c.unit));
        if (c.badPixels) {
            auto corr = objects.GetCorrection(0, true);
            ASSERT_TRUE(corr->Create(w, h, 0, CCorrectionReduceObject::TableAll));
            corr->valid = true;
            for (std::uint32_t i = 0; i < n; ++i) {
                corr->gainTable[i] = 1.0f;
                corr->offsetTable[i] = 0;
                corr->badPixelTable[i] = random() % 9 == 0 ? 1 : 0;
                corr->substitutionTable[i] = (i + 1) % n;
            }
        }
        // Counts over the whole 16-bit range, so that under- and over-range bits occur.
        std::vector<std::uint16_t> frame(n);
        for (std::uint16_t& v : frame)
            v = std::uint16_t(random() % 2 ? random() % 16384 : random());
        CConvertContext ctx;
        ctx.setReduceObjs(objects);
        ASSERT_TRUE(ctx.SetUnit(c.unit, c.scale));
        ASSERT_TRUE(UpdateFor(ctx, 0));
        std::vector<float> whole(n, -1.0f), pieces(n, -2.0f);
        std::vector<std::uint8_t> wholeBits(n, 0xAA), pieceBits(n, 0x55);
        ASSERT_TRUE(ctx.Convert(STypedData(frame.data(), UInt16), STypedData(whole.data(), Flt32),
                                wholeBits.data(), n));
        ASSERT_TRUE(ctx.Convert(
            STypedData(frame.data(), UInt16), STypedData(pieces.data(), Flt32), pieceBits.data(), n,
            [&](std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& body) {
                RunPieces(c.pieces, count, body);
            }));
        EXPECT_EQ(std::memcmp(whole.data(), pieces.data(), n * sizeof(float)), 0);
        EXPECT_EQ(wholeBits, pieceBits);
        if (c.badPixels && c.unit != unitCounts) {
            EXPECT_NE(std::count(wholeBits.begin(), wholeBits.end(), kStatusBadPixel), 0);
        }
    }
}

namespace {

// A frame of the sample type T holding the given counts.
template <class T> std::vector<T> SamplesOf(const std::vector<int>& counts) {
    std::vector<T> samples(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        samples[i] = T(counts[i]);
    return samples;
}

// Converts the counts as a whole frame of type T handed out in pieces (the look-up road) and pixel
// by pixel through the index form (the conversion of each sample on its own), and compares every
// value's bytes and every status byte.
template <class T>
void ExpectLookUpMatchesEachSample(CConvertContext& ctx, EDataType type, const std::vector<int>& counts,
                                   EPieces kind) {
    const std::uint32_t n = std::uint32_t(counts.size());
    std::vector<T> samples = SamplesOf<T>(counts);
    std::vector<std::uint32_t> all(n);
    for (std::uint32_t i = 0; i < n; ++i)
        all[i] = i;
    std::vector<float> frame(n, -1.0f), each(n, -2.0f);
    std::vector<std::uint8_t> frameBits(n, 0xAA), eachBits(n, 0x55);
    ASSERT_TRUE(
        ctx.Convert(STypedData(samples.data(), type), STypedData(frame.data(), Flt32), frameBits.data(), n,
                    [&](std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& body) {
                        RunPieces(kind, count, body);
                    }));
    ASSERT_TRUE(ctx.Convert(STypedData(samples.data(), type), all.data(), n, STypedData(each.data(), Flt32),
                            eachBits.data(), n));
    EXPECT_EQ(std::memcmp(frame.data(), each.data(), n * sizeof(float)), 0);
    for (std::uint32_t i = 0; i < n; ++i)
        ASSERT_EQ(int(frameBits[i]), int(eachBits[i])) << "pixel " << i << ", counts " << counts[i];
}

} // namespace

// The look-up road writes the status of a piece whose samples share one status as a fill: pieces
// inside the calibrated range, wholly below it, across its edges and the A/D limit, and over the
// whole sample range, of each table type, in one piece, uneven pieces and on seven threads, give
// every pixel the value and status of its own sample's conversion.
TEST(ConvertContext, LookUpStatusMatchesEachSample) {
    const struct {
        const char* name;
        int from, to; // counts drawn from from to to
    } ranges[] = {
        {"inside the calibrated range", 1000, 15000},
        {"below the calibrated range", 0, 999},
        {"zero counts only", 0, 0},
        {"across the lower edge", 990, 1010},
        {"across the upper edge and the A/D limit", 14990, 16400},
        {"at the A/D limit only", 16383, 16383},
        {"over the whole 16-bit range", 0, 65535},
        {"negative counts", -32768, 40},
    };
    const struct {
        const char* name;
        EDataType type;
    } types[] = {{"UInt16", UInt16}, {"Int16", Int16}, {"UInt8", UInt8}, {"Int8", Int8}};
    const EPieces kinds[] = {OnePiece, ReverseUnevenPieces, SevenThreads};
    CReduceObjectArray objects;
    CConvertContext ctx;
    ASSERT_TRUE(CelsiusOfOnePreset(objects, ctx));
    const std::uint32_t n = 61 * 23;
    for (const auto& r : ranges) {
        std::mt19937 random(unsigned(r.from + 7 * r.to) + n);
        std::uniform_int_distribution<int> draw(r.from, r.to);
        for (const auto& t : types) {
            // Counts the type cannot hold are clamped to its range.
            std::vector<int> counts(n);
            for (int& c : counts) {
                c = draw(random);
                if (t.type == UInt8)
                    c = std::clamp(c, 0, 255);
                else if (t.type == Int8)
                    c = std::clamp(c, -128, 127);
                else if (t.type == Int16)
                    c = std::clamp(c, -32768, 32767);
                else
                    c = std::clamp(c, 0, 65535);
            }
            for (const EPieces kind : kinds) {
                SCOPED_TRACE(std::string(r.name) + ", " + t.name + ", pieces " + std::to_string(int(kind)));
                switch (t.type) {
                case UInt16:
                    ExpectLookUpMatchesEachSample<std::uint16_t>(ctx, t.type, counts, kind);
                    break;
                case Int16:
                    ExpectLookUpMatchesEachSample<std::int16_t>(ctx, t.type, counts, kind);
                    break;
                case UInt8:
                    ExpectLookUpMatchesEachSample<std::uint8_t>(ctx, t.type, counts, kind);
                    break;
                default:
                    ExpectLookUpMatchesEachSample<std::int8_t>(ctx, t.type, counts, kind);
                    break;
                }
            }
        }
    }
}

namespace {

// The tables a count along hands out, a fresh pair of 65536 counts for each piece (each call of
// table()), with the span that piece told; safe to call from several threads at once.
class CAlongTables {
public:
    CAlongTables() {
        m_along.table = [this] {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_pieces.push_back({std::vector<std::uint32_t>(2 * 65536, 0u), 0, 0, false});
            Current() = m_pieces.size() - 1;
            return m_pieces.back().tables.data();
        };
        m_along.counted = [this](std::uint32_t least, std::uint32_t end) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            SPiece& piece = m_pieces[Current()];
            piece.least = least;
            piece.end = end;
            piece.told = true;
        };
    }
    const CConvertContext::SCountAlong* along() const { return &m_along; }

    // Every piece told its span, holds no count outside it, and the pieces' counts add up to
    // histogram.
    void Expect(const std::vector<std::uint32_t>& histogram) const {
        std::vector<std::uint32_t> sum(65536, 0u);
        for (const SPiece& piece : m_pieces) {
            EXPECT_TRUE(piece.told);
            for (std::uint32_t lane = 0; lane < 2; ++lane)
                for (std::uint32_t c = 0; c < 65536; ++c) {
                    const std::uint32_t n = piece.tables[lane * 65536 + c];
                    sum[c] += n;
                    if (n != 0 && (c < piece.least || c >= piece.end))
                        ADD_FAILURE() << "count " << c << " outside the span told, " << piece.least << " to "
                                      << piece.end;
                }
        }
        for (std::uint32_t c = 0; c < 65536; ++c)
            ASSERT_EQ(sum[c], histogram[c]) << "count " << c;
    }

private:
    struct SPiece {
        std::vector<std::uint32_t> tables;
        std::uint32_t least, end;
        bool told;
    };
    static std::size_t& Current() {
        thread_local std::size_t current = 0;
        return current;
    }
    CConvertContext::SCountAlong m_along;
    std::mutex m_mutex;
    std::vector<SPiece> m_pieces;
};

} // namespace

// The look-ups of 16-bit samples on either road (lines taken with AVX2 and the plain loop) give
// every pixel the value and status of its own sample's conversion and count every sample once
// along: a smooth frame with runs of equal neighbours (which the counts' lanes take in turn), one
// over the whole 16-bit range and one of a single count, in one piece, uneven pieces and on seven
// threads.
TEST(ConvertContext, SixteenBitLookUpsCountEverySampleAlongOnEitherRoad) {
    const std::uint32_t w = 97, h = 61, n = w * h;
    std::mt19937 random(n);
    const struct {
        const char* name;
        std::function<int(std::uint32_t x, std::uint32_t y)> counts;
    } frames[] = {
        {"smooth with runs",
         [](std::uint32_t x, std::uint32_t y) { return 3000 + int(x / 3) * 2 + int(y) * 5; }},
        {"the whole 16-bit range", [&](std::uint32_t, std::uint32_t) { return int(random() % 65536); }},
        {"one count", [](std::uint32_t, std::uint32_t) { return 7000; }},
    };
    CReduceObjectArray objects;
    CConvertContext ctx;
    ASSERT_TRUE(CelsiusOfOnePreset(objects, ctx));
    for (const auto& f : frames) {
        std::vector<std::uint16_t> samples(n);
        std::vector<std::uint32_t> histogram(65536, 0u), all(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            samples[i] = std::uint16_t(f.counts(i % w, i / w));
            ++histogram[samples[i]];
            all[i] = i;
        }
        std::vector<float> each(n);
        std::vector<std::uint8_t> eachBits(n);
        ASSERT_TRUE(ctx.Convert(STypedData(samples.data(), UInt16), all.data(), n,
                                STypedData(each.data(), Flt32), eachBits.data(), n));
        for (const bool wide : {true, false})
            for (const EPieces kind : {OnePiece, ReverseUnevenPieces, SevenThreads}) {
                SCOPED_TRACE(std::string(f.name) + (wide ? ", wide" : ", plain") + ", pieces " +
                             std::to_string(int(kind)));
                CConvertContext::SetWideLookUps(wide);
                CAlongTables tables;
                ctx.CountSamplesAlong(tables.along());
                std::vector<float> values(n, -1.0f);
                std::vector<std::uint8_t> bits(n, 0xAA);
                const bool converted = ctx.Convert(
                    STypedData(samples.data(), UInt16), STypedData(values.data(), Flt32), bits.data(), n,
                    [&](std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& body) {
                        RunPieces(kind, count, body);
                    });
                ctx.CountSamplesAlong(nullptr);
                CConvertContext::SetWideLookUps(true);
                ASSERT_TRUE(converted);
                EXPECT_TRUE(ctx.samplesCountedAlong());
                EXPECT_EQ(std::memcmp(values.data(), each.data(), n * sizeof(float)), 0);
                EXPECT_EQ(bits, eachBits);
                tables.Expect(histogram);
            }
    }
}

namespace {

// Gives preset 0 a bad-pixel table of a w x h frame, pixel i bad where bad(i) says so, each
// substituted by the next, and updates the context for it.
bool WithBadPixels(CReduceObjectArray& objects, CConvertContext& ctx, std::uint32_t w, std::uint32_t h,
                   const std::function<bool(std::uint32_t)>& bad) {
    auto corr = objects.GetCorrection(0, true);
    if (!corr->Create(w, h, 0, CCorrectionReduceObject::TableBadPixels))
        return false;
    corr->valid = true;
    const std::uint32_t n = w * h;
    for (std::uint32_t i = 0; i < n; ++i) {
        corr->badPixelTable[i] = bad(i) ? 1 : 0;
        corr->substitutionTable[i] = (i + 1) % n;
    }
    return UpdateFor(ctx, 0);
}

} // namespace

// The look-ups of 16-bit samples told to mark their values along give every pixel the status of the
// look-up without marks with the value's mark beside it, on either road, with the count along and
// without, and say that they marked the frame: bounds between the values, bounds the other way
// round (above wins), NaN and infinite bounds, on a smooth frame, one over the whole 16-bit range
// (across the calibrated range and the A/D limit, so that the conversion's own bits join the
// marks) and one with bad pixels, in one piece, uneven pieces and on seven threads.
TEST(ConvertContext, SixteenBitLookUpsMarkEveryValueAlongOnEitherRoad) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr std::uint8_t kAbove = 0x08, kBelow = 0x10;
    const std::uint32_t w = 97, h = 61, n = w * h;
    std::mt19937 random(n + 1);
    const struct {
        const char* name;
        std::function<int(std::uint32_t x, std::uint32_t y)> counts;
        bool badPixels;
    } frames[] = {
        {"smooth with runs",
         [](std::uint32_t x, std::uint32_t y) { return 3000 + int(x / 3) * 2 + int(y) * 5; }, false},
        {"the whole 16-bit range", [&](std::uint32_t, std::uint32_t) { return int(random() % 65536); },
         false},
        {"smooth, bad pixels",
         [](std::uint32_t x, std::uint32_t y) { return 2000 + int(x) * 7 + int(y) * 3; }, true},
    };
    for (const auto& f : frames) {
        CReduceObjectArray objects;
        CConvertContext ctx;
        ASSERT_TRUE(CelsiusOfOnePreset(objects, ctx));
        if (f.badPixels) {
            ASSERT_TRUE(WithBadPixels(objects, ctx, w, h, [&](std::uint32_t) { return random() % 7 == 0; }));
        }
        std::vector<std::uint16_t> samples(n);
        for (std::uint32_t i = 0; i < n; ++i)
            samples[i] = std::uint16_t(f.counts(i % w, i / w));
        std::vector<float> plain(n);
        std::vector<std::uint8_t> plainBits(n);
        ASSERT_TRUE(ctx.Convert(STypedData(samples.data(), UInt16), STypedData(plain.data(), Flt32),
                                plainBits.data(), n));
        ASSERT_FALSE(ctx.valuesMarkedAlong());
        // Bounds on values of the frame, half-way along its sorted values and a tenth of the way.
        std::vector<float> sorted;
        std::copy_if(plain.begin(), plain.end(), std::back_inserter(sorted), [](float v) { return v == v; });
        ASSERT_FALSE(sorted.empty());
        std::sort(sorted.begin(), sorted.end());
        const float low = sorted[sorted.size() / 10], high = sorted[sorted.size() / 2];
        const struct {
            const char* name;
            float above, below;
        } bounds[] = {
            {"bounds between the values", high, low},
            {"bounds the other way round", low, high},
            {"NaN bounds", kNan, kNan},
            {"infinite bounds", kInf, -kInf},
            {"every value above", -kInf, -kInf},
        };
        for (const auto& b : bounds) {
            const CConvertContext::SMarkAlong marks{b.above, b.below, kAbove, kBelow};
            std::vector<std::uint8_t> expected(plainBits);
            for (std::uint32_t i = 0; i < n; ++i)
                expected[i] |= plain[i] > b.above ? kAbove : plain[i] < b.below ? kBelow : 0;
            for (const bool wide : {true, false})
                for (const bool count : {true, false})
                    for (const EPieces kind : {OnePiece, ReverseUnevenPieces, SevenThreads}) {
                        SCOPED_TRACE(std::string(f.name) + ", " + b.name + (wide ? ", wide" : ", plain") +
                                     (count ? ", counted" : "") + ", pieces " + std::to_string(int(kind)));
                        CConvertContext::SetWideLookUps(wide);
                        CAlongTables tables;
                        ctx.CountSamplesAlong(count ? tables.along() : nullptr);
                        ctx.MarkValuesAlong(&marks);
                        std::vector<float> values(n, -1.0f);
                        std::vector<std::uint8_t> bits(n, 0xAA);
                        const bool converted =
                            ctx.Convert(STypedData(samples.data(), UInt16), STypedData(values.data(), Flt32),
                                        bits.data(), n,
                                        [&](std::uint32_t c,
                                            const std::function<void(std::uint32_t, std::uint32_t)>& body) {
                                            RunPieces(kind, c, body);
                                        });
                        ctx.CountSamplesAlong(nullptr);
                        ctx.MarkValuesAlong(nullptr);
                        CConvertContext::SetWideLookUps(true);
                        ASSERT_TRUE(converted);
                        EXPECT_TRUE(ctx.valuesMarkedAlong());
                        EXPECT_EQ(std::memcmp(values.data(), plain.data(), n * sizeof(float)), 0);
                        for (std::uint32_t i = 0; i < n; ++i)
                            ASSERT_EQ(int(bits[i]), int(expected[i]))
                                << "pixel " << i << ", value " << plain[i];
                    }
        }
        // Without status there is nothing to mark.
        const CConvertContext::SMarkAlong marks{high, low, kAbove, kBelow};
        ctx.MarkValuesAlong(&marks);
        std::vector<float> values(n);
        ASSERT_TRUE(
            ctx.Convert(STypedData(samples.data(), UInt16), STypedData(values.data(), Flt32), nullptr, n));
        ctx.MarkValuesAlong(nullptr);
        EXPECT_FALSE(ctx.valuesMarkedAlong());
    }
}

// The look-ups tell that their status excludes no pixel only where no status byte does, and do
// tell it for a frame inside the calibrated range: a frame inside it, one with a single sample
// below it at either end or in the middle, one wholly below it, one with bad pixels and one over
// the whole 16-bit range, on either road, in one piece, uneven pieces and on seven threads.
TEST(ConvertContext, StatusExcludesNoneOnlyWhereNoStatusByteExcludes) {
    const std::uint32_t w = 97, h = 61, n = w * h;
    std::mt19937 random(n + 2);
    const struct {
        const char* name;
        std::function<int(std::uint32_t i)> counts;
        bool badPixels, excludesNone;
    } frames[] = {
        {"inside the calibrated range", [](std::uint32_t i) { return 2000 + int(i % 5000); }, false, true},
        {"one sample below it first", [](std::uint32_t i) { return i == 0 ? 10 : 3000; }, false, false},
        {"one sample below it in the middle", [&](std::uint32_t i) { return i == n / 2 ? 10 : 3000; }, false,
         false},
        {"one sample below it last", [&](std::uint32_t i) { return i + 1 == n ? 10 : 3000; }, false, false},
        {"wholly below it", [](std::uint32_t) { return 10; }, false, false},
        {"inside it, bad pixels", [](std::uint32_t i) { return 2000 + int(i % 5000); }, true, false},
        {"the whole 16-bit range", [&](std::uint32_t) { return int(random() % 65536); }, false, false},
    };
    for (const auto& f : frames) {
        CReduceObjectArray objects;
        CConvertContext ctx;
        ASSERT_TRUE(CelsiusOfOnePreset(objects, ctx));
        if (f.badPixels) {
            ASSERT_TRUE(WithBadPixels(objects, ctx, w, h, [](std::uint32_t i) { return i % 500 == 3; }));
        }
        std::vector<std::uint16_t> samples(n);
        for (std::uint32_t i = 0; i < n; ++i)
            samples[i] = std::uint16_t(f.counts(i));
        for (const bool wide : {true, false})
            for (const EPieces kind : {OnePiece, ReverseUnevenPieces, SevenThreads}) {
                SCOPED_TRACE(std::string(f.name) + (wide ? ", wide" : ", plain") + ", pieces " +
                             std::to_string(int(kind)));
                CConvertContext::SetWideLookUps(wide);
                std::vector<float> values(n);
                std::vector<std::uint8_t> bits(n, 0xAA);
                const bool converted = ctx.Convert(
                    STypedData(samples.data(), UInt16), STypedData(values.data(), Flt32), bits.data(), n,
                    [&](std::uint32_t c, const std::function<void(std::uint32_t, std::uint32_t)>& body) {
                        RunPieces(kind, c, body);
                    });
                CConvertContext::SetWideLookUps(true);
                ASSERT_TRUE(converted);
                const bool anyExcluded = std::any_of(
                    bits.begin(), bits.end(), [](std::uint8_t b) { return (b & kStatusExcluded) != 0; });
                EXPECT_EQ(anyExcluded, !f.excludesNone);
                EXPECT_EQ(ctx.statusExcludesNone(), f.excludesNone);
            }
        // Without status the conversion tells nothing.
        std::vector<float> values(n);
        ASSERT_TRUE(
            ctx.Convert(STypedData(samples.data(), UInt16), STypedData(values.data(), Flt32), nullptr, n));
        EXPECT_FALSE(ctx.statusExcludesNone());
    }
}

// A piece whose samples all lie inside the calibrated range but one keeps that one's status
// wherever it lies: at either end of the piece, within any sixteen the look-up takes at once, in
// the samples after the last whole sixteen, in one piece and in uneven ones.
TEST(ConvertContext, LoneSampleOfAnotherStatusKeepsItsStatusAnywhereInAPiece) {
    CReduceObjectArray objects;
    CConvertContext ctx;
    ASSERT_TRUE(CelsiusOfOnePreset(objects, ctx));
    const std::uint32_t n = 400;
    std::vector<std::uint16_t> inside(n);
    for (std::uint32_t i = 0; i < n; ++i)
        inside[i] = std::uint16_t(2000 + 17 * i);
    // The status of the inside counts and of a count below the range, each by the index form.
    std::uint16_t below[2] = {2000, 10};
    std::uint32_t pair[2] = {0, 1};
    float values[2];
    std::uint8_t bits[2];
    ASSERT_TRUE(ctx.Convert(STypedData(below, UInt16), pair, 2, STypedData(values, Flt32), bits, 2));
    ASSERT_NE(bits[0], bits[1]);
    for (const EPieces kind : {OnePiece, ReverseUnevenPieces}) {
        for (std::uint32_t lone = 0; lone < n; ++lone) {
            SCOPED_TRACE("pieces " + std::to_string(int(kind)) + ", lone sample " + std::to_string(lone));
            std::vector<std::uint16_t> frame = inside;
            frame[lone] = below[1];
            std::vector<float> out(n);
            std::vector<std::uint8_t> status(n, 0xAA);
            ASSERT_TRUE(ctx.Convert(
                STypedData(frame.data(), UInt16), STypedData(out.data(), Flt32), status.data(), n,
                [&](std::uint32_t count, const std::function<void(std::uint32_t, std::uint32_t)>& body) {
                    RunPieces(kind, count, body);
                }));
            for (std::uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(int(status[i]), int(bits[i == lone ? 1 : 0])) << "pixel " << i;
        }
    }
}

namespace {

// What one frame converts into: Update's answer, every pixel's value bits and status, and single
// values both ways with their presets.
struct SFrameResult {
    bool updated = false;
    std::vector<float> values;
    std::vector<std::uint8_t> status;
    std::vector<float> single;
    std::vector<unsigned> presets;

    friend bool operator==(const SFrameResult& a, const SFrameResult& b) {
        // Bits, not values: NaN outside the calibration must match NaN.
        auto same = [](const std::vector<float>& x, const std::vector<float>& y) {
            return x.size() == y.size() &&
                   (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0);
        };
        return a.updated == b.updated && same(a.values, b.values) && a.status == b.status &&
               same(a.single, b.single) && a.presets == b.presets;
    }
};

SFrameResult ConvertFrame(CConvertContext& ctx, const std::vector<std::uint16_t>& frame) {
    SFrameResult r;
    r.updated = UpdateFor(ctx, 0);
    if (!r.updated)
        return r;
    const auto n = std::uint32_t(frame.size());
    r.values.assign(n, -1.0f);
    r.status.assign(n, 0xAA);
    EXPECT_TRUE(ctx.Convert(STypedData((void*)frame.data(), UInt16), STypedData(r.values.data(), Flt32),
                            r.status.data(), n));
    for (const unsigned char preset : {0, 1}) {
        for (const float v : {3000.0f, 9000.0f, 14000.0f}) {
            float out = 0.0f, back = 0.0f;
            unsigned char used = 0, usedBack = 0;
            const bool forward = ctx.Convert(v, out, used, preset);
            const bool backward = forward && ctx.ConvertBack(out, back, usedBack, used);
            r.single.insert(r.single.end(), {forward ? out : -1.0f, backward ? back : -1.0f});
            r.presets.insert(r.presets.end(), {used, usedBack, ctx.GuessPresetFromOutput(out)});
        }
    }
    return r;
}

// A user calibration of one page whose quadratic fit runs through five points.
CRCalFile UserCal() {
    CRCalFile cal;
    cal.SetSpectralResponseTophat(7.5, 13.0, 0.01);
    auto page = cal.AddPage();
    page->order = 2;
    for (double t : {263.15, 283.15, 303.15, 333.15, 373.15})
        page->AddPoint(t, 1.0, (cal.CalcRadiance(t, 1.0) - 0.0008) / 3e-7, CRCalFile::ReflNone, 1.0, 293.15,
                       0.0, true);
    page->Update(true);
    return cal;
}

} // namespace

// One context kept from frame to frame, as a live source keeps it, while one input changes in
// place between two frames: the second frame converts exactly as a context that never saw the
// first does, and differently from the first frame wherever the change reaches the figures.
TEST(ConvertContext, ContextKeptOverFramesFollowsEachChangeOfItsInputs) {
    using FEdit = std::function<void(CReduceObjectArray&, CConvertContext&)>;
    auto cal = [](CReduceObjectArray& o, int p = 0) {
        return o.GetObjectByType<CFeldrixFactoryCalReduceObject>(p, false);
    };
    auto scene = [](CReduceObjectArray& o) { return o.GetObjectParameters(false); };
    auto source = [](CReduceObjectArray& o) { return o.GetSourceInfo(false); };
    auto user = [](CReduceObjectArray& o) {
        return o.GetObjectByType<CRCalReduceObject>(IReduceObject::kNoPreset, false);
    };
    const struct {
        const char* name;
        EUnit unit;
        FEdit edit;
        bool changes; // whether the figures of the frame must differ from the frame before
    } cases[] = {
        {"nothing", unitTemperatureFactory, [](auto&, auto&) {}, false},
        {"gain", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->gain *= 1.01; }, true},
        {"offset", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->offset *= 0.99; }, true},
        {"least counts", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->countsMin = 1500; }, true},
        {"greatest counts", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->countsMax = 12000; }, true},
        // The record's temperature range and Planck constants reach none of these figures.
        {"least temperature", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->tempMin = 300.0f; },
         false},
        {"greatest temperature", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->tempMax = 400.0f; },
         false},
        {"Planck R", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->planckR = 2.0; }, false},
        {"record no longer valid", unitTemperatureFactory, [&](auto& o, auto&) { cal(o)->valid = false; },
         true},
        {"record removed", unitTemperatureFactory,
         [](auto& o, auto&) { o.RemoveObjectOfType(CFeldrixFactoryCalReduceObject::classTypeID(), 0); },
         true},
        {"other preset's record", unitTemperatureFactory, [&](auto& o, auto&) { cal(o, 1)->gain *= 1.2; },
         true},
        {"band start", unitTemperatureFactory, [&](auto& o, auto&) { source(o)->bandpassStart = 7.5; }, true},
        {"band end", unitTemperatureFactory, [&](auto& o, auto&) { source(o)->bandpassEnd = 13.0; }, true},
        {"band no longer valid", unitTemperatureFactory,
         [&](auto& o, auto&) {
             // The band in force stays; a band given after it takes over.
             source(o)->bandpassValid = false;
             source(o)->bandpassStart = 3.0;
         },
         false},
        {"A/D bits", unitTemperatureFactory, [&](auto& o, auto&) { source(o)->adBits = 12; }, true},
        {"source unit", unitTemperatureFactory,
         [&](auto& o, auto&) { source(o)->unit = unitTemperatureFactory; }, true},
        {"emissivity", unitTemperatureFactory, [&](auto& o, auto&) { scene(o)->emissivity = 0.7f; }, true},
        {"distance", unitTemperatureFactory, [&](auto& o, auto&) { scene(o)->distance = 500.0f; }, true},
        {"reflected temperature", unitTemperatureFactory,
         [&](auto& o, auto&) { scene(o)->reflectedTemp = 320.0f; }, true},
        {"atmosphere temperature", unitTemperatureFactory,
         [&](auto& o, auto&) { scene(o)->atmosphereTemp = 260.0f; }, true},
        {"optics temperature", unitTemperatureFactory,
         [&](auto& o, auto&) { scene(o)->extOpticsTemp = 330.0f; }, true},
        {"optics transmission", unitTemperatureFactory,
         [&](auto& o, auto&) { scene(o)->extOpticsTrans = 0.6f; }, true},
        {"given atmospheric transmission", unitTemperatureFactory,
         [&](auto& o, auto&) { scene(o)->estAtmTrans = 0.8f; }, true},
        {"humidity", unitTemperatureFactory, [&](auto& o, auto&) { scene(o)->relativeHumidity = 0.95f; },
         true},
        {"scene removed", unitTemperatureFactory,
         [](auto& o, auto&) { o.RemoveObjectOfType(CObjectParametersReduceObject::classTypeID()); }, true},
        {"unit", unitTemperatureFactory,
         [](auto&, CConvertContext& c) { c.SetUnit(unitRadianceFactory, eTempCelsius); }, true},
        {"scale", unitTemperatureFactory,
         [](auto&, CConvertContext& c) { c.SetUnit(unitTemperatureFactory, eTempFahrenheit); }, true},
        {"bad pixel", unitTemperatureFactory,
         [](auto& o, auto&) {
             auto corr = o.GetCorrection(0, true);
             corr->Create(64, 64, 0, CCorrectionReduceObject::TableBadPixels);
             corr->badPixelTable[77] = 1;
             corr->substitutionTable[77] = 78;
             corr->valid = true;
         },
         true},
        {"user calibration point", unitTemperatureUser,
         [&](auto& o, auto&) {
             auto page = user(o)->cal.page(0);
             page->point(4)->setMeasurement(page->point(4)->counts + 400.0, true);
         },
         true},
        {"user calibration background", unitTemperatureUser,
         [&](auto& o, auto&) {
             user(o)->cal.page(0)->backgroundType = CRCalFile::BackgroundValue;
             user(o)->cal.page(0)->backgroundValue = 40.0;
         },
         true},
        {"user calibration removed", unitTemperatureUser,
         [](auto& o, auto&) { o.RemoveObjectOfType(CRCalReduceObject::classTypeID()); }, true},
    };
    // Every count of 16 bits in steps of 16, so that the range and A/D limits show in the status.
    std::vector<std::uint16_t> frame(64 * 64);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = std::uint16_t(i * 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReduceObjectArray objects;
        MakeSource(objects, 2, 14);
        *objects.GetObjectParameters(true) = Scene();
        auto record = objects.GetObjectByType<CRCalReduceObject>(IReduceObject::kNoPreset, true);
        record->cal = UserCal();
        record->valid = true;
        CConvertContext kept;
        kept.setReduceObjs(objects);
        ASSERT_TRUE(kept.SetUnit(c.unit, eTempCelsius));
        // Two frames before the change, so that whatever the first builds is in place.
        const SFrameResult first = ConvertFrame(kept, frame);
        ASSERT_TRUE(first.updated);
        ASSERT_EQ(ConvertFrame(kept, frame), first);

        c.edit(objects, kept);
        const SFrameResult after = ConvertFrame(kept, frame);
        CConvertContext fresh;
        fresh.setReduceObjs(objects);
        ASSERT_TRUE(fresh.SetUnit(kept.unit(), kept.tempType()));
        EXPECT_EQ(after, ConvertFrame(fresh, frame));
        EXPECT_EQ(!(after == first), c.changes);
        // And the frame after that, with nothing changed, once more.
        EXPECT_EQ(ConvertFrame(kept, frame), after);
    }
}
