// The controller's reduce objects over the mock camera of support/KdwReduceCamera.h: which presets
// are in the stream for each sequencing mode, the factory-calibration records and count windows,
// abatement and object parameters with and without calibrations, the frame-header declarations of
// both camera kinds, what an existing record keeps, reads that fail, and a Zdq movie of the
// records read back.
#include "KDWController.h"
#include "KDWPixelTypes.h"
#include "KdwReduceCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.h"

#include "tyx/File.h"
#include "tyx/Log.h"
#include "tyx/Pixel.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tyx::cam::CKDWController;
using tyx::cam::test::CKdwReduceCamera;
using tyx::cam::test::SKdwReduceCalibration;
using tyx::reduce::CAbateCfgReduceObject;
using tyx::reduce::CFrameInfoReduceObject;
using tyx::reduce::CObjectParametersReduceObject;
using tyx::reduce::CReduceObjectArray;
using tyx::reduce::CSourceInfoReduceObject;
using tyx::reduce::CTarnbeckFactoryCalReduceObject;
using tyx::reduce::FieldsToText;

// Builds one calibration as the camera would list it. The tag doubles as the name, temperatures
// are Celsius, and counts are the calibrated window. Fields without a parameter here, such as the
// polynomial and the look-up table, keep the struct's initial values; tests that need them set
// them on the returned copy.
SKdwReduceCalibration Calibration(const char* tag, const char* lens, const char* lensFilter,
                                  std::uint8_t filter, double minTemp, double maxTemp,
                                  std::uint16_t minCounts, std::uint16_t maxCounts) {
    SKdwReduceCalibration c;
    // The texts passed in have to fit the description's fields with their terminator, since strcpy
    // takes no length.
    std::strcpy(c.info.tag, tag);
    std::strcpy(c.info.name, tag);
    std::strcpy(c.info.lens, lens);
    std::strcpy(c.info.lensFilter, lensFilter);
    c.info.filterID = filter;
    c.info.minTemp = minTemp;
    c.info.maxTemp = maxTemp;
    c.info.minCounts = minCounts;
    c.info.maxCounts = maxCounts;
    return c;
}

// The camera's calibrations: "cold" and "warm" share a lens, "hot" has another; filter 3 and 5
// have camera-side names.
std::vector<SKdwReduceCalibration> Calibrations() {
    // The upper temperatures 150, 600 and 300 are not ascending in list order, so an order by list
    // position cannot pass for one sorted by temperature. All three count windows also differ from
    // kLo and kHi, which shows whether a window came from a calibration or from the default.
    return {Calibration("cold", "25 mm", "ND1", 3, -20, 150, 1200, 14000),
            Calibration("hot", "50 mm", "ND2", 5, 100, 600, 900, 15500),
            Calibration("warm", "25 mm", "ND1", 3, 50, 300, 800, 15800)};
}

// Ties one controller to one simulated camera. Tests change the camera directly through m_camera,
// then let the controller read it: Load makes it fetch the calibrations again, while a new
// sequencing mode needs no reload because GetReduceObjects asks the camera for it on each call.
class KdwReduceObjects : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps this pointer to alter the camera later but never deletes it; TearDown
        // works through the handle that Add returns.
        m_camera = new CKdwReduceCamera;
        for (int p = 0; p < 4; ++p) {
            m_camera->windowWidth[p] = 64;
            m_camera->windowHeight[p] = 64;
            // Each preset gets its own integration value, 1000, 2000, 3000 and 4000, and its own
            // frame value, 100000 up to 160000, so that a value taken from the wrong preset shows
            // up in a comparison.
            m_camera->integration[p] = 1000 * (p + 1);
            m_camera->frame[p] = 100000 + 20000 * p;
        }
        // Calibrations and filter names are in place before the handle is attached, so the
        // controller's first read already finds them.
        m_camera->calibrations = Calibrations();
        m_camera->filterNames = {{3, "Narrow band"}, {5, "Wide band"}};
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
        m_controller.AttachForTests({}, m_handle);
        // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(m_controller.ReadCameraInformation());
    }
    void TearDown() override {
        // The controller is a member and outlives TearDown, so it is detached first; otherwise it
        // would still hold the handle after kdwDestroy.
        m_controller.AttachForTests({}, nullptr);
        kdwDestroy(m_handle);
    }
    // The tags loaded on presets 0 to 3 ("" for none), read back by the controller.
    void Load(const std::vector<std::string>& tags) {
        // Needs four tags, one per preset, because the index is not checked. A tag names an entry
        // of the camera's calibration list.
        for (int p = 0; p < 4; ++p)
            m_camera->loaded[p] = tags[static_cast<std::size_t>(p)];
        // The controller keeps the active calibrations from its last read, so changing the camera
        // alone would have no effect. A failed ASSERT here returns from Load only; the calling
        // test carries on.
        ASSERT_TRUE(m_controller.ReloadCalibration(true));
    }
    // The sequencing mode with its dwell counts (mode 1) or subframe flags (mode 2).
    void Sequence(unsigned char mode, unsigned char active, const unsigned int (&selection)[4]) {
        // Sets the camera's state and nothing in the controller. In mode 0 the active preset alone
        // decides what is in the stream and the selection is ignored.
        m_camera->mode = mode;
        m_camera->active = active;
        for (int p = 0; p < 4; ++p) {
            // The field belonging to the other mode is reset, so nothing is left over from an
            // earlier case. With {5, 0, 3, 0}, mode 1 gives dwell counts 5, 0, 3, 0 and no
            // subframes, while mode 2 gives dwell counts of 0 and subframes on presets 0 and 2.
            m_camera->dwell[p] = mode == 1 ? selection[p] : 0;
            m_camera->subframe[p] = mode == 2 && selection[p] != 0;
        }
    }
    double IntegrationMs(int p) {
        // Starts at -1, which no preset has, so a read that leaves it untouched cannot match a
        // record. EXPECT is used because GoogleTest's ASSERT macros cannot return from a function
        // that has a value to return.
        double ms = -1;
        EXPECT_TRUE(m_controller.GetIntegrationTime(static_cast<std::uint8_t>(p), ms));
        return ms;
    }
    // Asks the SDK directly by handle, not the controller, so the expected rate does not come from
    // the code under test.
    double RateHz(int p) {
        double hz = -1;
        EXPECT_EQ(0u, kdwGetFrameRate(m_handle, static_cast<unsigned char>(p), &hz));
        return hz;
    }

    // Not to be used once TearDown has destroyed the handle.
    CKdwReduceCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    CKDWController m_controller;
};

