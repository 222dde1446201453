// The setting functions with logic of their own, over a mock camera: the gain-level names of each
// readout type with their copy boundaries (buffers of exactly the given size, so that the address
// sanitizer sees a write past them), whether a camera has gain levels, each transport's header-mode
// getter with its availability step and one look-up for both calls, and the header mode of the
// transport the camera reports.
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tests expect this code for a handle that is not registered and for a name buffer that is too
// small. Camera failures use other codes, so the two kinds cannot be confused.
constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
// Put into a mode variable before a call. No camera mode or expected answer in these tests has
// this value, so finding it afterwards proves that nothing was written.
constexpr unsigned char kUnwritten = 0x55;

// A camera of given answers; an operation named in failures answers its code instead, and
// everything called is appended to the log, which outlives the camera.
class CSettingsCamera : public CKDWSDKMock {
public:
    unsigned char readoutType = 0;
    // The default of 1 is a camera with a single level, which kdwGetHasFPAGainLevels reports as
    // having no gain levels.
    unsigned char gainLevels = 1;
    bool gigEAvailable = false, cameraLinkAvailable = false, coaXPressAvailable = false;
    unsigned char gigEMode = 0, cameraLinkMode = 0, coaXPressMode = 0;
    bool tlTypeAvailable = false;
    unsigned char tlType = 0;
    // Keyed by the exact method name, such as "GetReadout". A misspelt key matches no operation,
    // and the case then runs as if nothing failed.
    std::map<std::string, std::uint32_t> failures;
    // Shared so that a test can keep its own copy of the pointer and still count the calls after
    // kdwDestroy has deleted the camera.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    // Called with the operation's name before it answers.
    std::function<void(const std::string&)> during;

    // The hook runs inside each base-class call. It logs first, so an operation that is going to
    // fail is still recorded, then runs the callback, and only then picks the result.
    CSettingsCamera() {
        SetHook([this](const kdw::test::SMockCall& call) {
            log->push_back(call.operation);
            if (during)
                during(call.operation);
            // Looked up after the callback has run, so a failure that the callback sets for the
            // current operation already counts. An operation without an entry answers 0.
            const auto failure = failures.find(call.operation);
            return failure == failures.end() ? 0u : failure->second;
        });
    }
    // This and the overrides below call the base method first, because that call runs the hook.
    // Without it the operation would be missing from the log and could not be made to fail.
    std::uint32_t GetReadout(unsigned char* v) override {
        return Answer(CKDWSDKMock::GetReadout(v), v, readoutType);
    }
    std::uint32_t GetSupportedGainLevels(unsigned char* v) override {
        return Answer(CKDWSDKMock::GetSupportedGainLevels(v), v, gainLevels);
    }
    std::uint32_t GetGigEHeaderModeAvailable(bool* v) override {
        return Answer(CKDWSDKMock::GetGigEHeaderModeAvailable(v), v, gigEAvailable);
    }
    std::uint32_t GetCameraLinkHeaderModeAvailable(bool* v) override {
        return Answer(CKDWSDKMock::GetCameraLinkHeaderModeAvailable(v), v, cameraLinkAvailable);
    }
    std::uint32_t GetCoaXPressHeaderModeAvailable(bool* v) override {
        return Answer(CKDWSDKMock::GetCoaXPressHeaderModeAvailable(v), v, coaXPressAvailable);
    }
    std::uint32_t GetGigEHeaderMode(unsigned char* v) override {
        return Answer(CKDWSDKMock::GetGigEHeaderMode(v), v, gigEMode);
    }
    std::uint32_t GetCameraLinkHeaderMode(unsigned char* v) override {
        return Answer(CKDWSDKMock::GetCameraLinkHeaderMode(v), v, cameraLinkMode);
    }
    std::uint32_t GetCoaXPressHeaderMode(unsigned char* v) override {
        return Answer(CKDWSDKMock::GetCoaXPressHeaderMode(v), v, coaXPressMode);
    }
    std::uint32_t GetDeviceTLTypeAvailable(bool* v) override {
        return Answer(CKDWSDKMock::GetDeviceTLTypeAvailable(v), v, tlTypeAvailable);
    }
    std::uint32_t GetDeviceTLType(unsigned char* v) override {
        return Answer(CKDWSDKMock::GetDeviceTLType(v), v, tlType);
    }

private:
    // Writes the output only on success, so after a failed read any change in the caller's
    // variable comes from the library and not from the camera. The field is read in the same
    // argument list as the base call, in no fixed order, so a callback should not change the field
    // being read.
    template <class T> static std::uint32_t Answer(std::uint32_t result, T* out, T value) {
        if (result == 0)
            *out = value;
        return result;
    }
};

