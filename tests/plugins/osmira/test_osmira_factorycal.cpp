// The Osmira controller's factory calibration over the camera's resource database: the NUC
// calibration cache with the tree's reads counted by the shared recorder, the look-ups through a
// straight-line conversion (so that their own bookkeeping shows: units, clamping, the search), and
// the frame records GetReduceObjects fills for several channel counts.
#include "OsmiraDatabaseTest.h"
#include "OsmiraFixture.h"
#include "OsmiraPixelType.h"

#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tyx::cam::COsmiraController;
using namespace tyx::reduce;

// Tree requests on the calibration nodes of NUC index nuc.
std::size_t CalibReads(const tyx::res::test::CResTreeRecorder& recorder, unsigned nuc) {
    const std::string prefix = ".nuc.nuc" + std::to_string(nuc + 1) + ".calib.";
    std::size_t n = 0;
    for (const auto& call : recorder.Calls())
        n += call.path.rfind(prefix, 0) == 0;
    return n;
}

class OsmiraFactoryCal : public OsmiraDatabase {
protected:
    void ConnectCamera() {
        Open();
        ASSERT_TRUE(Connect());
        m_recorder.Clear();
    }
    // Edits of the database before the controller opens it.
    void SetDouble(const std::string& path, double value) {
        ASSERT_TRUE(tyx::cam::test::SetRawDouble(m_file, path, value)) << path;
    }
    void SetInt(const std::string& path, long long value) {
        ASSERT_TRUE(tyx::cam::test::SetRawInt(m_file, path, value)) << path;
    }
};

// ---- The calibration cache -------------------------------------------------------------------

struct SRange {
    unsigned type = 99, dlMin = 99, dlMax = 99;
    float tMin = 99, tMax = 99;
    bool operator==(const SRange&) const = default;
};
struct SParam {
    unsigned type = 99;
    float v[7] = {99, 99, 99, 99, 99, 99, 99};
    bool operator==(const SParam& o) const { return type == o.type && std::equal(v, v + 7, o.v); }
};

SRange Range(COsmiraController& c, unsigned nuc) {
    SRange r;
    EXPECT_TRUE(c.GetNucCalibRange(nuc, r.type, r.dlMin, r.dlMax, r.tMin, r.tMax));
    return r;
}
SParam Param(COsmiraController& c, unsigned nuc) {
    SParam p;
    EXPECT_TRUE(c.GetNucCalibParam(nuc, p.type, p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], p.v[5], p.v[6]));
    return p;
}