// ---- Presets, calibrations, abatement and parameters by configuration ---------------------------

struct SConfigCase {
    // The trace text printed with any failure of the row.
    const char* what;
    unsigned char mode, active;
    // Passed to Sequence: dwell counts in mode 1, on/off flags in mode 2, unused in mode 0.
    unsigned int selection[4];
    // Four calibration tags for Load, "" where a preset has none.
    std::vector<std::string> loaded;
    // When false, the test withdraws the factory-calibrated state after loading but leaves the
    // active calibrations as they are. Windows, calibration records and optics then still follow
    // the calibrations, while abatement and object parameters fall back to their defaults.
    bool factory;
    unsigned char cameraType, headerMode; // header mode 2: no header row, grayscale pixels
    // Expected.
    bool available[4];
    // Sequencing is expected in modes 1 and 2, superframing in mode 2 alone.
    bool sequencing, superframing;
    // Follows the loaded calibration and not the stream: in the row with "hot" on preset 3, that
    // preset is calibrated although its dwell count is 0.
    bool calibrated[4];
    // The abatement count window of each preset: that of its calibration, or kLo and kHi without
    // one.
    unsigned short low[4], high[4];
    // Holds the presets that are both in the stream and calibrated, lowest upper temperature
    // first. With "hot" (600), "warm" (300) and "cold" (150) on presets 0, 1 and 2 the order is
    // {2, 1, 0}.
    std::vector<int> order; // the sorted presets; empty: abatement and parameters at their defaults
    // Taken from the highest-numbered preset that is in the stream and calibrated. "cold" on
    // preset 0 and "hot" on preset 2 give "50 mm"; with "hot" on preset 3 outside the stream,
    // preset 0 decides and the lens is "25 mm".
    const char *lens, *lensFilter, *filter;
    unsigned declarations;
    // Image rows start below the header row, so this is 1 with a header row and 0 in header mode
    // 2.
    int offsetTop;
};

// The count window expected for a preset that has no calibration.
constexpr unsigned short kLo = 1000, kHi = 15000;

// Each row: the configuration, then what the records say (see SConfigCase).
// clang-format off
const SConfigCase kConfigCases[] = {
    {"single preset with preset 2",
     0, 2, {0, 0, 0, 0}, {"", "", "", ""}, true, 3, 0,
     {false, false, true, false}, false, false,
     {false, false, false, false}, {kLo, kLo, kLo, kLo}, {kHi, kHi, kHi, kHi},
     {}, "", "", "", 43, 1},
    {"dwell counts 5 0 3 0",
     1, 0, {5, 0, 3, 0}, {"cold", "", "hot", ""}, true, 3, 0,
     {true, false, true, false}, true, false,
     {true, false, true, false}, {1200, kLo, 900, kLo}, {14000, kHi, 15500, kHi},
     {0, 2}, "50 mm", "ND2", "Wide band", 43, 1},
    {"subframes on on off off, two lenses: the higher preset names the optics",
     2, 0, {1, 1, 0, 0}, {"hot", "cold", "", ""}, true, 3, 0,
     {true, true, false, false}, true, true,
     {true, true, false, false}, {900, 1200, kLo, kLo}, {15500, 14000, kHi, kHi},
     {1, 0}, "25 mm", "ND1", "Narrow band", 43, 1},
    {"no active calibration",
     1, 0, {1, 1, 1, 1}, {"", "", "", ""}, true, 3, 0,
     {true, true, true, true}, true, false,
     {false, false, false, false}, {kLo, kLo, kLo, kLo}, {kHi, kHi, kHi, kHi},
     {}, "", "", "", 43, 1},
    {"not factory calibrated with an active calibration",
     1, 0, {1, 1, 0, 0}, {"cold", "", "", ""}, false, 3, 0,
     {true, true, false, false}, true, false,
     {true, false, false, false}, {1200, kLo, kLo, kLo}, {14000, kHi, kHi, kHi},
     {}, "25 mm", "ND1", "Narrow band", 43, 1},
    {"a calibrated preset outside the stream",
     1, 0, {5, 0, 3, 0}, {"cold", "", "", "hot"}, true, 3, 0,
     {true, false, true, false}, true, false,
     {true, false, false, true}, {1200, kLo, kLo, 900}, {14000, kHi, kHi, 15500},
     {0}, "25 mm", "ND1", "Narrow band", 43, 1},
    {"three calibrated presets sorted by upper temperature",
     2, 0, {1, 1, 1, 0}, {"hot", "warm", "cold", ""}, true, 3, 0,
     {true, true, true, false}, true, true,
     {true, true, true, false}, {900, 800, 1200, kLo}, {15500, 15800, 14000, kHi},
     {2, 1, 0}, "25 mm", "ND1", "Narrow band", 43, 1},
    {"camera type 7 with a header row",
     0, 1, {0, 0, 0, 0}, {"", "", "", ""}, true, 7, 0,
     {false, true, false, false}, false, false,
     {false, false, false, false}, {kLo, kLo, kLo, kLo}, {kHi, kHi, kHi, kHi},
     {}, "", "", "", 40, 1},
    {"grayscale pixels without a header row",
     0, 0, {0, 0, 0, 0}, {"", "", "", ""}, true, 7, 2,
     {true, false, false, false}, false, false,
     {false, false, false, false}, {kLo, kLo, kLo, kLo}, {kHi, kHi, kHi, kHi},
     {}, "", "", "", 40, 0},
    {"active preset above 3 in single-preset mode puts no preset in the stream",
     0, 5, {0, 0, 0, 0}, {"", "", "", ""}, true, 3, 0,
     {false, false, false, false}, false, false,
     {false, false, false, false}, {kLo, kLo, kLo, kLo}, {kHi, kHi, kHi, kHi},
     {}, "", "", "", 43, 1},
};
// clang-format on

