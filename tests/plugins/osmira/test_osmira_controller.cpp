// The Osmira controller over the camera's resource database, with the shared recorder between
// controller and tree: the interface's slots, Connect, the single-value operations (node, type,
// conversion, set flag) and their edge cases, the heartbeat's clean-up, and the persistent IRIG
// flag in an XML store file read back by xmllint. Written values are read back by the sqlite3
// program.
#include "OsmiraController.h"
#include "OsmiraDatabaseTest.h"
#include "OsmiraFixture.h"
#include "ResTreeRecorder.h"
#include "tyx/XMLStore.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/VirtualSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tyx::cam::COsmiraController;
using tyx::cam::IOsmiraController;
using tyx::cam::test::CTreeDevice;
using tyx::res::test::CResTreeRecorder;
using tyx::res::test::SResCall;
using C = COsmiraController;

// What .tools.SerialNumber holds in the test database; the identity ends with it.
constexpr const char* kSerial = "20241107";
// What .tools.CameraName holds. Its 11 characters are below the 20 that the camera record keeps,
// so it appears there whole.
constexpr const char* kName = "OSM-640 SLS";

// Inside a class derived from the interface, where the table's parameter types are in scope.
struct SOsmiraSlots : IOsmiraController {
    // Returns the virtual table position of each operation in the order in which the operation
    // table lists them.
    static std::vector<int> All() {
        std::vector<int> slots;
// The cast to the exact parameter list picks one overload where a name has several, such as
// GetTableIntegration; without it the address would be ambiguous. The argument names the table
// passes along are not needed here.
#define TYX_TEST_SLOT(name, params, args)                                                                    \
    slots.push_back(                                                                                         \
        tyx::test::VirtualSlot(static_cast<bool(IOsmiraController::*) params>(&IOsmiraController::name)));
        TYX_CAM_OSMIRA_CONTROLLER_OPERATIONS(TYX_TEST_SLOT)
#undef TYX_TEST_SLOT
        return slots;
    }
};

// Binary callers reach these operations by position, so each must stand where the table puts it:
// one after the other, directly behind the base interface's last operation.
TEST(OsmiraControllerSlots, ExtensionFollowsTheBaseInTableOrder) {
    const std::vector<int> slots = SOsmiraSlots::All();
    // Fatal, because a list of another length makes the comparison by position below meaningless.
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(IOsmiraController::kOperationCount));
    // CalculateIFOV takes the slot just before the extension, so nothing may come between the base
    // and the first operation here.
    EXPECT_EQ(tyx::test::VirtualSlot(&tyx::cam::IController::CalculateIFOV),
              IOsmiraController::kFirstSlot - 1);
    // Position i of the table must be slot kFirstSlot + i. An operation added in the middle moves
    // those behind it.
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], IOsmiraController::kFirstSlot + static_cast<int>(i)) << "operation " << i;
    // Two absolute positions. The comparisons above are relative to kFirstSlot and would still
    // hold if the base and that constant moved together; these would not.
    EXPECT_EQ(tyx::test::VirtualSlot(&IOsmiraController::GetNucId), 116);
    EXPECT_EQ(tyx::test::VirtualSlot(&IOsmiraController::SetIRIGEnable), 257);
    // The float& overload stands before the double& one.
    EXPECT_EQ(tyx::test::VirtualSlot(static_cast<bool (IOsmiraController::*)(unsigned char, float&)>(
                  &IOsmiraController::GetTableIntegration)) +
                  1,
              tyx::test::VirtualSlot(static_cast<bool (IOsmiraController::*)(unsigned char, double&)>(
                  &IOsmiraController::GetTableIntegration)));
}

// The position of a text in its list is the numeric value of its enumerator, so a list in another
// order would send the camera the wrong text for a given value.
TEST(OsmiraControllerTexts, EveryEnumerationWalksItsTextsInValueOrder) {
    // Each list as the camera spells it; a value past the end has no text.
    auto texts = [](auto first) {
        // The argument serves for its type alone; the walk starts at value 0 whichever enumerator
        // is passed.
        std::vector<std::string> all;
        using E = decltype(first);
        // Ends at the first null text, which makes a gap in the middle of a list show up as a list
        // that is too short.
        for (int v = 0; const char* text = IOsmiraController::CameraText(static_cast<E>(v)); ++v)
            all.push_back(text);
        return all;
    };
    using S = std::vector<std::string>;
    EXPECT_EQ(texts(C::frameSyncInternal), (S{"Internal", "Rising Edge", "Falling Edge"}));
    // The texts are the camera's spelling and are compared as they stand, so Top Trame must not be
    // tidied up.
    EXPECT_EQ(texts(C::syncOutTopTrame), (S{"Top Trame", "Trigger In", "Sync In", "Integration"}));
    EXPECT_EQ(texts(C::impedance50Ohm), (S{"50 Ohm", "10 MOhm"}));
    // remoteNone is the last value here, 3, and not 0 as a name like this suggests. A
    // zero-initialised action is startAcquisition.
    EXPECT_EQ(texts(C::remoteNone), (S{"startAcquisition", "doNuc1pt", "doAutoFocus", "none"}));
    EXPECT_EQ(texts(C::cameraLinkBase), (S{"base", "medium"}));
    EXPECT_EQ(texts(C::integrationItr), (S{"itr", "iwr"}));
    EXPECT_EQ(texts(C::wifiAuthOpen), (S{"open", "shared", "wpa-psk"}));
    EXPECT_EQ(texts(C::wifiEncryptionDisabled), (S{"disabled", "wep", "tkip"}));
    EXPECT_EQ(texts(C::wifiModeAdhoc), (S{"adhoc", "infrastructure"}));
    EXPECT_EQ(texts(C::lfgSinusoidal), (S{"sinusoidal", "triangular", "rectangular"}));
}

