// The GenICam back-end's feature access: every function against every scripted fault of the fake
// node map (retries and their sleeps, the codes of the exception kinds, missing features and
// features of another kind with the output untouched), the conversions of limits and integers, the
// string size rule, command execution with its waits and log lines, and the same codes from the
// adapter camera.
#include "FakeKdwNodeMap.h"
#include "GicTiming.h"
#include "KdwAdapterCamera.h"

#include "genicam/FeatureAccess.h"
#include "tyx/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
// The one name used by the function table. The expected log lines below spell it out as "Feature",
// so both must change together.
constexpr const char* kName = "Feature";

// The outputs of one call, each starting at a value no function stores.
struct SOut {
    // The start values differ from what AddOfKind puts into the map (false, 5, 1.5, 1, "abc" and
    // limits of 0 and 10). A function that stores its result although it reports a failure is
    // therefore noticed.
    bool b = true;
    long long i = -77;
    unsigned int u = 77;
    double d = -7.5;
    tyx::CString s{"untouched"};
    char text[8] = "keep";
    unsigned char lo8 = 99, hi8 = 98;
    unsigned int lo32 = 99, hi32 = 98;
    float loF = 9.5f, hiF = 8.5f;

    // Compares with a freshly made SOut, so the start values are written once for all members but
    // the two texts. A new output must be added to this comparison, or changes to it go unseen.
    bool untouched() const {
        const SOut fresh;
        return b == fresh.b && i == fresh.i && u == fresh.u && d == fresh.d &&
               std::strcmp(s.c_str(), "untouched") == 0 && std::strcmp(text, "keep") == 0 &&
               lo8 == fresh.lo8 && hi8 == fresh.hi8 && lo32 == fresh.lo32 && hi32 == fresh.hi32 &&
               loF == fresh.loF && hiF == fresh.hiF;
    }
};

enum class EKind { Boolean, Integer, Float, Enum, String };

// Adds the feature with values that let each setter of the table succeed: 6 and 2.5 lie within 0
// to 10, and the entry "Two" exists with the value 2.
void AddOfKind(FakeKdwNodeMap& map, EKind kind) {
    switch (kind) {
    case EKind::Boolean:
        map.AddBoolean(kName, false);
        break;
    case EKind::Integer:
        map.AddInteger(kName, 5, 0, 10);
        break;
    case EKind::Float:
        map.AddFloat(kName, 1.5, 0, 10);
        break;
    case EKind::Enum:
        map.AddEnum(kName, 1, {{"One", 1}, {"Two", 2}});
        break;
    case EKind::String:
        map.AddString(kName, "abc");
        break;
    }
}

// The kind no function of the table asks for besides its own.
EKind OtherKind(EKind kind) {
    // Boolean functions meet an integer, all the others a Boolean.
    return kind == EKind::Boolean ? EKind::Integer : EKind::Boolean;
}

struct SFunction {
    const char* name;
    EKind kind;
    // For the limit functions this is the minimum, which they read first. A fault there must leave
    // both outputs alone; a fault on the maximum has its own test below.
    EAccess access; // the access that is tried (and retried)
    bool retried;
    // The lambdas capture nothing and so convert to this plain function pointer. They write
    // results through SOut, and the setters leave it unused.
    std::uint32_t (*call)(GenICamPtr, SOut&);
};