TEST_F(KdwReduceObjects, EachConfigurationDescribesItsPresetsCalibrationsAndAbatement) {
    // All rows share one camera and one controller, so each row sets the camera type, header mode,
    // calibrations and sequencing itself and does not rely on the row before.
    for (const SConfigCase& c : kConfigCases) {
        SCOPED_TRACE(c.what);
        m_camera->cameraType = c.cameraType;
        m_camera->headerMode = c.headerMode;
        // The camera type and header mode have just changed, so the controller reads the camera
        // anew before the calibrations are loaded.
        ASSERT_TRUE(m_controller.ReadCameraInformation());
        Load(c.loaded);
        if (!c.factory) {
            // SetCalibrationStateForTests takes the flag and the four active calibrations
            // together. Reading the current ones and passing them back changes nothing but the
            // flag. It has to follow Load, which reads the calibration state again.
            std::int32_t active[4];
            for (int p = 0; p < 4; ++p)
                active[p] = m_controller.GetActiveCalibration(static_cast<std::uint8_t>(p));
            m_controller.SetCalibrationStateForTests(false, active);
        }
        Sequence(c.mode, c.active, c.selection);

        CReduceObjectArray objects;
        ASSERT_TRUE(m_controller.GetReduceObjects(objects));
        // With false the getter looks a record up without adding one, so a record the controller
        // did not make fails the next line. Passing true, as later tests do, creates it.
        auto source = objects.GetSourceInfo(false);
        ASSERT_TRUE(source);
        EXPECT_EQ(c.sequencing, source->presetSequencing);
        EXPECT_EQ(c.superframing, source->superframing);
        EXPECT_EQ(14, source->adBits);
        EXPECT_STREQ("Model 3-000-0", source->camera.c_str());
        EXPECT_STREQ("Model 3-000-0", source->cameraModel.c_str());
        EXPECT_STREQ("SN-0042", source->cameraSerial.c_str());
        EXPECT_FALSE(source->timeValid);
        EXPECT_FALSE(source->interlaced);
        EXPECT_EQ(tyx::unitCounts, source->unit);
        // The record must carry the pixel type that the controller itself reports, and that is
        // grayscale exactly when there is no header row.
        tyx::SGuid pixel;
        ASSERT_TRUE(m_controller.GetPixelType(pixel));
        EXPECT_TRUE(pixel == source->pixelType);
        EXPECT_EQ(c.headerMode == 2, pixel == tyx::pixelGrayscale);
        EXPECT_EQ((std::vector<int>{0, c.offsetTop, 0, 0}),
                  (std::vector<int>{source->offsetLeft, source->offsetTop, source->offsetRight,
                                    source->offsetBottom}));
        // The image is 64 by 64 in both cases. The header row counts in the frame and packed
        // heights, giving 64 + 1 = 65, and is absent in header mode 2, where they stay 64.
        EXPECT_EQ((std::vector<int>{64, c.headerMode == 2 ? 64 : 64, 64, c.headerMode == 2 ? 64 : 65, 64,
                                    c.headerMode == 2 ? 64 : 65, 1}),
                  (std::vector<int>{source->imageWidth, source->imageHeight, source->frameWidth,
                                    source->frameHeight, source->packedWidth, source->packedHeight,
                                    source->numFramesPerPackedFrame}));

        // A Kdw camera has presets 0 to 3: the entries past them stay as a new record has them.
        for (int p = 4; p < CSourceInfoReduceObject::kPresetCount; ++p)
            EXPECT_TRUE(source->presetInfo[p] == CSourceInfoReduceObject::SPresetInfo()) << "preset " << p;
        auto abate = objects.GetAbateCfg(false);
        auto parameters = objects.GetObjectParameters(false);
        ASSERT_TRUE(abate);
        ASSERT_TRUE(parameters);
        // Three things vary independently here: frame information follows the stream, calibration
        // records follow the loaded calibrations, and the count window is present for all four
        // presets.
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE("preset " + std::to_string(p));
            const CSourceInfoReduceObject::SPresetInfo& info = source->presetInfo[p];
            EXPECT_EQ(c.available[p], info.available);
            if (c.available[p]) {
                EXPECT_TRUE(info.intTimeValid);
                EXPECT_TRUE(info.frameRateValid);
                // An exact comparison is possible because both sides are the controller's own
                // milliseconds, with no conversion in between.
                EXPECT_EQ(IntegrationMs(p), info.intTime);
                // The record stores the rate in single precision, so the SDK's double is narrowed
                // the same way before comparing.
                EXPECT_EQ(static_cast<float>(RateHz(p)), info.frameRate);
                // Stays 0 even where the camera has a dwell count, such as 5 on preset 0 in the
                // second row.
                EXPECT_EQ(0u, info.numFrames);
            }
            EXPECT_EQ(c.calibrated[p], info.calibrated);
            // A factory-calibration record must exist for the calibrated presets and be absent for
            // the others, whether or not the preset is in the stream.
            EXPECT_EQ(c.calibrated[p], bool(objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(p)));
            EXPECT_EQ(c.low[p], abate->low[p]);
            EXPECT_EQ(c.high[p], abate->high[p]);
            auto frameInfo = objects.GetFrameInfo(static_cast<unsigned char>(p), false);
            EXPECT_EQ(c.available[p], bool(frameInfo));
            if (frameInfo) {
                EXPECT_EQ(c.declarations, frameInfo->NumEntries());
            }
        }

        if (c.order.empty()) {
            // The count windows are written even when nothing is sorted, and the loop above has
            // already checked them. Copying them into the expected record leaves the other fields
            // to be compared with the defaults.
            CAbateCfgReduceObject expected = CAbateCfgReduceObject::Default();
            std::memcpy(expected.low, abate->low, sizeof expected.low);
            std::memcpy(expected.high, abate->high, sizeof expected.high);
            EXPECT_EQ(FieldsToText(expected), FieldsToText(*abate));
            CObjectParametersReduceObject defaults;
            // The parameters differ from a newly made record in this one field: 0 without sorted
            // presets, 0xff with them.
            defaults.editable = 0;
            EXPECT_EQ(FieldsToText(defaults), FieldsToText(*parameters));
        } else {
            EXPECT_TRUE(abate->valid);
            EXPECT_TRUE(abate->source);
            EXPECT_EQ(tyx::reduce::AbateAscending, abate->mode);
            // Compares the sorted presets and nothing behind them, since the controller leaves the
            // remaining slots as they were.
            for (std::size_t n = 0; n < c.order.size(); ++n)
                EXPECT_EQ(c.order[n], abate->order[n]) << "slot " << n;
            EXPECT_TRUE(parameters->valid);
            EXPECT_TRUE(parameters->source);
            EXPECT_EQ(0.92f, parameters->emissivity);
            EXPECT_EQ(1.0f, parameters->distance);
            EXPECT_EQ(0.0f, parameters->estAtmTrans);
            EXPECT_EQ(0xffu, parameters->editable);
        }
        // Checked for both branches above, because the optics can be named while the abatement is
        // at its defaults, as in the row that is not factory calibrated.
        EXPECT_STREQ(c.lens, source->lens.c_str());
        EXPECT_STREQ(c.lensFilter, source->lensFilter.c_str());
        EXPECT_STREQ(c.filter, source->filter.c_str());
        // These texts stay empty in every configuration, with or without a calibration.
        for (const tyx::CString* empty :
             {&source->cameraPartNumber, &source->lensPartNumber, &source->lensSerial,
              &source->filterPartNumber, &source->filterSerial, &source->lensFilterPartNumber,
              &source->lensFilterSerial})
            EXPECT_STREQ("", empty->c_str());
    }
}