// Gives each test one registered camera. The handle owns it: m_camera is only a view for setting
// answers and must not be deleted or used after kdwDestroy.
class KdwSettings : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs and then passes a null
    // handle to kdwDestroy.
    void SetUp() override {
        m_camera = new CSettingsCamera;
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
    }
    void TearDown() override { kdwDestroy(m_handle); }

    // A fresh camera state for one case.
    CSettingsCamera& Camera() {
        // Only the failures and the log are reset. Answer fields and the callback keep their
        // values from the case before, so each case must set every field it depends on.
        m_camera->failures.clear();
        m_camera->log->clear();
        return *m_camera;
    }

    CSettingsCamera* m_camera = nullptr;
    void* m_handle = nullptr;
};

struct SNameCase {
    unsigned char readoutType;
    std::uint8_t level;
    // Passed on as it stands, so it may be zero or negative.
    int size;
    std::uint32_t result;
    const char* name; // nullptr: the buffer stays untouched
};

TEST_F(KdwSettings, GainLevelNamesByReadoutTypeAndBufferSize) {
    // A name needs its length plus two bytes: "High" is refused at 5 and fits at 6, "Low" is
    // refused at 4 and fits at 5. Readout types without names answer 2, and a level past the last
    // name answers 166, such as level 2 of type 10 or level 3 of type 19. The last size is the
    // smallest int, written as a subtraction because 2147483648 does not fit an int.
    const SNameCase cases[] = {
        {10, 0, 6, 0, "High"},
        {10, 1, 5, 0, "Low"},
        {16, 0, 6, 0, "High"},
        {16, 1, 5, 0, "Low"},
        {17, 0, 6, 0, "High"},
        {17, 1, 5, 0, "Low"},
        {18, 0, 6, 0, "High"},
        {18, 1, 5, 0, "Low"},
        {19, 0, 6, 0, "High"},
        {19, 1, 5, 0, "Med"},
        {19, 2, 5, 0, "Low"},
        {20, 0, 6, 0, "High"},
        {20, 1, 5, 0, "Med"},
        {20, 2, 5, 0, "Low"},
        {11, 0, 64, 2, nullptr},
        {21, 0, 64, 2, nullptr},
        {0, 0, 64, 2, nullptr},
        {19, 3, 64, 166, nullptr},
        {10, 2, 64, 166, nullptr},
        {10, 0, 5, kFailed, nullptr},
        {10, 1, 4, kFailed, nullptr},
        {19, 1, 4, kFailed, nullptr},
        {10, 0, 0, kFailed, nullptr},
        {10, 0, -1, kFailed, nullptr},
        {10, 0, -2147483647 - 1, kFailed, nullptr},
    };
    for (const SNameCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "readout " << int(c.readoutType) << " level " << int(c.level) << " size " << c.size);
        Camera().readoutType = c.readoutType;
        // A size of zero or less still gets one real byte, so there is something to check for an
        // unwanted write.
        const std::size_t bytes = c.size > 0 ? static_cast<std::size_t>(c.size) : 1;
        const auto buffer = std::make_unique<char[]>(bytes);
        // No gain-level name starts with this character, so finding it in the first byte shows
        // that no name was copied.
        std::memset(buffer.get(), '#', bytes);
        EXPECT_EQ(c.result, kdwGetGainLevelName(m_handle, c.level, buffer.get(), c.size));
        if (c.name != nullptr)
            EXPECT_STREQ(c.name, buffer.get());
        else
            EXPECT_EQ('#', buffer[0]);
        // The readout type is read exactly once in every case, even where the size is -1 and the
        // call is refused.
        EXPECT_EQ(std::vector<std::string>{"GetReadout"}, *m_camera->log);
    }
}