TEST_F(OsmiraFactoryCal, CacheReadsEachGroupOnceAndRetriesFailures) {
    ConnectCamera();
    const SRange zeroRange{0, 0, 0, 0, 0};
    SParam zeroParam;
    zeroParam.type = 0;
    std::fill(zeroParam.v, zeroParam.v + 7, 0.0f);
    const SRange nuc2Range{2, 600, 15800, 278.15f, 423.15f};
    SParam nuc2Param;
    nuc2Param.type = 2;
    const float nuc2Values[7] = {-7.1f, 1.82f, 530.0f, 0.4f, 0.0f, 0.92f, 0.0f};
    std::copy(nuc2Values, nuc2Values + 7, nuc2Param.v);

    // One step: an injection (path, code) made first, the group asked, what it hands out and how
    // many calibration nodes of the NUC it read.
    struct SStep {
        const char* name;
        unsigned nuc;
        bool range;
        const char* inject;
        int code;
        SRange outRange;
        SParam outParam;
        std::size_t reads;
    };
    const char* dlMax2 = ".nuc.nuc2.calib.dwLinearDlMax";
    const char* slope2 = ".nuc.nuc2.calib.fLogSlope";
    const SStep steps[] = {
        // NUC index 3 has no calibration: zeros, one read of its flag per group, then none.
        {"no calibration: range", 3, true, nullptr, 0, zeroRange, {}, 1},
        {"no calibration: range again", 3, true, nullptr, 0, zeroRange, {}, 0},
        {"no calibration: parameters", 3, false, nullptr, 0, {}, zeroParam, 1},
        {"no calibration: parameters again", 3, false, nullptr, 0, {}, zeroParam, 0},
        // NUC index 1: a failing read gives zeros and is asked again next time.
        {"failing range read", 1, true, dlMax2, reserrTimeout, zeroRange, {}, 4},
        {"failing range read again", 1, true, dlMax2, reserrTimeout, zeroRange, {}, 4},
        {"range read", 1, true, dlMax2, 0, nuc2Range, {}, 6},
        {"range cached", 1, true, nullptr, 0, nuc2Range, {}, 0},
        {"failing parameter read", 1, false, slope2, reserrTimeout, {}, zeroParam, 4},
        {"parameter read", 1, false, slope2, 0, {}, nuc2Param, 9},
        {"parameters cached", 1, false, nullptr, 0, {}, nuc2Param, 0},
        {"range still cached", 1, true, nullptr, 0, nuc2Range, {}, 0},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.inject)
            m_recorder.Inject(step.inject, step.code);
        m_recorder.Clear();
        if (step.range)
            EXPECT_EQ(Range(*m_controller, step.nuc), step.outRange);
        else
            EXPECT_EQ(Param(*m_controller, step.nuc), step.outParam);
        EXPECT_EQ(CalibReads(m_recorder, step.nuc), step.reads);
    }

    // An index equal to the NUC count is outside the cache.
    unsigned count = 0;
    ASSERT_TRUE(m_controller->GetNucCount(count));
    for (bool range : {true, false}) {
        try {
            if (range)
                Range(*m_controller, count);
            else
                Param(*m_controller, count);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "TArray: index out of range.");
        }
    }
}

// ---- Look-ups through a straight line --------------------------------------------------------

// counts = g · kelvin · t(ms) with g = 100: the temperature of a count at t is count / (100 t).
constexpr double kGain = 100.0;

// The straight line, with the temperatures its integration-time answers were asked for.
class CRecordingLine : public CLinearHyperCalModel {
public:
    CRecordingLine() : CLinearHyperCalModel(0.0, kGain, 0.0) {}
    double IntTime(const SHyperCal& cal, double kelvin, double counts) const override {
        std::lock_guard<std::mutex> hold(m_lock);
        asked.push_back(kelvin);
        return CLinearHyperCalModel::IntTime(cal, kelvin, counts);
    }
    mutable std::vector<double> asked;

private:
    mutable std::mutex m_lock;
};