// Equal upper temperatures: the longer integration time first, then the lower preset.
TEST_F(KdwReduceObjects, EqualUpperTemperaturesSortByIntegrationThenPreset) {
    // Both calibrations end at 200, so the upper temperature decides nothing. Presets 1 and 2
    // integrate for 3000 and go ahead of preset 0 with 1000. Between those two the preset number
    // decides, giving {1, 2, 0}; preset 2 uses "a", the earlier list entry, so going by list
    // position would give {2, 1, 0}.
    m_camera->calibrations = {Calibration("a", "", "", 0, 0, 200, 1000, 15000),
                              Calibration("b", "", "", 0, 0, 200, 1000, 15000)};
    m_camera->integration[0] = 1000;
    m_camera->integration[1] = 3000;
    m_camera->integration[2] = 3000;
    Load({"a", "b", "a", ""});
    Sequence(2, 0, {1, 1, 1, 0});
    CReduceObjectArray objects;
    ASSERT_TRUE(m_controller.GetReduceObjects(objects));
    auto abate = objects.GetAbateCfg(false);
    EXPECT_EQ((std::vector<int>{1, 2, 0}),
              (std::vector<int>{abate->order[0], abate->order[1], abate->order[2]}));
}

// ---- The calibration record ---------------------------------------------------------------------

