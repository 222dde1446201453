// The controller contract: every table default swept from the operation table itself, the
// defaults with logic of their own, the sequencing texts, preset texts and value announcements.
#include "tyx/cam/Controller.h"

#include "tyx/MemStore.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using tyx::CString;
using tyx::TArray;
using tyx::TSharedPtr;
using tyx::cam::IController;
using tyx::cam::IDevice;

// ---------------------------------------------------------------------------------------------
// A controller with only the ten operations every family implements.

class CMinimalController : public IController {
public:
    // The arguments are ignored, and connected() answers true from construction, so the tests use
    // a controller straight away without connecting it.
    bool Connect(TSharedPtr<IDevice>, tyx::cam::SCameraInfo) override { return true; }
    void Disconnect() override {}
    // The frame is 648 x 482 while the image is 640 x 480. The two must stay different, or a
    // default that mixed them up would still pass the packet size and video setup tests.
    bool GetFrameSize(std::uint16_t& w, std::uint16_t& h) override {
        if (!frameSizeOk)
            return false;
        w = 648;
        h = 482;
        return true;
    }
    // The type is written even when pixelTypeOk is false, so a caller has to go by the answer and
    // not by the value.
    bool GetPixelType(tyx::SGuid& type) override {
        type = tyx::pixelUInt16;
        return pixelTypeOk;
    }
    // A failure returns before anything is written. The tests of the window defaults clear
    // imageSizeOk to see how a default behaves when its source has no answer.
    bool GetImageSize(std::uint16_t& w, std::uint16_t& h) override {
        if (!imageSizeOk)
            return false;
        w = imageWidth;
        h = imageHeight;
        return true;
    }
    bool GetDataType(tyx::EDataType& type) override {
        type = tyx::UInt16;
        return true;
    }
    bool GetDataBits(std::uint8_t& bits) override {
        bits = 14;
        return true;
    }
    bool GetBandpass(double& low, double& high) override {
        low = 7.5;
        high = 13.0;
        return true;
    }
    CString uniqueIdentity() override { return "minimal"; }
    bool connected() override { return true; }

    // These members are the knobs of the derived test classes too: each flag turns a single answer
    // to false, so a case can break one step of a default and leave the others working.
    std::uint16_t imageWidth = 640;
    std::uint16_t imageHeight = 480;
    bool imageSizeOk = true;
    bool frameSizeOk = true;
    bool pixelTypeOk = true;
};

// ---------------------------------------------------------------------------------------------
// Arguments for a generic call of a table operation: every parameter gets storage holding a
// recognisable value, so a sweep can tell what an operation wrote.

template <class T> T sentinel() {
    // A bool has no third value to serve as a marker, so an operation that writes true into a flag
    // looks the same as one that leaves it alone.
    if constexpr (std::is_same_v<T, bool>)
        return true; // the defaults write false
    else
        return static_cast<T>(77);
}

// The primary template stays undefined on purpose of the sweep: an operation whose parameter type
// has no specialisation below stops the build instead of going unchecked. A new parameter type in
// the table needs its own SArg.
template <class P> struct SArg;

// Out-parameters of numbers, flags and enumerations.
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) struct SArg<T&> {
    // The storage lives inside the SArg, so the reference from get() is valid as long as the
    // argument tuple is.
    T v = sentinel<T>();
    T& get() { return v; }
    bool unchanged() const { return v == sentinel<T>(); }
};

// Inputs by value.
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) struct SArg<T> {
    // A by-value parameter cannot carry anything back, hence the constant answer of unchanged(). A
    // count parameter receives 77 as well, whatever the size of the array passed beside it, so
    // this sweep suits operations that do not fill an array up to the count.
    T get() { return sentinel<T>(); }
    bool unchanged() const { return true; }
};

// Caller arrays of all presets at once.
template <class T> struct SArg<T*> {
    // Removing const lets a parameter such as const T* use the same storage: the array itself must
    // be writable to be filled, and its pointer converts to const when passed.
    std::array<std::remove_const_t<T>, IController::kMaxPresets> v;
    SArg() { v.fill(sentinel<std::remove_const_t<T>>()); }
    T* get() { return v.data(); }
    bool unchanged() const {
        for (auto x : v)
            if (x != sentinel<std::remove_const_t<T>>())
                return false;
        return true;
    }
};

// Lists: one element beforehand, so emptying shows.
template <class E> struct SArg<TArray<E>&> {
    // Clearing the list gives size 0 and appending gives 2, and both differ from the 1 set up
    // here. Comparing sizes alone means E needs no equality operator.
    TArray<E> v;
    SArg() { v.push_back(E{}); }
    TArray<E>& get() { return v; }
    bool unchanged() const { return v.size() == 1; }
};
// An input list is passed empty. The operation sees it as const, so there is nothing to compare
// afterwards.
template <class E> struct SArg<const TArray<E>&> {
    TArray<E> v;
    const TArray<E>& get() { return v; }
    bool unchanged() const { return true; }
};