const SFunction kFunctions[] = {
    {"gicGetBool", EKind::Boolean, EAccess::Value, true,
     [](GenICamPtr m, SOut& o) { return gicGetBool(m, kName, &o.b); }},
    {"gicSetBool", EKind::Boolean, EAccess::SetValue, true,
     [](GenICamPtr m, SOut&) { return gicSetBool(m, kName, true); }},
    {"gicGetInt64", EKind::Integer, EAccess::Value, true,
     [](GenICamPtr m, SOut& o) { return gicGetInt64(m, kName, &o.i); }},
    {"gicSetInt64", EKind::Integer, EAccess::SetValue, true,
     [](GenICamPtr m, SOut&) { return gicSetInt64(m, kName, 6); }},
    {"gicGetUInt32", EKind::Integer, EAccess::Value, true,
     [](GenICamPtr m, SOut& o) { return gicGetUInt32(m, kName, &o.u); }},
    {"gicGetFlt64", EKind::Float, EAccess::Value, true,
     [](GenICamPtr m, SOut& o) { return gicGetFlt64(m, kName, &o.d); }},
    {"gicSetFlt64", EKind::Float, EAccess::SetValue, true,
     [](GenICamPtr m, SOut&) { return gicSetFlt64(m, kName, 2.5); }},
    {"gicGetEnumValue", EKind::Enum, EAccess::Value, true,
     [](GenICamPtr m, SOut& o) { return gicGetEnumValue(m, kName, &o.i); }},
    {"gicSetEnumValue(value)", EKind::Enum, EAccess::SetValue, true,
     [](GenICamPtr m, SOut&) { return gicSetEnumValue(m, kName, 2LL); }},
    {"gicSetEnumValue(entry)", EKind::Enum, EAccess::SetValue, true,
     [](GenICamPtr m, SOut&) { return gicSetEnumValue(m, kName, "Two"); }},
    {"gicGetString(CString)", EKind::String, EAccess::Value, true,
     [](GenICamPtr m, SOut& o) { return gicGetString(m, kName, o.s); }},
    {"gicGetString(buffer)", EKind::String, EAccess::Value, true,
     [](GenICamPtr m, SOut& o) { return gicGetString(m, kName, o.text, sizeof o.text); }},
    {"gicSetString", EKind::String, EAccess::SetValue, true,
     [](GenICamPtr m, SOut&) { return gicSetString(m, kName, "xyz"); }},
    {"gicGetLimitsUInt8", EKind::Integer, EAccess::Min, false,
     [](GenICamPtr m, SOut& o) { return gicGetLimitsUInt8(m, kName, &o.lo8, &o.hi8); }},
    {"gicGetLimitsUInt32", EKind::Integer, EAccess::Min, false,
     [](GenICamPtr m, SOut& o) { return gicGetLimitsUInt32(m, kName, &o.lo32, &o.hi32); }},
    {"gicGetLimitsFlt32", EKind::Float, EAccess::Min, false,
     [](GenICamPtr m, SOut& o) { return gicGetLimitsFlt32(m, kName, &o.loF, &o.hiF); }},
};

// A fault scripted on the function's own access (or the look-up), and what it gives.
struct SFaultCase {
    const char* name;
    bool onLookup;
    EFault fault;
    // How many accesses fail before the feature works again. It separates a function that gives up
    // from one that outlasts the fault by retrying.
    int count;
    std::uint32_t retriedCode; // for functions that retry time-outs
    int retriedSleeps;
    std::uint32_t onceCode; // for those that try once
};

// A retrying function makes three attempts with a sleep between them. Three time-outs use them up:
// code 1 after 2 sleeps. After two time-outs the third attempt succeeds: code 0, also after 2
// sleeps. A function that tries once reports 1 without sleeping. Other faults are not retried, nor
// is a time-out of the look-up.
const SFaultCase kFaultCases[] = {
    {"three time-outs", false, EFault::Timeout, 3, 1, 2, 1},
    {"two time-outs, then success", false, EFault::Timeout, 2, 0, 2, 1},
    {"access refused", false, EFault::Access, 3, 170, 0, 170},
    {"out of range", false, EFault::OutOfRange, 1, 166, 0, 166},
    {"invalid argument", false, EFault::InvalidArgument, 1, 166, 0, 166},
    {"runtime error", false, EFault::Runtime, 1, 165, 0, 165},
    {"logic error", false, EFault::Logic, 1, 165, 0, 165},
    {"non-standard exception", false, EFault::NonStandard, 1, kFailed, 0, kFailed},
    {"look-up times out (not retried)", true, EFault::Timeout, 1, 1, 0, 1},
    {"look-up refused", true, EFault::Access, 1, 170, 0, 170},
    {"look-up throws a non-standard exception", true, EFault::NonStandard, 1, kFailed, 0, kFailed},
};