// One connection: how the camera is prepared, whether Connect succeeds, and what then holds.
struct SConnectCase {
    const char* name;
    // Runs on the database file before it is opened, and may also change the registry.
    std::function<void(OsmiraDatabase&, const std::string& file)> prepare;
    // Makes the device hand out a null tree, after a first connection with a real one.
    bool nullTree;
    bool connects;
    // Runs after a failed connection as well, with the requests recorded during the attempt and
    // the device it was made with.
    std::function<void(C&, const std::vector<SResCall>&, CTreeDevice&)> check;
};

class OsmiraConnect : public OsmiraDatabase {
public:
    // Prepares the camera, opens it and connects once. The return value and connected() must
    // agree, and the case then checks the rest.
    void Run(const SConnectCase& c) {
        c.prepare(*this, m_file);
        Open();
        if (c.nullTree) {
            // A connection first, so that the records a failing one resets hold something.
            ASSERT_TRUE(Connect());
            // Drops the first connection's requests, so that the check sees those of the failing
            // attempt only.
            m_recorder.Clear();
        }
        // Calls Connect directly instead of through the fixture's helper, because the tree may
        // have to be null here.
        const bool connected =
            m_controller->Connect(Device(c.nullTree ? nullptr : m_tree), tyx::cam::SCameraInfo());
        EXPECT_EQ(connected, c.connects);
        EXPECT_EQ(m_controller->connected(), c.connects);
        c.check(*m_controller, m_recorder.Calls(), *m_device);
    }
};

