// The controller "Vexl" over the test camera's node map and a test device: connection and
// identity, the constant answers, the factory calibrations and the gain switch, windows, frame
// rates, the correction and the synchronisation mode, with the writes, pauses and events in order.
#include "VexlTestCamera.h"

#include "tyx/Pixel.h"
#include "tyx/cam/vexl/VexlController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tyx::cam;
using tyx::cam::vexl::test::CRecordedSleeps;
using tyx::cam::vexl::test::CVexlTestCamera;
using tyx::cam::vexl::test::CVexlTestDevice;
using tyx::cam::vexl::test::MakeCamera;
using Strings = std::vector<std::string>;

// Compared as a whole list, so a missing, repeated or reordered event fails the test. The general
// "Window" comes first and the frame size last.
const Strings kWindowEvents = {"Window",
                               "WindowSizeIndex",
                               "IntegrationTimes",
                               "PS0.IntegrationTimeIndex",
                               "PS0.IntegrationTime",
                               "PS0.FrameRate",
                               "ReduceObjectsChanged(false)",
                               "FrameSizeChanged"};

// All events go into one list, which lets a test check the order between value changes and the two
// other kinds of event. Writes and pauses have their own common list in the camera's log.
class VexlController : public ::testing::Test {
protected:
    void SetUp() override {
        map = MakeCamera(camera);
        // The shared pointer on the next line takes ownership; testDevice remains as a borrowed
        // pointer for setting acquiring and reading the counters.
        testDevice = new CVexlTestDevice(map, camera);
        device = tyx::TSharedPtr<IDevice>(testDevice);
        controller.ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
            [this](tyx::CString name) { events.push_back(name.c_str()); });
        controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([this](bool flag) {
            events.push_back(flag ? "ReduceObjectsChanged(true)" : "ReduceObjectsChanged(false)");
        });
        controller.FrameSizeChanged +=
            tyx::delegate<void()>::FromLamda([this]() { events.push_back("FrameSizeChanged"); });
    }
    // Connects, then forgets what connecting wrote and fired.
    void Connect() {
        // A fatal assertion leaves this helper but not the test that called it, so after a failed
        // connection the test's own checks run on and fail too.
        ASSERT_TRUE(controller.Connect(device, SCameraInfo()));
        camera->ClearLog();
        events.clear();
    }

    // Declared first and so destroyed last: the waits stay recorded while the controller is being
    // destroyed.
    CRecordedSleeps sleeps;
    CVexlTestCamera* camera = nullptr;
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> map;
    CVexlTestDevice* testDevice = nullptr;
    tyx::TSharedPtr<IDevice> device;
    // Before the controller, which fires "Connected" once more as it goes.
    Strings events;
    CVexlController controller;
};

// The events and the log are compared complete, so connecting may write these two registers in
// this order and nothing else.
TEST_F(VexlController, ConnectReadsTheIdentityAndSetsTheOutputFormat) {
    EXPECT_EQ(std::string(controller.uniqueIdentity().c_str()), "Korrin Unknown");
    ASSERT_TRUE(controller.Connect(device, SCameraInfo()));
    EXPECT_TRUE(controller.connected());
    // The log holds decimals, hence to_string: 0x01100025 appears as 17825829. The register held
    // 0x01080001 before, so the write is a real change of format.
    EXPECT_EQ(camera->log, (Strings{"PixelFormat=" + std::to_string(0x01100025), "DigitalOutput=1"}));
    EXPECT_EQ(events, Strings{"Connected"});
    EXPECT_EQ(std::string(controller.uniqueIdentity().c_str()), "Korrin 4711");
    tyx::CString text;
    EXPECT_TRUE(controller.GetCameraSerial(text));
    EXPECT_EQ(std::string(text.c_str()), "4711");
    EXPECT_TRUE(controller.GetCameraName(text));
    EXPECT_EQ(std::string(text.c_str()), "Korrin");

    controller.Disconnect();
    EXPECT_FALSE(controller.connected());
    // Disconnecting fires the same event name as connecting. A listener has to ask connected() to
    // learn which of the two happened.
    EXPECT_EQ(events, (Strings{"Connected", "Connected"}));
    std::uint16_t width = 0, height = 0;
    EXPECT_FALSE(controller.GetImageSize(width, height));
}