TEST(KdwGic, EveryFunctionAgainstEveryFault) {
    for (const SFunction& f : kFunctions) {
        for (const SFaultCase& c : kFaultCases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            kdw::test::CCountingTiming timing;
            auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
            AddOfKind(*map, f.kind);
            // The fault is scripted after the feature was added, and on the access this function
            // really makes; on another one it would not be met.
            map->Fail(kName, c.onLookup ? EAccess::Lookup : f.access, c.fault, c.count);
            SOut out;
            const std::uint32_t code = f.call(map, out);
            const std::uint32_t expected = f.retried ? c.retriedCode : c.onceCode;
            EXPECT_EQ(expected, code);
            // Functions that try once must not sleep at all, whatever the fault.
            EXPECT_EQ(f.retried ? c.retriedSleeps : 0, timing.sleeps());
            if (timing.sleeps()) {
                EXPECT_EQ(600u, timing.lastSleepMs());
            }
            // After a success the getters have stored their value, so the outputs are compared for
            // failures only.
            if (code != 0) {
                EXPECT_TRUE(out.untouched());
            }
        }
    }
}

TEST(KdwGic, MissingFeaturesAndOtherKindsFailWithTheOutputUntouched) {
    for (const SFunction& f : kFunctions) {
        for (bool missing : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (missing ? ": missing" : ": other kind"));
            kdw::test::CCountingTiming timing;
            auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
            // A missing feature is simply an empty map; for the other kind the name exists but
            // cannot be used by the function.
            if (!missing)
                AddOfKind(*map, OtherKind(f.kind));
            SOut out;
            EXPECT_EQ(kFailed, f.call(map, out));
            EXPECT_TRUE(out.untouched());
            EXPECT_EQ(0, timing.sleeps());
            // A single look-up and nothing after it: the kind is found to be wrong before any
            // value is touched, and the look-up is not repeated.
            EXPECT_EQ(std::vector<std::string>{"Feature lookup"}, map->Log());
        }
    }
}

TEST(KdwGic, TranslateExceptionTestsEachTypeBeforeItsBase) {
    struct SCase {
        const char* name;
        EFault fault;
        std::uint32_t code;
    };
    // std::invalid_argument and std::out_of_range derive from std::logic_error. Were the base
    // tested first, both would come out as 165 instead of 166.
    const SCase cases[] = {
        {"time-out", EFault::Timeout, 1},
        {"access", EFault::Access, 170},
        {"invalid argument", EFault::InvalidArgument, 166},
        {"out of range", EFault::OutOfRange, 166},
        {"runtime", EFault::Runtime, 165},
        {"logic", EFault::Logic, 165},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            kdw::test::Throw(c.fault);
        } catch (const std::exception& e) {
            EXPECT_EQ(c.code, TranslateException(e));
        }
    }
    // These two are neither runtime nor logic errors, so no branch fits and the general code
    // remains.
    EXPECT_EQ(kFailed, TranslateException(std::bad_alloc()));
    EXPECT_EQ(kFailed, TranslateException(std::exception()));
}

TEST(KdwGic, ValuesAndLimitsAreConverted) {
    struct SCase {
        const char* name;
        long long value, minimum, maximum;
        unsigned int u32;
        unsigned char lo8, hi8;
        unsigned int lo32, hi32;
    };
    // Narrowing keeps the low bits and does not clamp. 300 is 256 + 44, so its 8-bit limit is 44;
    // 0x700000005 becomes 5 in 32 bits; a minimum of -1 becomes 0xFF or 0xFFFFFFFF. A caller can
    // thus receive a maximum far below the camera's.
    const SCase cases[] = {
        {"u8 limits keep the low 8 bits of 300", 0, 0, 300, 0, 0, 44, 0, 300},
        {"u32 keeps the low bits of a wide value", 0x700000005LL, -1, 0x1FFFFFFFFLL, 5, 0xFF, 0xFF,
         0xFFFFFFFFu, 0xFFFFFFFFu},
        {"plain values", 42, 3, 9, 42, 3, 9, 3, 9},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
        map->AddInteger(kName, c.value, c.minimum, c.maximum);
        SOut out;
        ASSERT_EQ(0u, gicGetUInt32(map, kName, &out.u));
        EXPECT_EQ(c.u32, out.u);
        ASSERT_EQ(0u, gicGetLimitsUInt8(map, kName, &out.lo8, &out.hi8));
        EXPECT_EQ(c.lo8, out.lo8);
        EXPECT_EQ(c.hi8, out.hi8);
        ASSERT_EQ(0u, gicGetLimitsUInt32(map, kName, &out.lo32, &out.hi32));
        EXPECT_EQ(c.lo32, out.lo32);
        EXPECT_EQ(c.hi32, out.hi32);
    }
    auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    // 1e40 lies above the largest float, about 3.4e38. The expected value below is therefore made
    // with the same cast rather than written as a number.
    map->AddFloat(kName, 0, 0.1, 1e40);
    float lo = 0, hi = 0;
    ASSERT_EQ(0u, gicGetLimitsFlt32(map, kName, &lo, &hi));
    EXPECT_EQ(0.1f, lo);
    EXPECT_EQ(static_cast<float>(1e40), hi);
}