template <> struct SArg<CString> {
    CString get() { return "x"; }
    bool unchanged() const { return true; }
};

// The lookup in the constructor is expected to leave one object in the array. Keeping held allows
// a comparison by identity, so replacing the object is noticed as well as removing it or adding
// another.
template <> struct SArg<tyx::reduce::CReduceObjectArray&> {
    tyx::reduce::CReduceObjectArray v;
    TSharedPtr<tyx::reduce::IReduceObject> held;
    SArg() { held = v.GetObjectOfType(tyx::reduce::CSourceInfoReduceObject::classTypeID(), -1, true); }
    tyx::reduce::CReduceObjectArray& get() { return v; }
    bool unchanged() const { return v.size() == 1 && v[0] == held; }
};

// The store only has to exist for the call; its content is not compared, so the sweep makes no
// statement about what an operation saved.
template <> struct SArg<tyx::IConfigStore&> {
    tyx::CMemStore v;
    tyx::IConfigStore& get() { return v; }
    bool unchanged() const { return true; }
};

// One slot per parameter, in declaration order and keyed by the exact parameter type:
// std::uint8_t& and std::uint8_t pick different specialisations.
template <class... P> using TArgs = std::tuple<SArg<P>...>;

// The tuple is taken by reference because the caller inspects it after the call. Calling through
// the member pointer still dispatches virtually, so an override in the controller's class is what
// runs.
template <class R, class... P> R callWith(IController& c, R (IController::*fn)(P...), TArgs<P...>& args) {
    return std::apply([&](auto&... a) { return (c.*fn)(a.get()...); }, args);
}

// The fold over && gives true for an empty pack, so operations without parameters pass this check.
template <class... P> bool allUnchanged(TArgs<P...>& args) {
    return std::apply([](auto&... a) { return (a.unchanged() && ...); }, args);
}

// Answers false and writes nothing.
template <class... P> void expectFails(IController& c, bool (IController::*fn)(P...)) {
    TArgs<P...> args;
    EXPECT_FALSE(callWith(c, fn, args));
    EXPECT_TRUE(allUnchanged<P...>(args)) << "an argument was written";
}

// Answers true and writes nothing.
template <class... P> void expectSucceeds(IController& c, bool (IController::*fn)(P...)) {
    TArgs<P...> args;
    EXPECT_TRUE(callWith(c, fn, args));
    EXPECT_TRUE(allUnchanged<P...>(args)) << "an argument was written";
}

// A capability question: true, with false as its value.
void expectCapability(IController& c, bool (IController::*fn)(bool&)) {
    // Starting from true makes a default that answers true but forgets to write fail the second
    // expectation.
    bool value = true;
    EXPECT_TRUE((c.*fn)(value));
    EXPECT_FALSE(value);
}

// Writes value into the last parameter and answers answer.
template <class V, class... P>
void expectWrites(IController& c, bool (IController::*fn)(P...), V value, bool answer) {
    // Used by the table rows that give a value and an answer. The answer is checked separately
    // from the value, since a default may write its value and still answer false.
    TArgs<P...> args;
    EXPECT_EQ(callWith(c, fn, args), answer);
    // The index is the parameter count minus one: for (std::uint8_t, double&) it is 1. The
    // operation therefore needs at least one parameter, and the last must be a kind whose SArg has
    // a member v; a by-value number would not compile. Earlier parameters are not compared.
    auto& out = std::get<sizeof...(P) - 1>(args);
    // The table's value is converted to the stored type first, so a plain 0 in a row can be
    // compared with a double or an enumeration.
    EXPECT_EQ(out.v, static_cast<std::remove_reference_t<decltype(out.v)>>(value));
}

// With no answer to test, the untouched arguments are all there is to check.
template <class... P> void expectNothing(IController& c, void (IController::*fn)(P...)) {
    TArgs<P...> args;
    callWith(c, fn, args);
    EXPECT_TRUE(allUnchanged<P...>(args));
}

// The name points to a string literal made by the macros below, so it needs no owner.
struct SDefaultCase {
    const char* name;
    std::function<void(IController&)> check;
};

