// The controller's integration times, noise reduction, correction update, saved state and the
// loads of defaults and states, over the timing mock camera (and, for the loads, a camera with
// factory calibrations): the widths written, the periods raised to keep them possible, the names
// raised, and the acquisition paused and resumed around the loads.
#include "KDWController.h"
#include "KdwControllerCamera.h"
#include "KdwWindowCamera.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwSDK.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using tyx::TSharedPtr;
using tyx::cam::CKDWController;
using tyx::cam::IDevice;
using tyx::cam::test::CKdwControllerCamera;
using tyx::cam::test::CKdwPausingDevice;
using tyx::cam::test::CKdwWindowCamera;
using Lines = std::vector<std::string>;

using tyx::cam::test::kKdwLongFrame;
using tyx::cam::test::RecordEvents;

// Drives a controller against a mock camera behind a real SDK handle. Tests set the camera's
// fields directly, call the controller, then compare the fields, the recorded SDK calls and the
// names raised.
class KdwControllerIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        m_camera = new CKdwWindowCamera;
        // All four presets get the 64 x 64 window that MinimumFrame asks about; with another size
        // the expected widths would not match those the controller works out.
        for (int p = 0; p < 4; ++p) {
            m_camera->windowWidth[p] = 64;
            m_camera->windowHeight[p] = 64;
        }
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
        m_controller.AttachForTests({}, m_handle);
        // Recording starts after the attachment, so names raised by attaching do not reach the
        // log.
        RecordEvents(m_controller, m_log);
    }
    // The controller outlives this method as a member, so it has to let go of the handle before
    // the handle is destroyed.
    void TearDown() override {
        m_controller.AttachForTests({}, nullptr);
        kdwDestroy(m_handle);
    }
    // Clears only what was recorded. Planned failures and camera values remain, and the tests rely
    // on that by setting both before they call this.
    void Forget() {
        m_camera->Clear();
        m_log.clear();
    }
    // Asks the SDK itself for the expected width, so no timing formula is repeated here. The
    // question is recorded as a CalcMinFrameWidthEx call like any other, which matters to tests
    // that count those calls.
    unsigned int MinimumFrame(unsigned int integration, bool itr) {
        unsigned int width = 0;
        EXPECT_EQ(0u, kdwCalcMinFrameWidthEx(m_handle, &width, 64, 64, integration, itr));
        return width;
    }
    // At the camera's 10 MHz a millisecond is 10000 clocks, so 12 ms gives 120000.
    unsigned int ClocksOf(double ms) {
        unsigned int clocks = 0;
        EXPECT_EQ(0u, kdwMillisecondsToClocks(m_handle, ms, &clocks));
        return clocks;
    }

    CKdwWindowCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    CKDWController m_controller;
    Lines m_log;
};

// A new integration time moves the limits of the rates, so their names are expected every time;
// FrameRate and SuperframeRate themselves appear only when that period was raised. The order is
// part of the check, and the superframe names carry no preset prefix.
Lines IntegrationNames(int preset, bool frameRaised, bool superframeRaised) {
    const std::string prefix = "PS" + std::to_string(preset) + ".";
    Lines names;
    for (const char* name : {"IntegrationTime", "MaxFrameRate", "FrameRates", "FrameRateIndex"})
        names.push_back(prefix + name);
    if (frameRaised)
        names.push_back(prefix + "FrameRate");
    for (const char* name : {"MaxSuperframeRate", "SuperframeRates", "SuperframeRateIndex"})
        names.emplace_back(name);
    if (superframeRaised)
        names.emplace_back("SuperframeRate");
    names.emplace_back("ReduceObjects(false)");
    return names;
}