TEST_F(OsmiraFactoryCal, RangeLookUpsStayWithinTheCalibratedRange) {
    // Preset 0 uses NUC index 0: counts 600 to 15800, calibrated here 278.15 K to 573.15 K.
    struct SRow {
        const char* name;
        std::vector<std::pair<const char*, double>> doubles;
        std::vector<std::pair<const char*, long long>> ints;
        float intTimeMs;
        float min, max;
    };
    const char* tMin = ".nuc.nuc1.calib.fCalibTempMin";
    const char* tMax = ".nuc.nuc1.calib.fCalibTempMax";
    const SRow rows[] = {
        // 6 K to 158 K: all below, both ends at the lower limit.
        {"below the range", {{tMax, 573.15}}, {}, 1.0f, 278.15f, 278.15f},
        // 30 K to 790 K: both ends held.
        {"wider than the range", {{tMax, 573.15}}, {}, 0.2f, 278.15f, 573.15f},
        // 20 K to 526.67 K: the upper end is the line's.
        {"upper end inside", {{tMax, 573.15}}, {}, 0.3f, 278.15f, 15800.0f / 30.0f},
        // 600 K to 15800 K: all above, both ends at the upper limit.
        {"above the range", {{tMax, 573.15}}, {}, 0.01f, 573.15f, 573.15f},
        // Crossed limits: only the lowest count, 16000 / 40 = 400 K.
        {"crossed count limits",
         {{tMax, 573.15}},
         {{".nuc.nuc1.calib.dwLinearDlMin", 16000}},
         0.4f,
         400.0f,
         400.0f},
        // A range held at 0 K is exactly 0: a result within 0.001 of zero becomes 0.
        {"zero is exact", {{tMin, 0.0}, {tMax, 0.0}}, {}, 1.0f, 0.0f, 0.0f},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        for (const auto& [path, value] : row.doubles)
            SetDouble(path, value);
        for (const auto& [path, value] : row.ints)
            SetInt(path, value);
        ConnectCamera();
        m_controller->SetHyperCalModel(tyx::TSharedPtr<const IHyperCalModel>(new CRecordingLine()));
        float min = -1, max = -1;
        ASSERT_TRUE(m_controller->GetFactoryCalibrationRangeForIntTime(0, row.intTimeMs, min, max));
        EXPECT_NEAR(min, row.min, 2e-3);
        EXPECT_NEAR(max, row.max, 2e-3);
        if (row.min == 0.0f) {
            EXPECT_EQ(min, 0.0f);
        }
        EXPECT_GE(min, row.doubles[0].first == tMin ? 0.0f : 278.15f - 1e-3f);
        EXPECT_LE(max, 573.15f + 1e-3f);
        // The frame records' form takes µs and answers through the main channel (channel 0).
        double dmin = -1, dmax = -1;
        ASSERT_TRUE(m_controller->GetTempRangeForIntTime(row.intTimeMs * 1000.0f, dmin, dmax));
        EXPECT_NEAR(dmin, row.min, 2e-3);
        EXPECT_NEAR(dmax, row.max, 2e-3);
    }
}

TEST_F(OsmiraFactoryCal, IntegrationTimeLookUpsSpeakKelvinAndMilliseconds) {
    SetDouble(".nuc.nuc1.calib.fCalibTempMax", 573.15);
    ConnectCamera();
    m_controller->SetHyperCalModel(tyx::TSharedPtr<const IHyperCalModel>(new CRecordingLine()));
    bool calibrated = false;
    EXPECT_TRUE(m_controller->GetIsFactoryCalibrated(calibrated));
    EXPECT_TRUE(calibrated);
    float calMin = 0, calMax = 0;
    ASSERT_TRUE(m_controller->GetFactoryCalibrationRange(0, calMin, calMax));
    EXPECT_FLOAT_EQ(calMin, 278.15f);
    EXPECT_FLOAT_EQ(calMax, 573.15f);
    // t(ms) = count / (100 · K): the middle count 8200, the lowest 600, the highest 15800.
    using F = bool (COsmiraController::*)(std::uint8_t, float, float&);
    const std::pair<F, double> lookUps[] = {
        {&COsmiraController::GetFactoryCalibrationIntTimeForTemp, 8200.0},
        {&COsmiraController::GetFactoryCalibrationIntTimeForMinTemp, 600.0},
        {&COsmiraController::GetFactoryCalibrationIntTimeForMaxTemp, 15800.0},
    };
    for (const auto& [lookUp, count] : lookUps) {
        for (float kelvin : {280.0f, 300.0f, 500.0f}) {
            float ms = -1;
            ASSERT_TRUE((m_controller.get()->*lookUp)(0, kelvin, ms));
            EXPECT_NEAR(ms, count / (kGain * kelvin), 1e-6) << count << " " << kelvin;
        }
    }
}