// The sweep is built inside a class derived from IController, where the table's unqualified names
// (EDataMode, seqSinglePreset, …) mean what they mean in the declaration.
struct CDefaultTable : CMinimalController {
    static std::vector<SDefaultCase> cases() {
// The operation table receives one macro for each kind of row. Those for pure operations and for
// defaults with their own logic expand to nothing, so these rows add no case; the separate tests
// below cover defaults of the second kind.
#define SWEEP_PURE(ret, name, params)
// The row's name is used twice, as text for the failure trace and as a member pointer. The
// trailing comma separates the entries of the list, so a row must expand to a complete entry or to
// nothing.
#define SWEEP_FAILS(name, params) {#name, [](IController& c) { expectFails(c, &IController::name); }},
#define SWEEP_CAN(name) {#name, [](IController& c) { expectCapability(c, &IController::name); }},
// The out argument is not used, because expectWrites looks at the last parameter. A row whose
// written parameter stands elsewhere would need a different check.
#define SWEEP_WRITES(name, params, out, value, answer)                                                       \
    {#name, [](IController& c) { expectWrites(c, &IController::name, value, answer); }},
#define SWEEP_SUCCEEDS(name, params) {#name, [](IController& c) { expectSucceeds(c, &IController::name); }},
#define SWEEP_NOOP(name, params) {#name, [](IController& c) { expectNothing(c, &IController::name); }},
#define SWEEP_OWN(ret, name, params)
        // The table must expand inside this function, while the macros are defined. They are
        // undefined right after it so that the names do not leak into the rest of the file.
        return {TYX_CAM_CONTROLLER_OPERATIONS(SWEEP_PURE, SWEEP_FAILS, SWEEP_CAN, SWEEP_WRITES,
                                              SWEEP_SUCCEEDS, SWEEP_NOOP, SWEEP_OWN)};
#undef SWEEP_PURE
#undef SWEEP_FAILS
#undef SWEEP_CAN
#undef SWEEP_WRITES
#undef SWEEP_SUCCEEDS
#undef SWEEP_NOOP
#undef SWEEP_OWN
    }
};

// One controller serves all cases, which works because the minimal overrides change no state. The
// trace adds the operation's name to a failure, since all cases report from the same helper
// functions.
TEST(ControllerDefaults, EveryTableDefaultAnswersAsDeclared) {
    CMinimalController controller;
    for (const SDefaultCase& c : CDefaultTable::cases()) {
        SCOPED_TRACE(c.name);
        c.check(controller);
    }
}

// ---------------------------------------------------------------------------------------------
// Defaults with logic of their own.

TEST(ControllerDefaults, AMinimalControllerDescribesOneSimpleCamera) {
    CMinimalController c;
    std::uint8_t count = 0;
    EXPECT_TRUE(c.GetNumAvailablePresets(count));
    EXPECT_EQ(count, 1);
    // A single preset makes a sequence of one frame, so preset count and sequence length agree
    // here.
    std::uint64_t length = 0;
    EXPECT_TRUE(c.GetSequenceLength(length));
    EXPECT_EQ(length, 1u);

    TArray<IController::EDataMode> modes;
    // The list starts with a mode that must not survive. The result has to be exactly mode 0, so a
    // default that appended without clearing would give size 2.
    modes.push_back(IController::EDataMode(5));
    EXPECT_TRUE(c.GetDataModes(modes));
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0], IController::EDataMode(0));

    TArray<IController::ESequencingMode> seqModes;
    seqModes.push_back(IController::seqSuperframing);
    EXPECT_TRUE(c.GetSequencingModes(seqModes));
    ASSERT_EQ(seqModes.size(), 1u);
    EXPECT_EQ(seqModes[0], IController::seqSinglePreset);

    TArray<IController::SFactoryCalibration> calibrations;
    // The answer is true with an empty list: having no factory calibrations is a valid description
    // and not a failure.
    calibrations.push_back({});
    EXPECT_TRUE(c.GetFactoryCalibrations(calibrations));
    EXPECT_EQ(calibrations.size(), 0u);

    // Offsets start at 9 and sizes at 0, so none of the four expected values can be there by
    // accident. They are compared as int to print as numbers in one expectation.
    std::uint16_t x = 9, y = 9, w = 0, h = 0;
    EXPECT_TRUE(c.GetWindow(x, y, w, h));
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 640, 480}));

    double rate = -1;
    EXPECT_FALSE(c.GetAverageFrameRate(rate)) << "the default GetFrameRate answers false";

    TArray<double> times;
    times.push_back(1.0);
    EXPECT_FALSE(c.GetIntegrationTimes(times));
    EXPECT_EQ(times.size(), 0u) << "emptied although the answer is false";

    // Both values are reset to 0.0 although the answer is false, so a caller cannot count on
    // keeping its earlier values here.
    double ih = 1, iv = 1;
    EXPECT_FALSE(c.CalculateIFOV(ih, iv));
    EXPECT_EQ(ih, 0.0);
    EXPECT_EQ(iv, 0.0);
}