TEST_F(OsmiraConnect, TableOfCameras) {
    // For the cases that take the test database as it is.
    auto nothing = [](OsmiraDatabase&, const std::string&) {};
    const std::vector<SConnectCase> cases = {
        {"cooled cameras switched off: the device is not touched",
         [](OsmiraDatabase&, const std::string&) { tyx::cam::cameras()->setEnableCooledCameras(false); },
         false, false,
         [](C&, const std::vector<SResCall>& calls, CTreeDevice& device) {
             // With the switch off the device is not even asked for its tree, and no request is
             // made.
             EXPECT_EQ(device.treeRequests.load(), 0);
             EXPECT_TRUE(calls.empty());
         }},
        {"a device without a tree fails after the records were reset", nothing, true, false,
         [](C& c, const std::vector<SResCall>& calls, CTreeDevice& device) {
             // The device is asked once; a null answer is not followed by a second try.
             EXPECT_EQ(device.treeRequests.load(), 1);
             // The earlier connection had filled these fields. Empty ones show that a failing
             // Connect clears them before it gives up, so no data of the last camera stays behind.
             EXPECT_TRUE(c.cameraInfo().cameraName.empty());
             EXPECT_TRUE(c.cameraInfo().serialNumber.empty());
             for (int channel = 0; channel < C::kChannels; ++channel) {
                 EXPECT_FALSE(c.factoryCal(channel).valid);
                 EXPECT_EQ(c.factoryCal(channel).calType, 0);
             }
             // Nothing reaches a tree; the earlier handle gives back what the controller had on it.
             for (const SResCall& call : calls)
                 EXPECT_TRUE(call.function == "resSetNotifyCallback" || call.function == "resUnsubscribeAll")
                     << call.function;
         }},
        {"the camera's record, identity and factory calibrations", nothing, false, true,
         [](C& c, const std::vector<SResCall>& calls, CTreeDevice&) {
             // The identity is the camera's name, one space and the serial number.
             EXPECT_STREQ(c.uniqueIdentity().c_str(), "OSM-640 SLS 20241107");
             EXPECT_STREQ(c.cameraInfo().cameraName.c_str(), kName);
             EXPECT_STREQ(c.cameraInfo().serialNumber.c_str(), kSerial);
             // Channel 0 uses table 1 (NUC 1, type 2), channel 1 table 2 (NUC 3, type 3).
             const auto& first = c.factoryCal(0);
             // Channel 0 leads through ch1 to table 1, whose NUC name is then found in the
             // camera's list. The record's values come from that NUC.
             EXPECT_TRUE(first.valid);
             EXPECT_EQ(first.calType, 2);
             EXPECT_EQ(first.dlMin, 600);
             EXPECT_EQ(first.dlMax, 15800);
             // The limits are in kelvin: 5 °C is 278.15 and 150 °C is 423.15, the range in the
             // name NUC_25mm_ITR_5-150C.
             EXPECT_FLOAT_EQ(first.tempMin, 278.15f);
             EXPECT_FLOAT_EQ(first.tempMax, 423.15f);
             // Narrowed for EXPECT_FLOAT_EQ, which compares in single precision and allows for the
             // rounding of the last digits.
             EXPECT_FLOAT_EQ(static_cast<float>(first.logIntercept), -7.25f);
             EXPECT_FLOAT_EQ(static_cast<float>(first.opticsTrans), 0.92f);
             EXPECT_DOUBLE_EQ(first.intTime, 1200.0);
             const auto& second = c.factoryCal(1);
             EXPECT_TRUE(second.valid);
             EXPECT_EQ(second.calType, 3);
             // The integrationTime of table 2 in µs, the table that channel 1 uses.
             EXPECT_DOUBLE_EQ(second.intTime, 180.0);
             EXPECT_FLOAT_EQ(static_cast<float>(second.streamP2), 1e-6f);
             EXPECT_FALSE(c.factoryCal(2).valid); // inactive channels keep their defaults
             // A marker that differs from the expected index.
             unsigned int id = 9;
             // The name is found without regard to case. The index counts from 0, so the camera's
             // third NUC answers 2.
             EXPECT_TRUE(c.GetNucId("nuc_25MM_itr_100-300c", id));
             EXPECT_EQ(id, 2u);
             // Time-out first, every request then under 20000 ms; the heartbeat before the
             // subscriptions, which follow the clean-up of earlier ones.
             ASSERT_FALSE(calls.empty());
             // The time-out has to be the first request, since it governs those that follow.
             EXPECT_EQ(calls.front().function, "resSetTimeout");
             EXPECT_EQ(calls.front().value, "20000");
             // Starts at 1 because the request that sets the time-out is itself made before it
             // holds.
             for (std::size_t i = 1; i < calls.size(); ++i)
                 EXPECT_EQ(calls[i].timeoutMs, 20000u) << calls[i].function << " " << calls[i].path;
             // Fatal, since the size is unsigned: n - 5 on a shorter list would wrap round to a
             // huge index.
             ASSERT_GE(calls.size(), 5u);
             const std::size_t n = calls.size();
             // Counted from the end, because the number of reads before these five depends on the
             // NUCs and channels of the camera.
             EXPECT_EQ(calls[n - 5].function + " " + calls[n - 5].path + " " + calls[n - 5].value,
                       "resSetBool .tools.QVLConnected true");
             EXPECT_TRUE(calls[n - 5].notify);
             // Earlier subscriptions are cancelled and the callback is set before the first new
             // subscription, so no subscription stands without a callback to receive it.
             EXPECT_EQ(calls[n - 4].function, "resUnsubscribeAll");
             EXPECT_EQ(calls[n - 3].function + " " + calls[n - 3].value, "resSetNotifyCallback set");
             EXPECT_EQ(calls[n - 2].function + " " + calls[n - 2].path,
                       "resSubscribe .motors.startAcquisition");
             EXPECT_EQ(calls[n - 1].function + " " + calls[n - 1].path, "resSubscribe .tools.QVLConnected");
         }},
        {"zero NUCs: every channel's record invalid",
         [](OsmiraDatabase&, const std::string& file) {
             ASSERT_TRUE(tyx::cam::test::SetRawInt(file, ".nuc.nuc_count", 0));
         },
         false, true,
         [](C& c, const std::vector<SResCall>&, CTreeDevice&) {
             // The tables still name their NUCs, but with a count of 0 no name can be found, so
             // all eight records stay at their defaults. The connection itself succeeds.
             for (int channel = 0; channel < C::kChannels; ++channel) {
                 EXPECT_FALSE(c.factoryCal(channel).valid);
                 EXPECT_EQ(c.factoryCal(channel).calType, 0);
             }
             // The marker 7 must become 0: a search without a result resets the index, unlike the
             // failed reads of camera values, which leave the caller's variable alone.
             unsigned int id = 7;
             EXPECT_FALSE(c.GetNucId("NUC_25mm_ITR_5-150C", id));
             EXPECT_EQ(id, 0u);
         }},
        {"a table NUC the camera does not list gets type 0",
         [](OsmiraDatabase&, const std::string& file) {
             ASSERT_TRUE(tyx::cam::test::SetRawText(file, ".irdetector.config.table2.nuc", "NUC_removed"));
         },
         false, true,
         [](C& c, const std::vector<SResCall>& calls, CTreeDevice&) {
             // The missing NUC concerns channel 1 alone; channel 0 uses table 1 and keeps its full
             // record.
             EXPECT_TRUE(c.factoryCal(0).valid);
             EXPECT_EQ(c.factoryCal(1).calType, 0);
             EXPECT_FALSE(c.factoryCal(1).valid);
             // Once the type is 0 the channel's record is given up, so the integration time of its
             // table is not requested.
             for (const SResCall& call : calls)
                 EXPECT_NE(call.path, ".irdetector.config.table2.integrationTime");
         }},
        {"a 25-character name is cut to 20 in the record, whole in the identity",
         [](OsmiraDatabase&, const std::string& file) {
             ASSERT_TRUE(tyx::cam::test::SetRawText(file, ".tools.CameraName", "ABCDEFGHIJKLMNOPQRSTUVWXY"));
         },
         false, true,
         [](C& c, const std::vector<SResCall>&, CTreeDevice&) {
             // The cut falls after T, the 20th letter. The identity in the next line is built from
             // the full 25 letters and not from the shortened record.
             EXPECT_STREQ(c.cameraInfo().cameraName.c_str(), "ABCDEFGHIJKLMNOPQRST");
             EXPECT_STREQ(c.uniqueIdentity().c_str(), "ABCDEFGHIJKLMNOPQRSTUVWXY 20241107");
         }},
        {"a name cut inside a character keeps whole characters only",
         [](OsmiraDatabase&, const std::string& file) {
             // 19 ASCII letters, then a two-byte character that does not fit.
             ASSERT_TRUE(
                 tyx::cam::test::SetRawText(file, ".tools.CameraName", "ABCDEFGHIJKLMNOPQRS\xC3\xA9X"));
         },
         false, true,
         [](C& c, const std::vector<SResCall>&, CTreeDevice&) {
             // The text has 19 letters of one byte and then one character of two bytes, 21 bytes
             // up to its end. A cut at 20 bytes would keep half of that character, so it is
             // dropped whole and 19 letters remain.
             EXPECT_STREQ(c.cameraInfo().cameraName.c_str(), "ABCDEFGHIJKLMNOPQRS");
         }},
    };
    for (const SConnectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fixture set up anew, because the one before may have changed the
        // database or switched the cooled cameras off.
        TearDown();
        m_tree = nullptr;
        m_recorder.Clear();
        SetUp();
        Run(c);
    }
}

// The second Connect gets as far as its last request and fails there. By then the callback and one
// subscription are in place, and both have to be taken back.
TEST_F(OsmiraDatabase, AFailedReconnectReadsAsDisconnectedAndTakesBackWhatItRegistered) {
    Open();
    ASSERT_TRUE(Connect());
    // Refused for the subscription function only. The heartbeat is also written to this node
    // earlier in Connect, and that write must go through for the test to reach the subscription.
    m_recorder.Inject("resSubscribe", C::REG_HEART_BEAT, reserrNotSupported);
    m_recorder.Clear();
    EXPECT_FALSE(Connect());
    EXPECT_FALSE(m_controller->connected());
    const std::vector<std::string> f = Functions();
    // Guards the subtractions below, which would wrap round on a short list.
    ASSERT_GE(f.size(), 5u);
    // The tail of the log: the subscription that was taken, the one that was refused, then the
    // clean-up, with the callback cleared before the subscriptions are cancelled.
    EXPECT_EQ(f[f.size() - 4], "resSubscribe .motors.startAcquisition");
    EXPECT_EQ(f[f.size() - 3], "resSubscribe .tools.QVLConnected");
    EXPECT_EQ(f[f.size() - 2], "resSetNotifyCallback  = cleared");
    EXPECT_EQ(f[f.size() - 1], "resUnsubscribeAll ");
}