// The prefix goes whatever its case, but only together with the space after it: "vurk Korrin 2"
// gives "Korrin 2", while "VURKKorrin" stays whole.
TEST_F(VexlController, TheMakerPrefixIsTakenOffTheModelName) {
    struct SCase {
        const char* model;
        const char* shortModel;
    };
    const SCase cases[] = {{"VURK Korrin", "Korrin"},
                           {"vurk Korrin 2", "Korrin 2"},
                           {"Korrin", "Korrin"},
                           {"VURKKorrin", "VURKKorrin"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.model);
        camera->SetString("DeviceModelName", c.model);
        // The model is taken from the camera while connecting, so each name needs a controller of
        // its own.
        CVexlController fresh;
        ASSERT_TRUE(fresh.Connect(device, SCameraInfo()));
        tyx::CString text;
        fresh.GetCameraName(text);
        EXPECT_EQ(std::string(text.c_str()), c.shortModel);
        EXPECT_EQ(std::string(fresh.uniqueIdentity().c_str()), std::string(c.shortModel) + " 4711");
    }
}

TEST_F(VexlController, ConnectFailsWithoutANodeMapOrAnIdentity) {
    EXPECT_FALSE(controller.Connect(tyx::TSharedPtr<IDevice>(), SCameraInfo()));
    // A device that is there but hands out an empty node map.
    EXPECT_FALSE(
        controller.Connect(tyx::TSharedPtr<IDevice>(new CVexlTestDevice({}, camera)), SCameraInfo()));
    // Either feature alone is enough to make the connection fail; the other one stays readable.
    for (const char* feature : {"CameraSN", "DeviceModelName"}) {
        SCOPED_TRACE(feature);
        CVexlTestCamera* other = nullptr;
        auto otherMap = MakeCamera(other);
        other->Refuse(feature);
        CVexlController fresh;
        EXPECT_FALSE(
            fresh.Connect(tyx::TSharedPtr<IDevice>(new CVexlTestDevice(otherMap, other)), SCameraInfo()));
        EXPECT_FALSE(fresh.connected());
        EXPECT_EQ(std::string(fresh.uniqueIdentity().c_str()), "Korrin Unknown");
        // The identity is read before the output format is written, so a camera that cannot be
        // identified is left as it was.
        EXPECT_TRUE(other->log.empty());
    }
    // The two failed attempts on the fixture's controller must not announce a connection.
    EXPECT_TRUE(events.empty());
}

TEST_F(VexlController, ConstantAnswers) {
    Connect();
    tyx::SGuid pixel;
    EXPECT_TRUE(controller.GetPixelType(pixel));
    EXPECT_EQ(pixel, tyx::pixelGrayscale);
    // Starts from a type other than the expected one, so an answer of true without an assignment
    // is noticed.
    tyx::EDataType type = tyx::Int8;
    EXPECT_TRUE(controller.GetDataType(type));
    EXPECT_EQ(type, tyx::UInt16);
    std::uint8_t bits = 0;
    EXPECT_TRUE(controller.GetDataBits(bits));
    EXPECT_EQ(bits, 14);
    double low = 0, high = 0;
    EXPECT_TRUE(controller.GetBandpass(low, high));
    EXPECT_EQ(low, 8.0);
    EXPECT_EQ(high, 12.0);
    struct SCan {
        const char* what;
        // A pointer to the method lets one loop ask all the yes-or-no questions, which share this
        // signature.
        bool (CVexlController::*ask)(bool&);
        bool value;
    };
    const SCan cans[] = {{"factory calibrated", &CVexlController::GetIsFactoryCalibrated, true},
                         {"window", &CVexlController::GetCanWindow, false},
                         {"custom window", &CVexlController::GetCanWindowCustom, false},
                         {"frame rate", &CVexlController::GetCanSetFrameRate, true},
                         {"custom frame rate", &CVexlController::GetCanSetCustomFrameRate, false},
                         {"correction", &CVexlController::GetCanDoCorrectionUpdate, true},
                         {"internal correction", &CVexlController::GetCanDoInternalCorrectionUpdate, true},
                         {"external correction", &CVexlController::GetCanDoExternalCorrectionUpdate, false},
                         {"automatic correction", &CVexlController::GetCanDoAutomaticCorrectionUpdate, true}};
    for (const SCan& c : cans) {
        SCOPED_TRACE(c.what);
        // Starts from the opposite of the expected value, so a method that answers true without
        // setting it fails.
        bool value = !c.value;
        // The parentheses around the member access are required, because a call binds tighter than
        // the .* operator.
        EXPECT_TRUE((controller.*c.ask)(value));
        EXPECT_EQ(value, c.value);
    }
    std::uint16_t limits[6] = {};
    EXPECT_TRUE(controller.GetWindowLimits(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]));
    EXPECT_EQ(std::vector<std::uint16_t>(limits, limits + 6),
              (std::vector<std::uint16_t>{64, 640, 4, 512, 64, 4}));
    tyx::TArray<IController::SWindowSize> sizes;
    // A stale entry: the list must come back with the four sizes alone, so the method has to
    // replace its contents and not append to them.
    sizes.Add(IController::SWindowSize(1, 1));
    EXPECT_TRUE(controller.GetWindowSizes(sizes));
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0].width, 640);
    EXPECT_EQ(sizes[3].height, 64);
    bool presets[4] = {false, true, true, true};
    // The reverse of the expected answer in every place, so all four elements must be written.
    EXPECT_TRUE(controller.GetAvailablePresets(presets, 4));
    EXPECT_EQ(std::vector<bool>(presets, presets + 4), (std::vector<bool>{true, false, false, false}));
    // None of the questions above may write to the camera.
    EXPECT_TRUE(camera->log.empty());
}