TEST(ControllerDefaults, SettersAcceptOnlyTheBaseValue) {
    CMinimalController c;
    struct SCase {
        const char* what;
        std::function<bool()> call;
        bool expected;
    };
    // Each setter takes the one value that describes the simple camera, which is mode 0,
    // seqSinglePreset or calibration -1, and refuses the others tried. Accepting it lets general
    // code apply a base setting without a special case.
    const SCase cases[] = {
        {"data mode 0", [&] { return c.SetDataMode(IController::EDataMode(0)); }, true},
        {"data mode 1", [&] { return c.SetDataMode(IController::EDataMode(1)); }, false},
        {"single preset", [&] { return c.SetSequencingMode(IController::seqSinglePreset); }, true},
        {"superframing", [&] { return c.SetSequencingMode(IController::seqSuperframing); }, false},
        {"preset sequencing", [&] { return c.SetSequencingMode(IController::seqPresetSequencing); }, false},
        {"no factory calibration", [&] { return c.SetActiveFactoryCalibration(0, -1, true); }, true},
        {"factory calibration 0", [&] { return c.SetActiveFactoryCalibration(0, 0, true); }, false},
    };
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call(), s.expected);
    }
}

TEST(ControllerDefaults, AvailablePresetsMarkOnlyTheFirst) {
    struct SCase {
        int count;
        bool answer;
        std::vector<bool> flags; // of a 5-entry array that starts all true
    };
    // With count 4 the first flag stays true, the next three become false and the fifth, beyond
    // the count, keeps its true. A count of 0 or below answers false and must leave the whole
    // array alone.
    const SCase cases[] = {
        {4, true, {true, false, false, false, true}},
        {1, true, {true, true, true, true, true}},
        {0, false, {true, true, true, true, true}},
        {-3, false, {true, true, true, true, true}},
    };
    CMinimalController c;
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.count);
        bool flags[5] = {true, true, true, true, true};
        EXPECT_EQ(c.GetAvailablePresets(flags, s.count), s.answer);
        EXPECT_EQ(std::vector<bool>(flags, flags + 5), s.flags);
    }
}

TEST(ControllerDefaults, NumAvailablePresetsCountsWhatTheFamilyReports) {
    struct CThreePresets : CMinimalController {
        bool GetAvailablePresets(bool* available, int count) override {
            // Flags 0, 3 and 7 are set, giving a count of 3. The override fills the array even
            // when answer is false, so the untouched 99 below shows that the default heeds the
            // answer and not the flags.
            for (int i = 0; i < count; ++i)
                available[i] = (i == 0 || i == 3 || i == 7);
            return answer;
        }
        bool answer = true;
    } c;
    std::uint8_t count = 99;
    EXPECT_TRUE(c.GetNumAvailablePresets(count));
    EXPECT_EQ(count, 3);
    c.answer = false;
    count = 99;
    EXPECT_FALSE(c.GetNumAvailablePresets(count));
    EXPECT_EQ(count, 99);
}

TEST(ControllerDefaults, WindowIsTheWholeImage) {
    struct SCase {
        const char* what;
        bool imageOk;
        std::uint16_t x, y, w, h;
        bool expected;
    };
    // Each refused window differs from the whole image in exactly one number, so all four
    // comparisons are covered. The last row repeats the accepted numbers with the image size
    // unavailable, where nothing can be confirmed.
    const SCase cases[] = {
        {"whole image", true, 0, 0, 640, 480, true}, {"moved", true, 1, 0, 640, 480, false},
        {"moved down", true, 0, 1, 640, 480, false}, {"narrower", true, 0, 0, 639, 480, false},
        {"lower", true, 0, 0, 640, 479, false},      {"image size unknown", false, 0, 0, 640, 480, false},
    };
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.what);
        CMinimalController c;
        c.imageSizeOk = s.imageOk;
        EXPECT_EQ(c.SetWindow(s.x, s.y, s.w, s.h), s.expected);
    }
}

