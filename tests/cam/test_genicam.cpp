// The GenICam facade: kind lookups and their error texts, value helpers and their guarded forms,
// command execution, existence questions and the release of a feature-map box.
#include "tyx/cam/GenICam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace tyx::cam::gic;
using tyx::CString;
using tyx::TSharedPtr;

// The common feature part every fake kind shares.
class CFeatureImpl : public virtual IFeature {
public:
    CFeatureImpl(const char* n, EFeatureType t) : m_name(n), m_type(t) {}
    CString name() override { return m_name; }
    CString displayName() override { return m_name; }
    CString description() override { return {}; }
    CString tooltip() override { return {}; }
    CString category() override { return {}; }
    EFeatureType type() override { return m_type; }
    EVisibility visibility() override { return visBeginner; }
    bool isAvailable() override { return available; }
    bool isReadable() override { return true; }
    bool isWritable() override { return true; }
    bool isImplemented() override { return true; }

    // Public so that a test can switch a feature off; it is the one answer of this class that
    // changes, and it separates a feature that exists from one that is available.
    bool available = true;

private:
    CString m_name;
    EFeatureType m_type;
};

// The value functions are written here and the common feature functions come from CFeatureImpl.
// The object holds a single IFeature, so a pointer to the fake converts to the IFeature pointer
// the map stores.
class CFakeInteger : public IInteger, public CFeatureImpl {
public:
    explicit CFakeInteger(const char* n) : CFeatureImpl(n, ftInteger) {}
    std::int64_t value() override { return v; }
    void setValue(std::int64_t value) override {
        // The check comes before the assignment, so a refused write leaves v as it was: with max
        // at 100, 1000 raises and 64 is stored.
        if (value > max)
            throw CAccessException("out of range");
        v = value;
    }
    std::int64_t maxValue() override {
        // Lets the maximum fail while the minimum stays readable, so a range read can break off
        // halfway.
        if (maxFails)
            throw CPropertyException("max unreadable");
        return max;
    }
    std::int64_t minValue() override { return min; }
    std::int64_t increment() override { return 1; }
    ERepresentation representation() override { return repLinear; }

    // Tests expect these starting numbers, and may change them through the map's integer pointer
    // without going through setValue.
    std::int64_t v = 42, min = -5, max = 100;
    bool maxFails = false;
};

class CFakeFloat : public IFloat, public CFeatureImpl {
public:
    explicit CFakeFloat(const char* n) : CFeatureImpl(n, ftFloat) {}
    double value() override { return v; }
    void setValue(double value) override { v = value; }
    double maxValue() override { return 2.5; }
    double minValue() override { return -1.5; }
    double increment() override { return 0.0; }
    bool hasIncrement() override { return false; }
    ERepresentation representation() override { return repLinear; }
    // This value and the limits -1.5 and 2.5 are exact in binary, so no rounding enters the
    // comparisons.
    double v = 0.25;
};

class CFakeBoolean : public IBoolean, public CFeatureImpl {
public:
    explicit CFakeBoolean(const char* n) : CFeatureImpl(n, ftBoolean) {}
    bool value() override { return v; }
    void setValue(bool value) override { v = value; }
    bool v = false;
};

class CFakeString : public IString, public CFeatureImpl {
public:
    explicit CFakeString(const char* n) : CFeatureImpl(n, ftString) {}
    CString value() override { return v; }
    void setValue(const char* value) override { v = value; }
    CString v = "hello";
};

class CFakeEnum : public IEnum, public CFeatureImpl {
public:
    explicit CFakeEnum(const char* n) : CFeatureImpl(n, ftEnum) {}
    std::int64_t value() override { return v; }
    void setValue(std::int64_t value) override { v = value; }
    // Text and number are two views of v: 1 reads as "On", and every other number reads as "Off".
    CString valueString() override { return v == 1 ? CString("On") : CString("Off"); }
    void setValueString(const char* value) override {
        // Wrapping the argument in a CString compares the characters; comparing two plain char
        // pointers would compare addresses. An unknown text raises and leaves v alone.
        if (CString(value) == "On")
            v = 1;
        else if (CString(value) == "Off")
            v = 0;
        else
            throw CPropertyException("no such entry");
    }
    // The entry list stays empty because the helpers tested here work through the value functions
    // alone.
    std::uint32_t entryCount() override { return 0; }
    TSharedPtr<IEnumEntry> entry(std::uint32_t) override { return {}; }
    TSharedPtr<IEnumEntry> entry(const char*) override { return {}; }
    std::int64_t v = 1;
};