// With a readable gain mode the register value is also the index: 0 is "Low" and 1 is "High". If
// it cannot be read, the list shrinks to "High", which moves to index 0, so an index is meaningful
// only together with its list.
TEST_F(VexlController, FactoryCalibrationsFollowTheGainMode) {
    struct SCase {
        const char* what;
        int gainMode; // -1: unreadable
        Strings names;
        int active;
        bool selectHigh; // SetActiveFactoryCalibration(0, 1)
    };
    const SCase cases[] = {{"high gain", 1, {"Low", "High"}, 1, true},
                           {"low gain", 0, {"Low", "High"}, 0, true},
                           {"unreadable gain mode", -1, {"High"}, 0, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CVexlTestCamera* cam = nullptr;
        auto camMap = MakeCamera(cam);
        if (c.gainMode < 0)
            cam->Refuse("SensorGainMode");
        else
            cam->SetInt("SensorGainMode", c.gainMode);
        CVexlController fresh;
        // The temporary shared pointer owns the device; the test needs no access to it afterwards.
        ASSERT_TRUE(fresh.Connect(tyx::TSharedPtr<IDevice>(new CVexlTestDevice(camMap, cam)), SCameraInfo()));
        tyx::TArray<IController::SFactoryCalibration> list;
        EXPECT_TRUE(fresh.GetFactoryCalibrations(list));
        Strings names;
        for (const auto& calibration : list) {
            names.push_back(calibration.name.c_str());
            EXPECT_EQ(std::string(calibration.lens.c_str()), "NA");
            EXPECT_EQ(std::string(calibration.lensFilter.c_str()), "NA");
            EXPECT_EQ(calibration.maxTemp, 0.0f);
        }
        EXPECT_EQ(names, c.names);
        // No valid index, so an answer that leaves it untouched is caught.
        int active = -1;
        EXPECT_TRUE(fresh.GetActiveFactoryCalibration(0, active));
        EXPECT_EQ(active, c.active);
        // In the high-gain row this entry is already active, in the low-gain row it is a real
        // switch, and in the last row index 1 lies past the one-entry list.
        EXPECT_EQ(fresh.SetActiveFactoryCalibration(0, 1, true), c.selectHigh);
        // Two is out of range for both forms of the list.
        EXPECT_FALSE(fresh.SetActiveFactoryCalibration(0, 2, true));
    }
}

// The controller takes R as the sign that a gain switch has arrived: it remembers the value,
// writes the gain mode and polls until R differs or the polls run out. Running out is not a
// failure.
TEST_F(VexlController, AGainSwitchWatchesRForAtMostFiveReads) {
    Connect();
    camera->SetInt("R", 400000);
    // The camera never shows the switch: five polls 200 ms apart, then on.
    EXPECT_TRUE(controller.SetActiveFactoryCalibration(0, 0, true));
    EXPECT_EQ(camera->log, Strings{"SensorGainMode=0"});
    // One read before the write for the value to compare with, then the five polls.
    EXPECT_EQ(camera->reads("R"), 6);
    // One pause goes with each poll, so a switch that is never seen costs 5 × 200 = 1000 ms.
    EXPECT_EQ(CRecordedSleeps::waits(), std::vector<std::uint32_t>(5, 200));
    EXPECT_EQ(events, (Strings{"PS0.ActiveFactoryCalibration", "ReduceObjectsChanged(false)"}));
    int active = -1;
    controller.GetActiveFactoryCalibration(0, active);
    // The new entry counts as active although R never moved.
    EXPECT_EQ(active, 0);
    // The active one again: nothing happens.
    camera->ClearLog();
    EXPECT_TRUE(controller.SetActiveFactoryCalibration(0, 0, true));
    EXPECT_TRUE(camera->log.empty());

    // The camera's constant changes on the second poll: the watch ends there.
    CRecordedSleeps::Clear();
    events.clear();
    // The hook runs after the value has been handed over. Read 1 is the reference and read 2 the
    // first poll, both still 400000; then R changes, and read 3 sees 390000. That makes three
    // reads and two pauses.
    camera->onRead = [this](const std::string& feature) {
        if (feature == "R" && camera->reads("R") == 2)
            camera->SetInt("R", 390000);
    };
    // The preset number shows up in the event name alone; the gain mode written is the camera's
    // single one.
    EXPECT_TRUE(controller.SetActiveFactoryCalibration(3, 1, true));
    EXPECT_EQ(camera->log, Strings{"SensorGainMode=1"});
    EXPECT_EQ(camera->reads("R"), 3);
    EXPECT_EQ(CRecordedSleeps::waits(), (std::vector<std::uint32_t>{200, 200}));
    EXPECT_EQ(events, (Strings{"PS3.ActiveFactoryCalibration", "ReduceObjectsChanged(false)"}));
}

// Without a first value of R there is nothing to compare the polls with, so the switch is turned
// down before the gain mode is written, and the active entry stays at the camera's initial 1.
TEST_F(VexlController, AGainSwitchNeedsRAndTheWrite) {
    Connect();
    camera->Refuse("R");
    EXPECT_FALSE(controller.SetActiveFactoryCalibration(0, 0, true));
    EXPECT_TRUE(camera->log.empty());
    int active = -1;
    controller.GetActiveFactoryCalibration(0, active);
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(events.empty());
}

// Index -1 is accepted and changes nothing, while an index outside the four sizes is refused. Both
// leave the camera and the listeners alone.
TEST_F(VexlController, WindowSizesAreCentredOnTheSensor) {
    struct SCase {
        int index;
        bool answer;
        Strings writes;
    };
    // The registers have to be unlocked before the size and offsets are written and locked again
    // at the end. There is a "pause" but no "resume", because the idle test device turns the pause
    // down and so nothing is left to resume.
    const auto window = [](int w, int h, int x, int y) {
        return Strings{"pause",
                       "TLParamsLocked=0",
                       "Width=" + std::to_string(w),
                       "Height=" + std::to_string(h),
                       "OffsetX=" + std::to_string(x),
                       "OffsetY=" + std::to_string(y),
                       "TLParamsLocked=1"};
    };
    // The horizontal offset is the centred one brought down to a multiple of 64: (640 - 320) / 2 =
    // 160 becomes 128, and (640 - 64) / 2 = 288 becomes 256. The vertical offsets are exact, as in
    // (512 - 64) / 2 = 224.
    const SCase cases[] = {{1, true, window(320, 256, 128, 128)},
                           {0, true, window(640, 512, 0, 0)},
                           {2, true, window(128, 128, 256, 192)},
                           {3, true, window(64, 64, 256, 224)},
                           {-1, true, {}},
                           {4, false, {}},
                           {-2, false, {}}};
    Connect();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.index);
        camera->ClearLog();
        events.clear();
        EXPECT_EQ(controller.SetWindowSizeIndex(c.index), c.answer);
        EXPECT_EQ(camera->log, c.writes);
        EXPECT_EQ(events, c.writes.empty() ? Strings{} : kWindowEvents);
        EXPECT_EQ(testDevice->resumes, 0); // nothing was acquiring
    }
    ASSERT_TRUE(controller.SetWindowSizeIndex(1));
    std::uint16_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(controller.GetWindow(x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{128, 128, 320, 256}));
    // Neither an index nor the -1 that stands for no matching size, so both answers can be told
    // from an untouched value.
    int index = -2;
    EXPECT_TRUE(controller.GetWindowSizeIndex(index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(controller.GetImageSize(w, h));
    EXPECT_TRUE(controller.GetFrameSize(w, h));
    EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{320, 256}));
    // A width that belongs to none of the sizes still gives a successful answer, with index -1.
    // False is kept for a window that cannot be read, as the refused offset below shows.
    camera->SetInt("Width", 100);
    EXPECT_TRUE(controller.GetWindowSizeIndex(index));
    EXPECT_EQ(index, -1);
    camera->Refuse("OffsetY");
    EXPECT_FALSE(controller.GetWindowSizeIndex(index));
    EXPECT_FALSE(controller.GetWindow(x, y, w, h));
}