TEST(ControllerDefaults, WindowLimitsAreTheImageSize) {
    CMinimalController c;
    std::uint16_t v[6] = {};
    EXPECT_TRUE(c.GetWindowLimits(v[0], v[1], v[2], v[3], v[4], v[5]));
    // The order is two widths, two heights, then two ones. Swapping the parameters of a pair would
    // not show, but mixing the pairs would.
    EXPECT_EQ(std::vector<int>(v, v + 6), std::vector<int>({640, 640, 480, 480, 1, 1}));

    c.imageSizeOk = false;
    // Seven is none of the expected limits, so six sevens afterwards mean that the failure wrote
    // nothing.
    std::uint16_t u[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(c.GetWindowLimits(u[0], u[1], u[2], u[3], u[4], u[5]));
    EXPECT_EQ(std::vector<int>(u, u + 6), std::vector<int>(6, 7));

    // GetWindow depends on the image size in the same way, but only its answer is checked here,
    // not what it leaves in the four variables.
    std::uint16_t x = 5, y = 5, w = 0, h = 0;
    EXPECT_FALSE(c.GetWindow(x, y, w, h));
}

TEST(ControllerDefaults, CustomOffsetFollowsTheFamilysCustomWindowAnswer) {
    struct CCustom : CMinimalController {
        // Only the general question is overridden. The offset question must reach this override
        // through the virtual call, and can starts as false so that the true has to be written.
        bool GetCanWindowCustom(bool& can) override {
            can = true;
            return true;
        }
    } c;
    bool can = false;
    EXPECT_TRUE(c.GetCanWindowCustomOffset(can));
    EXPECT_TRUE(can);
}

TEST(ControllerDefaults, PacketSizeIsTheFrameSizeOnlyForOneFramePerPacket) {
    struct CPacked : CMinimalController {
        bool GetNumFramesPerPacket(std::uint16_t& f) override {
            f = frames;
            return answer;
        }
        // A value of 0 stands for plain frames in the cases below, where the packet size equals
        // the frame size of 648 x 482.
        std::uint16_t frames = 0;
        bool answer = true;
    };
    struct SCase {
        const char* what;
        std::uint16_t frames;
        bool framesAnswer;
        bool frameSizeOk;
        bool expected;
    };
    const SCase cases[] = {
        {"plain frames", 0, true, true, true},
        {"frame size unknown", 0, true, false, false},
        {"two frames per packet", 2, true, true, false},
        {"frames per packet unknown", 0, false, true, false},
    };
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.what);
        CPacked c;
        c.frames = s.frames;
        c.answer = s.framesAnswer;
        c.frameSizeOk = s.frameSizeOk;
        std::uint16_t w = 1, h = 1;
        EXPECT_EQ(c.GetPacketSize(w, h), s.expected);
        // The outputs must keep their 1 when the refusal comes from the frames per packet. When
        // the frame size itself is unknown they are not compared, so callers should not rely on
        // them then.
        if (s.expected) {
            EXPECT_EQ(w, 648);
            EXPECT_EQ(h, 482);
        } else if (s.frameSizeOk) {
            EXPECT_EQ(w, 1);
            EXPECT_EQ(h, 1);
        }
    }
}

// A video device that records the format it is given.
class CFormatDevice : public IDevice {
public:
    bool Open(const tyx::cam::SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return true; }
    bool commOpen() override { return false; }
    void Close() override {}
    using IDevice::GetFrameSize;
    bool SetFrameSize(std::uint16_t w, std::uint16_t h, tyx::SGuid type,
                      tyx::cam::ETapGeometry tap) override {
        // The call is counted and recorded before the answer is given, so a device that refuses
        // still shows what it was offered.
        ++calls;
        width = w;
        height = h;
        pixelType = type;
        geometry = tap;
        return answer;
    }
    int calls = 0;
    std::uint16_t width = 0, height = 0;
    tyx::SGuid pixelType;
    // This start value must differ from the tap2XE_1Y2 that the test controller supplies, or a
    // geometry that never arrived would go unnoticed.
    tyx::cam::ETapGeometry geometry = tyx::cam::tap1X_1Y;
    bool answer = true;
};