TEST_F(KdwSettings, GainLevelsAreNamedByReadoutType) {
    // Covers the named types 10 and 16 to 20 along with their neighbours 11, 15 and 21, so a range
    // check that is off by one shows up.
    const std::pair<unsigned char, bool> cases[] = {{10, true},  {16, true},  {17, true},  {18, true},
                                                    {19, true},  {20, true},  {0, false},  {11, false},
                                                    {15, false}, {21, false}, {255, false}};
    for (const auto& [readoutType, named] : cases) {
        Camera().readoutType = readoutType;
        // Starts as the opposite of the expected answer, so a call that returns 0 without writing
        // fails the test.
        bool answer = !named;
        EXPECT_EQ(0u, kdwGetGainLevelsAreNamed(m_handle, &answer)) << int(readoutType);
        EXPECT_EQ(named, answer) << int(readoutType);
    }
}

TEST_F(KdwSettings, FailingReadoutReadIsReturnedWithNothingWritten) {
    CSettingsCamera& camera = Camera();
    // Type 10 has names and the buffer is large enough, so the failed read is the only reason for
    // the calls to stop.
    camera.readoutType = 10;
    camera.failures["GetReadout"] = 160;
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(160u, kdwGetGainLevelName(m_handle, 0, buffer, sizeof buffer));
    EXPECT_EQ('#', buffer[0]);
    bool named = true;
    EXPECT_EQ(160u, kdwGetGainLevelsAreNamed(m_handle, &named));
    EXPECT_TRUE(named);
}

TEST_F(KdwSettings, HasFPAGainLevelsOnlyWithMoreThanOneLevel) {
    struct SCase {
        unsigned char levels; // maximum gain level + 1
        std::uint32_t failure;
        std::uint32_t result;
        bool has;
    };
    // In the last case the read fails with 161 although the camera has two levels. The flag starts
    // as true and must come back false, so this function writes its output even on failure, unlike
    // kdwGetGainLevelsAreNamed.
    const SCase cases[] = {{1, 0, 0, false}, {2, 0, 0, true}, {3, 0, 0, true}, {2, 161, 161, false}};
    for (const SCase& c : cases) {
        CSettingsCamera& camera = Camera();
        camera.gainLevels = c.levels;
        if (c.failure != 0)
            camera.failures["GetSupportedGainLevels"] = c.failure;
        bool has = !c.has;
        EXPECT_EQ(c.result, kdwGetHasFPAGainLevels(m_handle, &has)) << int(c.levels);
        EXPECT_EQ(c.has, has) << int(c.levels);
        EXPECT_EQ(std::vector<std::string>{"GetSupportedGainLevels"}, *camera.log);
    }
}

TEST(KdwSettingsHandles, UnregisteredHandleStillWritesFalse) {
    // Keeps the old pointer value after the destroy, so the loop tries a handle that was once
    // valid as well as a null one.
    void* const destroyed = sdks().Add(new CKDWSDKMock);
    kdwDestroy(destroyed);
    // The cast gives both list elements the type void*; with a bare nullptr the list would have no
    // common type to deduce.
    for (void* handle : {static_cast<void*>(nullptr), destroyed}) {
        bool has = true;
        EXPECT_EQ(kFailed, kdwGetHasFPAGainLevels(handle, &has));
        EXPECT_FALSE(has);
        unsigned char mode = kUnwritten;
        EXPECT_EQ(kFailed, kdwGetHeaderMode(handle, &mode));
        // The header mode stays untouched for a bad handle, while the gain-level flag above is set
        // to false.
        EXPECT_EQ(kUnwritten, mode);
        EXPECT_EQ(kFailed, kdwSetHeaderMode(handle, 1));
    }
}

using TransportGetter = std::uint32_t (*)(void*, unsigned char*);

// Describes one transport through pointers to camera members, so that one loop can test all three
// getters. The name is also used to build operation names, as in "Get" + "GigE" + "HeaderMode",
// and must match the spelling in the method names.
struct STransport {
    const char* name;
    TransportGetter get;
    bool CSettingsCamera::*available;
    unsigned char CSettingsCamera::*mode;
};