TEST_F(KdwControllerIntegration, TimesAndLimitsAreMilliseconds) {
    m_camera->integration[2] = 25000; // 2.5 ms at 10 MHz
    double ms = 0;
    EXPECT_TRUE(m_controller.GetIntegrationTime(2, ms));
    EXPECT_DOUBLE_EQ(2.5, ms);
    EXPECT_TRUE(m_controller.GetMinIntegrationTime(ms));
    // 50 clocks at 10 MHz, the same minimum that a too short time is raised to in the next test.
    EXPECT_DOUBLE_EQ(0.005, ms);
    EXPECT_TRUE(m_controller.GetMaxIntegrationTime(ms));
    // 200000 clocks at 10 MHz.
    EXPECT_DOUBLE_EQ(20.0, ms);
    for (const char* failing :
         {"GetIntegrationWidth", "GetMinIntWidth", "GetMaxIntWidth", "ClocksToMilliseconds"}) {
        SCOPED_TRACE(failing);
        // The assignment replaces the whole set, so exactly one operation fails in each pass.
        m_camera->failures = {{failing, 165}};
        // The three getters share the conversion to milliseconds, so its failure fails them all,
        // while a failing width read fails only its own getter.
        const bool all = std::string(failing) == "ClocksToMilliseconds";
        EXPECT_EQ(!all && std::string(failing) != "GetIntegrationWidth",
                  m_controller.GetIntegrationTime(2, ms));
        EXPECT_EQ(!all && std::string(failing) != "GetMinIntWidth", m_controller.GetMinIntegrationTime(ms));
        EXPECT_EQ(!all && std::string(failing) != "GetMaxIntWidth", m_controller.GetMaxIntegrationTime(ms));
    }
}

TEST_F(KdwControllerIntegration, ATimeBelowTheMinimumIsWrittenAsTheMinimum) {
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        Forget();
        // 0.0001 ms is a single clock at 10 MHz, below the minimum of 50, and it is raised whether
        // or not the time is bound to the period.
        EXPECT_TRUE(m_controller.SetIntegrationTime(1, 0.0001, bound));
        EXPECT_EQ(50u, m_camera->integration[1]);
    }
    // The maximum is not applied here.
    EXPECT_TRUE(m_controller.SetIntegrationTime(1, 30.0, false));
    // 30 ms is 300000 clocks, above the 20 ms that GetMaxIntegrationTime reports, and it is
    // written unchanged.
    EXPECT_EQ(ClocksOf(30.0), m_camera->integration[1]);
}