// The controller must let go of the old handle when it moves to a new one; a callback left there
// could still be called for a device it no longer serves.
TEST_F(OsmiraDatabase, AConnectionToAnotherDeviceLeavesNothingOnTheFirstHandle) {
    Open();
    ASSERT_TRUE(Connect());
    // A second handle on the same file is enough, since what counts is the handle and not its
    // content.
    resSResTree* other = nullptr;
    ASSERT_EQ(resOpenDB(&other, m_file.c_str()), reserrOk);
    m_recorder.Clear();
    EXPECT_TRUE(m_controller->Connect(Device(other), tyx::cam::SCameraInfo()));
    const std::vector<std::string> f = Functions();
    ASSERT_GE(f.size(), 3u);
    // The first handle's callback and subscriptions go before the new handle is used.
    EXPECT_EQ(f[0], "resSetNotifyCallback  = cleared");
    EXPECT_EQ(f[1], "resUnsubscribeAll ");
    EXPECT_EQ(f[2], "resSetTimeout  = 20000");
    // The controller goes first: it still has its callback and subscriptions on this handle and
    // gives them back in its destructor, which needs a live handle.
    m_controller.reset();
    resDestroy(other);
}

// The count comes from the camera and may be larger than the eight records the controller has, so
// it must be limited before it is used as an index.
TEST_F(OsmiraDatabase, AChannelCountAboveEightReadsEightChannels) {
    ASSERT_TRUE(tyx::cam::test::SetRawInt(m_file, C::REG_PRESET_ACTIVE_COUNT, 9));
    Open();
    ASSERT_TRUE(Connect());
    // Channel 9 would be node ch9; a request for it would mean that the loop had followed the
    // camera's count.
    for (const SResCall& call : m_recorder.Calls())
        EXPECT_NE(call.path, ".irdetector.config.TIOrder.ch9");
    // Index 7 is the eighth and last record. It being valid shows that the limit does not stop a
    // channel too early.
    EXPECT_TRUE(m_controller->factoryCal(7).valid);
}

TEST_F(OsmiraDatabase, TheControllerLeavesNothingOnTheHandleWhenItGoes) {
    Open();
    ASSERT_TRUE(Connect());
    m_recorder.Clear();
    // The destructor has to clean up on its own, without a Disconnect before it.
    m_controller.reset();
    // Exactly these two requests: unlike Disconnect, the destructor does not write the heartbeat
    // node.
    EXPECT_EQ(Functions(),
              (std::vector<std::string>{"resSetNotifyCallback  = cleared", "resUnsubscribeAll "}));
}

// Disconnect cancels the subscriptions before it writes false to .tools.QVLConnected, which is
// itself one of the subscribed nodes.
TEST_F(OsmiraDatabase, DisconnectCancelsTheSubscriptionsAndSaysGoodbye) {
    Open();
    ASSERT_TRUE(Connect());
    m_recorder.Clear();
    m_controller->Disconnect();
    EXPECT_FALSE(m_controller->connected());
    EXPECT_EQ(Functions(),
              (std::vector<std::string>{"resUnsubscribeAll ", "resSetBool .tools.QVLConnected = false"}));
    // The database keeps a boolean as a number, so false reads 0 here and false in the request
    // list above.
    EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, C::REG_HEART_BEAT), "0");
}

// One single-value operation: the call, the request it makes (function, node, value as the
// recorder logs it) and what the caller gets (getters) or the database then holds (setters).
struct SNodeRow {
    const char* function;
    const char* path;
    // The recorder's text of the value can differ from the expected one: a temperature is logged
    // as 24.600000000000001 and shown to the row as 24.6.
    std::string logged;
    // Getters fill out through Shown(); setters leave it alone, and their result is looked up in
    // the database.
    std::function<bool(C&, std::string& out)> call;
    std::string expected; // the getter's output, or the node's value as sqlite3 prints it
    // Decides which of the two meanings the expected text has.
    bool write;
};

// Turns a getter's result into text by its type. The bool branch must come before the numeric one,
// which would print 1 for true, and an enumeration is shown as the camera's text for it.
template <class T> std::string Shown(const T& value) {
    if constexpr (std::is_same_v<T, tyx::CString>)
        return value.c_str();
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return IOsmiraController::CameraText(value);
    else {
        char text[32];
        // Nine significant digits remove the binary remainder, so 24.600000000000001 prints as
        // 24.6, while the eight digits of 40000000 still print in full without an exponent.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
        return text;
    }
}

// A getter's row, its output starting from a marker value of its type.
template <class T>
SNodeRow Get(const char* function, const char* path, std::string logged, bool (C::*op)(T&), std::string out) {
    // T is deduced from the getter's reference parameter, so a row names no type and the output
    // goes through the matching branch of Shown().
    return {function,
            path,
            std::move(logged),
            [op](C& c, std::string& shown) {
                // Value-initialised, so numbers start at 0, booleans at false and enumerations at
                // the value 0.
                T value{};
                const bool answer = (c.*op)(value);
                // Filled whatever the answer, so a failing row shows the value next to the
                // failure.
                shown = Shown(value);
                return answer;
            },
            std::move(out),
            false};
}

template <class T>
SNodeRow Set(const char* function, const char* path, std::string logged, bool (C::*op)(T), T value,
             std::string stored) {
    // T is deduced from the setter and from the value, and both must give the same type. That is
    // why the rows write 50.0 for a double and cast the 4 to unsigned short. The value is copied
    // into the lambda; texts are literals, which live as long as the program.
    return {function,          path,
            std::move(logged), [op, value](C& c, std::string&) { return (c.*op)(value); },
            std::move(stored), true};
}