TEST_F(OsmiraFactoryCal, TemperatureSearchFindsTheClosestTenth) {
    SetDouble(".nuc.nuc1.calib.fCalibTempMax", 573.15);
    ConnectCamera();
    m_controller->SetHyperCalModel(tyx::TSharedPtr<const IHyperCalModel>(new CRecordingLine()));
    // Targets inside the times of the range, and one longer than any (the coolest tenth wins).
    for (float target : {0.2f, 0.25f, 0.15f, 0.21f, 0.3f}) {
        SCOPED_TRACE(target);
        float min = 0, max = 0;
        ASSERT_TRUE(m_controller->GetFactoryCalibrationRangeForIntTime(0, target, min, max));
        float found = -1;
        ASSERT_TRUE(m_controller->GetFactoryCalibrationTempForIntTime(0, target, found));
        float best = 1e30f;
        for (int tenth = static_cast<int>(min * 10.0f); tenth <= static_cast<int>(max * 10.0f); ++tenth) {
            float ms = 0;
            ASSERT_TRUE(m_controller->GetFactoryCalibrationIntTimeForTemp(0, tenth / 10.0f, ms));
            best = std::min(best, std::fabs(ms - target));
        }
        float foundMs = 0;
        ASSERT_TRUE(m_controller->GetFactoryCalibrationIntTimeForTemp(0, found, foundMs));
        EXPECT_FLOAT_EQ(std::fabs(foundMs - target), best) << "found " << found;
    }
}

TEST_F(OsmiraFactoryCal, NarrowRangeSearchesOneTenth) {
    SetDouble(".nuc.nuc1.calib.fCalibTempMin", 300.0);
    SetDouble(".nuc.nuc1.calib.fCalibTempMax", 300.05);
    ConnectCamera();
    const tyx::TSharedPtr<const IHyperCalModel> line(new CRecordingLine());
    const auto& asked = static_cast<const CRecordingLine&>(*line).asked;
    m_controller->SetHyperCalModel(line);
    float min = 0, max = 0;
    ASSERT_TRUE(m_controller->GetFactoryCalibrationRangeForIntTime(0, 0.2f, min, max));
    EXPECT_NEAR(min, 300.0f, 1e-3);
    EXPECT_NEAR(max, 300.05f, 1e-3);
    float found = -1;
    ASSERT_TRUE(m_controller->GetFactoryCalibrationTempForIntTime(0, 0.2f, found));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], 300.0, 1e-4);
    EXPECT_FLOAT_EQ(found, 300.0f);
}