TEST_F(VexlController, AWindowChangePausesAndResumesOnlyWhileAcquiring) {
    Connect();
    // Now the test device grants the pause, and the controller owes it a resume.
    testDevice->acquiring = true;
    EXPECT_TRUE(controller.SetWindowSizeIndex(1));
    ASSERT_FALSE(camera->log.empty());
    EXPECT_EQ(camera->log.front(), "pause");
    EXPECT_EQ(camera->log.back(), "resume");
    EXPECT_EQ(events, kWindowEvents);
    EXPECT_FALSE(testDevice->paused);

    // A change that fails part-way keeps what was written, relocks and resumes, firing nothing.
    camera->ClearLog();
    events.clear();
    // Times out on every access, so the retries are used up as well; their pauses are recorded and
    // not slept.
    camera->TimeOut("Height");
    EXPECT_FALSE(controller.SetWindowSizeIndex(2));
    // The height is missing because a timed-out write is not logged, and the offsets because the
    // sequence stops at the first failure. Locking and resuming must still follow, or the stream
    // would stay paused.
    EXPECT_EQ(camera->log, (Strings{"pause", "TLParamsLocked=0", "Width=128", "TLParamsLocked=1", "resume"}));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(testDevice->paused);
}

// A slow sensor gives 9 whatever the standard is. A "Fast" one offers 30 and 60 but may run at 25
// or 50, which are rates without an index: 25 is 5 away from the nearest entry, so the index is
// -1.
TEST_F(VexlController, FrameRatesFollowTheSensorRateAndVideoStandard) {
    struct SCase {
        int sensorRate; // 0 slow, 1 "Fast"
        int standard;   // NTSC30HZ, PAL25Hz, NTSC60HZ, PAL50HZ
        std::vector<double> rates;
        double rate;
        int index;
    };
    const SCase cases[] = {{0, 2, {9.0}, 9.0, 0},
                           {1, 0, {30.0, 60.0}, 30.0, 0},
                           {1, 1, {30.0, 60.0}, 25.0, -1},
                           {1, 2, {30.0, 60.0}, 60.0, 1},
                           {1, 3, {30.0, 60.0}, 50.0, -1}};
    Connect();
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensorRate) + "/" + std::to_string(c.standard));
        // Changed behind the controller's back while it is connected, so its answers must come
        // from the registers at each call and not from a value kept since connecting.
        camera->SetInt("SensorFrameRate", c.sensorRate);
        camera->SetInt("SensorVideoStandard", c.standard);
        tyx::TArray<double> rates;
        // A stale entry that must be gone from the answer.
        rates.Add(1.0);
        ASSERT_TRUE(controller.GetFrameRates(0, rates));
        EXPECT_EQ(std::vector<double>(rates.begin(), rates.end()), c.rates);
        double rate = 0;
        EXPECT_TRUE(controller.GetFrameRate(0, rate));
        EXPECT_EQ(rate, c.rate);
        int index = -2;
        EXPECT_TRUE(controller.GetFrameRateIndex(0, index));
        EXPECT_EQ(index, c.index);
    }
    // Asking for rates writes nothing.
    EXPECT_TRUE(camera->log.empty());
    // The list of rates and the current rate both depend on this register, so all four calls fail
    // without it.
    camera->Refuse("SensorFrameRate");
    tyx::TArray<double> rates;
    double rate = 0;
    int index = 0;
    EXPECT_FALSE(controller.GetFrameRates(0, rates));
    EXPECT_FALSE(controller.GetFrameRate(0, rate));
    EXPECT_FALSE(controller.GetFrameRateIndex(0, index));
    EXPECT_FALSE(controller.SetFrameRate(0, 30.0, true));
}