// The rows share one database and run in this order. A getter placed before its setter expects the
// database's own value, such as a frame rate of 100, and one placed after it expects what was
// written. In the stored column a double prints as 50.0 and a boolean as 1 or 0.
std::vector<SNodeRow> NodeRows() {
    return {
        Get("resGetString", ".tools.SerialNumber", kSerial, &C::GetSerialNumber, kSerial),
        Get("resGetString", ".tools.CameraName", kName, &C::GetCameraName, kName),
        Get("resGetString", ".version.swcombination.ver", "4.2.1", &C::GetSWVersion, "4.2.1"),
        Get("resGetString", ".version.hw.FPGA_1.ver", "1.18", &C::GetFPGA1HW, "1.18"),
        Get("resGetString", ".version.hw.FPGA_2.ver", "2.07", &C::GetFPGA2HW, "2.07"),
        Get("resGetString", ".version.hw.FPGA_Motors.ver", "1.03", &C::GetFPGAMotorsHW, "1.03"),
        Get("resGetString", ".version.hw.FPGA_Digitizing.ver", "3.11", &C::GetFPGADigitiHW, "3.11"),
        Get("resGetString", ".irdetector.info.manufacturer", "Halcyne Detectors", &C::GetDetectorManufacturer,
            "Halcyne Detectors"),
        Get("resGetString", ".irdetector.info.name", "MW640 InSb", &C::GetDetectorName, "MW640 InSb"),
        Get("resGetFlt64", ".irdetector.info.pixelClock", "40000000", &C::GetPixelClock, "40000000"),
        Get("resGetString", ".irdetector.FPATemp", "77.4 K", &C::GetFPATemp, "77.4 K"),
        Get("resGetFlt64", ".motors.lens.temperature", "24.600000000000001", &C::GetLensTemperature, "24.6"),
        Get("resGetFlt64", ".motors.wheel.temperature", "25.199999999999999", &C::GetWheelTemperature,
            "25.2"),
        Get("resGetString", ".motors.fans.temperatureFan1", "31.5 C", &C::GetFanTemperature1, "31.5 C"),
        Get("resGetString", ".motors.fans.temperatureFan2", "30.9 C", &C::GetFanTemperature2, "30.9 C"),
        Get("resGetInt32", ".stat.result.full.max", "14210", &C::GetStatMaxDL, "14210"),
        Get("resGetInt32", ".stat.result.full.min", "3120", &C::GetStatMinDL, "3120"),
        Get("resGetInt32", ".stat.result.full.mean", "7804", &C::GetStatAvgDL, "7804"),
        Get("resGetInt32", ".stat.result.full.stddev", "611", &C::GetStatStdDevDL, "611"),
        Get("resGetFlt64", ".irdetector.config.framerate", "100", &C::GetFrameRate, "100"),
        Set("resSetFlt64", ".irdetector.config.framerate", "50", &C::SetFrameRate, 50.0, "50.0"),
        Get("resGetFlt64", ".irdetector.config.CurrentMaxFramerate", "380", &C::GetMaxFrameRate, "380"),
        Get("resGetBool", ".irdetector.config.AdaptFramerate", "false", &C::GetAdaptFrameRate, "false"),
        Set("resSetBool", ".irdetector.config.AdaptFramerate", "true", &C::SetAdaptFrameRate, true, "1"),
        Set("resSetUInt16", ".irdetector.config.ImagePacket", "4", &C::SetNumFramesPerPacket,
            static_cast<unsigned short>(4), "4"),
        Set("resSetBool", ".motors.recordingStarted", "true", &C::SetRecordingState, true, "1"),
        {"resSetBool", ".irdetector.AutoConfiguration.start", "true",
         [](C& c, std::string&) { return c.TryAutoSelectRangeConfFromCamera(); }, "1", true},
        Set("resSetBool", ".irdetector.AutoConfiguration.enable", "true",
            &C::SetAutoSelectRangeConfFromCameraEnable, true, "1"),
        // Reads after the writes above answer what they wrote.
        Get("resGetBool", ".irdetector.AutoConfiguration.enable", "true",
            &C::IsAutoSelectRangeConfFromCameraEnable, "true"),
        Set("resSetBool", ".irdetector.AutoConfiguration.SynchroFilter", "false", &C::SetSynchronizeFilter,
            false, "0"),
        Get("resGetBool", ".irdetector.AutoConfiguration.SynchroFilter", "false", &C::GetSynchronizeFilter,
            "false"),
        Get("resGetInt32", ".irdetector.AutoConfiguration.configurationWarning", "0",
            &C::GetAutoSelectionResult, "0"),
        Get("resGetString", ".tools.sync.syncMode", "Internal", &C::GetFrameSyncSource, "Internal"),
        Set("resSetString", ".tools.sync.syncMode", "Falling Edge", &C::SetFrameSyncSource,
            C::frameSyncFallingEdge, "Falling Edge"),
        Get("resGetString", ".tools.sync.syncOut", "Top Trame", &C::GetSyncOutSource, "Top Trame"),
        Set("resSetString", ".tools.sync.syncOut", "Integration", &C::SetSyncOutSource, C::syncOutIntegration,
            "Integration"),
        Get("resGetFlt64", ".tools.sync.delay", "0", &C::GetSyncInDelay, "0"),
        Set("resSetFlt64", ".tools.sync.delay", "12.5", &C::SetSyncInDelay, 12.5, "12.5"),
        Get("resGetBool", ".tools.sync.syncOutInverse", "false", &C::GetSyncOutInvert, "false"),
        Set("resSetBool", ".tools.sync.syncOutInverse", "true", &C::SetSyncOutInvert, true, "1"),
        Get("resGetFlt64", ".tools.sync.measuredFramerate", "0", &C::GetSyncInMeasuredFrameRate, "0"),
        Get("resGetString", ".tools.sync.impedance", "10 MOhm", &C::GetSyncImpedance, "10 MOhm"),
        Set("resSetString", ".tools.sync.impedance", "10 MOhm", &C::SetSyncImpedance, C::impedance10MOhm,
            "10 MOhm"),
        Set("resSetString", ".tools.sync.impedance", "50 Ohm", &C::SetSyncImpedance, C::impedance50Ohm,
            "50 Ohm"),
        Get("resGetString", ".tools.sync.error", "", &C::GetSyncInError, ""),
        Get("resGetBool", ".tools.LFG.activation", "false", &C::GetLFGActivation, "false"),
        Set("resSetBool", ".tools.LFG.activation", "true", &C::SetLFGActivation, true, "1"),
        Get("resGetFlt64", ".tools.LFG.frequency", "1", &C::GetLFGFrequency, "1"),
        Set("resSetFlt64", ".tools.LFG.frequency", "2.5", &C::SetLFGFrequency, 2.5, "2.5"),
        Get("resGetFlt64", ".tools.LFG.phase", "0", &C::GetLFGPhase, "0"),
        Set("resSetFlt64", ".tools.LFG.phase", "90", &C::SetLFGPhase, 90.0, "90.0"),
        Get("resGetString", ".tools.LFG.signal", "sinusoidal", &C::GetLFGSignal, "sinusoidal"),
        Set("resSetString", ".tools.LFG.signal", "rectangular", &C::SetLFGSignal, C::lfgRectangular,
            "rectangular"),
        Get("resGetString", ".motors.remoteFunction", "none", &C::GetRemoteAction, "none"),
        Set("resSetString", ".motors.remoteFunction", "doAutoFocus", &C::SetRemoteAction,
            C::remoteDoAutoFocus, "doAutoFocus"),
        Get("resGetBool", ".video.freezeLcd", "false", &C::GetLCDOrientationLocked, "false"),
        Set("resSetBool", ".video.freezeLcd", "true", &C::SetLCDOrientationLocked, true, "1"),
        Get("resGetBool", ".motors.BypassPowerButton", "false", &C::GetBypassPowerButton, "false"),
        Set("resSetBool", ".motors.BypassPowerButton", "true", &C::SetBypassPowerButton, true, "1"),
        Get("resGetBool", ".tools.enableWifi", "false", &C::GetWifiEnable, "false"),
        Set("resSetBool", ".tools.enableWifi", "true", &C::SetWifiEnable, true, "1"),
        Get("resGetString", ".wlan.profiles.1.mode", "adhoc", &C::GetWifiMode, "adhoc"),
        Set("resSetString", ".wlan.profiles.1.mode", "infrastructure", &C::SetWifiMode,
            C::wifiModeInfrastructure, "infrastructure"),
        Get("resGetString", ".wlan.profiles.1.ssid", "osmira-placeholder", &C::GetWifiSSID,
            "osmira-placeholder"),
        Set("resSetString", ".wlan.profiles.1.ssid", "lab", &C::SetWifiSSID, "lab", "lab"),
        Get("resGetString", ".wlan.profiles.1.authentication", "wpa-psk", &C::GetWifiAuthentication,
            "wpa-psk"),
        Set("resSetString", ".wlan.profiles.1.authentication", "shared", &C::SetWifiAuthentication,
            C::wifiAuthShared, "shared"),
        Get("resGetString", ".wlan.profiles.1.encryption", "tkip", &C::GetWifiEncryption, "tkip"),
        Set("resSetString", ".wlan.profiles.1.encryption", "wep", &C::SetWifiEncryption, C::wifiEncryptionWep,
            "wep"),
        Get("resGetString", ".wlan.profiles.1.key", "placeholder-key", &C::GetWifiKey, "placeholder-key"),
        Set("resSetString", ".wlan.profiles.1.key", "another-placeholder", &C::SetWifiKey,
            "another-placeholder", "another-placeholder"),
        Get("resGetBool", ".wlan.profiles.1.DHCP", "false", &C::GetWifiUseDHCP, "false"),
        Set("resSetBool", ".wlan.profiles.1.DHCP", "true", &C::SetWifiUseDHCP, true, "1"),
        Get("resGetString", ".wlan.profiles.1.address", "192.168.1.1", &C::GetWifiAdHocAddress,
            "192.168.1.1"),
        Set("resSetString", ".wlan.profiles.1.address", "10.0.0.2", &C::SetWifiAdHocAddress, "10.0.0.2",
            "10.0.0.2"),
        Get("resGetString", ".wlan.profiles.1.infrastructureIp", "0.0.0.0", &C::GetWifiInfraAddress,
            "0.0.0.0"),
        Set("resSetString", ".wlan.profiles.1.infrastructureIp", "10.0.0.3", &C::SetWifiInfraAddress,
            "10.0.0.3", "10.0.0.3"),
        Get("resGetString", ".wlan.profiles.1.netmask", "255.255.255.0", &C::GetWifiNetmask, "255.255.255.0"),
        Set("resSetString", ".wlan.profiles.1.netmask", "255.0.0.0", &C::SetWifiNetmask, "255.0.0.0",
            "255.0.0.0"),
        Get("resGetString", ".wlan.profiles.1.gateway", "0.0.0.0", &C::GetWifiGateway, "0.0.0.0"),
        Set("resSetString", ".wlan.profiles.1.gateway", "10.0.0.1", &C::SetWifiGateway, "10.0.0.1",
            "10.0.0.1"),
        Get("resGetBool", ".wlan.profiles.1.reconnect", "true", &C::GetWifiReconnect, "true"),
        Set("resSetBool", ".wlan.profiles.1.reconnect", "false", &C::SetWifiReconnect, false, "0"),
        Set("resSetBool", ".tools.QVLConnected", "true", &C::SayHello, true, "1"),
    };
}

