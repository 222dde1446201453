// The steps both back-ends share for focus, lens, states, NUCs, filters and calibrations,
// white-box over the library's objects with a mock whose call log shows what was reached: the
// auto-focus wait on an injected clock (no test sleeps), the lens control type by camera type,
// saving under the current name, the filter defaults, and the lookup tables of a calibration
// description (freed again on failure: the address sanitizer's leak check sees a lost table).
#include "KDWSDKMock.h"

#include "kdw/internal/CalSteps.h"
#include "kdw/internal/FilterSteps.h"
#include "kdw/internal/FocusSteps.h"
#include "kdw/internal/LensSteps.h"
#include "kdw/internal/StoreSteps.h"
#include "kdw/kdwRegistry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kdw::backend;
using std::chrono::milliseconds;

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
constexpr unsigned char kUnwritten = 0x55;

// A camera of scripted answers. Each auto-focus status read takes the next code of the script (a
// code above 0xFFFF stands for a failing read of that code minus 0x10000); names are read from
// currentName unless nameFailure is set; the names the named operations got are logged.
class CStepsCamera : public CKDWSDKMock {
public:
    std::deque<std::uint32_t> statusScript;
    unsigned char cameraType = 0;
    bool writable = true;
    std::uint32_t writableFailure = 0;
    bool wheelPresent = false;
    std::string currentName = "current";
    std::uint32_t nameFailure = 0;
    std::vector<std::string> named;
    unsigned int lutSize = 0;
    std::uint32_t lutSizeFailure = 0;
    std::uint32_t lutFailure = 0;

    std::uint32_t GetAutoFocusStatus(unsigned short* code, char* text, int size) override {
        CKDWSDKMock::GetAutoFocusStatus(code, text, size);
        const std::uint32_t next = statusScript.empty() ? 0 : statusScript.front();
        if (!statusScript.empty())
            statusScript.pop_front();
        if (next > 0xFFFF)
            return next - 0x10000;
        *code = static_cast<unsigned short>(next);
        return 0;
    }
    std::uint32_t GetCameraType(unsigned char* type) override {
        CKDWSDKMock::GetCameraType(type);
        *type = cameraType;
        return 0;
    }
    std::uint32_t GetLensControlTypeWritable(bool* out) override {
        CKDWSDKMock::GetLensControlTypeWritable(out);
        if (writableFailure == 0)
            *out = writable;
        return writableFailure;
    }
    std::uint32_t GetFilterWheelPresent(bool* present) override {
        const std::uint32_t result = CKDWSDKMock::GetFilterWheelPresent(present);
        if (result == 0)
            *present = wheelPresent;
        return result;
    }
    std::uint32_t GetLensStateName(char* name, int size) override {
        CKDWSDKMock::GetLensStateName(name, size);
        return Name(name, size);
    }
    std::uint32_t GetStateName(char* name, int size) override {
        CKDWSDKMock::GetStateName(name, size);
        return Name(name, size);
    }
    std::uint32_t GetNUCName(unsigned char preset, char* name, int size) override {
        CKDWSDKMock::GetNUCName(preset, name, size);
        return Name(name, size);
    }
    std::uint32_t LoadLensState(const char* name) override {
        return Named(CKDWSDKMock::LoadLensState(name), name);
    }
    std::uint32_t SaveLensStateAs(const char* name) override {
        return Named(CKDWSDKMock::SaveLensStateAs(name), name);
    }
    std::uint32_t SaveStateAs(const char* name) override {
        return Named(CKDWSDKMock::SaveStateAs(name), name);
    }
    std::uint32_t SaveNUCAs(unsigned char preset, const char* name) override {
        return Named(CKDWSDKMock::SaveNUCAs(preset, name), name);
    }
    std::uint32_t GetCalLookupTableSize(const char* tag, unsigned int* size) override {
        CKDWSDKMock::GetCalLookupTableSize(tag, size);
        if (lutSizeFailure == 0)
            *size = lutSize;
        return lutSizeFailure;
    }
    std::uint32_t GetCalLookupTable(const char* tag, double* t1, double* t2, unsigned int capacity) override {
        CKDWSDKMock::GetCalLookupTable(tag, t1, t2, capacity);
        if (lutFailure != 0)
            return lutFailure;
        for (unsigned int i = 0; i < capacity; ++i) {
            t1[i] = i;
            t2[i] = -static_cast<double>(i);
        }
        return 0;
    }