TEST_F(VexlController, ARateWithinOneOfAnEntryHasItsIndex) {
    // A controller of the family whose rate reads 29.5 on a "Fast" camera.
    struct CRate29 : CVexlController {
        // The index must be worked out through this virtual method for the override to count: 29.5
        // is 0.5 away from 30, entry 0 of the fast list.
        bool GetFrameRate(std::uint8_t, double& rate) override {
            rate = 29.5;
            return true;
        }
    } rate29;
    ASSERT_TRUE(rate29.Connect(device, SCameraInfo()));
    camera->SetInt("SensorFrameRate", 1);
    int index = -2;
    EXPECT_TRUE(rate29.GetFrameRateIndex(0, index));
    EXPECT_EQ(index, 0);
}

// On a fast sensor the request is brought down to a standard: 75 and 60 choose 60 Hz, 55 and 50
// choose 50 Hz, 30 chooses 30 Hz, and 29.9, just short of it, falls to 25 Hz, as does 10. None of
// these requests is refused.
TEST_F(VexlController, SettingARateChoosesTheVideoStandard) {
    struct SCase {
        double rate;
        int standard;
    };
    const SCase cases[] = {{55.0, 3}, {60.0, 2}, {75.0, 2}, {50.0, 3}, {30.0, 0}, {29.9, 1}, {10.0, 1}};
    Connect();
    camera->SetInt("SensorFrameRate", 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rate);
        camera->ClearLog();
        events.clear();
        EXPECT_TRUE(controller.SetFrameRate(0, c.rate, true));
        EXPECT_EQ(camera->log, Strings{"SensorVideoStandard=" + std::to_string(c.standard)});
        EXPECT_EQ(events, (Strings{"PS0.FrameRateIndex", "PS0.FrameRate"}));
    }
    events.clear();
    // Preset 5 has no number of its own in the event names and is announced as "PSX"; the rate is
    // set all the same.
    EXPECT_TRUE(controller.SetFrameRate(5, 30.0, true));
    EXPECT_EQ(events, (Strings{"PSX.FrameRateIndex", "PSX.FrameRate"}));
    camera->ClearLog();
    EXPECT_TRUE(controller.SetFrameRateIndex(0, 1));
    // As with the window sizes, -1 is accepted without a write and an index past the list is
    // refused, so the single log entry below comes from index 1, the rate 60.
    EXPECT_TRUE(controller.SetFrameRateIndex(0, -1));
    EXPECT_FALSE(controller.SetFrameRateIndex(0, 2));
    EXPECT_EQ(camera->log, Strings{"SensorVideoStandard=2"});

    // Not "Fast": only 9 frames per second, within one, and nothing is written.
    camera->SetInt("SensorFrameRate", 0);
    camera->ClearLog();
    // The distance must be less than one: 8.1 is 0.9 away from 9 and passes, while 10.0 is exactly
    // 1 away and is refused.
    const std::pair<double, bool> slow[] = {{9.4, true}, {8.1, true}, {10.0, false}, {55.0, false}};
    for (const auto& [rate, answer] : slow) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(controller.SetFrameRate(0, rate, true), answer);
    }
    // Entry 0 of the slow list is the 9 the camera already runs at, so this succeeds without a
    // write.
    EXPECT_TRUE(controller.SetFrameRateIndex(0, 0));
    EXPECT_TRUE(camera->log.empty());
}