TEST(ControllerDefaults, SetupVideoHandsTheControllersFormatToTheDevice) {
    struct CTapped : CMinimalController {
        bool GetTapGeometry(CString linkType, tyx::cam::ETapGeometry& g) override {
            // Keeping the link type shows what the default passed in. The geometry is written even
            // when tapOk is false, so the default has to stop on the answer.
            seenLinkType = linkType;
            g = tyx::cam::tap2XE_1Y2;
            return tapOk;
        }
        CString seenLinkType;
        bool tapOk = true;
    };
    struct SCase {
        const char* what;
        bool frameSizeOk, tapOk, pixelTypeOk, deviceAnswer;
        bool expected;
        int deviceCalls;
    };
    // The last column separates two kinds of failure: a missing size, geometry or pixel type must
    // stop before the device is touched, with 0 calls, while a refusing device has been called
    // once.
    const SCase cases[] = {
        {"every step succeeds", true, true, true, true, true, 1},
        {"device refuses", true, true, true, false, false, 1},
        {"no packet size", false, true, true, true, false, 0},
        {"no tap geometry", true, false, true, true, false, 0},
        {"no pixel type", true, true, false, true, false, 0},
    };
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.what);
        CTapped c;
        c.frameSizeOk = s.frameSizeOk;
        c.tapOk = s.tapOk;
        c.pixelTypeOk = s.pixelTypeOk;
        // The raw pointer gives access to the recording members after ownership has passed to the
        // shared pointer. It is valid only while device lives, to the end of this iteration, and
        // must not be deleted.
        auto* raw = new CFormatDevice;
        // The device's second interface name is the text that has to arrive as the link type in
        // GetTapGeometry.
        raw->secondInterfaceName = "CameraLink";
        raw->answer = s.deviceAnswer;
        TSharedPtr<IDevice> device(raw);
        EXPECT_EQ(c.SetupVideo(device), s.expected);
        EXPECT_EQ(raw->calls, s.deviceCalls);
        // The format is compared for a refusing device too, because it received the same call.
        if (s.deviceCalls) {
            EXPECT_EQ(c.seenLinkType, "CameraLink");
            EXPECT_EQ(raw->width, 648);
            EXPECT_EQ(raw->height, 482);
            EXPECT_EQ(raw->pixelType, tyx::pixelUInt16);
            EXPECT_EQ(raw->geometry, tyx::cam::tap2XE_1Y2);
        }
    }
    CMinimalController c;
    EXPECT_FALSE(c.SetupVideo(TSharedPtr<IDevice>())) << "no device, nothing to set up";
}

// A controller whose sequencing answers are set by the test.
class CSequencer : public CMinimalController {
public:
    bool GetSequencingMode(ESequencingMode& m) override {
        // The mode is written even if modeOk is false, so a default that ignored the answer would
        // go on with it and change the 999 or -1 of the caller.
        m = mode;
        return modeOk;
    }
    bool GetSubframesEnabled(bool* enabled, int count) override {
        // The count comes from the caller and the member array has kMaxPresets entries, so both
        // limits are needed to stay within it.
        for (int i = 0; i < count && i < kMaxPresets; ++i)
            enabled[i] = subframes[i];
        return subframesOk;
    }
    bool GetDwellCounts(std::uint32_t* counts, int count) override {
        for (int i = 0; i < count && i < kMaxPresets; ++i)
            counts[i] = dwell[i];
        return dwellOk;
    }
    bool GetNumberOfPresets(std::uint8_t& n) override {
        n = presets;
        return true;
    }
    bool GetActivePreset(std::uint8_t& p) override {
        p = active;
        return true;
    }
    bool GetFrameRate(std::uint8_t p, double& r) override {
        // A preset beyond the end of rates has no known rate. With the empty vector of a fresh
        // object this holds for every preset, and a shorter vector makes only the later ones fail.
        if (p >= rates.size())
            return false;
        r = rates[p];
        return true;
    }
    bool GetSuperframeRate(double& r) override {
        r = superframeRate;
        return true;
    }

    ESequencingMode mode = seqSinglePreset;
    bool modeOk = true;
    std::array<bool, kMaxPresets> subframes{};
    bool subframesOk = true;
    std::array<std::uint32_t, kMaxPresets> dwell{};
    bool dwellOk = true;
    std::uint8_t presets = 1;
    std::uint8_t active = 0;
    std::vector<double> rates;
    double superframeRate = 0.0;
};