    std::vector<std::string> Operations() const {
        std::vector<std::string> out;
        for (const kdw::test::SMockCall& call : Calls())
            out.push_back(call.operation);
        return out;
    }

private:
    std::uint32_t Name(char* name, int size) const {
        if (nameFailure != 0)
            return nameFailure;
        return _kdwCopyString(name, size, currentName.c_str());
    }
    std::uint32_t Named(std::uint32_t result, const char* name) {
        named.emplace_back(name);
        return result;
    }
};

// A clock that moves only when the wait sleeps, by the time slept.
struct SFakeClock {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::chrono::nanoseconds> sleeps;

    SWaitClock Clock() {
        return {[this] { return now; },
                [this](std::chrono::nanoseconds d) {
                    sleeps.push_back(d);
                    now += d;
                }};
    }
};

TEST(KdwSharedSteps, AutoFocusWaitPollsUntilStatusOne) {
    struct SCase {
        const char* what;
        std::deque<std::uint32_t> script;
        std::uint32_t result;
        std::size_t sleeps;
    };
    const SCase cases[] = {
        {"done at once", {1}, 0, 0},
        {"done at the third read", {0, 0, 1}, 0, 2},
        {"other codes go on", {7, 2, 1}, 0, 2},
        {"failing first read", {0x10000 + 160}, 160, 0},
        {"failing read after two", {0, 3, 0x10000 + 165}, 165, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CStepsCamera camera;
        camera.statusScript = c.script;
        SFakeClock clock;
        EXPECT_EQ(c.result, WaitForAutoFocusDone(camera, clock.Clock()));
        EXPECT_EQ(c.sleeps, clock.sleeps.size());
        for (const auto& slept : clock.sleeps)
            EXPECT_EQ(milliseconds(500), slept);
        EXPECT_TRUE(camera.statusScript.empty());
        // Every read asks with a 256-byte text buffer.
        for (const kdw::test::SMockCall& call : camera.Calls())
            EXPECT_EQ("256", call.arguments.at(2));
    }
}

TEST(KdwSharedSteps, AutoFocusWaitGivesUpAtTheCommandWaitLimit) {
    CStepsCamera camera; // status 0 for ever
    SFakeClock clock;
    EXPECT_EQ(kAutoFocusGaveUp, WaitForAutoFocusDone(camera, clock.Clock()));
    EXPECT_EQ(std::chrono::seconds(60), kAutoFocusWaitLimit);
    // It polled the whole limit at 500 ms and not a poll longer.
    EXPECT_EQ(kAutoFocusWaitLimit / kAutoFocusPoll, static_cast<long>(clock.sleeps.size()));
    EXPECT_EQ(clock.sleeps.size() + 1, camera.Calls().size());
    // A status reaching 1 at the last read before the limit is still done.
    CStepsCamera late;
    late.statusScript.assign(static_cast<std::size_t>(kAutoFocusWaitLimit / kAutoFocusPoll), 0);
    late.statusScript.push_back(1);
    SFakeClock lateClock;
    EXPECT_EQ(0u, WaitForAutoFocusDone(late, lateClock.Clock()));
}

TEST(KdwSharedSteps, AutoFocusStartThenTheBackEndsOwnWait) {
    struct SCase {
        std::uint32_t started;
        bool wait;
        std::uint32_t result;
        std::vector<std::string> reached;
    };
    const SCase cases[] = {
        {0, false, 0, {}},
        {0, true, 0, {"WaitForAutoFocusDone"}},
        {165, true, 165, {}},
        {165, false, 165, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.started << c.wait);
        CStepsCamera camera;
        EXPECT_EQ(c.result, FinishAutoFocus(camera, c.started, c.wait));
        EXPECT_EQ(c.reached, camera.Operations());
    }
    CStepsCamera camera;
    camera.SetHook([](const kdw::test::SMockCall& call) {
        return call.operation == "WaitForAutoFocusDone" ? kAutoFocusGaveUp : 0u;
    });
    EXPECT_EQ(kAutoFocusGaveUp, FinishAutoFocus(camera, 0, true));
}

// The GenICam back-end's form: its lock held for each read alone. Another thread's call on the
// same lock runs while the wait sleeps; were the lock held across the sleep, that call would not
// get in and the sleep would see its bounded wait run out.
TEST(KdwSharedSteps, OtherCallsRunWhileTheAutoFocusWaitSleeps) {
    std::recursive_mutex backendLock;
    unsigned short status = 0;
    std::mutex m;
    std::condition_variable changed;
    bool otherDone = false;
    int sleeps = 0;
    std::thread other;

    const SWaitClock clock{
        [] { return std::chrono::steady_clock::now(); },
        [&](std::chrono::nanoseconds) {
            if (++sleeps > 1)
                return; // the other call is in already; only the first sleep waits for it
            other = std::thread([&] {
                std::lock_guard<std::recursive_mutex> guard(backendLock);
                status = 1; // the lens reports done
                std::lock_guard<std::mutex> signal(m);
                otherDone = true;
                changed.notify_all();
            });
            std::unique_lock<std::mutex> wait(m);
            EXPECT_TRUE(changed.wait_for(wait, std::chrono::seconds(20), [&] { return otherDone; }));
        }};
    const std::uint32_t result = WaitForAutoFocusDone(
        [&](unsigned short* code) {
            std::lock_guard<std::recursive_mutex> guard(backendLock);
            *code = status;
            return 0u;
        },
        clock);
    if (other.joinable())
        other.join();
    EXPECT_EQ(0u, result);
    EXPECT_EQ(1, sleeps);
    EXPECT_TRUE(otherDone);
}

TEST(KdwSharedSteps, LensControlTypeWritableByCameraType) {
    for (unsigned type = 0; type < 32; ++type) {
        const bool expected = !(type == 7 || (type >= 11 && type <= 17));
        CStepsCamera camera;
        camera.cameraType = static_cast<unsigned char>(type);
        bool writable = !expected;
        EXPECT_EQ(0u, GetLensControlTypeWritable(camera, &writable));
        EXPECT_EQ(expected, writable) << type;
    }
    for (const unsigned char type : {6, 10, 18}) {
        EXPECT_TRUE(LensControlTypeWritableFor(type)) << int(type);
    }
    for (const unsigned char type : {7, 11, 12, 13, 14, 15, 16, 17}) {
        EXPECT_FALSE(LensControlTypeWritableFor(type)) << int(type);
    }
}

TEST(KdwSharedSteps, LensControlTypeSetStepAndCoverRefusal) {
    struct SCase {
        bool writable;
        std::uint32_t failure;
        std::uint32_t result;
    };
    for (const SCase& c : {SCase{true, 0, 0}, SCase{false, 0, 162}, SCase{true, 160, 160}}) {
        CStepsCamera camera;
        camera.writable = c.writable;
        camera.writableFailure = c.failure;
        EXPECT_EQ(c.result, CheckLensControlTypeWritable(camera)) << c.writable << c.failure;
    }
    EXPECT_EQ(0u, CheckLensCoverState(0));
    EXPECT_EQ(0u, CheckLensCoverState(1));
    EXPECT_EQ(2u, CheckLensCoverState(2));
    EXPECT_EQ(0u, CheckLensCoverState(3)); // the back-end's own enumeration judges the rest
}

TEST(KdwSharedSteps, FilterDefaultsAndSlots) {
    unsigned char count = kUnwritten;
    EXPECT_EQ(0u, DefaultNumFilters(&count));
    EXPECT_EQ(4, count);
    for (const bool present : {false, true}) {
        CStepsCamera camera;
        camera.wheelPresent = present;
        bool replaceable = !present;
        EXPECT_EQ(0u, DefaultFilterReplaceable(camera, &replaceable));
        EXPECT_EQ(present, replaceable);
    }
    CStepsCamera failing;
    failing.SetHook([](const kdw::test::SMockCall&) { return 160u; });
    bool replaceable = true;
    EXPECT_EQ(160u, DefaultFilterReplaceable(failing, &replaceable));
    for (unsigned slot = 0; slot < 256; ++slot) {
        EXPECT_EQ(slot > 3 ? 160u : 0u, CheckFilterSlot(static_cast<unsigned char>(slot))) << slot;
    }
}

TEST(KdwSharedSteps, SavingUnderTheCurrentName) {
    struct SCase {
        const char* what;
        std::uint32_t (*step)(IKDWSDK&);
        std::vector<std::string> reached;
    };
    const SCase cases[] = {
        {"reload lens state", ReloadLensState, {"GetLensStateName", "LoadLensState"}},
        {"save lens state", SaveLensState, {"GetLensStateName", "SaveLensStateAs"}},
        {"save state", SaveState, {"GetStateName", "SaveStateAs"}},
        {"save NUC of preset 2", [](IKDWSDK& sdk) { return SaveNUC(sdk, 2); }, {"GetNUCName", "SaveNUCAs"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CStepsCamera camera;
        camera.currentName = std::string(510, 'n'); // with its NUL one byte short of the buffer
        EXPECT_EQ(0u, c.step(camera));
        EXPECT_EQ(c.reached, camera.Operations());
        EXPECT_EQ(std::vector<std::string>{camera.currentName}, camera.named);
        const std::vector<kdw::test::SMockCall> calls = camera.Calls();
        EXPECT_EQ("512", calls.front().arguments.back()); // the name buffer's size
        if (calls.back().operation == "SaveNUCAs") {
            EXPECT_EQ("2", calls.back().arguments.front());
        }

        // A failed name read saves nothing.
        CStepsCamera failing;
        failing.nameFailure = 165;
        EXPECT_EQ(165u, c.step(failing));
        EXPECT_EQ(std::vector<std::string>{c.reached.front()}, failing.Operations());
        EXPECT_TRUE(failing.named.empty());

        // The named operation's answer is the step's.
        CStepsCamera refusing;
        refusing.SetHook([&](const kdw::test::SMockCall& call) {
            return call.operation == c.reached.back() ? kFailed : 0u;
        });
        EXPECT_EQ(kFailed, c.step(refusing));
    }
}

TEST(KdwSharedSteps, GuessedNUCSizes) {
    struct SCase {
        unsigned short width, height;
        unsigned int size;
    };
    const SCase cases[] = {
        {640, 512, 1311744},
        {0, 0, 1024},
        {1, 1, 1028},
        {65535, 65535, 0xFFF80404u}, // 65535² × 4 + 1024 modulo 2³²
    };
    for (const SCase& c : cases) {
        unsigned int size = 0;
        EXPECT_EQ(0u, GuessNUCSize(c.width, c.height, &size));
        EXPECT_EQ(c.size, size) << c.width << "x" << c.height;
    }
}

// The fields step of a back-end: the tag and a table size, or a failure.
CalFieldsRead Fields(unsigned int lutSize, std::uint32_t failure = 0) {
    return [=](kdwSCalInfo* info) {
        if (failure != 0)
            return failure;
        std::strcpy(info->tag, "cal");
        info->lutSize = lutSize;
        return 0u;
    };
}

kdwSCalInfo Garbage() {
    kdwSCalInfo info;
    std::memset(&info, 0xA5, sizeof info); // the table pointers are not NULL before the call
    return info;
}

TEST(KdwSharedSteps, CalInfoTablesAreNullUnlessFilled) {
    struct SCase {
        const char* what;
        bool withTables;
        std::uint32_t fieldsFailure;
        std::uint32_t result;
        std::vector<std::string> reached;
    };
    const SCase cases[] = {
        {"without tables", false, 0, 0, {}},
        {"failing fields", false, 160, 160, {}},
        {"failing fields with tables", true, 160, 160, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CStepsCamera camera;
        kdwSCalInfo info = Garbage();
        EXPECT_EQ(c.result, GetCalInfo(camera, "cal", &info, c.withTables, Fields(8, c.fieldsFailure)));
        EXPECT_EQ(nullptr, info.lutTable1);
        EXPECT_EQ(nullptr, info.lutTable2);
        EXPECT_EQ(c.reached, camera.Operations());
    }
}

TEST(KdwSharedSteps, CalInfoTablesFilledOrFreedAgain) {
    CStepsCamera camera;
    kdwSCalInfo info = Garbage();
    ASSERT_EQ(0u, GetCalInfo(camera, "cal", &info, true, Fields(5)));
    ASSERT_NE(nullptr, info.lutTable1);
    ASSERT_NE(nullptr, info.lutTable2);
    EXPECT_EQ(4.0, info.lutTable1[4]); // all five entries of each are the caller's
    EXPECT_EQ(-4.0, info.lutTable2[4]);
    EXPECT_EQ("5", camera.Calls().back().arguments.back());
    kdwFree(info.lutTable1);
    kdwFree(info.lutTable2);

    // A failing table read: both freed (the leak check would see either), both NULL again.
    CStepsCamera failing;
    failing.lutFailure = kFailed;
    info = Garbage();
    EXPECT_EQ(kFailed, GetCalInfo(failing, "cal", &info, true, Fields(1000)));
    EXPECT_EQ(nullptr, info.lutTable1);
    EXPECT_EQ(nullptr, info.lutTable2);

    // A table of more points than any camera holds (here one whose bytes do not fit kdwAlloc's
    // 32-bit size) is refused before any allocation or camera read, rather than allocated short
    // and overrun.
    for (const unsigned int points : {0x20000000u, kdw::backend::kMaxLookupTablePoints + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(points);
        CStepsCamera huge;
        info = Garbage();
        EXPECT_EQ(169u, GetCalInfo(huge, "cal", &info, true, Fields(points)));
        EXPECT_EQ(nullptr, info.lutTable1);
        EXPECT_EQ(nullptr, info.lutTable2);
        EXPECT_TRUE(huge.Operations().empty());
    }
    // The largest table is allocated and handed to the back-end's own lookup-table read.
    CStepsCamera largest;
    info = Garbage();
    EXPECT_EQ(0u, GetCalInfo(largest, "cal", &info, true, Fields(kdw::backend::kMaxLookupTablePoints)));
    EXPECT_NE(nullptr, info.lutTable1);
    EXPECT_NE(nullptr, info.lutTable2);
    EXPECT_FALSE(largest.Operations().empty());
    kdwFree(info.lutTable1);
    kdwFree(info.lutTable2);
}

TEST(KdwSharedSteps, CalLookupTableCapacity) {
    struct SCase {
        unsigned int lutSize;
        unsigned int capacity;
        std::uint32_t sizeFailure;
        std::uint32_t result;
        unsigned int entries; // kUnwritten stands for unwritten
    };
    const SCase cases[] = {
        {16, 16, 0, 0, 16},
        {16, 15, 0, 169, kUnwritten},
        {16, 17, 0, 0, 16},
        {0, 0, 0, 0, 0},
        {1, 0, 0, 169, kUnwritten},
        {16, 16, 160, 160, kUnwritten},
        {0xFFFFFFFFu, 0xFFFFFFFEu, 0, 169, kUnwritten},
        {1048576, 0xFFFFFFFFu, 0, 0, 1048576},
        {1048577, 0xFFFFFFFFu, 0, 169, kUnwritten},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lutSize << " in " << c.capacity);
        CStepsCamera camera;
        camera.lutSize = c.lutSize;
        camera.lutSizeFailure = c.sizeFailure;
        unsigned int entries = kUnwritten;
        EXPECT_EQ(c.result, CalLookupTableEntries(camera, "cal", c.capacity, &entries));
        EXPECT_EQ(c.entries, entries);
    }
}

TEST(KdwSharedSteps, CalLookupTablesCopiedFromAFileOfTwiceTheirBytes) {
    const double file[6] = {1, 2, 3, -1, -2, -3};
    struct SCase {
        std::size_t bytes;
        std::uint32_t result;
    };
    for (const SCase& c : {SCase{48, 0}, SCase{49, 0}, SCase{47, kFailed}, SCase{0, kFailed}}) {
        SCOPED_TRACE(c.bytes);
        double table1[3] = {9, 9, 9}, table2[3] = {9, 9, 9};
        std::vector<unsigned char> bytes(c.bytes, 0);
        std::copy_n(reinterpret_cast<const unsigned char*>(file), std::min(c.bytes, sizeof file),
                    bytes.begin());
        EXPECT_EQ(c.result, CopyCalLookupTables(bytes.data(), bytes.size(), 3, table1, table2));
        const double expected1[3] = {1, 2, 3}, expected2[3] = {-1, -2, -3}, unwritten[3] = {9, 9, 9};
        EXPECT_EQ(0, std::memcmp(c.result == 0 ? expected1 : unwritten, table1, sizeof table1));
        EXPECT_EQ(0, std::memcmp(c.result == 0 ? expected2 : unwritten, table2, sizeof table2));
    }
}

} // namespace