TEST_F(VexlController, CorrectionUpdateWaitsForTheCameraAndTheModeIsAnEnumeration) {
    Connect();
    // The first poll still reads the 1 that was written, and the hook then clears the register, so
    // the second poll finds the command done. Hence two reads.
    camera->onRead = [this](const std::string& feature) {
        if (feature == "NUCAction")
            camera->SetInt("NUCAction", 0);
    };
    EXPECT_TRUE(controller.UpdateCorrection(false));
    EXPECT_EQ(camera->log, Strings{"NUCAction=1"});
    EXPECT_EQ(camera->reads("NUCAction"), 2);
    // The mode register starts at zero, so the answer must turn this to false.
    bool enabled = true;
    EXPECT_TRUE(controller.GetAutomaticCorrectionUpdateEnabled(enabled));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(controller.SetAutomaticCorrectionUpdateEnabled(true));
    EXPECT_TRUE(controller.GetAutomaticCorrectionUpdateEnabled(enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(controller.SetAutomaticCorrectionUpdateEnabled(false));
    // The log was not cleared in between, so it also shows that the three queries of the mode
    // wrote nothing.
    EXPECT_EQ(camera->log, (Strings{"NUCAction=1", "NUCMode=1", "NUCMode=0"}));
}

TEST_F(VexlController, SyncModes) {
    Connect();
    const char* texts[] = {"Disabled", "SelfSyncMaster", "SelfSyncSlave", "ExtSyncMaster"};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(texts[mode]);
        // The enumerators have the values of the camera's entries, so the loop counter serves as
        // register value and as expected mode.
        camera->SetInt("SyncMode", mode);
        CVexlController::ESyncMode read = CVexlController::ESyncMode(-1);
        EXPECT_TRUE(controller.GetSyncMode(read));
        EXPECT_EQ(read, mode);
    }
    // A value outside the enumeration must give false and not be passed on as a mode.
    camera->SetInt("SyncMode", 9); // no entry of that value
    CVexlController::ESyncMode read = CVexlController::Disabled;
    EXPECT_FALSE(controller.GetSyncMode(read));

    camera->ClearLog();
    // With the stream running, a pause made for an invalid mode would show in the counter. The
    // range check therefore has to come before the pause.
    testDevice->acquiring = true;
    EXPECT_FALSE(controller.SetSyncMode(CVexlController::ESyncMode(4)));
    EXPECT_FALSE(controller.SetSyncMode(CVexlController::ESyncMode(-1)));
    EXPECT_EQ(testDevice->pauses, 0);
    EXPECT_TRUE(camera->log.empty());
    EXPECT_TRUE(controller.SetSyncMode(CVexlController::SelfSyncSlave));
    EXPECT_EQ(camera->log, (Strings{"pause", "SyncMode=2", "resume"}));
    EXPECT_FALSE(testDevice->paused);
    // A write that fails still resumes.
    camera->ClearLog();
    camera->TimeOut("SyncMode");
    EXPECT_FALSE(controller.SetSyncMode(CVexlController::ExtSyncMaster));
    // The failed write leaves no entry of its own between the two. Without the resume the stream
    // would stay stopped after an error.
    EXPECT_EQ(camera->log, (Strings{"pause", "resume"}));
}

// The arguments are ones a connected controller would accept, such as window index 1, 9 frames per
// second on the slow sensor or the mode "Disabled", so the missing connection is what makes these
// calls fail.
TEST_F(VexlController, ADisconnectedControllerAnswersFalseWithoutTouchingAnything) {
    std::uint16_t w = 0, h = 0, x = 0, y = 0;
    double rate = 0;
    int index = 0;
    tyx::TArray<double> rates;
    bool enabled = false;
    CVexlController::ESyncMode mode = CVexlController::Disabled;
    EXPECT_FALSE(controller.GetImageSize(w, h));
    EXPECT_FALSE(controller.GetWindow(x, y, w, h));
    EXPECT_FALSE(controller.SetWindowSizeIndex(1));
    EXPECT_FALSE(controller.GetFrameRate(0, rate));
    EXPECT_FALSE(controller.GetFrameRates(0, rates));
    EXPECT_FALSE(controller.SetFrameRate(0, 9.0, true));
    EXPECT_FALSE(controller.UpdateCorrection(true));
    EXPECT_FALSE(controller.GetAutomaticCorrectionUpdateEnabled(enabled));
    EXPECT_FALSE(controller.GetSyncMode(mode));
    EXPECT_FALSE(controller.SetSyncMode(CVexlController::Disabled));
    // The exception among these calls: the active calibration can be asked for without a camera
    // and is then entry 0.
    EXPECT_TRUE(controller.GetActiveFactoryCalibration(0, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(camera->log.empty());
    EXPECT_TRUE(events.empty());
}

} // namespace