class CFakeCommand : public ICommand, public CFeatureImpl {
public:
    explicit CFakeCommand(const char* n) : CFeatureImpl(n, ftCommand) {}
    void Execute() override { ++executed; }
    // Counts each question, then compares. With notDoneAnswers at 2 the first two questions answer
    // false and the third true; with the default 0 the first one already answers true.
    bool IsDone() override { return ++doneAsked > notDoneAnswers; }
    int executed = 0;
    int doneAsked = 0;
    int notDoneAnswers = 0;
};

// Holds no data. It serves as the register found by name and as a feature of the wrong kind for
// the value helpers.
class CFakeRegister : public IRegister, public CFeatureImpl {
public:
    explicit CFakeRegister(const char* n) : CFeatureImpl(n, ftRegister) {}
    std::int64_t length() override { return 4; }
    void Read(void*, std::uint32_t) override {}
    void Write(const void*, std::uint32_t) override {}
};

class CFakeCategory : public ICategory, public CFeatureImpl {
public:
    explicit CFakeCategory(const char* n) : CFeatureImpl(n, ftCategory) {}
    TSharedPtr<IFeature> feature(std::uint32_t) override { return {}; }
    std::uint32_t featureCount() override { return 0; }
};

// A map over a fixed list of features, one of every kind, looked up by name.
class CFakeMap : public IGenICam {
public:
    CFakeMap() {
        // The inner assignment keeps a typed raw pointer for the tests, and add hands the same
        // object to its owner in features. "Width" goes in first, so it is features[0], which the
        // counter test relies on.
        add(integer = new CFakeInteger("Width"));
        add(flt = new CFakeFloat("Gain"));
        add(boolean = new CFakeBoolean("Reverse"));
        add(str = new CFakeString("Model"));
        add(enumeration = new CFakeEnum("Mode"));
        add(command = new CFakeCommand("Start"));
        add(reg = new CFakeRegister("Lut"));
        // No raw pointer is kept, since no test touches the category's own state; it is only found
        // by name.
        add(new CFakeCategory("Root"));
    }

    TSharedPtr<IFeature> feature(std::uint32_t index) override {
        // An index past the end gives an empty pointer and raises nothing.
        return index < features.size() ? features[index] : TSharedPtr<IFeature>();
    }
    TSharedPtr<IFeature> feature(const char* name) override {
        // A failure of the map itself, as distinct from a missing feature, which gives an empty
        // pointer below.
        if (lookupFails)
            throw std::logic_error("map broken");
        for (auto& f : features) {
            // Compares the text of the names. The first match wins, so the names added in the
            // constructor have to stay distinct.
            if (f->name() == name)
                return f;
        }
        return {};
    }
    std::uint32_t featureCount() override { return static_cast<std::uint32_t>(features.size()); }
    bool ReadData(std::uint32_t, void*, std::uint32_t) override { return false; }
    bool WriteData(std::uint32_t, const void*, std::uint32_t) override { return false; }
    CString xmlFilename() override { return {}; }
    const void* xmlRawData() override { return nullptr; }
    std::uint64_t xmlRawSize() override { return 0; }
    const char* xml() override { return ""; }
    void OnEvent(std::uint16_t) override {}

    std::vector<TSharedPtr<IFeature>> features;
    // This pointer and the ones below do not own anything: features holds the objects, so they are
    // valid only as long as the map keeps its entries.
    CFakeInteger* integer;
    CFakeFloat* flt;
    CFakeBoolean* boolean;
    CFakeString* str;
    CFakeEnum* enumeration;
    CFakeCommand* command;
    CFakeRegister* reg;
    bool lookupFails = false;

private:
    // Makes the first and only counted holder of the feature, so its use count starts at 1.
    template <class F> void add(F* feature) { features.push_back(TSharedPtr<IFeature>(feature)); }
};

// The message an exception carries, or "" when the call returned.
template <class E, class F> std::string messageOf(F&& call) {
    // Only E and types derived from it are caught. Another exception leaves this function and
    // fails the test, so each use checks the type as well as the text.
    try {
        call();
    } catch (const E& e) {
        // Copied into the returned string, because the text of what() may not outlive the
        // exception.
        return e.what();
    }
    return "";
}