TEST_F(KdwReduceObjects, TheCalibrationRecordTakesEveryFieldOfTheDescription) {
    // Neighbouring fields get different values throughout, so that two fields swapped while
    // copying cannot go unnoticed.
    SKdwReduceCalibration full = Calibration("full", "25 mm", "ND1", 3, -12.5, 412.25, 321, 15432);
    kdwSCalInfo& i = full.info;
    i.order = 4;
    i.C0 = 0.5, i.C1 = 1.5, i.C2 = 2.5, i.C3 = 3.5, i.C4 = 4.5, i.C5 = 5.5, i.C6 = 6.5;
    i.bgValue = 7.25;
    i.r = 14000.5, i.b = 1428.25, i.f = 1.125;
    i.tempOrder = 3;
    i.tempC0 = -0.5, i.tempC1 = -1.5, i.tempC2 = -2.5, i.tempC3 = -3.5, i.tempC4 = -4.5, i.tempC5 = -5.5,
    i.tempC6 = -6.5;
    i.bandpassLow = 3.0, i.bandpassHigh = 5.0;
    // Neither value has an exact single-precision form, which is why the checks below narrow them
    // to float before comparing.
    i.minRad = 1.25e-4, i.maxRad = 2.5e-2;
    i.atmX = 0.75, i.atmAlpha1 = 0.0066, i.atmAlpha2 = 0.0126, i.atmBeta1 = -0.0023, i.atmBeta2 = -0.0067;
    // Has to agree with the three entries in each of the tables that follow.
    i.lutSize = 3;
    full.table1 = {10.5, 20.5, 30.5};
    full.table2 = {-1.0, -2.0, -3.0};
    m_camera->calibrations = {full};
    Load({"full", "", "", ""});
    Sequence(0, 0, {0, 0, 0, 0});

    CReduceObjectArray objects;
    ASSERT_TRUE(m_controller.GetReduceObjects(objects));
    auto cal = objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(0);
    ASSERT_TRUE(cal);
    EXPECT_TRUE(cal->valid);
    EXPECT_EQ(4, cal->polyOrder);
    EXPECT_EQ((std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5}),
              std::vector<double>(cal->coeffs, cal->coeffs + 7));
    EXPECT_EQ(7.25, cal->bgValue);
    EXPECT_EQ((std::vector<double>{14000.5, 1428.25, 1.125}), (std::vector<double>{cal->r, cal->b, cal->f}));
    ASSERT_EQ(3u, cal->lutLength);
    EXPECT_EQ((std::vector<double>{10.5, 20.5, 30.5}),
              std::vector<double>(cal->lut1.begin(), cal->lut1.end()));
    EXPECT_EQ((std::vector<double>{-1.0, -2.0, -3.0}),
              std::vector<double>(cal->lut2.begin(), cal->lut2.end()));
    EXPECT_EQ(3, cal->tempPolyOrder);
    EXPECT_EQ((std::vector<double>{-0.5, -1.5, -2.5, -3.5, -4.5, -5.5, -6.5}),
              std::vector<double>(cal->tempCoeffs, cal->tempCoeffs + 7));
    // The band high before low.
    EXPECT_EQ(5.0, cal->band[0]);
    EXPECT_EQ(3.0, cal->band[1]);
    EXPECT_EQ((std::vector<double>{0.75, 0.0066, 0.0126, -0.0023, -0.0067}),
              (std::vector<double>{cal->x, cal->a1, cal->a2, cal->b1, cal->b2}));
    // Celsius floats in the record, kelvin in the source information.
    EXPECT_EQ(-12.5f, cal->tmin);
    EXPECT_EQ(412.25f, cal->tmax);
    auto source = objects.GetSourceInfo(false);
    // The sum is rounded, so the comparison allows a few units in the last place: -12.5 becomes
    // 260.65 K, and 412.25 becomes 685.4 K.
    EXPECT_DOUBLE_EQ(-12.5 + 273.15, source->presetInfo[0].minTemp);
    EXPECT_DOUBLE_EQ(412.25 + 273.15, source->presetInfo[0].maxTemp);
    // The calibrated radiance (single precision, as the description is narrowed) and counts.
    EXPECT_EQ(static_cast<double>(1.25e-4f), cal->rmin);
    EXPECT_EQ(static_cast<double>(2.5e-2f), cal->rmax);
    EXPECT_EQ(321, cal->cmin);
    EXPECT_EQ(15432, cal->cmax);
    EXPECT_TRUE(cal->Validate());
}