TEST(KdwGic, LimitsSkipNullPointersAndKeepAMinimumStoredBeforeAFailure) {
    auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    map->AddInteger(kName, 0, 2, 7);
    unsigned char hi = 0;
    // A null pointer means the limit is not wanted, and the log shows that its access is left out
    // entirely rather than read and thrown away.
    ASSERT_EQ(0u, gicGetLimitsUInt8(map, kName, nullptr, &hi));
    EXPECT_EQ(7, hi);
    EXPECT_EQ((std::vector<std::string>{"Feature lookup", "Feature maxValue"}), map->Log());
    map->Fail(kName, EAccess::Max, EFault::Runtime);
    unsigned int lo = 0, max = 55;
    // The minimum is stored as soon as it is read, before the maximum is asked for. When the
    // maximum then fails, lo already holds 2 while max keeps 55, so after an error a caller must
    // not count on both being unchanged.
    EXPECT_EQ(165u, gicGetLimitsUInt32(map, kName, &lo, &max));
    EXPECT_EQ(2u, lo);
    EXPECT_EQ(55u, max);
}

TEST(KdwGic, StringsFitOnlyWithRoomForTheTerminator) {
    struct SCase {
        int size;
        std::uint32_t code;
        const char* buffer;
    };
    // "abc" needs 4 bytes with its terminator, so a size of 4 just fits and 3 fails. A text that
    // does not fit is not shortened: the buffer keeps its old content. Sizes of 0 and below are
    // refused the same way.
    const SCase cases[] = {
        {4, 0, "abc"}, {8, 0, "abc"}, {3, kFailed, "keep"}, {0, kFailed, "keep"}, {-1, kFailed, "keep"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.size);
        auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
        map->AddString(kName, "abc");
        char buffer[8] = "keep";
        EXPECT_EQ(c.code, gicGetString(map, kName, buffer, c.size));
        EXPECT_STREQ(c.buffer, buffer);
    }
}

TEST(KdwGic, SettersPassTheirValueUnchanged) {
    auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    // Different names let all the setters work on one map, whose stored values are read back
    // directly at the end, past the functions under test.
    map->AddInteger("I", 0, -5, 5)
        .AddEnum("E", 1, {{"One", 1}, {"Two", 2}})
        .AddString("S", "")
        .AddBoolean("B", false);
    map->AddFloat("F", 0, -1, 1);
    EXPECT_EQ(0u, gicSetInt64(map, "I", -5));
    EXPECT_EQ(166u, gicSetInt64(map, "I", 6)); // the map refuses, nothing is clamped
    EXPECT_EQ(0u, gicSetEnumValue(map, "E", "Two"));
    EXPECT_EQ(0u, gicSetString(map, "S", "text"));
    EXPECT_EQ(0u, gicSetBool(map, "B", true));
    EXPECT_EQ(0u, gicSetFlt64(map, "F", -0.25));
    // Still -5, so the refused 6 before it left no trace.
    EXPECT_EQ(-5, map->PeekInteger("I"));
    // Setting the entry by its name ends in the value that belongs to it, 2 for "Two".
    EXPECT_EQ(2, map->PeekInteger("E"));
    EXPECT_EQ("text", map->Peek("S").text);
    EXPECT_EQ(1, map->PeekInteger("B"));
    // -0.25 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(-0.25, map->Peek("F").real);
}