// For every row there must be one request and no second one, on the named node, with the typed
// function that suits it and the converted value.
TEST_F(OsmiraDatabase, EverySingleValueOperationIsOneRequestOnItsNode) {
    Open();
    ASSERT_TRUE(Connect());
    m_recorder.Clear();
    for (const SNodeRow& row : NodeRows()) {
        SCOPED_TRACE(std::string(row.function) + " " + row.path);
        // Cleared per row, since the count of calls below is meant for this operation alone.
        m_recorder.Clear();
        std::string out;
        EXPECT_TRUE(row.call(*m_controller, out));
        const std::vector<SResCall> calls = m_recorder.Calls();
        // Fatal, because the lines below read the first entry.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].function, row.function);
        EXPECT_EQ(calls[0].path, row.path);
        EXPECT_EQ(calls[0].value, row.logged);
        // A write is confirmed in the database file, a read by what the caller received.
        if (row.write) {
            EXPECT_TRUE(calls[0].notify) << "every set passes the flag true";
            EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, row.path), row.expected);
        } else {
            EXPECT_EQ(out, row.expected);
        }
    }
}

// SetFlip and GetFlip each handle two nodes, the horizontal one first, and stop at the first that
// fails.
TEST_F(OsmiraDatabase, TheFlipsHandleTheHorizontalNodeFirst) {
    Open();
    ASSERT_TRUE(Connect());
    m_recorder.Clear();
    // The vertical flag starts true, so the false after GetFlip has to come from the camera.
    bool h = true, v = true;
    ASSERT_TRUE(m_controller->SetFlip(true, false));
    EXPECT_EQ(Functions(), (std::vector<std::string>{"resSetBool .irdetector.config.HorizontalFlip = true",
                                                     "resSetBool .irdetector.config.VerticalFlip = false"}));
    EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, C::REG_DET_FLIP_H), "1");
    ASSERT_TRUE(m_controller->GetFlip(h, v));
    EXPECT_TRUE(h);
    EXPECT_FALSE(v);

    // A camera that refuses the horizontal node: nothing reaches the vertical one.
    m_recorder.Inject(C::REG_DET_FLIP_H, reserrSetNotSupported);
    m_recorder.Clear();
    EXPECT_FALSE(m_controller->SetFlip(true, false));
    EXPECT_EQ(Functions(), (std::vector<std::string>{"resSetBool .irdetector.config.HorizontalFlip = true"}));
    m_recorder.Clear();
    EXPECT_FALSE(m_controller->GetFlip(h, v));
    // The read stopped at the horizontal node and did not ask for the vertical one.
    EXPECT_EQ(m_recorder.CallsOn(C::REG_DET_FLIP_V).size(), 0u);
}