// Which period is raised depends on the mode: the preset's own frame for a single preset or
// sequencing, the superframe for superframing. A period that is already long enough stays as it
// is.
TEST_F(KdwControllerIntegration, BoundTimesRaiseThePeriodTheyNeed) {
    const double ms = 12.0; // much longer than a 64 x 64 readout
    const struct {
        const char* what;
        unsigned char mode, sync;
        bool noise;
        unsigned int frame, superframe;
        bool frameRaised, superframeRaised;
        // Whether the minimum width is expected to be computed with ITR. It affects the result
        // only in rows where a period is raised.
        bool itr;
    } cases[] = {
        {"single preset, short frame", 0, 0, false, 0, 0, true, false, false},
        {"single preset with noise reduction", 0, 0, true, 0, 0, true, false, true},
        {"sequencing on Integration needs ITR", 1, 0, false, 0, 0, true, false, true},
        {"single preset, long frame", 0, 0, false, kKdwLongFrame, 0, false, false, false},
        {"superframing on Integration", 2, 0, false, 0, 0, false, true, true},
        {"superframing on Readout ignores noise reduction", 2, 1, true, 0, 0, false, true, false},
        {"superframing, long superframe", 2, 0, false, 0, kKdwLongFrame, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the frames are set, because switching noise reduction on lengthens
        // short frames by itself and would spoil the starting values.
        m_controller.SetReduceNoise(c.noise);
        m_camera->mode = c.mode;
        m_camera->sync = c.sync;
        for (int p = 0; p < 4; ++p) {
            m_camera->frame[p] = c.frame;
            m_camera->integration[p] = 100;
            // Only presets 1 and 3 are part of the superframe, so 0 and 2 must add nothing to its
            // width.
            m_camera->subframe[p] = p == 1 || p == 3;
        }
        m_camera->superframe = c.superframe;
        Forget();
        ASSERT_TRUE(m_controller.SetIntegrationTime(3, ms, true));
        const unsigned int integration = ClocksOf(ms);
        EXPECT_EQ(integration, m_camera->integration[3]);
        EXPECT_EQ(IntegrationNames(3, c.frameRaised, c.superframeRaised), m_log);
        if (c.frameRaised)
            EXPECT_EQ(MinimumFrame(integration, c.itr), m_camera->frame[3]);
        else
            EXPECT_EQ(c.frame, m_camera->frame[3]);
        // The superframe has to hold the frames of both its presets: the minimum for preset 1,
        // still at 100 clocks, plus the minimum for preset 3 at its new 120000 clocks.
        if (c.superframeRaised)
            EXPECT_EQ(MinimumFrame(100, c.itr) + MinimumFrame(integration, c.itr), m_camera->superframe);
        else
            EXPECT_EQ(c.superframe, m_camera->superframe);
    }
}

TEST_F(KdwControllerIntegration, UnboundTimesChangeNoPeriod) {
    for (unsigned char mode : {0, 2}) {
        SCOPED_TRACE(static_cast<int>(mode));
        m_camera->mode = mode;
        // Zero is too short for any integration, so a bound call would have to raise it; here both
        // periods must still be zero afterwards.
        m_camera->frame[0] = 0;
        m_camera->superframe = 0;
        m_camera->subframe[0] = true;
        Forget();
        ASSERT_TRUE(m_controller.SetIntegrationTime(0, 12.0, false));
        EXPECT_EQ(ClocksOf(12.0), m_camera->integration[0]);
        EXPECT_EQ(0u, m_camera->frame[0]);
        EXPECT_EQ(0u, m_camera->superframe);
        // The names of the limits are raised even so, since the limits follow from the integration
        // time and not from the periods.
        EXPECT_EQ(IntegrationNames(0, false, false), m_log);
    }
}

TEST_F(KdwControllerIntegration, FailuresStopBeforeOrAfterTheRaisedPeriod) {
    // A failing read: nothing written, nothing raised.
    for (const char* failing : {"GetPresetSequencingMode", "GetFrameWidth", "NeedITREx", "GetMinIntWidth",
                                "MillisecondsToClocks"}) {
        SCOPED_TRACE(failing);
        m_camera->mode = 0;
        m_camera->frame[2] = 0;
        m_camera->integration[2] = 100;
        m_camera->failures = {{failing, 165}};
        Forget();
        EXPECT_FALSE(m_controller.SetIntegrationTime(2, 12.0, true));
        EXPECT_EQ(100u, m_camera->integration[2]);
        EXPECT_EQ(0u, m_camera->frame[2]);
        EXPECT_TRUE(m_log.empty());
    }
    // A failing final write leaves the raised period in the camera.
    m_camera->failures = {{"SetIntegrationWidth", 165}};
    Forget();
    EXPECT_FALSE(m_controller.SetIntegrationTime(2, 12.0, true));
    EXPECT_EQ(100u, m_camera->integration[2]);
    // The period is written before the integration time, so the camera is not asked for a time
    // that its frame cannot hold.
    EXPECT_EQ(MinimumFrame(ClocksOf(12.0), false), m_camera->frame[2]);
    EXPECT_TRUE(m_log.empty());
    // A preset the camera does not have is refused before any call.
    m_camera->failures.clear();
    m_camera->mode = 2;
    Forget();
    // Valid presets are 0 to 3. The empty record shows that the index is checked before the camera
    // is asked anything.
    EXPECT_FALSE(m_controller.SetIntegrationTime(4, 12.0, true));
    EXPECT_TRUE(m_camera->Calls().empty());
}

TEST_F(KdwControllerIntegration, NoiseReductionLengthensShortFramesOnceWhenSwitchedOn) {
    // Presets 0 and 2 are short for noise reduction; 1 and 3 are long enough.
    for (int p = 0; p < 4; ++p) {
        m_camera->integration[p] = 20000;
        // The even presets get exactly the minimum without ITR, which is enough until noise
        // reduction demands the longer minimum with ITR.
        m_camera->frame[p] = p % 2 == 0 ? MinimumFrame(20000, false) : kKdwLongFrame;
    }
    // The setup above used MinimumFrame, whose calls would otherwise be counted with the
    // controller's own further down.
    Forget();
    m_controller.SetReduceNoise(true);
    EXPECT_TRUE(m_controller.GetReduceNoise());
    EXPECT_EQ((Lines{"PS0.MaxFrameRate", "PS0.FrameRates", "PS0.FrameRateIndex", "PS0.FrameRate",
                     "ReduceObjects(false)", "PS2.MaxFrameRate", "PS2.FrameRates", "PS2.FrameRateIndex",
                     "PS2.FrameRate", "ReduceObjects(false)"}),
              m_log);
    // Taken before MinimumFrame is used again below, so the four entries are the controller's own,
    // one for each preset, including those that need no change.
    const std::vector<kdw::test::SMockCall> minimums = m_camera->CallsOf("CalcMinFrameWidthEx");
    ASSERT_EQ(4u, minimums.size());
    // The last argument is the ITR flag, recorded as text.
    for (const kdw::test::SMockCall& call : minimums)
        EXPECT_EQ("true", call.arguments.back());
    const unsigned int lengthened = MinimumFrame(20000, true);
    EXPECT_EQ((std::vector<unsigned int>{lengthened, kKdwLongFrame, lengthened, kKdwLongFrame}),
              std::vector<unsigned int>(m_camera->frame, m_camera->frame + 4));

    // On again and off change nothing in the camera.
    for (bool on : {true, false}) {
        Forget();
        // This frame is far too short, so it would be lengthened if the call acted. Only the
        // change from off to on does that work.
        m_camera->frame[0] = 0;
        m_controller.SetReduceNoise(on);
        EXPECT_EQ(on, m_controller.GetReduceNoise());
        EXPECT_TRUE(m_camera->Calls().empty());
        EXPECT_TRUE(m_log.empty());
    }
}

TEST_F(KdwControllerIntegration, NoiseReductionSkipsAPresetItCannotRead) {
    // The number after the operation limits the failure to preset 1, so the other three presets
    // show that the loop goes on past it.
    for (const char* failing :
         {"GetFrameWidth 1", "GetIntegrationWidth 1", "GetWindow 1", "SetFrameWidth 1"}) {
        SCOPED_TRACE(failing);
        // Noise reduction is still on from the pass before, and only switching it from off to on
        // touches the frames.
        m_controller.SetReduceNoise(false);
        for (int p = 0; p < 4; ++p) {
            m_camera->integration[p] = 100;
            m_camera->frame[p] = 0;
        }
        m_camera->failures = {{failing, 165}};
        Forget();
        m_controller.SetReduceNoise(true);
        EXPECT_EQ(0u, m_camera->frame[1]);
        for (int p : {0, 2, 3})
            EXPECT_EQ(MinimumFrame(100, true), m_camera->frame[p]);
        // One for each preset that was lengthened: 0, 2 and 3.
        EXPECT_EQ(3, std::count(m_log.begin(), m_log.end(), "ReduceObjects(false)"));
        EXPECT_EQ(0, std::count(m_log.begin(), m_log.end(), "PS1.FrameRate"));
    }
}

TEST_F(KdwControllerIntegration, AutomaticCorrectionSwitchKeepsTheOtherSettings) {
    m_camera->autoNUCEnabled = true;
    m_camera->useDeltaTemperature = true;
    m_camera->deltaTemperature = 1.5f;
    m_camera->useDeltaTime = true;
    m_camera->deltaTime = 600;
    bool enabled = false;
    EXPECT_TRUE(m_controller.GetAutomaticCorrectionUpdateEnabled(enabled));
    EXPECT_TRUE(enabled);
    Forget();
    // The switch shares one setup with the temperature and time settings, so the controller has to
    // read the setup, change the one flag and write it all back.
    ASSERT_TRUE(m_controller.SetAutomaticCorrectionUpdateEnabled(false));
    EXPECT_FALSE(m_camera->autoNUCEnabled);
    EXPECT_TRUE(m_camera->useDeltaTemperature);
    EXPECT_EQ(1.5f, m_camera->deltaTemperature);
    EXPECT_TRUE(m_camera->useDeltaTime);
    EXPECT_EQ(600u, m_camera->deltaTime);
    EXPECT_EQ(Lines{"AutomaticCorrectionUpdateEnabled"}, m_log);

    // If the setup cannot be read there are no other settings to keep, so nothing may be written.
    // The camera is off from the step above, and asking for on makes a stray write visible.
    for (const char* failing : {"GetAutoNUCSetup", "SetAutoNUCSetup"}) {
        SCOPED_TRACE(failing);
        m_camera->failures = {{failing, 165}};
        Forget();
        EXPECT_FALSE(m_controller.SetAutomaticCorrectionUpdateEnabled(true));
        EXPECT_FALSE(m_camera->autoNUCEnabled);
        EXPECT_TRUE(m_log.empty());
    }
    m_camera->failures = {{"GetAutoNUCSetup", 165}};
    EXPECT_FALSE(m_controller.GetAutomaticCorrectionUpdateEnabled(enabled));
}

TEST_F(KdwControllerIntegration, CorrectionUpdateAndSaveAreOneCallEach) {
    const struct {
        const char* operation;
        std::function<bool()> call;
    } cases[] = {
        {"DoAutoNUC", [this] { return m_controller.UpdateCorrection(true); }},
        {"DoAutoNUC", [this] { return m_controller.UpdateCorrection(false); }},
        {"SaveState", [this] { return m_controller.SaveState(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Two rows use DoAutoNUC; the failure planned at the end of the first would otherwise
        // break the success check of the second.
        m_camera->failures.clear();
        Forget();
        EXPECT_TRUE(c.call());
        EXPECT_EQ(Lines{c.operation}, m_camera->Operations());
        m_camera->failures[c.operation] = 165;
        EXPECT_FALSE(c.call());
    }
}

TEST_F(KdwControllerIntegration, CapabilitiesOfIntegrationAndCorrection) {
    using Question = bool (CKDWController::*)(bool&);
    const struct {
        const char* what;
        Question question;
        bool value;
    } cases[] = {
        {"set integration time", &CKDWController::GetCanSetIntegrationTime, true},
        {"optimized sequencing", &CKDWController::GetOptimizedPresetSequencingSupported, true},
        {"correction update", &CKDWController::GetCanDoCorrectionUpdate, true},
        {"internal correction update", &CKDWController::GetCanDoInternalCorrectionUpdate, true},
        {"external correction update", &CKDWController::GetCanDoExternalCorrectionUpdate, false},
        {"automatic correction update", &CKDWController::GetCanDoAutomaticCorrectionUpdate, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the wrong answer, so the getter has to write it. The return value only says
        // that the question was answered: external correction returns true and answers false.
        bool value = !c.value;
        EXPECT_TRUE((m_controller.*c.question)(value));
        EXPECT_EQ(c.value, value);
    }
}

// ---- Loading defaults and states ----------------------------------------------------------------

enum class ELoad { factory, hard, state };

// The recording camera with the name of the last state it was asked to load; the record itself
// keeps only the text's address.
class CStateCamera : public CKdwControllerCamera {
public:
    std::string name;
    // The name is stored before the base class records the call, because the fixture's hook runs
    // on that record and reads the name for its log line.
    std::uint32_t LoadState(const char* state) override {
        name = state ? state : "(null)";
        return CKdwControllerCamera::LoadState(state);
    }
};

// Camera calls, names raised and the device's pause and resume all go into one log, so a single
// comparison checks their order across the three sources.
class KdwControllerLoads : public ::testing::Test {
protected:
    void SetUp() override {
        m_camera = new CStateCamera;
        m_camera->calibrated = true;
        // The position in this list is the index that GetActiveCalibration returns: cold is 0 and
        // hot is 1.
        m_camera->calibrations = {{"cold", "Cold", 0, 50, "", "", 0}, {"hot", "Hot", 50, 500, "", "", 0}};
        m_camera->loaded[0] = "cold";
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
        m_controller.AttachForTests(TSharedPtr<IDevice>(new CKdwPausingDevice(m_log, true)), m_handle);
        // Done before the hook and the event recording are set, so this first read leaves no lines
        // in the log. It makes calibration 0 the active one on preset 0.
        ASSERT_TRUE(m_controller.ReloadCalibration(true));
        m_camera->SetHook([this](const kdw::test::SMockCall& call) {
            if (call.operation == "LoadFactoryDefaults" || call.operation == "LoadHardDefaults" ||
                call.operation == "LoadState") {
                m_log.push_back(call.operation == "LoadState" ? "LoadState " + m_camera->name
                                                              : call.operation);
                // The value returned by the hook becomes the result of the SDK call, so a test
                // makes a load fail by setting m_loadCode to 165.
                return m_loadCode;
            }
            if (call.operation == "GetCalTag")
                m_log.push_back("GetCalTag " + call.arguments[0]);
            return 0u;
        });
        RecordEvents(m_controller, m_log);
    }
    void TearDown() override {
        m_controller.AttachForTests({}, nullptr);
        kdwDestroy(m_handle);
    }
    bool Load(ELoad load) {
        switch (load) {
        case ELoad::factory:
            return m_controller.LoadFactoryDefaults();
        case ELoad::hard:
            return m_controller.LoadHardDefaults();
        case ELoad::state:
            return m_controller.LoadState("night");
        }
        return false;
    }

    CStateCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    CKDWController m_controller;
    Lines m_log;
    std::uint32_t m_loadCode = 0;
};

TEST_F(KdwControllerLoads, ALoadRereadsTheCalibrationsAnnouncesAndResumes) {
    const struct {
        ELoad load;
        const char* call;
    } cases[] = {
        {ELoad::factory, "LoadFactoryDefaults"},
        {ELoad::hard, "LoadHardDefaults"},
        {ELoad::state, "LoadState night"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The camera's new state loads the other calibration on preset 0.
        m_camera->loaded[0] = m_controller.GetActiveCalibration(0) == 0 ? "hot" : "cold";
        // Worked out before the load, since the load changes the active calibration it is derived
        // from.
        const int expected = m_controller.GetActiveCalibration(0) == 0 ? 1 : 0;
        m_log.clear();
        m_loadCode = 0;
        ASSERT_TRUE(Load(c.load));
        // The pause comes before the camera call and the resume after the last name, so the tags
        // of all four presets are read again and listeners are told while the acquisition is
        // stopped.
        EXPECT_EQ((Lines{"pause", c.call, "GetCalTag 0", "GetCalTag 1", "GetCalTag 2", "GetCalTag 3",
                         "ReduceObjects(true)", "AvailablePresets", "FrameSize", "resume"}),
                  m_log);
        EXPECT_EQ(expected, m_controller.GetActiveCalibration(0));
    }
}

TEST_F(KdwControllerLoads, AFailingLoadResumesAndRaisesNothing) {
    for (ELoad load : {ELoad::factory, ELoad::hard, ELoad::state}) {
        SCOPED_TRACE(static_cast<int>(load));
        // The camera already reports hot, so an active index still at 0 afterwards proves that a
        // failed load does not read the calibrations again.
        m_camera->loaded[0] = "hot";
        m_log.clear();
        m_loadCode = 165;
        EXPECT_FALSE(Load(load));
        // The pause, the load call and the resume, with no GetCalTag and no name between them.
        ASSERT_EQ(3u, m_log.size());
        EXPECT_EQ("pause", m_log.front());
        EXPECT_EQ("resume", m_log.back());
        EXPECT_EQ(0, m_controller.GetActiveCalibration(0));
    }
    // No name, no load, no pause.
    m_log.clear();
    EXPECT_FALSE(m_controller.LoadState(nullptr));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(KdwControllerLoads, ADeviceThatDidNotPauseIsNotResumed) {
    // Replaces the fixture's device with one that answers that it did not pause.
    m_controller.AttachForTests(TSharedPtr<IDevice>(new CKdwPausingDevice(m_log, false)), m_handle);
    // Both outcomes are tried, because a load that succeeds and one that fails each have to leave
    // out the resume.
    for (std::uint32_t code : {0u, 165u}) {
        SCOPED_TRACE(code);
        m_log.clear();
        m_loadCode = code;
        EXPECT_EQ(code == 0, m_controller.LoadHardDefaults());
        ASSERT_FALSE(m_log.empty());
        EXPECT_EQ("pause", m_log.front());
        EXPECT_EQ(0, std::count(m_log.begin(), m_log.end(), "resume"));
    }
}

} // namespace