TEST(ControllerDefaults, SequenceLengthAndAverageFrameRateFollowTheMode) {
    struct SCase {
        const char* what;
        std::function<void(CSequencer&)> setup;
        bool lengthAnswer;
        std::uint64_t length; // 999 when not written
        bool rateAnswer;
        double rate; // -1 when not written
    };
    using M = IController::ESequencingMode;
    // In each row the first pair is the answer and value of GetSequenceLength, the second pair
    // those of GetAverageFrameRate.
    const SCase cases[] = {
        {"single preset uses the active preset's rate",
         [](CSequencer& c) {
             // The active preset is 1, so the rate is rates[1], 25.0, and not the 30.0 of the
             // first preset.
             c.active = 1;
             c.rates = {30.0, 25.0};
         },
         true, 1, true, 25.0},
        {"single preset without a rate", [](CSequencer&) {}, true, 1, false, -1},
        {"superframing, three subframes",
         [](CSequencer& c) {
             c.mode = IController::seqSuperframing;
             // Three subframes are enabled, so the length is 3 and the frame rate is 3 times the
             // superframe rate: 3 * 10.0 = 30.0.
             c.subframes = {true, false, true, true};
             c.superframeRate = 10.0;
         },
         true, 3, true, 30.0},
        {"superframing, no subframe",
         [](CSequencer& c) {
             // The length is 0, yet the rate stays at the superframe rate of 10.0 and is not
             // multiplied down to 0.
             c.mode = IController::seqSuperframing;
             c.superframeRate = 10.0;
         },
         true, 0, true, 10.0},
        {"superframing, subframes unknown",
         [](CSequencer& c) {
             c.mode = IController::seqSuperframing;
             c.subframesOk = false;
         },
         false, 999, false, -1},
        {"preset sequencing, dwell 2 and 1 at 30 and 60 Hz",
         [](CSequencer& c) {
             // The average weights each rate by its dwell count: (2 * 30 + 1 * 60) / (2 + 1) = 40.
             // It is not frames divided by elapsed time, which would give 36.
             c.mode = IController::seqPresetSequencing;
             c.dwell = {2, 1};
             c.presets = 2;
             c.rates = {30.0, 60.0};
         },
         true, 3, true, 40.0},
        {"preset sequencing, no dwell",
         [](CSequencer& c) {
             // All dwell counts are zero, so there is nothing to divide by. The answer is still
             // true, with 0.0 as the rate.
             c.mode = IController::seqPresetSequencing;
             c.presets = 2;
             c.rates = {30.0, 60.0};
         },
         true, 0, true, 0.0},
        {"preset sequencing, second rate unknown keeps the partial sum",
         [](CSequencer& c) {
             // The first preset adds 2 * 30 = 60, then the second rate fails. The undivided 60.0
             // is left in the output with a false answer, while the length needs no rates and is
             // still 3.
             c.mode = IController::seqPresetSequencing;
             c.dwell = {2, 1};
             c.presets = 2;
             c.rates = {30.0};
         },
         true, 3, false, 60.0},
        {"preset sequencing, dwell counts unknown",
         [](CSequencer& c) {
             c.mode = IController::seqPresetSequencing;
             c.dwellOk = false;
         },
         false, 999, false, -1},
        {"preset sequencing, more presets than dwell counts",
         [](CSequencer& c) {
             // There are 12 presets but only eight dwell counts are set, so the length is 8 and
             // the rate 8 * 50 / 8 = 50. Presets without a dwell count must not be read past the
             // array.
             c.mode = IController::seqPresetSequencing;
             c.dwell = {1, 1, 1, 1, 1, 1, 1, 1};
             c.presets = 12;
             c.rates = std::vector<double>(12, 50.0);
         },
         true, 8, true, 50.0},
        {"a family's own mode", [](CSequencer& c) { c.mode = static_cast<M>(7); }, true, 999, true, -1},
        {"mode unknown", [](CSequencer& c) { c.modeOk = false; }, false, 999, false, -1},
    };
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.what);
        CSequencer c;
        s.setup(c);
        // No row computes 999 or -1, so finding them afterwards means nothing was written. For a
        // family's own mode both answers are true and both values untouched, so a caller has to
        // initialise its variables.
        std::uint64_t length = 999;
        EXPECT_EQ(c.GetSequenceLength(length), s.lengthAnswer);
        EXPECT_EQ(length, s.length);
        double rate = -1;
        EXPECT_EQ(c.GetAverageFrameRate(rate), s.rateAnswer);
        EXPECT_DOUBLE_EQ(rate, s.rate);
    }
}

// ---------------------------------------------------------------------------------------------
// Texts and announcements.

TEST(ControllerTexts, SequencingModesAndTypesParseWithoutRegardToCase) {
    struct SModeCase {
        const char* text;
        bool found;
        IController::ESequencingMode mode;
    };
    // Case is ignored but the rest must match exactly: the trailing space is not trimmed, and an
    // empty text finds nothing.
    const SModeCase modes[] = {
        {"seqSinglePreset", true, IController::seqSinglePreset},
        {"SEQSUPERFRAMING", true, IController::seqSuperframing},
        {"seqpresetsequencing", true, IController::seqPresetSequencing},
        {"seqSuperframing ", false, IController::seqPresetSequencing},
        {"", false, IController::seqPresetSequencing},
    };
    for (const SModeCase& s : modes) {
        SCOPED_TRACE(s.text);
        // The failing rows expect this start value back, which shows that a text without a match
        // leaves the mode alone. A successful parse to the same value is told apart by the answer.
        IController::ESequencingMode mode = IController::seqPresetSequencing;
        EXPECT_EQ(IController::ParseSequencingMode(s.text, mode), s.found);
        EXPECT_EQ(mode, s.mode);
    }

    struct STypeCase {
        const char* text;
        bool found;
        IController::ESequencingType type;
    };
    // The last text lacks part of a name, so a near match must not be accepted.
    const STypeCase types[] = {
        {"SeqTypeNoGaps", true, IController::seqTypeNoGaps},
        {"seqtypeallowgaps", true, IController::seqTypeAllowGaps},
        {"SEQTYPECOLLAPSEGAPS", true, IController::seqTypeCollapseGaps},
        {"seqTypeGaps", false, IController::seqTypeAllowGaps},
    };
    for (const STypeCase& s : types) {
        SCOPED_TRACE(s.text);
        IController::ESequencingType type = IController::seqTypeAllowGaps;
        EXPECT_EQ(IController::ParseSequencingType(s.text, type), s.found);
        EXPECT_EQ(type, s.type);
    }
}