// Runs without a connection on purpose of the log: a set on an unconnected controller is still
// recorded before it fails, so an empty list shows that the value was turned down before any
// request.
TEST_F(OsmiraDatabase, EnumeratedSettersOutsideTheirListTouchNothing) {
    Open();
    // One value just past the end of each list, and -1 for the side below 0. The casts are needed
    // because no enumerator has these values.
    const std::vector<std::pair<const char*, std::function<bool(C&)>>> outside = {
        {"SetSyncOutSource(4)", [](C& c) { return c.SetSyncOutSource(static_cast<C::ESyncOutSource>(4)); }},
        {"SetFrameSyncSource(3)",
         [](C& c) { return c.SetFrameSyncSource(static_cast<C::EFrameSyncSource>(3)); }},
        {"SetSyncImpedance(2)", [](C& c) { return c.SetSyncImpedance(static_cast<C::ESyncImpedance>(2)); }},
        {"SetRemoteAction(-1)", [](C& c) { return c.SetRemoteAction(static_cast<C::ERemoteAction>(-1)); }},
        {"SetWifiAuthentication(3)",
         [](C& c) { return c.SetWifiAuthentication(static_cast<C::EWifiAuth>(3)); }},
        {"SetWifiEncryption(3)",
         [](C& c) { return c.SetWifiEncryption(static_cast<C::EWifiEncryption>(3)); }},
        {"SetWifiMode(2)", [](C& c) { return c.SetWifiMode(static_cast<C::EWifiMode>(2)); }},
        {"SetLFGSignal(3)", [](C& c) { return c.SetLFGSignal(static_cast<C::ELFGSignalType>(3)); }},
    };
    for (const auto& [name, call] : outside) {
        SCOPED_TRACE(name);
        m_recorder.Clear();
        EXPECT_FALSE(call(*m_controller));
        EXPECT_TRUE(m_recorder.Calls().empty());
    }
    // The node still holds the database's own text.
    EXPECT_EQ(tyx::cam::test::SqliteValue(m_file, C::REG_SYNC_OUT), "Top Trame");
}

// A text from the camera is matched exactly. One that differs in case fails the read instead of
// being taken for the nearest entry.
TEST_F(OsmiraDatabase, CameraTextsMatchOnlyWithTheirCase) {
    ASSERT_TRUE(tyx::cam::test::SetRawText(m_file, C::REG_SYNC_IMPEDANCE, "50 ohm"));
    ASSERT_TRUE(tyx::cam::test::SetRawText(m_file, C::REG_REMOTE_ACTION, "doautofocus"));
    Open();
    ASSERT_TRUE(Connect());
    // Starts at a value other than the one the altered text resembles, so a match that ignored
    // case would be seen as a change.
    C::ESyncImpedance impedance = C::impedance10MOhm;
    EXPECT_FALSE(m_controller->GetSyncImpedance(impedance));
    EXPECT_EQ(impedance, C::impedance10MOhm);
    C::ERemoteAction action = C::remoteNone;
    EXPECT_FALSE(m_controller->GetRemoteAction(action));
    EXPECT_EQ(action, C::remoteNone);
    // The text is corrected in the file while the connection stays open. The next read finds it,
    // so the controller asks the camera each time and keeps no copy of the answer.
    ASSERT_TRUE(tyx::cam::test::SetRawText(m_file, C::REG_REMOTE_ACTION, "doAutoFocus"));
    EXPECT_TRUE(m_controller->GetRemoteAction(action));
    EXPECT_EQ(action, C::remoteDoAutoFocus);
}