TEST(KdwGic, ExistsAndIsAvailable) {
    struct SCase {
        const char* name;
        bool present, available;
        // Has a meaning only if fault is true; the first three rows merely fill it in.
        EAccess faultOn;
        bool fault;
        bool exists, isAvailable;
    };
    const SCase cases[] = {
        {"available feature", true, true, EAccess::Value, false, true, true},
        {"unavailable feature", true, false, EAccess::Value, false, true, false},
        {"missing feature", false, true, EAccess::Value, false, false, false},
        {"look-up throws", true, true, EAccess::Lookup, true, false, false},
        {"isAvailable throws", true, true, EAccess::Available, true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two unlike kinds, because both questions are about the feature as such and the answer
        // must not depend on its type.
        for (EKind kind : {EKind::Boolean, EKind::String}) {
            auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
            if (c.present) {
                AddOfKind(*map, kind);
                map->SetAvailable(kName, c.available);
            }
            // Two faults, one for each of the two calls below, since both look the feature up.
            // Even a non-standard exception becomes a plain false. If just the availability query
            // throws, gicExists is still true, as it does not ask for availability.
            if (c.fault)
                map->Fail(kName, c.faultOn, EFault::NonStandard, 2);
            EXPECT_EQ(c.exists, gicExists(map, kName));
            EXPECT_EQ(c.isAvailable, gicIsAvailable(map, kName));
        }
    }
}

// The lines the process log receives while it lives.
class CLogLines {
public:
    // The listener holds this object's address, so the object has to stay where it is; its mutex
    // already rules out copying and moving.
    CLogLines() {
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            // A line may be logged by another thread while the test reads the list.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line.str());
        });
    }
    // The body of a destructor runs before the members go, so the listener is removed while the
    // mutex and the list still exist.
    ~CLogLines() { tyx::logger().RemoveListener(m_id); }
    // Returns a copy made under the lock, which the caller can walk while further lines arrive.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    int m_id;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