// A table is copied only when there is both a length and data. Each case takes one of the two away
// and expects length 0 and two empty vectors.
TEST_F(KdwReduceObjects, TheLookUpTableIsEmptyWithoutLengthOrTables) {
    const struct {
        const char* what;
        std::uint32_t length;
        bool tables;
    } cases[] = {
        {"length 0 with tables", 0, true},
        {"length 3 without tables", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SKdwReduceCalibration cal = Calibration("t", "", "", 0, 0, 100, 1000, 15000);
        cal.info.lutSize = c.length;
        if (c.tables)
            cal.table1 = cal.table2 = {1.0, 2.0, 3.0};
        m_camera->calibrations = {cal};
        Load({"t", "", "", ""});
        CReduceObjectArray objects;
        // A table from an earlier call does not survive.
        auto earlier = objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(0, true);
        // Gives the existing record a table of five entries, which the controller must clear,
        // since it updates the record it finds.
        earlier->CreateLUT(5);
        ASSERT_TRUE(m_controller.GetReduceObjects(objects));
        auto record = objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(0);
        ASSERT_TRUE(record);
        EXPECT_EQ(0u, record->lutLength);
        EXPECT_TRUE(record->lut1.empty());
        EXPECT_TRUE(record->lut2.empty());
    }
}

// ---- Records updated in place -------------------------------------------------------------------

TEST_F(KdwReduceObjects, ExistingRecordsKeepWhatThisOperationDoesNotWrite) {
    // "cold" (150) on preset 0 and "warm" (300) on preset 2 are both in the stream, so two presets
    // are sorted while preset 1 has neither a calibration nor a place in the stream.
    Load({"cold", "", "warm", ""});
    Sequence(1, 0, {1, 0, 1, 0});
    CReduceObjectArray objects;
    // The records are created beforehand and given values the controller does not write. The
    // pointers are kept, so the checks afterwards look at these same objects.
    auto source = objects.GetSourceInfo(true);
    source->classification = "kept";
    source->bandpassStart = 3.5;
    source->abated = true;
    source->temperatureType = tyx::eTempCelsius;
    source->adBitShift = 2;
    source->presetInfo[1].minTemp = 11.0; // of a calibration removed since
    // Past preset 3, which is as far as the controller writes.
    source->presetInfo[5].available = true;
    auto abate = objects.GetAbateCfg(true);
    // 9 is not a preset number, so a slot that still holds it was not written.
    for (std::uint8_t& slot : abate->order)
        slot = 9;
    abate->hold = true;
    auto parameters = objects.GetObjectParameters(true);
    parameters->reflectedTemp = 300.0f;
    parameters->relativeHumidity = 0.25f;
    auto frameInfo = objects.GetFrameInfo(0, true);
    frameInfo->frameNumber = 77;
    frameInfo->extra.AddPlaceholder("Custom", "x", "string");
    // A declaration the controller also makes, entered here without unit or type. Its class name
    // must survive while the unit and type are filled in, which shows that an entry of the same
    // name is completed and not replaced.
    tyx::reduce::CFrameInfoExtra::SEntry fpa;
    fpa.name = "FPATemp";
    fpa.value = "81.5";
    fpa.className = "sensor";
    frameInfo->extra.Set(fpa);
    objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(1, true); // preset 1 has none now
    // Five records so far: source, abatement, parameters, frame information 0 and calibration 1.
    const unsigned before = objects.GetSize();

    ASSERT_TRUE(m_controller.GetReduceObjects(objects));
    // Compares the pointers, not the contents: the array must still hold the same record object.
    EXPECT_TRUE(source == objects.GetSourceInfo(false));
    EXPECT_STREQ("kept", source->classification.c_str());
    EXPECT_EQ(3.5, source->bandpassStart);
    EXPECT_TRUE(source->abated);
    EXPECT_EQ(tyx::eTempCelsius, source->temperatureType);
    EXPECT_EQ(2, source->adBitShift);
    EXPECT_EQ(11.0, source->presetInfo[1].minTemp);
    EXPECT_TRUE(source->presetInfo[5].available);
    // Two sorted presets; the slots behind them keep their values. The hold flag is not written.
    EXPECT_EQ((std::vector<int>{0, 2, 9, 9, 9, 9, 9, 9}), std::vector<int>(abate->order, abate->order + 8));
    EXPECT_TRUE(abate->hold);
    EXPECT_EQ(300.0f, parameters->reflectedTemp);
    EXPECT_EQ(0.25f, parameters->relativeHumidity);
    // Written by the controller into the same record whose reflected temperature and humidity were
    // left alone.
    EXPECT_EQ(0.92f, parameters->emissivity);
    EXPECT_EQ(77u, frameInfo->frameNumber);
    ASSERT_NE(nullptr, frameInfo->extra.find("Custom"));
    const auto* declared = frameInfo->extra.find("FPATemp");
    ASSERT_NE(nullptr, declared);
    EXPECT_STREQ("K", declared->unit.c_str());
    EXPECT_STREQ("float", declared->type.c_str());
    EXPECT_STREQ("sensor", declared->className.c_str());
    EXPECT_EQ(44u, frameInfo->NumEntries()); // 43 declarations and "Custom"
    // Preset 1's calibration went; preset 2 gained a record and a frame information.
    EXPECT_FALSE(objects.GetObjectByType<CTarnbeckFactoryCalReduceObject>(1));
    // Calibration 1 is removed, and calibrations 0 and 2 and frame information 2 are added: 5 - 1
    // + 3 = 7. Frame information 0 existed already.
    EXPECT_EQ(before + 2, objects.GetSize());
}

// ---- Frame-header declarations ------------------------------------------------------------------

// name, unit and type of every declaration, in order; A: camera type 7 only, B: other types only.
struct SDeclaration {
    const char *name, *unit, *type;
    // A space marks a declaration made for all camera types.
    char list;
};
// The table has 45 rows, two marked A and five marked B. Camera type 7 leaves out B and has 40,
// the other types leave out A and have 43. The order matters, as the test walks the table and the
// record side by side.
const SDeclaration kDeclarations[] = {
    {"ActivePreset", "", "int", ' '},
    {"FrameCounter", "", "int", ' '},
    {"HeaderID", "", "int", ' '},
    {"IRIGLocked", "", "bool", ' '},
    {"Trigger", "", "bool", ' '},
    {"RecordStart", "", "bool", 'B'},
    {"VideoNUCOn", "", "bool", ' '},
    {"GigENucOn", "", "bool", ' '},
    {"CameraLinkNUCOn", "", "bool", ' '},
    {"FlagInFOV", "", "bool", ' '},
    {"ChassisTemp", "deg C", "float", 'A'},
    {"FrontPanelTemp", "deg C", "float", 'B'},
    {"AirGapTemp", "deg C", "float", 'B'},
    {"InternalTemp", "deg C", "float", 'B'},
    {"FPATemp", "K", "float", ' '},
    {"IntegrationTime", "ms", "float", ' '},
    {"FilterID", "", "int", ' '},
    {"FPAControlWord", "", "ascii", ' '},
    {"SaturationThreshold", "cnt", "int", ' '},
    {"SaturatedPixels", "pixels", "int", ' '},
    {"SaturationFlag", "", "bool", ' '},
    {"FrameRate", "frames/second", "float", ' '},
    {"DigitalGain", "", "float", ' '},
    {"DigitalOffset", "", "float", ' '},
    {"DetectorType", "", "int", ' '},
    {"AnalogOffset", "V", "float", ' '},
    {"MainBoardTemp", "deg C", "float", ' '},
    {"PowerBoardTemp", "deg C", "float", ' '},
    {"DigitizerBoardTemp", "deg C", "float", ' '},
    {"LensTemp", "deg C", "float", 'A'},
    {"NUCFlagTemp", "deg C", "float", 'B'},
    {"AnalogIn_1", "V", "float", ' '},
    {"AnalogIn_2", "V", "float", ' '},
    {"AnalogIn_3", "V", "float", ' '},
    {"LockinPhase", "", "int", ' '},
    {"LockinPeriod", "", "int", ' '},
    {"LockinValue", "", "int", ' '},
    {"DigitalIn", "", "int", ' '},
    {"DigitalOut", "", "int", ' '},
    {"ADResolution", "bits", "int", ' '},
    {"ROICType", "", "int", ' '},
    {"CameraType", "", "int", ' '},
    {"CameraSubType", "", "int", ' '},
    {"CameraSN", "", "int", ' '},
    {"LensID", "", "int", ' '},
};

TEST_F(KdwReduceObjects, DeclarationsFollowTheCameraTypeAndStayOnePerName) {
    const struct {
        unsigned char cameraType;
        char skipped;
        // Type 0 stands beside type 3 to show that the longer list is used for a type other than 7
        // and not for type 3 alone.
        unsigned count;
    } cases[] = {{7, 'B', 40}, {3, 'A', 43}, {0, 'A', 43}};
    for (const auto& c : cases) {
        SCOPED_TRACE("camera type " + std::to_string(c.cameraType));
        m_camera->cameraType = c.cameraType;
        ASSERT_TRUE(m_controller.ReadCameraInformation());
        Sequence(2, 0, {1, 0, 0, 1});
        CReduceObjectArray objects;
        ASSERT_TRUE(m_controller.GetReduceObjects(objects));
        // The second call works on an array that already holds the declarations; one that appended
        // would double the count.
        ASSERT_TRUE(m_controller.GetReduceObjects(objects));
        // The two presets flagged as subframes, the first and the last, must carry the same list.
        for (int p : {0, 3}) {
            auto info = objects.GetFrameInfo(static_cast<unsigned char>(p), false);
            ASSERT_TRUE(info);
            ASSERT_EQ(c.count, info->NumEntries());
            unsigned index = 0;
            for (const SDeclaration& d : kDeclarations) {
                if (d.list == c.skipped)
                    continue;
                // The index moves on only for rows that are not skipped, so it stays in step with
                // the record.
                const auto* entry = info->extra.at(index++);
                ASSERT_NE(nullptr, entry);
                EXPECT_STREQ(d.name, entry->name.c_str());
                EXPECT_STREQ(d.unit, entry->unit.c_str()) << d.name;
                EXPECT_STREQ(d.type, entry->type.c_str()) << d.name;
                // Declarations carry name, unit and type; the value stays empty until a frame
                // supplies one.
                EXPECT_STREQ("", entry->value.c_str()) << d.name;
            }
        }
    }
}

// ---- Reads that fail ----------------------------------------------------------------------------

TEST_F(KdwReduceObjects, AValueThatCannotBeReadIsZeroAndNotValid) {
    const struct {
        // The SDK call and the preset it fails for. Preset 1 lies between two working ones, so a
        // failure that spread to its neighbours would show.
        const char* failing;
        bool rateValid, timeValid;
    } cases[] = {
        {"GetFrameRate 1", false, true},
        {"GetIntegrationWidth 1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        Sequence(1, 0, {1, 1, 1, 0});
        m_camera->failures = {{c.failing, 165}};
        CReduceObjectArray objects;
        ASSERT_TRUE(m_controller.GetReduceObjects(objects));
        // The failure is in force for a single GetReduceObjects call and is lifted before the next
        // case.
        m_camera->failures.clear();
        auto source = objects.GetSourceInfo(false);
        const CSourceInfoReduceObject::SPresetInfo& failed = source->presetInfo[1];
        // A failed read does not take the preset out of the stream, nor does it make
        // GetReduceObjects answer false.
        EXPECT_TRUE(failed.available);
        EXPECT_EQ(c.rateValid, failed.frameRateValid);
        EXPECT_EQ(c.timeValid, failed.intTimeValid);
        if (!c.rateValid) {
            EXPECT_EQ(0.0f, failed.frameRate);
        }
        if (!c.timeValid) {
            EXPECT_EQ(0.0, failed.intTime);
        }
        // The presets on either side are read as usual.
        for (int p : {0, 2}) {
            EXPECT_TRUE(source->presetInfo[p].frameRateValid) << p;
            EXPECT_TRUE(source->presetInfo[p].intTimeValid) << p;
        }
    }
}

TEST_F(KdwReduceObjects, AFailedModeReadGivesSinglePresetZero) {
    // The camera is really sequencing all four presets with 2 as the active one. Neither shows up
    // in the result, so both the single-preset mode and preset 0 come from the failed reads.
    Sequence(1, 2, {1, 1, 1, 1});
    m_camera->failures = {{"GetPresetSequencingMode", 165}, {"GetActivePreset", 165}};
    CReduceObjectArray objects;
    ASSERT_TRUE(m_controller.GetReduceObjects(objects));
    auto source = objects.GetSourceInfo(false);
    EXPECT_FALSE(source->presetSequencing);
    EXPECT_EQ((std::vector<bool>{true, false, false, false}),
              (std::vector<bool>{source->presetInfo[0].available, source->presetInfo[1].available,
                                 source->presetInfo[2].available, source->presetInfo[3].available}));
}

TEST_F(KdwReduceObjects, AFilterNameThatDoesNotFitFallsBackToTheFixedName) {
    // "cold" uses filter 3, whose camera-side name is now 300 characters long. The call still
    // succeeds, and the source information takes the SDK's fixed name instead.
    m_camera->filterNames = {{3, std::string(300, 'x')}};
    Load({"cold", "", "", ""});
    Sequence(0, 0, {0, 0, 0, 0});
    CReduceObjectArray objects;
    ASSERT_TRUE(m_controller.GetReduceObjects(objects));
    EXPECT_STREQ(kdwGetFilterName(3), objects.GetSourceInfo(false)->filter.c_str());
}

TEST_F(KdwReduceObjects, AnActiveCalibrationOutsideTheListAnswersFalseAndLeavesTheArray) {
    Load({"cold", "", "", ""});
    Sequence(1, 0, {1, 1, 1, 1});
    std::vector<std::string> lines;
    // The listener writes to a local vector by reference, so it must be removed before the test
    // ends. The loop uses EXPECT throughout, so a failed check does not skip the removal.
    const int listener =
        tyx::logger().AddListener([&lines](const tyx::CString& line) { lines.push_back(line.c_str()); });
    // The list has entries 0 to 2, so 3 is the first index past it. -2 lies below -1, which
    // presets 2 and 3 carry here without complaint as the mark for no calibration.
    for (std::int32_t index : {3, -2}) {
        SCOPED_TRACE(index);
        lines.clear();
        // Set directly, after Load, because the camera offers no tag for a calibration outside its
        // own list.
        m_controller.SetCalibrationStateForTests(true, {0, index, -1, -1});
        CReduceObjectArray objects;
        // Creates one marked record. The controller must find the bad index before it touches the
        // array, so the size stays 1 and the text stays "earlier".
        objects.GetSourceInfo(true)->camera = "earlier";
        EXPECT_FALSE(m_controller.GetReduceObjects(objects));
        EXPECT_EQ(1u, objects.GetSize());
        EXPECT_STREQ("earlier", objects.GetSourceInfo(false)->camera.c_str());
        // The whole list of log lines is compared, so the message must appear once and with
        // nothing beside it.
        EXPECT_EQ((std::vector<std::string>{"CKDWController::GetReduceObjects(): Active calibration " +
                                            std::to_string(index) + " of preset 1 is not in the list of 3."}),
                  lines);
    }
    tyx::logger().RemoveListener(listener);
}

// ---- A movie of the records ---------------------------------------------------------------------

TEST_F(KdwReduceObjects, AZdqMovieOfTheRecordsReadsBackFieldByField) {
    // Alters the camera's own list through the reference. This has to come before Load, which is
    // when the controller fetches the calibrations.
    for (SKdwReduceCalibration& c : m_camera->calibrations) {
        c.info.lutSize = 2;
        c.table1 = {1.5, 2.5};
        c.table2 = {3.5, 4.5};
        c.info.minRad = 1e-4;
        c.info.maxRad = 3e-2;
        c.info.r = 15000.0;
    }
    // Frames with a header row, of the pixel type the plug-in's entry registers.
    tyx::RegisterPixelType(tyx::cam::guidKDWSC, "KDW-SC", 2, tyx::UInt16, tyx::pixelGrayscale);
    // "hot" serves presets 1 and 3, so two records hold the same calibration and are told apart by
    // their preset alone.
    Load({"cold", "hot", "warm", "hot"});
    Sequence(2, 0, {1, 1, 1, 1});
    CReduceObjectArray objects;
    ASSERT_TRUE(m_controller.GetReduceObjects(objects));

    auto memory = tyx::CMemFile::Create();
    tyx::file::CZDQImagerFile writer;
    // The movie takes the camera's whole frames, their header row included, so that its records
    // are the camera's as they stand.
    ASSERT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), objects, tyx::file::kFlagRawFrames));
    auto source = objects.GetSourceInfo(false);
    // With the header row counted in frameHeight, 64 by 65 makes 4160 samples. The same buffer
    // receives the frames when they are read back.
    std::vector<std::uint16_t> samples(std::size_t(source->frameWidth) * source->frameHeight, 4321);
    // One frame per preset, so the movie has four frames and brings back the declarations of all
    // four presets.
    for (unsigned char p = 0; p < 4; ++p)
        ASSERT_TRUE(writer.PutFrame(samples.data(), p, objects));
    // The writer must be closed before its bytes are copied, so that the copy is a finished movie.
    ASSERT_TRUE(writer.Close());

    // Reading from a separate memory file shows that the bytes are sufficient, with nothing shared
    // with the writer.
    auto copy = tyx::CMemFile::Create();
    copy->WriteBytes(memory->data(), memory->size());
    // Writing leaves the position at the end, while the reader has to begin at the start.
    copy->SeekToBegin();
    auto reader = tyx::file::imagerFileFactory().Open(tyx::TSharedPtr<tyx::IFile>(copy), 2);
    ASSERT_TRUE(reader);
    EXPECT_EQ(4u, reader->nFrames());
    for (const auto& object : objects) {
        const std::string type = tyx::CGUID::ToString(object->typeID()).c_str();
        SCOPED_TRACE(type + " preset " + std::to_string(object->preset()));
        if (object->typeID() == CFrameInfoReduceObject::classTypeID())
            continue; // per frame, compared below
        // Looked up by type and preset together, since the four calibration records are of one
        // type.
        auto stored = reader->reduceObjects().GetObjectOfType(object->typeID(), object->preset());
        ASSERT_TRUE(stored);
        // Comparing the records as text covers their fields at once and shows in the failure
        // message which one differs.
        EXPECT_EQ(FieldsToText(*object), FieldsToText(*stored));
    }
    for (unsigned f = 0; f < 4; ++f) {
        // 9 is no camera preset, so if GetFrame did not set it, the frame information lookup below
        // would find nothing.
        unsigned char preset = 9;
        CReduceObjectArray frameObjects;
        ASSERT_TRUE(reader->GetFrame(samples.data(), f, preset, frameObjects));
        auto stored = frameObjects.GetFrameInfo(preset, false);
        ASSERT_TRUE(stored) << f;
        // The reader fills the frame's own values (its preset, the valid flags); the declarations
        // come back as written.
        const auto& written = objects.GetFrameInfo(preset, false)->extra;
        // The counts must agree before the loop, which takes the entries of both lists by the same
        // index.
        ASSERT_EQ(written.nValues(), stored->extra.nValues()) << f;
        for (unsigned n = 0; n < written.nValues(); ++n) {
            const auto *a = written.at(n), *b = stored->extra.at(n);
            EXPECT_EQ((std::vector<std::string>{a->name.c_str(), a->unit.c_str(), a->type.c_str(),
                                                a->value.c_str()}),
                      (std::vector<std::string>{b->name.c_str(), b->unit.c_str(), b->type.c_str(),
                                                b->value.c_str()}))
                << f;
        }
    }
    reader->Close();
}

} // namespace