TEST(GenICamExceptions, DeriveFromTheirStandardBasesAndKeepTheirText) {
    // These bases decide which handlers apply: a wrong kind is a logic_error while a missing
    // feature is raised as a runtime_error, so a handler for one does not catch the other. The
    // checks run at compile time.
    static_assert(std::is_base_of_v<std::logic_error, CAccessException>);
    static_assert(std::is_base_of_v<std::logic_error, CDynamicCastException>);
    static_assert(std::is_base_of_v<std::runtime_error, CPropertyException>);
    static_assert(std::is_base_of_v<std::runtime_error, CTimeoutException>);
    EXPECT_STREQ(CAccessException("a").what(), "a");
    EXPECT_STREQ(CDynamicCastException("b").what(), "b");
    EXPECT_STREQ(CPropertyException("c").what(), "c");
    EXPECT_STREQ(CTimeoutException("d").what(), "d");
}

// One row per kind: the strict and the guarded lookup, a feature of that kind, one of another
// kind, and the text the strict lookup raises for the latter.
struct SKindCase {
    // Used only to label a failure with the row it came from.
    const char* kind;
    // Reducing the typed pointer to a bool lets one function type serve all seven kinds.
    std::function<bool(IGenICam&, const char*)> get;    // true when the result is not empty
    std::function<bool(IGenICam&, const char*)> tryGet; // true when the result is not empty
    const char* own;
    const char* other;
    // Written out in full in each row, not put together from kind and other, so the exact wording
    // is pinned, including the "an" before every kind name.
    const char* wrongKindText;
};

// The foreign feature in each row exists in the map, so the strict lookup fails on the kind and
// not on the name. For example, "Gain" is found for IInteger but is a float.
const SKindCase kKindCases[] = {
    {"IInteger", [](IGenICam& m, const char* n) { return bool(m.GetInteger(n)); },
     [](IGenICam& m, const char* n) { return bool(m.TryGetInteger(n)); }, "Width", "Gain",
     "Feature Gain is not an IInteger."},
    {"IFloat", [](IGenICam& m, const char* n) { return bool(m.GetFloat(n)); },
     [](IGenICam& m, const char* n) { return bool(m.TryGetFloat(n)); }, "Gain", "Width",
     "Feature Width is not an IFloat."},
    {"IBoolean", [](IGenICam& m, const char* n) { return bool(m.GetBoolean(n)); },
     [](IGenICam& m, const char* n) { return bool(m.TryGetBoolean(n)); }, "Reverse", "Mode",
     "Feature Mode is not an IBoolean."},
    {"IString", [](IGenICam& m, const char* n) { return bool(m.GetString(n)); },
     [](IGenICam& m, const char* n) { return bool(m.TryGetString(n)); }, "Model", "Root",
     "Feature Root is not an IString."},
    {"IEnum", [](IGenICam& m, const char* n) { return bool(m.GetEnum(n)); },
     [](IGenICam& m, const char* n) { return bool(m.TryGetEnum(n)); }, "Mode", "Width",
     "Feature Width is not an IEnum."},
    {"ICommand", [](IGenICam& m, const char* n) { return bool(m.GetCommand(n)); },
     [](IGenICam& m, const char* n) { return bool(m.TryGetCommand(n)); }, "Start", "Lut",
     "Feature Lut is not an ICommand."},
    {"IRegister", [](IGenICam& m, const char* n) { return bool(m.GetRegister(n)); },
     [](IGenICam& m, const char* n) { return bool(m.TryGetRegister(n)); }, "Lut", "Start",
     "Feature Start is not an IRegister."},
};

TEST(GenICamLookup, EveryKindFindsItsOwnAndRejectsMissingAndForeignFeatures) {
    CFakeMap map;
    for (const SKindCase& c : kKindCases) {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(c.get(map, c.own));
        EXPECT_TRUE(c.tryGet(map, c.own));
        EXPECT_EQ(messageOf<std::runtime_error>([&] { c.get(map, "Nope"); }), "Feature Nope doesn't exist.");
        EXPECT_EQ(messageOf<CDynamicCastException>([&] { c.get(map, c.other); }), c.wrongKindText);
        // The guarded lookup gives the same empty result for a missing name and for a foreign
        // kind, so a caller cannot tell the two apart.
        EXPECT_FALSE(c.tryGet(map, "Nope"));
        EXPECT_FALSE(c.tryGet(map, c.other));
    }
}