TEST(ControllerTexts, SequencingValuesGiveTheirTexts) {
    struct SCase {
        int value;
        const char* mode; // "keep" when not written
        const char* type;
    };
    // The numbers 0 to 2 fix the order of both enumerations as well as their texts. Values on
    // either side, 3 and -1, must be refused without writing.
    const SCase cases[] = {
        {0, "seqSinglePreset", "seqTypeNoGaps"},
        {1, "seqSuperframing", "seqTypeAllowGaps"},
        {2, "seqPresetSequencing", "seqTypeCollapseGaps"},
        {3, "keep", "keep"},
        {-1, "keep", "keep"},
    };
    for (const SCase& s : cases) {
        SCOPED_TRACE(s.value);
        CString mode = "keep", type = "keep";
        // The expected answer follows from the table: a row marked "keep" expects false. The
        // std::string makes this a comparison of characters, where two plain literals would
        // compare addresses.
        EXPECT_EQ(
            IController::SequencingModeToString(static_cast<IController::ESequencingMode>(s.value), mode),
            std::string(s.mode) != "keep");
        EXPECT_EQ(
            IController::SequencingTypeToString(static_cast<IController::ESequencingType>(s.value), type),
            std::string(s.type) != "keep");
        EXPECT_EQ(mode, s.mode);
        EXPECT_EQ(type, s.type);
    }
}

TEST(ControllerTexts, PresetTexts) {
    // Index 7 is the last with a number of its own. From 8 up to the largest std::uint8_t the text
    // is PSX, so a bad index still gives a printable name.
    const std::pair<int, const char*> cases[] = {
        {0, "PS0"}, {2, "PS2"}, {7, "PS7"}, {8, "PSX"}, {255, "PSX"}};
    for (const auto& [preset, text] : cases) {
        SCOPED_TRACE(preset);
        EXPECT_EQ(tyx::cam::PresetText(static_cast<std::uint8_t>(preset)), text);
    }
}

TEST(ControllerEvents, ValueChangesAreAnnouncedByName) {
    CMinimalController c;
    std::vector<std::string> seen;
    c.ValueChanged +=
        tyx::delegate<void(CString)>::FromLamda([&seen](CString name) { seen.push_back(name.c_str()); });
    c.FireValueChanged("SequencingMode");
    // The per-preset form puts the preset text and a dot before the name. Preset 200 is still
    // announced, as PSX.FrameRate, and not dropped.
    c.FirePerPresetValueChanged(2, "FrameRate");
    c.FirePerPresetValueChanged(200, "FrameRate");
    EXPECT_EQ(seen, std::vector<std::string>({"SequencingMode", "PS2.FrameRate", "PSX.FrameRate"}));
}

TEST(ControllerEvents, EventsStartEmptyAndTheirSubscribersGoWithTheController) {
    // The shared pointer doubles as a probe: its use count tells how many copies of the
    // subscriber's capture are alive.
    auto capture = std::make_shared<int>(0);
    {
        CMinimalController c;
        EXPECT_TRUE(c.FrameSizeChanged.empty());
        EXPECT_TRUE(c.ReduceObjectsChanged.empty());
        EXPECT_TRUE(c.AvailablePresetsChanged.empty());
        EXPECT_TRUE(c.ValueChanged.empty());
        EXPECT_TRUE(c.StartAcquisitionChanged.empty());
        EXPECT_TRUE(c.ShowAutoFocusRoi.empty());
        EXPECT_TRUE(c.HideAutoFocusRoi.empty());
        // The two results, 1 for true and 2 for false, differ from the initial 0, so a call that
        // never arrived is told apart from one with the wrong flag.
        c.ReduceObjectsChanged +=
            tyx::delegate<void(bool)>::FromLamda([capture](bool flag) { *capture = flag ? 1 : 2; });
        c.ReduceObjectsChanged(true);
        EXPECT_EQ(*capture, 1) << "the flag reaches the subscriber unchanged";
        // One owner is this test and the other the stored subscriber; the temporaries made while
        // subscribing must be gone by now.
        EXPECT_EQ(capture.use_count(), 2);
    }
    EXPECT_EQ(capture.use_count(), 1) << "destroying the controller destroys its subscribers";
}

} // namespace