TEST(KdwGic, ExecuteWaitsLogsAndGivesUp) {
    struct SCase {
        const char* name;
        int pollsUntilDone; // -1: never
        bool wait;
        EAccess faultOn;
        EFault fault;
        // 0 means that no fault is scripted, and faultOn and fault are then without effect.
        int faults;
        // If false, "Cmd" is added as an integer, so the name is found but cannot be executed.
        bool command;
        std::uint32_t code;
        int sleeps;
        std::vector<std::string> log;
    };
    const std::string found = "gicExecute(Cmd): FAILED, command not found.";
    // While waiting, an exception from IsDone counts as not done yet: 40 of them cost 40 sleeps
    // and the command still succeeds, and the 41st ends the wait with kFailed. A command that
    // never completes is given up with code 1 after 240 sleeps of 250 ms, which is 60 seconds.
    // Without wait, one that never completes still gives 0 at once. Log lines come from failures
    // to find or start the command, not from the wait.
    const SCase cases[] = {
        {"done at once", 0, true, EAccess::IsDone, EFault::Runtime, 0, true, 0, 0, {}},
        {"done after three polls", 3, true, EAccess::IsDone, EFault::Runtime, 0, true, 0, 3, {}},
        {"no wait", -1, false, EAccess::IsDone, EFault::Runtime, 0, true, 0, 0, {}},
        {"40 IsDone exceptions are waited out",
         0,
         true,
         EAccess::IsDone,
         EFault::Runtime,
         40,
         true,
         0,
         40,
         {}},
        {"the 41st IsDone exception gives up",
         0,
         true,
         EAccess::IsDone,
         EFault::NonStandard,
         1000,
         true,
         kFailed,
         40,
         {}},
        {"a command that never completes gives up after the wait limit",
         -1,
         true,
         EAccess::IsDone,
         EFault::Runtime,
         0,
         true,
         1,
         240,
         {}},
        {"not a command", 0, true, EAccess::IsDone, EFault::Runtime, 0, false, kFailed, 0, {found}},
        {"Execute refused",
         0,
         true,
         EAccess::Execute,
         EFault::Access,
         1,
         true,
         170,
         0,
         {"gicExecute(Cmd): FAILED, caught exception: fake access refused."}},
        {"Execute times out, not retried",
         0,
         true,
         EAccess::Execute,
         EFault::Timeout,
         1,
         true,
         1,
         0,
         {"gicExecute(Cmd): FAILED, caught exception: fake time-out."}},
        {"Execute throws a non-standard exception",
         0,
         true,
         EAccess::Execute,
         EFault::NonStandard,
         1,
         true,
         kFailed,
         0,
         {"gicExecute(Cmd): FAILED, unhandled exception."}},
        {"look-up fails",
         0,
         true,
         EAccess::Lookup,
         EFault::Runtime,
         1,
         true,
         165,
         0,
         {"gicExecute(Cmd): FAILED, caught exception: fake runtime error."}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        kdw::test::CCountingTiming timing;
        // Has to exist before gicExecute runs, as it collects just the lines logged during its
        // lifetime.
        CLogLines log;
        auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
        if (c.command)
            map->AddCommand("Cmd", c.pollsUntilDone);
        else
            map->AddInteger("Cmd", 0);
        if (c.faults)
            map->Fail("Cmd", c.faultOn, c.fault, c.faults);
        EXPECT_EQ(c.code, gicExecute(map, "Cmd", c.wait));
        EXPECT_EQ(c.sleeps, timing.sleeps());
        if (timing.sleeps()) {
            EXPECT_EQ(250u, timing.lastSleepMs());
        }
        std::vector<std::string> lines;
        // The log belongs to the whole process, so lines of other origin are dropped and only
        // those beginning with the function's name are compared.
        for (const std::string& line : log.lines())
            if (line.rfind("gicExecute(", 0) == 0)
                lines.push_back(line);
        EXPECT_EQ(c.log, lines);
    }
}

TEST(KdwGic, TheCommandWaitEndsAtTheFacadesLimit) {
    kdw::test::CCountingTiming timing;
    auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    map->AddCommand("Cmd", -1);
    EXPECT_EQ(1u, gicExecute(map, "Cmd", true));
    // The wait moves in steps of 250 ms, so it may pass the limit by less than one step. Taking
    // the limit from the facade's constant keeps this test valid if the value changes, whereas the
    // 240 sleeps in the table above would have to be adapted.
    EXPECT_GE(timing.sleptMs(), tyx::cam::gic::IGenICam::kCommandWaitLimitMs);
    EXPECT_LT(timing.sleptMs(), tyx::cam::gic::IGenICam::kCommandWaitLimitMs + 250);
}

TEST(KdwGic, TheAdapterCameraGivesTheSameCodes) {
    using kdw::test::SAdapterCameraOptions;
    // One counter serves both cameras of this test. The check for 0 sleeps after the first one is
    // what lets the 2 at the end be put down to the slow camera alone.
    kdw::test::CCountingTiming timing;
    const auto camera = kdw::test::MakeKdwAdapterCamera({});
    long long rows = 0;
    EXPECT_EQ(0u, gicGetInt64(camera, "MfgDeadRows", &rows));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(170u, gicSetInt64(camera, "MfgDeadRows", 3));  // read-only
    EXPECT_EQ(0u, gicExecute(camera, "SaveSettings", true)); // write-only: done at once
    EXPECT_EQ(0, timing.sleeps());
    unsigned char gain = 0;
    EXPECT_EQ(0u, gicGetLimitsUInt8(camera, "GainLevel", nullptr, &gain));
    EXPECT_EQ(3, gain);
    // 4 is one above the maximum just read, and the adapter camera refuses it with the code the
    // fake map gives for a value out of range.
    EXPECT_EQ(166u, gicSetInt64(camera, "GainLevel", 4));

    // The time-out raised below the adapter keeps its type across the libraries.
    SAdapterCameraOptions timeouts;
    // With reads timing out, gicGetInt64 goes through its three attempts: code 1, two sleeps
    // between them and rows left at 0. Had the exception lost its type on the way up, the first
    // attempt would have ended the call with another code and no sleep.
    timeouts.timeoutReads = true;
    const auto slow = kdw::test::MakeKdwAdapterCamera(timeouts);
    rows = 0;
    EXPECT_EQ(1u, gicGetInt64(slow, "MfgDeadRows", &rows));
    EXPECT_EQ(0, rows);
    EXPECT_EQ(2, timing.sleeps());
}

} // namespace