TEST(GenICamLookup, ResultSharesTheFeaturesCounterAndPointsAtTheSameObject) {
    CFakeMap map;
    // The map's typed raw pointers are not counted, which leaves the entry in features as the sole
    // holder.
    ASSERT_EQ(map.features[0].use_count(), 1);
    {
        TSharedPtr<IInteger> width = map.GetInteger("Width");
        // The cast matters because the IInteger part of the object may lie at another address than
        // the IFeature part the map stores.
        EXPECT_EQ(width.get(), static_cast<IInteger*>(map.integer));
        // One shared counter is what keeps the object from being deleted twice: a separate one
        // would reach zero on its own.
        EXPECT_EQ(width.counter(), map.features[0].counter());
        EXPECT_EQ(map.features[0].use_count(), 2);
    }
    EXPECT_EQ(map.features[0].use_count(), 1);
}

TEST(GenICamLookup, ExceptionsOfTheMapItselfPassThroughTheGuardedLookups) {
    CFakeMap map;
    map.lookupFails = true;
    // The map raises a plain logic_error, the base of CDynamicCastException. It still gets out, so
    // the guarded lookup does not treat every logic_error as a wrong kind.
    EXPECT_THROW(map.TryGetInteger("Width"), std::logic_error);
    EXPECT_THROW(map.Exists("Width"), std::logic_error);
    EXPECT_THROW(map.IsAvailable("Width"), std::logic_error);
    // The guarded value helpers catch everything, the map's own errors included.
    std::int64_t value = 7;
    EXPECT_FALSE(map.TryGetIntegerValue("Width", value));
    EXPECT_EQ(value, 7);
}

TEST(GenICamValues, HelpersReadAndWriteEveryKind) {
    CFakeMap map;
    EXPECT_EQ(map.GetIntegerValue("Width"), 42);
    // 64 lies below the fake's maximum of 100 and is accepted.
    map.SetIntegerValue("Width", 64);
    EXPECT_EQ(map.integer->v, 64);
    std::int64_t imin = 0, imax = 0;
    map.GetIntegerRange("Width", imin, imax);
    EXPECT_EQ(imin, -5);
    EXPECT_EQ(imax, 100);

    EXPECT_DOUBLE_EQ(map.GetFloatValue("Gain"), 0.25);
    map.SetFloatValue("Gain", 1.5);
    EXPECT_DOUBLE_EQ(map.flt->v, 1.5);
    double fmin = 0, fmax = 0;
    map.GetFloatRange("Gain", fmin, fmax);
    EXPECT_DOUBLE_EQ(fmin, -1.5);
    EXPECT_DOUBLE_EQ(fmax, 2.5);

    EXPECT_EQ(map.GetEnumValue("Mode"), 1);
    EXPECT_EQ(map.GetEnumValueString("Mode"), "On");
    // Written as text and read back as a number: "Off" stores 0, which the next line expects.
    map.SetEnumValueString("Mode", "Off");
    EXPECT_EQ(map.GetEnumValue("Mode"), 0);
    map.SetEnumValue("Mode", 1);
    EXPECT_EQ(map.enumeration->v, 1);

    EXPECT_FALSE(map.GetBooleanValue("Reverse"));
    map.SetBooleanValue("Reverse", true);
    EXPECT_TRUE(map.boolean->v);

    EXPECT_EQ(map.GetStringValue("Model"), "hello");
    map.SetStringValue("Model", "world");
    EXPECT_EQ(map.str->v, "world");
}

TEST(GenICamValues, FeatureErrorsPassThroughTheStrictHelpers) {
    CFakeMap map;
    // Raised by the fake's setter, not by the lookup; type and text arrive unchanged.
    EXPECT_EQ(messageOf<CAccessException>([&] { map.SetIntegerValue("Width", 1000); }), "out of range");
    EXPECT_EQ(messageOf<CPropertyException>([&] { map.SetEnumValueString("Mode", "Maybe"); }),
              "no such entry");
    // The map has no "Height", so the lookup raises before any value is read.
    EXPECT_EQ(messageOf<std::runtime_error>([&] { map.GetIntegerValue("Height"); }),
              "Feature Height doesn't exist.");
    EXPECT_EQ(messageOf<CDynamicCastException>([&] { map.GetIntegerValue("Gain"); }),
              "Feature Gain is not an IInteger.");
}