TEST_F(OsmiraFactoryCal, UnknownNucAnswersFalse) {
    // A read that fails after the connection, or a table that names a NUC the camera lacks.
    struct SRow {
        const char* name;
        const char* failing;
        const char* tableNuc;
    };
    const SRow rows[] = {
        {"channel table", ".irdetector.config.TIOrder.ch1", nullptr},
        {"table NUC", ".irdetector.config.table1.nuc", nullptr},
        {"NUC name", nullptr, "NUC_none"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        if (row.tableNuc) {
            ASSERT_TRUE(tyx::cam::test::SetRawText(m_file, ".irdetector.config.table1.nuc", row.tableNuc));
        }
        ConnectCamera();
        if (row.failing)
            m_recorder.Inject(row.failing, reserrTimeout);
        m_controller->SetHyperCalModel(tyx::TSharedPtr<const IHyperCalModel>(new CRecordingLine()));
        float a = 7, b = 7;
        double c = 7, d = 7;
        EXPECT_FALSE(m_controller->GetFactoryCalibrationRange(0, a, b));
        EXPECT_FALSE(m_controller->GetFactoryCalibrationRangeForIntTime(0, 0.2f, a, b));
        EXPECT_FALSE(m_controller->GetFactoryCalibrationIntTimeForTemp(0, 300.0f, a));
        EXPECT_FALSE(m_controller->GetFactoryCalibrationIntTimeForMinTemp(0, 300.0f, a));
        EXPECT_FALSE(m_controller->GetFactoryCalibrationIntTimeForMaxTemp(0, 300.0f, a));
        EXPECT_FALSE(m_controller->GetFactoryCalibrationTempForIntTime(0, 0.2f, a));
        EXPECT_FALSE(m_controller->GetTempRangeForIntTime(200.0f, c, d));
        EXPECT_EQ(a, 7.0f);
        EXPECT_EQ(b, 7.0f);
        EXPECT_EQ(c, 7.0);
        if (row.failing)
            m_recorder.Inject(row.failing, 0);
    }
}

// ---- Frame records ---------------------------------------------------------------------------

const char* const kFields[][3] = {
    {"IntegrationTime", "us", "float"}, {"FrameRate", "frames/second", "float"},
    {"VideoPreset", "", "int"},         {"NumPresets", "", "int"},
    {"DetectorTemp", "K", "float"},     {"SensorTemp[0]", "K", "float"},
    {"SensorTemp[1]", "K", "float"},    {"MasterClock", "Hz", "float"},
    {"FilterPosition", "", "int"},      {"ExternalTrigger", "", "bool"},
    {"TriggerInput", "", "bool"},       {"DataDisable", "", "bool"},
    {"PageIndex", "", "int"},           {"LensChange", "", "bool"},
    {"LockinPeriod", "", "int"},        {"LockinPhase", "", "int"},
    {"LockinMin", "", "bool"},          {"LockinMax", "", "bool"},
    {"SignalNumber", "", "int"},        {"LockinMeanValue[0]", "", "int"},
    {"LockinMeanValue[1]", "", "int"},  {"LockinMeanValue[2]", "", "int"},
    {"LockinMeanValue[3]", "", "int"},
};

TEST_F(OsmiraFactoryCal, ReduceObjectsDescribeTheCamera) {
    struct SRow {
        int channels;
        // The merge order and its count limits (by position), when any channel is calibrated.
        std::vector<int> order;
        std::vector<int> low, high;
    };
    // Channels 0 and 2 use NUC index 0 (up to 423.15 K, counts 600 to 15800), channel 1 NUC
    // index 2 (up to 573.15 K, counts 800 to 15000); equal ranges keep the lower channel first.
    const SRow rows[] = {
        {0, {}, {}, {}},
        {1, {0}, {600}, {15800}},
        {3, {0, 2, 1}, {600, 800, 600}, {15800, 15000, 15800}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.channels);
        TearDown();
        SetUp();
        SetInt(".irdetector.config.channel_count", row.channels);
        ConnectCamera();
        ASSERT_TRUE(m_controller->SetIRIGEnable(true));
        const int n = row.channels;

        CReduceObjectArray objects;
        // A configuration that must stay as it is when no channel is calibrated.
        objects.GetAbateCfg(true)->order[0] = 7;
        // The live source asks again on every change: a second call adds no second record or field.
        ASSERT_TRUE(m_controller->GetReduceObjects(objects));
        const unsigned records = objects.GetSize();
        ASSERT_TRUE(m_controller->GetReduceObjects(objects));
        EXPECT_EQ(objects.GetSize(), records);

        const auto source = objects.GetSourceInfo(false);
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->valid);
        EXPECT_EQ(source->adBits, 14);
        EXPECT_STREQ(source->camera.c_str(), "OSM-640 SLS");
        EXPECT_EQ(source->presetSequencing, n > 1);
        EXPECT_EQ(source->superframing, n > 1);
        EXPECT_EQ(source->dataType, tyx::UInt16);
        EXPECT_EQ(source->imageWidth, 640);
        EXPECT_EQ(source->imageHeight, 512);
        EXPECT_EQ(source->offset(), tyx::SRect(0, 0, 0, 1));
        EXPECT_EQ(source->pixelType, tyx::cam::guidOsmira);
        EXPECT_EQ(source->frameWidth, 640);
        EXPECT_EQ(source->frameHeight, 513);
        EXPECT_EQ(source->numFramesPerPackedFrame, 1);
        EXPECT_EQ(source->packedWidth, 640);
        EXPECT_EQ(source->packedHeight, 513);
        EXPECT_FALSE(source->timeValid);
        EXPECT_STREQ(source->cameraModel.c_str(), "OSM-640 SLS");
        EXPECT_STREQ(source->cameraSerial.c_str(), "20241107");
        EXPECT_STREQ(source->lens.c_str(), "MW 25mm f/2");
        EXPECT_STREQ(source->filter.c_str(), "Open");
        EXPECT_TRUE(source->lensFilter.IsEmpty());

        for (int p = 0; p < 8; ++p) {
            SCOPED_TRACE(p);
            const auto& info = source->presetInfo[p];
            EXPECT_EQ(info.available, p < n);
            double ms = 0;
            m_controller->GetIntegrationTime(static_cast<std::uint8_t>(p), ms);
            EXPECT_DOUBLE_EQ(info.intTime, ms);
            EXPECT_TRUE(info.intTimeValid);
            EXPECT_FLOAT_EQ(info.frameRate, 100.0f);
            EXPECT_TRUE(info.frameRateValid);

            // The header fields only for enabled presets, in their order, with unit and type.
            const auto frame = objects.GetFrameInfo(static_cast<unsigned char>(p), false);
            if (p >= n) {
                EXPECT_FALSE(frame);
            } else {
                ASSERT_TRUE(frame);
                ASSERT_EQ(frame->NumEntries(), std::size(kFields));
                for (unsigned f = 0; f < std::size(kFields); ++f) {
                    EXPECT_STREQ(frame->GetNameAt(f).c_str(), kFields[f][0]);
                    EXPECT_STREQ(frame->GetUnitAt(f).c_str(), kFields[f][1]);
                    EXPECT_STREQ(frame->GetTypeAt(f).c_str(), kFields[f][2]);
                    EXPECT_TRUE(frame->GetValueAt(f).IsEmpty());
                }
            }

            // Eight factory calibrations; the valid ones give their preset its range.
            const auto cal = objects.GetObjectByType<CWelkorFactoryCalReduceObject>(p, false);
            ASSERT_TRUE(cal);
            const auto& own = m_controller->factoryCal(p);
            EXPECT_EQ(cal->valid, p < n);
            EXPECT_EQ(cal->valid, own.valid);
            EXPECT_EQ(FieldsToText(*cal), FieldsToText(own));
            EXPECT_EQ(info.calibrated, own.valid);
            if (own.valid) {
                double min = 0, max = 0;
                ASSERT_TRUE(m_controller->GetTempRangeForIntTime(static_cast<float>(own.intTime), min, max));
                EXPECT_DOUBLE_EQ(info.minTemp, min);
                EXPECT_DOUBLE_EQ(info.maxTemp, max);
                EXPECT_LT(min, max);
            }
        }

        const auto camera = objects.GetObjectByType<CWelkorCameraInfoReduceObject>(-1, false);
        ASSERT_TRUE(camera);
        EXPECT_TRUE(camera->valid);
        EXPECT_STREQ(camera->cameraName.c_str(), "OSM-640 SLS");
        EXPECT_STREQ(camera->serialNumber.c_str(), "20241107");
        EXPECT_STREQ(camera->lensName.c_str(), "MW 25mm f/2");
        EXPECT_STREQ(camera->filterName.c_str(), "Open");
        EXPECT_EQ(camera->filterIndex, 0);
        EXPECT_FALSE(camera->externalSync);
        EXPECT_TRUE(camera->irig);

        const auto abate = objects.GetAbateCfg(false);
        ASSERT_TRUE(abate);
        if (row.order.empty()) {
            EXPECT_FALSE(abate->valid);
            EXPECT_EQ(abate->order[0], 7);
        } else {
            EXPECT_TRUE(abate->valid);
            EXPECT_TRUE(abate->source);
            for (std::size_t k = 0; k < row.order.size(); ++k) {
                EXPECT_EQ(abate->order[k], row.order[k]) << k;
                EXPECT_EQ(abate->low[k], row.low[k]) << k;
                EXPECT_EQ(abate->high[k], row.high[k]) << k;
            }
        }

        const auto parameters = objects.GetObjectParameters(false);
        ASSERT_TRUE(parameters);
        EXPECT_TRUE(parameters->valid);
        EXPECT_TRUE(parameters->source);
        EXPECT_EQ(parameters->editable, 0x14Du);
        EXPECT_FLOAT_EQ(parameters->atmTrans, 1.0f);
        EXPECT_FLOAT_EQ(parameters->emissivity, 1.0f);
    }
}

} // namespace