const STransport kTransports[] = {
    {"GigE", kdwGetGigEHeaderMode, &CSettingsCamera::gigEAvailable, &CSettingsCamera::gigEMode},
    {"CameraLink", kdwGetCameraLinkHeaderMode, &CSettingsCamera::cameraLinkAvailable,
     &CSettingsCamera::cameraLinkMode},
    {"CoaXPress", kdwGetCoaXPressHeaderMode, &CSettingsCamera::coaXPressAvailable,
     &CSettingsCamera::coaXPressMode},
};

TEST_F(KdwSettings, TransportGetterAsksForAvailabilityFirst) {
    struct SCase {
        const char* what;
        bool available;
        std::uint32_t availableFailure, modeFailure;
        std::uint32_t result;
        unsigned char mode;
        bool modeRead;
    };
    // A transport that is not available is no error: the getter answers 0 with mode 0 and never
    // reads the mode. When either read fails, its code is returned and the output is left alone.
    const SCase cases[] = {
        {"not available", false, 0, 0, 0, 0, false},
        {"available", true, 0, 0, 0, 2, true},
        {"availability fails", true, 160, 0, 160, kUnwritten, false},
        {"mode read fails", true, 0, 161, 161, kUnwritten, true},
    };
    for (const STransport& t : kTransports) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << t.name << ": " << c.what);
            CSettingsCamera& camera = Camera();
            camera.*t.available = c.available;
            // Set even where the transport is not available, so the 0 expected there must come
            // from the getter and not from the camera.
            camera.*t.mode = 2;
            const std::string available = std::string("Get") + t.name + "HeaderModeAvailable";
            const std::string mode = std::string("Get") + t.name + "HeaderMode";
            if (c.availableFailure != 0)
                camera.failures[available] = c.availableFailure;
            if (c.modeFailure != 0)
                camera.failures[mode] = c.modeFailure;
            unsigned char answer = kUnwritten;
            EXPECT_EQ(c.result, t.get(m_handle, &answer));
            EXPECT_EQ(c.mode, answer);
            std::vector<std::string> expected{available};
            if (c.modeRead)
                expected.push_back(mode);
            // Compares the whole sequence, so a mode read before the availability step, or an
            // extra call, fails the case.
            EXPECT_EQ(expected, *camera.log);
        }
    }
}

// The getter makes two camera calls after one handle look-up. The handle is destroyed during the
// first call, and the second must still reach the same camera.
TEST(KdwSettingsHandles, DestroyDuringTheAvailabilityStepDoesNotStopTheModeRead) {
    for (const STransport& t : kTransports) {
        SCOPED_TRACE(t.name);
        bool gone = false;
        // Reports its own deletion through a flag that lives outside the camera and so can be read
        // afterwards.
        struct CGone : CSettingsCamera {
            explicit CGone(bool* g) : gone(g) {}
            ~CGone() override { *gone = true; }
            bool* gone;
        };
        auto* camera = new CGone(&gone);
        camera->*t.available = true;
        camera->*t.mode = 1;
        // Copied before the call, since the camera and its own pointer to the log are gone once
        // the getter returns.
        const auto log = camera->log;
        void* const handle = sdks().Add(camera);
        // Destroys the handle on the operation ending in "Available", a word of 9 letters, so the
        // later mode read does not trigger it again. The camera must survive this point: the
        // callback itself is stored in it, and its answer fields are still needed for the mode
        // read.
        camera->during = [handle](const std::string& operation) {
            if (operation.size() > 9 && operation.compare(operation.size() - 9, 9, "Available") == 0)
                kdwDestroy(handle);
        };
        unsigned char mode = kUnwritten;
        EXPECT_EQ(0u, t.get(handle, &mode));
        EXPECT_EQ(1, mode);
        EXPECT_EQ(2u, log->size());
        EXPECT_TRUE(gone) << "the last reference went with the call";
        // A new call has to look the handle up again and now finds nothing.
        EXPECT_EQ(kFailed, t.get(handle, &mode));
    }
}