// Automatic exposure runs like the NUC processes: 60000 ms for the write and 20000 ms again after
// it, also when the camera refuses.
TEST_F(OsmiraDatabase, AutomaticExposureRestoresTheTimeOutWhateverTheAnswer) {
    Open();
    ASSERT_TRUE(Connect());
    for (int refused : {0, 1}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        m_recorder.Inject(C::REG_START_AE, refused ? reserrOperationFailed : reserrOk);
        m_recorder.Clear();
        EXPECT_EQ(m_controller->StartAutoExposure(), !refused);
        const std::vector<SResCall> calls = m_recorder.Calls();
        // Fatal, as the three entries are read by index below.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].function + " " + calls[0].value, "resSetTimeout 60000");
        EXPECT_EQ(calls[1].function + " " + calls[1].path + " " + calls[1].value,
                  "resSetBool .nuc.AutoExposure.start true");
        // The time-out in force when the write was made, which the order of the requests alone
        // does not prove.
        EXPECT_EQ(calls[1].timeoutMs, 60000u);
        EXPECT_EQ(calls[2].function + " " + calls[2].value, "resSetTimeout 20000");
        // What the handle is left with for the requests that follow.
        EXPECT_EQ(m_recorder.timeoutMs(), 20000u);
    }
}

// A failed read must not touch the caller's variable, so a caller can keep a default in it. One
// text and one number stand for the two kinds of conversion.
TEST_F(OsmiraDatabase, AFailedReadLeavesTheCallersText) {
    Open();
    ASSERT_TRUE(Connect());
    m_recorder.Clear();
    // Injected after the connection, so that only the read below meets the time-out error.
    m_recorder.Inject(C::REG_WLAN_PROFILE_KEY, reserrTimeout);
    tyx::CString key = "mine";
    EXPECT_FALSE(m_controller->GetWifiKey(key));
    EXPECT_STREQ(key.c_str(), "mine");
    double delay = 3.5;
    m_recorder.Inject(C::REG_SYNC_DELAY, reserrTimeout);
    EXPECT_FALSE(m_controller->GetSyncInDelay(delay));
    EXPECT_EQ(delay, 3.5);
}

// Without a tree the operations must answer false and return normally, leaving the caller's text
// as it was.
TEST_F(OsmiraDatabase, BeforeAConnectionEveryCameraOperationFails) {
    m_controller = std::make_unique<C>(CResTreeRecorder::Api());
    tyx::CString serial = "kept";
    EXPECT_FALSE(m_controller->GetSerialNumber(serial));
    EXPECT_STREQ(serial.c_str(), "kept");
    EXPECT_FALSE(m_controller->SetFrameRate(25.0));
    EXPECT_FALSE(m_controller->connected());
}

// The flag is no camera value: it lives in the controller and is kept in the OsmiraCamPanel group
// of the configuration store. The test follows it through the setter, a saved file read by another
// program, and two loads. It needs no connection.
TEST_F(OsmiraDatabase, TheIrigFlagIsKeptInTheStoreGroup) {
    Open();
    // Collects the argument of every event, so the comparison below covers both how often it was
    // raised and with what.
    std::vector<bool> raised;
    m_controller->ReduceObjectsChanged +=
        tyx::delegate<void(bool)>::FromLamda([&](bool flag) { raised.push_back(flag); });
    ASSERT_TRUE(m_controller->SetIRIGEnable(true));
    // Raised once, with false for a flag switched to true.
    EXPECT_EQ(raised, (std::vector<bool>{false}));
    EXPECT_TRUE(m_recorder.Calls().empty()) << "the flag stays in the controller";

    tyx::CXMLStore store;
    m_controller->SaveConfig(store);
    // SaveConfig enters a group to write the key and must leave it again; otherwise the next user
    // of the store would write inside that group.
    EXPECT_STREQ(store.pwd().c_str(), "/");
    const std::string file = m_dir.file("panel.xml");
    ASSERT_TRUE(store.Save(tyx::CString(file.c_str())));
    int status = -1;
    // xmllint reads the saved file independently of the store's own code, so the test fixes the
    // layout: a node with the group's name and in it a key with its value as an attribute.
    const std::string value = tyx::test::RunCommand(
        "xmllint --xpath "
        "'string(/configuration/node[@name=\"OsmiraCamPanel\"]/key[@name=\"mIRIGEnable\"]/@value)' " +
            tyx::test::ShellQuote(file),
        &status);
    EXPECT_EQ(status, 0);
    // The line end is added by xmllint and is not part of the value.
    EXPECT_EQ(value, "true\n");

    // A store without the key keeps the flag; one with it sets it.
    tyx::CXMLStore empty;
    m_controller->LoadConfig(empty);
    // Starts false, so the true that follows has to come from the controller, where the empty
    // store left it.
    bool enable = false;
    EXPECT_TRUE(m_controller->GetIRIGEnable(enable));
    EXPECT_TRUE(enable);
    tyx::CXMLStore cleared;
    // Builds by hand the group that SaveConfig writes, with the opposite value, and steps back out
    // so that LoadConfig starts at the root.
    cleared.cdin(tyx::CString("OsmiraCamPanel"));
    cleared.SetBool("mIRIGEnable", false);
    cleared.cdout();
    m_controller->LoadConfig(cleared);
    EXPECT_TRUE(m_controller->GetIRIGEnable(enable));
    EXPECT_FALSE(enable);
    // LoadConfig must leave the group it entered, as SaveConfig does.
    EXPECT_STREQ(cleared.pwd().c_str(), "/");
}

// Checks the database as it was built, without the fixture or a controller. The other tests rely
// on its content, so a damaged file or an orphaned node should show up here first.
TEST(OsmiraDatabaseImage, TheBuiltDatabasePassesSqlitesOwnChecks) {
    // Starts at -1, so that a status that was not filled in does not pass for success.
    int status = -1;
    const std::string file = TYX_OSMIRA_RESDB;
    EXPECT_EQ(tyx::test::RunCommand("sqlite3 " + tyx::test::ShellQuote(file) + " 'PRAGMA integrity_check;'",
                                    &status),
              "ok\n");
    EXPECT_EQ(status, 0);
    // Every node has its parent, listed before it.
    EXPECT_EQ(tyx::test::RunCommand(
                  "sqlite3 " + tyx::test::ShellQuote(file) +
                      " 'SELECT count(*) FROM nodes n WHERE n.path <> \".\" AND NOT EXISTS "
                      "(SELECT 1 FROM nodes p WHERE p.path = n.parent AND p.id < n.id AND p.type = 5);'",
                  &status),
              "0\n");
}

} // namespace