TEST(GenICamValues, GuardedGettersWriteOnlyAfterSuccess) {
    CFakeMap map;
    // Each starting value differs from what the map will deliver (-1 against 42 and 1, true
    // against false, "keep" against "hello"), so a written parameter can be told from an untouched
    // one.
    std::int64_t i = -1;
    double d = -1;
    bool b = true;
    CString s = "keep";

    // Missing features and features of another kind: false, out-parameters untouched.
    for (const char* name : {"Nope", "Lut"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(map.TryGetIntegerValue(name, i));
        EXPECT_FALSE(map.TryGetFloatValue(name, d));
        EXPECT_FALSE(map.TryGetEnumValue(name, i));
        EXPECT_FALSE(map.TryGetEnumValueString(name, s));
        EXPECT_FALSE(map.TryGetBooleanValue(name, b));
        EXPECT_FALSE(map.TryGetStringValue(name, s));
        EXPECT_EQ(i, -1);
        EXPECT_EQ(d, -1);
        EXPECT_TRUE(b);
        EXPECT_EQ(s, "keep");
    }

    EXPECT_TRUE(map.TryGetIntegerValue("Width", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(map.TryGetFloatValue("Gain", d));
    EXPECT_DOUBLE_EQ(d, 0.25);
    // Reuses i, which still holds 42 from the integer read, so the 1 can only come from this call.
    EXPECT_TRUE(map.TryGetEnumValue("Mode", i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(map.TryGetEnumValueString("Mode", s));
    EXPECT_EQ(s, "On");
    EXPECT_TRUE(map.TryGetBooleanValue("Reverse", b));
    // The value read is false although the call succeeded; the answer and the value are separate.
    EXPECT_FALSE(b);
    EXPECT_TRUE(map.TryGetStringValue("Model", s));
    EXPECT_EQ(s, "hello");
}

TEST(GenICamValues, GuardedSettersAnswerWhetherTheHelperReturned) {
    CFakeMap map;
    struct SSetCase {
        const char* what;
        std::function<bool()> call;
        bool expected;
    };
    // The calls run in table order when the loop reaches them, all on the same map, so later rows
    // see what earlier ones stored. An enum has a text value but is still refused by the string
    // setter.
    const SSetCase cases[] = {
        {"integer", [&] { return map.TrySetIntegerValue("Width", 10); }, true},
        {"integer out of range", [&] { return map.TrySetIntegerValue("Width", 1000); }, false},
        {"integer missing", [&] { return map.TrySetIntegerValue("Height", 1); }, false},
        {"float", [&] { return map.TrySetFloatValue("Gain", 2.0); }, true},
        {"float on integer", [&] { return map.TrySetFloatValue("Width", 2.0); }, false},
        {"enum", [&] { return map.TrySetEnumValue("Mode", 0); }, true},
        {"enum string", [&] { return map.TrySetEnumValueString("Mode", "On"); }, true},
        {"enum string unknown", [&] { return map.TrySetEnumValueString("Mode", "Maybe"); }, false},
        {"boolean", [&] { return map.TrySetBooleanValue("Reverse", true); }, true},
        {"string", [&] { return map.TrySetStringValue("Model", "x"); }, true},
        {"string on enum", [&] { return map.TrySetStringValue("Mode", "x"); }, false},
        {"command", [&] { return map.TryExecuteCommand("Start", false); }, true},
        {"command missing", [&] { return map.TryExecuteCommand("Stop", false); }, false},
    };
    for (const SSetCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
    // The 10 from the first row is still there, so the refused 1000 after it changed nothing.
    EXPECT_EQ(map.integer->v, 10);
    EXPECT_TRUE(map.boolean->v);
}

TEST(GenICamValues, GuardedRangeKeepsTheMinimumWhenTheMaximumFails) {
    CFakeMap map;
    map.integer->maxFails = true;
    std::int64_t min = 0, max = 0;
    EXPECT_FALSE(map.TryGetIntegerRange("Width", min, max));
    // The minimum is read and stored before the maximum raises, so a failed range call can leave
    // one parameter new and the other old. Callers must go by the answer, not by the values.
    EXPECT_EQ(min, -5);
    EXPECT_EQ(max, 0);
    map.integer->maxFails = false;
    EXPECT_TRUE(map.TryGetIntegerRange("Width", min, max));
    EXPECT_EQ(max, 100);
    double fmin = 0, fmax = 0;
    EXPECT_TRUE(map.TryGetFloatRange("Gain", fmin, fmax));
    EXPECT_DOUBLE_EQ(fmax, 2.5);
}

TEST(GenICamCommand, WithoutWaitReturnsRightAfterExecute) {
    CFakeMap map;
    // With this setting a wait would have to ask over and over, so a count of zero questions shows
    // that no wait took place.
    map.command->notDoneAnswers = 100;
    map.ExecuteCommand("Start", false);
    EXPECT_EQ(map.command->executed, 1);
    EXPECT_EQ(map.command->doneAsked, 0);
}

TEST(GenICamCommand, WaitAsksRightAwayThenAfterEachPause) {
    CFakeMap map;
    map.command->notDoneAnswers = 2;
    // The steady clock never goes back, so the measured time cannot come out too short. Only a
    // lower bound is checked, as a busy machine may stretch the pauses.
    const auto start = std::chrono::steady_clock::now();
    map.ExecuteCommand("Start", true);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(map.command->executed, 1);
    // Questions one and two answer "not done" and the third ends the wait.
    EXPECT_EQ(map.command->doneAsked, 3);
    // Two pauses of kCommandPollMs lie between the three questions.
    EXPECT_GE(waited, std::chrono::milliseconds(2 * IGenICam::kCommandPollMs));
}

TEST(GenICamCommand, WaitOnADoneCommandDoesNotPause) {
    CFakeMap map;
    // notDoneAnswers is 0 by default, so the first question counts to 1 and already answers true.
    map.ExecuteCommand("Start", true);
    // A pause follows only an answer of "not done".
    EXPECT_EQ(map.command->doneAsked, 1);
}

TEST(GenICamCommand, ExecutingAFeatureOfAnotherKindRaisesBeforeAnythingRuns) {
    CFakeMap map;
    EXPECT_EQ(messageOf<CDynamicCastException>([&] { map.ExecuteCommand("Width", true); }),
              "Feature Width is not an ICommand.");
    // This counter belongs to "Start", the map's one command.
    EXPECT_EQ(map.command->executed, 0);
}

TEST(GenICamPresence, IsAvailableAndExists) {
    CFakeMap map;
    EXPECT_TRUE(map.Exists("Width"));
    EXPECT_TRUE(map.IsAvailable("Width"));
    EXPECT_FALSE(map.Exists("Nope"));
    // A missing feature counts as not available; the question does not raise.
    EXPECT_FALSE(map.IsAvailable("Nope"));
    // The feature stays in the map, so only the availability answer changes.
    map.integer->available = false;
    EXPECT_TRUE(map.Exists("Width"));
    EXPECT_FALSE(map.IsAvailable("Width"));
}

// A map that counts its destructions.
int gDestroyedMaps = 0;
class CCountedMap : public CFakeMap {
public:
    // The destructor is virtual from the interface down, so deleting through an IGenICam pointer
    // is counted too.
    ~CCountedMap() override { ++gDestroyedMaps; }
};
// Registered as a deleter in some rows; it destroys the map in the same way as a plain delete.
void DestroyCounted(IGenICam* map) {
    delete map;
}

TEST(GenICamFree, NullDoesNothingAndTheLastBoxDestroysTheMap) {
    tyxcamgicGenICam_Free(nullptr);

    struct SFreeCase {
        const char* what;
        // Null means that no deleter is registered, and the last holder then still destroys the
        // map. The borrowed deleter leaves it alive.
        TSharedPtr<IGenICam>::deleter_type deleter;
        bool keepAnotherHolder;
        int destroyed;
    };
    const SFreeCase cases[] = {
        {"last holder, registered deleter", &DestroyCounted, false, 1},
        {"last holder, no deleter", nullptr, false, 1},
        {"another holder remains", &DestroyCounted, true, 0},
        {"borrowed map", TSharedPtr<IGenICam>::BorrowedDeleter(), false, 0},
    };
    for (const SFreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is global, so each row has to start it from zero.
        gDestroyedMaps = 0;
        CCountedMap* raw = new CCountedMap;
        TSharedPtr<IGenICam> other;
        {
            // The box is a shared pointer that itself lives on the heap. Free takes it over and
            // gives up its hold on the map, so box is not used after that call.
            auto* box = new TSharedPtr<IGenICam>(raw, c.deleter);
            if (c.keepAnotherHolder)
                other = *box;
            tyxcamgicGenICam_Free(box);
        }
        // Checked before other lets go: in the row with a second holder the map must still be
        // alive here, and the reset below then destroys it.
        EXPECT_EQ(gDestroyedMaps, c.destroyed);
        other.reset();
        // Nobody owned the borrowed map, so the test deletes it itself. In the other rows it is
        // already gone, and a delete there would be a second one.
        if (c.deleter == TSharedPtr<IGenICam>::BorrowedDeleter())
            delete raw;
    }
}

} // namespace