TEST_F(KdwSettings, HeaderModeOfTheReportedTransport) {
    struct SCase {
        const char* what;
        bool tlAvailable;
        unsigned char tlType;
        std::uint32_t failure; // of the operation named next
        const char* failing;
        std::uint32_t getResult;
        unsigned char mode;
        std::vector<std::string> getCalls;
        // What kdwSetHeaderMode returns with the same transport answers and failures still in
        // place.
        std::uint32_t setResult;
        const char* setCall; // the per-transport setter reached, or nullptr
    };
    const std::vector<std::string> tl{"GetDeviceTLTypeAvailable", "GetDeviceTLType"};
    // Builds the full call list of a getter that reaches a transport: the two transport-type
    // reads, then that transport's availability and mode reads.
    auto with = [&tl](const char* a, const char* b) {
        std::vector<std::string> calls = tl;
        calls.push_back(a);
        calls.push_back(b);
        return calls;
    };
    // Types 0, 1 and 3 lead to GigE, CameraLink and CoaXPress. For any other type tried, or none
    // available, the getter answers 0 with mode 0 while the setter refuses with 2. In the last
    // case the setter still succeeds, because it does not need the failing mode read.
    const SCase cases[] = {
        {"GigE", true, 0, 0, "", 0, 7, with("GetGigEHeaderModeAvailable", "GetGigEHeaderMode"), 0,
         "SetGigEHeaderMode"},
        {"CameraLink", true, 1, 0, "", 0, 8,
         with("GetCameraLinkHeaderModeAvailable", "GetCameraLinkHeaderMode"), 0, "SetCameraLinkHeaderMode"},
        {"CoaXPress", true, 3, 0, "", 0, 9, with("GetCoaXPressHeaderModeAvailable", "GetCoaXPressHeaderMode"),
         0, "SetCoaXPressHeaderMode"},
        {"type 2", true, 2, 0, "", 0, 0, tl, 2, nullptr},
        {"type 255", true, 255, 0, "", 0, 0, tl, 2, nullptr},
        {"not available", false, 0, 0, "", 0, 0, {"GetDeviceTLTypeAvailable"}, 2, nullptr},
        {"availability fails",
         true,
         0,
         160,
         "GetDeviceTLTypeAvailable",
         160,
         kUnwritten,
         {"GetDeviceTLTypeAvailable"},
         160,
         nullptr},
        {"type read fails", true, 0, 161, "GetDeviceTLType", 161, kUnwritten, tl, 161, nullptr},
        {"transport mode fails", true, 1, 162, "GetCameraLinkHeaderMode", 162, kUnwritten,
         with("GetCameraLinkHeaderModeAvailable", "GetCameraLinkHeaderMode"), 0, "SetCameraLinkHeaderMode"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSettingsCamera& camera = Camera();
        camera.tlTypeAvailable = c.tlAvailable;
        camera.tlType = c.tlType;
        // With all three transports available, only the reported type decides which one is used.
        // The different modes 7, 8 and 9 then show which one answered.
        camera.gigEAvailable = camera.cameraLinkAvailable = camera.coaXPressAvailable = true;
        camera.gigEMode = 7;
        camera.cameraLinkMode = 8;
        camera.coaXPressMode = 9;
        if (c.failure != 0)
            camera.failures[c.failing] = c.failure;
        unsigned char mode = kUnwritten;
        EXPECT_EQ(c.getResult, kdwGetHeaderMode(m_handle, &mode));
        EXPECT_EQ(c.mode, mode);
        EXPECT_EQ(c.getCalls, *camera.log);

        // Both records start afresh for the setter: the log has only operation names, while the
        // mock's own calls also carry arguments. The failures stay, so a failing type read must
        // stop the setter too.
        camera.log->clear();
        camera.Clear();
        EXPECT_EQ(c.setResult, kdwSetHeaderMode(m_handle, 1));
        const auto calls = camera.Calls();
        // Only the last call is checked here, which leaves the setter free to make its reads
        // beforehand.
        if (c.setCall != nullptr) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(c.setCall, calls.back().operation);
            EXPECT_EQ(kdw::test::Describe(static_cast<unsigned char>(1)), calls.back().arguments.at(0));
        } else {
            // A refused set may still have asked for the transport type, but must not have touched
            // the header mode of any transport, neither reading nor writing it.
            for (const kdw::test::SMockCall& call : calls)
                EXPECT_EQ(std::string::npos, call.operation.find("HeaderMode")) << call.operation;
        }
    }
}

} // namespace
