// The capability rules over a mock camera: sensors and tri-level sync by camera type, board, focus
// and version; the video format and zoom factor lists with the reads each makes; the renumbered
// formats in both directions; the availability flags; text colours; failing reads (their code, the
// output untouched, nothing read after them); out-of-memory passing with the reference released;
// and the constant overlay palette.
#include "KDWSDKMock.h"

#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwSDK.hpp"

#include "tyx/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// Answered when the handle is not registered, as distinct from the small codes that the failing
// reads inject.
constexpr std::uint32_t kFailed = 0xFFFFFFFFu;

using Names = std::vector<std::string>;
using List = std::vector<unsigned char>;

// An aggregate in the order major, minor, build, so a table row can write a version as {2, 9, 0}.
struct SVersion {
    unsigned short major, minor, build;
};

// A camera of the given codes; an operation named in failures answers its code, one named in
// throwing throws the core library's out-of-memory exception.
class CCapabilityCamera : public CKDWSDKMock {
public:
    unsigned char cameraType = 0, subtype = 0, board = 0, format = 0;
    bool focus = false, legacy = false;
    SVersion version{3, 3, 0};
    // Codes by operation name. They are looked up on each call, so a test may change them between
    // two calls on the same camera.
    std::map<std::string, std::uint32_t> failures;
    std::string throwing;
    // Counter raised by the destructor, for the test that watches the lifetime. It is borrowed, so
    // the counter has to outlive the camera; null means that nobody counts.
    int* deaths = nullptr;

    // The hook decides the outcome of each mocked operation. The base operations return its code,
    // and the overrides below write their outputs when that code is 0.
    CCapabilityCamera() {
        SetHook([this](const kdw::test::SMockCall& call) {
            // Checked before the failures, so an operation named in both throws.
            if (call.operation == throwing)
                tyx::ThrowBadAllocException();
            const auto failure = failures.find(call.operation);
            return failure == failures.end() ? 0u : failure->second;
        });
    }
    ~CCapabilityCamera() override {
        if (deaths)
            ++*deaths;
    }
    // The base call is evaluated first, which records the read and runs the hook. Put then
    // delivers the camera's code or leaves the output alone. The other single-value getters follow
    // the same pattern.
    std::uint32_t GetCameraType(unsigned char* v) override {
        return Put(CKDWSDKMock::GetCameraType(v), v, cameraType);
    }
    std::uint32_t GetCameraSubtype(unsigned char* v) override {
        return Put(CKDWSDKMock::GetCameraSubtype(v), v, subtype);
    }
    std::uint32_t GetBoardType(unsigned char* v) override {
        return Put(CKDWSDKMock::GetBoardType(v), v, board);
    }
    std::uint32_t GetVideoFormat(unsigned char* v) override {
        return Put(CKDWSDKMock::GetVideoFormat(v), v, format);
    }
    std::uint32_t GetFocusPresent(bool* v) override { return Put(CKDWSDKMock::GetFocusPresent(v), v, focus); }
    std::uint32_t GetLegacyVFPGA(bool* v) override { return Put(CKDWSDKMock::GetLegacyVFPGA(v), v, legacy); }
    std::uint32_t GetMainAppVersion(unsigned short* major, unsigned short* minor,
                                    unsigned short* build) override {
        // Three outputs do not fit Put, so the same rule is spelled out here: all three are
        // written on success and none on failure.
        const std::uint32_t result = CKDWSDKMock::GetMainAppVersion(major, minor, build);
        if (result == 0) {
            *major = version.major;
            *minor = version.minor;
            *build = version.build;
        }
        return result;
    }

    // Names of the recorded calls in order. Tests compare the whole list, so an additional read, a
    // missing one or a changed order fails.
    Names Operations() const {
        Names names;
        for (const kdw::test::SMockCall& call : Calls())
            names.push_back(call.operation);
        return names;
    }

private:
    // Passes the result through and stores the value on success alone. Output and value share one
    // type T, so a mismatched field does not compile.
    template <class T> static std::uint32_t Put(std::uint32_t result, T* out, T value) {
        if (result == 0)
            *out = value;
        return result;
    }
};

// One registered camera for each test, reached through its handle. The registry owns it; Camera
// sets it up anew for each row, so that nothing carries over from one row to the next.
class KdwCapabilities : public ::testing::Test {
protected:
    void SetUp() override {
        m_camera = new CCapabilityCamera;
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
    }
    void TearDown() override {
        // The out-of-memory test destroys the handle itself and sets it to null, so the handle is
        // not destroyed twice.
        if (m_handle)
            kdwDestroy(m_handle);
    }

    // The camera with fresh codes, no failures and no calls recorded.
    CCapabilityCamera& Camera(unsigned char board, unsigned char type, SVersion version = {3, 3, 0},
                              unsigned char subtype = 0) {
        m_camera->board = board;
        m_camera->cameraType = type;
        m_camera->version = version;
        m_camera->subtype = subtype;
        // Fields that are not parameters go back to their defaults. A row that needs another value
        // sets it on the returned reference, as in Camera(3, 9, k40).legacy = true.
        m_camera->focus = false;
        m_camera->legacy = false;
        m_camera->format = 0;
        m_camera->failures.clear();
        m_camera->throwing.clear();
        // With the earlier calls dropped, Operations lists just what the next call under test
        // reads.
        m_camera->Clear();
        return *m_camera;
    }

    CCapabilityCamera* m_camera = nullptr;
    void* m_handle = nullptr;
};

// The versions on both sides of the 3.4 limit and one with a higher major. k33 has the larger
// build number and k34 build 0, so a comparison that gave the build too much weight would fail.
// k40 has minor 0, which catches one that looks at the minor number without the major.
constexpr SVersion k33{3, 3, 9}, k34{3, 4, 0}, k40{4, 0, 0};

using BoolFunction = std::uint32_t (*)(void*, bool*);

// Pairs a function with its name for failure messages, since a function pointer would print as an
// address.
struct SBoolFunction {
    const char* name;
    BoolFunction call;
};

// The order matters: the sensor test takes the first entries by index and matches them with its
// own array of expected answers. A function added among them needs a place in that array and a
// higher count below.
const SBoolFunction kBoolFunctions[] = {
    {"kdwGetHasFrontPanelTemperature", kdwGetHasFrontPanelTemperature},
    {"kdwGetHasAirGapTemperature", kdwGetHasAirGapTemperature},
    {"kdwGetHasInternalTemperature", kdwGetHasInternalTemperature},
    {"kdwGetHasChassisTemperature", kdwGetHasChassisTemperature},
    {"kdwGetHasLensTemperature", kdwGetHasLensTemperature},
    {"kdwGetTriLevelSyncSourceAvailable", kdwGetTriLevelSyncSourceAvailable},
    // The sensor rules above, the video and overlay rules below.
    {"kdwGetVideoUpdateRateAvailable", kdwGetVideoUpdateRateAvailable},
    {"kdwGetVideoTemporalFilterAvailable", kdwGetVideoTemporalFilterAvailable},
    {"kdwGetVideoZoomBilinearAvailable", kdwGetVideoZoomBilinearAvailable},
    {"kdwIsXRefresh", kdwIsXRefresh},
    {"kdwGetVideoPositionWritable", kdwGetVideoPositionWritable},
    {"kdwGetVideoOverlayTextColorsAvailable", kdwGetVideoOverlayTextColorsAvailable},
};
// The number of entries above the comment inside the table, the tri-level function included.
constexpr std::size_t kSensorFunctionCount = 6;

// Runs all combinations of 8 types, 3 boards, 2 focus states and 3 versions, 144 in all, and works
// out the expected answers from the columns. The reads of the lens and tri-level rules are checked
// as well.
TEST_F(KdwCapabilities, SensorsAndTriLevelSyncByTypeBoardFocusAndVersion) {
    // What each camera type has whatever its board: front panel, air gap, internal, chassis, and
    // a lens sensor of its own (otherwise boards 3 and 4 follow the focus).
    const struct {
        unsigned char type;
        bool front, airGap, internal, chassis, ownLens;
    } types[] = {
        {7, false, false, false, true, true},  {11, true, true, false, false, false},
        {12, true, true, false, false, false}, {15, true, true, false, false, false},
        {16, true, true, false, false, false}, {17, true, true, false, false, false},
        {18, true, true, true, false, false},  {20, true, true, true, false, true},
    };
    // Board 0 stands for those where the focus does not matter to the lens sensor.
    const struct {
        unsigned char board;
        bool lensByFocus;
    } boards[] = {{0, false}, {3, true}, {4, true}};
    const struct {
        SVersion version;
        bool atLeast34;
    } versions[] = {{k33, false}, {k34, true}, {k40, true}};

    for (const auto& t : types)
        for (const auto& b : boards)
            for (bool focus : {false, true})
                for (const auto& v : versions) {
                    SCOPED_TRACE("type " + std::to_string(t.type) + " board " + std::to_string(b.board) +
                                 " focus " + std::to_string(focus) + " version " +
                                 std::to_string(v.version.major) + "." + std::to_string(v.version.minor));
                    // Type 11 on board 3 has a lens sensor when the focus is present and none
                    // without it. Type 7 has its own on each of these boards, whatever the focus.
                    const bool lens = t.ownLens || (b.lensByFocus && focus);
                    // Board 3 needs version 3.4: with type 11 the answer is false at 3.3 and true
                    // at 3.4 and 4.0, while on board 4 it stays false. Type 20 has the source on
                    // each board and version here.
                    const bool triLevel = (b.board == 3 && v.atLeast34) || t.type == 20;
                    // In the order of the first six entries of kBoolFunctions.
                    const bool expected[] = {t.front, t.airGap, t.internal, t.chassis, lens, triLevel};
                    for (std::size_t i = 0; i < kSensorFunctionCount; ++i) {
                        // Resets the camera for each function and then sets the focus, which
                        // Camera has just cleared.
                        Camera(b.board, t.type, v.version).focus = focus;
                        // The wrong answer to begin with, so success without a write is caught.
                        bool answer = !expected[i];
                        EXPECT_EQ(0u, kBoolFunctions[i].call(m_handle, &answer)) << kBoolFunctions[i].name;
                        EXPECT_EQ(expected[i], answer) << kBoolFunctions[i].name;
                    }
                    // The reads of the two rules with more than one.
                    Camera(b.board, t.type, v.version).focus = focus;
                    bool answer = false;
                    kdwGetHasLensTemperature(m_handle, &answer);
                    // The lens rule stops reading as soon as the answer is settled. Type 20 needs
                    // the camera type alone, type 11 on board 0 the type and the board, and type
                    // 11 on board 3 the focus too.
                    Names lensReads = {"GetCameraType"};
                    if (!t.ownLens) {
                        lensReads.push_back("GetBoardType");
                        if (b.lensByFocus)
                            lensReads.push_back("GetFocusPresent");
                    }
                    EXPECT_EQ(lensReads, m_camera->Operations());
                    Camera(b.board, t.type, v.version);
                    kdwGetTriLevelSyncSourceAvailable(m_handle, &answer);
                    // The tri-level rule makes all three reads even when one would settle it, such
                    // as type 20. The extra parentheses keep the commas inside the braces from
                    // splitting the macro's arguments.
                    EXPECT_EQ((Names{"GetBoardType", "GetMainAppVersion", "GetCameraType"}),
                              m_camera->Operations());
                }
}

// A failing read: the call answers its code, leaves the output as it was and reads nothing more.
struct SFailure {
    const char* function;
    BoolFunction call;
    // Chosen so that the rule gets as far as the operation that is to fail.
    unsigned char board, type;
    const char* operation;
    std::uint32_t code;
};

// Adds one shared check to the fixture, so that the two failure tests below are plain tables.
class KdwCapabilityFailures : public KdwCapabilities {
protected:
    // Runs each row with the output at false and at true. The code must come back, the output must
    // keep its value, and the failing operation must be the last one called.
    void Check(const std::vector<SFailure>& cases) {
        for (const SFailure& c : cases) {
            SCOPED_TRACE(std::string(c.function) + " with " + c.operation + " failing");
            // Replaces the whole map, so one operation fails in each row. The version is 4.0, past
            // the 3.4 limit.
            Camera(c.board, c.type, k40).failures = {{c.operation, c.code}};
            m_camera->focus = true;
            for (bool before : {false, true}) {
                // The second pass must not find the calls of the first one.
                m_camera->Clear();
                bool answer = before;
                EXPECT_EQ(c.code, c.call(m_handle, &answer));
                EXPECT_EQ(before, answer);
                const Names calls = m_camera->Operations();
                // Stops the check when nothing was called, because back() on an empty vector is
                // undefined.
                ASSERT_FALSE(calls.empty());
                EXPECT_EQ(c.operation, calls.back());
            }
        }
    }
};

// Type 3 has no lens sensor of its own, so the lens rule goes on to the board, and on board 4 to
// the focus. The tri-level rows use type 20, whose answer would be true, to show that a failing
// board or version read is still reported.
TEST_F(KdwCapabilityFailures, SensorRulesAnswerTheFailingReadsCode) {
    Check({
        {"front panel", kdwGetHasFrontPanelTemperature, 3, 3, "GetCameraType", 160},
        {"air gap", kdwGetHasAirGapTemperature, 3, 3, "GetCameraType", 161},
        {"internal", kdwGetHasInternalTemperature, 3, 3, "GetCameraType", 162},
        {"chassis", kdwGetHasChassisTemperature, 3, 7, "GetCameraType", 163},
        {"lens", kdwGetHasLensTemperature, 3, 3, "GetCameraType", 164},
        {"lens", kdwGetHasLensTemperature, 3, 3, "GetBoardType", 165},
        {"lens", kdwGetHasLensTemperature, 4, 3, "GetFocusPresent", 166},
        {"tri-level", kdwGetTriLevelSyncSourceAvailable, 3, 20, "GetBoardType", 167},
        {"tri-level", kdwGetTriLevelSyncSourceAvailable, 3, 20, "GetMainAppVersion", 168},
        {"tri-level", kdwGetTriLevelSyncSourceAvailable, 0, 20, "GetCameraType", 169},
    });
}

// The position rule reads the version on board 3, so that row uses it. The text colour rule on
// board 4 likewise reports a failing version read, although no version makes the colours available
// there in the table further down.
TEST_F(KdwCapabilityFailures, VideoAndOverlayRulesAnswerTheFailingReadsCode) {
    Check({
        {"update rate", kdwGetVideoUpdateRateAvailable, 0, 3, "GetBoardType", 160},
        {"temporal filter", kdwGetVideoTemporalFilterAvailable, 0, 3, "GetBoardType", 161},
        {"bilinear", kdwGetVideoZoomBilinearAvailable, 0, 3, "GetBoardType", 162},
        // On KDW1 the version is still read, and its failure is not a false.
        {"X-refresh", kdwIsXRefresh, 0, 3, "GetBoardType", 163},
        {"X-refresh", kdwIsXRefresh, 0, 3, "GetMainAppVersion", 164},
        {"position", kdwGetVideoPositionWritable, 3, 9, "GetMainAppVersion", 165},
        {"text colours", kdwGetVideoOverlayTextColorsAvailable, 4, 16, "GetBoardType", 166},
        {"text colours", kdwGetVideoOverlayTextColorsAvailable, 4, 16, "GetMainAppVersion", 167},
    });
}

// Covers null and a non-null value that was not registered. The latter must be looked up as a key
// and not followed as a pointer. Each function of the table is tried with both starting values.
TEST(KdwCapabilitiesUnregistered, HandleFunctionsFailWithTheirOutputsUntouched) {
    void* const handles[] = {nullptr, reinterpret_cast<void*>(0x7fff0000)};
    for (void* handle : handles) {
        for (const SBoolFunction& f : kBoolFunctions)
            for (bool before : {false, true}) {
                bool answer = before;
                EXPECT_EQ(kFailed, f.call(handle, &answer)) << f.name;
                EXPECT_EQ(before, answer) << f.name;
            }
        // 77 is not among the format codes used in these tests, so finding it again means the
        // output was not written.
        unsigned char format = 77;
        EXPECT_EQ(kFailed, kdwGetVideoFormat(handle, &format));
        EXPECT_EQ(77, format);
        EXPECT_EQ(kFailed, kdwSetVideoFormat(handle, 101));
        // The format list is emptied first; the zoom factor list is left as it was.
        tyx::TArray<unsigned char> formats, factors;
        // One entry in each list makes the difference between emptied and left alone visible.
        formats.push_back(9);
        factors.push_back(9);
        EXPECT_EQ(kFailed, kdwGetVideoFormats(handle, formats));
        EXPECT_EQ(0u, formats.size());
        EXPECT_EQ(kFailed, kdwGetVideoZoomFactors(handle, factors));
        ASSERT_EQ(1u, factors.size());
        EXPECT_EQ(9, factors[0]);
        // The margin functions never look at the handle.
        EXPECT_EQ(166u, kdwGetVideoMargin(handle));
        EXPECT_EQ(166u, kdwSetVideoMargin(handle));
    }
}

// Copies into a std::vector, which the test framework can compare and print.
List ToList(const tyx::TArray<unsigned char>& array) {
    return List(array.begin(), array.end());
}

// The reads behind a format list, in order. They are made in full even where the board alone would
// settle the list, as on board 6.
const Names kIdentityReads = {"GetBoardType", "GetCameraType", "GetCameraSubtype"};
// Board 3 adds the version, read last, because its list depends on it for some camera types.
const Names kIdentityAndVersion = {"GetBoardType", "GetCameraType", "GetCameraSubtype", "GetMainAppVersion"};

// Compares the formats in order, not as a set, together with the reads that led to them. Type 9 on
// board 3 shows the version at work: at 3.3 the list begins 3, 4 and at 3.4 it begins 101, 102,
// with the rest unchanged.
TEST_F(KdwCapabilities, VideoFormatListsByBoardTypeSubtypeAndVersion) {
    // The lists that several rows share. kdw2Hd is the second half of kdw2Wide, xRefresh is
    // oldXRefresh with 3 and 4 replaced by 101 and 102, and five is four with a 2 at the end.
    const List kdw2Wide = {0, 3, 1, 4, 2, 6, 12, 10, 5, 13, 11, 8};
    const List kdw2Hd = {12, 10, 5, 13, 11, 8};
    const List oldXRefresh = {3, 4, 12, 10, 13, 11};
    const List xRefresh = {101, 102, 12, 10, 13, 11};
    const List four = {0, 3, 1, 4};
    const List five = {0, 3, 1, 4, 2};
    const List sdAndHd = {0, 3, 1, 4, 2, 5, 8};
    // For type 3 on board 0 the subtype decides: 30 and 35 give four formats, 29 and 36 just
    // outside them give five. On board 1 the subtypes 30 and 36 make no difference. On board 4
    // type 9 keeps the old codes even at 4.0, while type 17 has the new ones. The last rows, with
    // types such as 0 and 255, show the short list that remains when no other rule applies.
    const struct {
        const char* what;
        unsigned char board, type, subtype;
        SVersion version;
        List formats;
        Names reads;
    } cases[] = {
        {"3/29 on KDW1", 0, 3, 29, k40, five, kIdentityReads},
        {"3/30 on KDW1", 0, 3, 30, k40, four, kIdentityReads},
        {"3/35 on KDW1", 0, 3, 35, k40, four, kIdentityReads},
        {"3/36 on KDW1", 0, 3, 36, k40, five, kIdentityReads},
        {"3/30 on KDW2", 1, 3, 30, k40, kdw2Wide, kIdentityReads},
        {"3/36 on KDW2", 1, 3, 36, k40, kdw2Wide, kIdentityReads},
        {"4 on KDW2", 1, 4, 0, k40, kdw2Wide, kIdentityReads},
        {"9 on KDW2", 1, 9, 0, k40, kdw2Wide, kIdentityReads},
        {"10 on KDW2", 1, 10, 31, k40, kdw2Wide, kIdentityReads},
        {"13 on KDW2", 1, 13, 0, k40, kdw2Hd, kIdentityReads},
        {"14 on KDW2", 1, 14, 5, k40, kdw2Hd, kIdentityReads},
        {"9 on JZV at 3.3", 3, 9, 0, k33, oldXRefresh, kIdentityAndVersion},
        {"9 on JZV at 3.4", 3, 9, 0, k34, xRefresh, kIdentityAndVersion},
        {"10 on JZV at 4.0", 3, 10, 0, k40, xRefresh, kIdentityAndVersion},
        {"10 on JZV at 2.9", 3, 10, 0, {2, 9, 0}, oldXRefresh, kIdentityAndVersion},
        {"9 on Mollox reads no version", 4, 9, 0, k40, oldXRefresh, kIdentityReads},
        {"3/30 on JZV", 3, 3, 30, k40, four, kIdentityAndVersion},
        {"13 on JZV", 3, 13, 0, k40, {12, 10, 13, 11}, kIdentityAndVersion},
        {"4 on KDW1", 0, 4, 0, k40, sdAndHd, kIdentityReads},
        {"14 on Brakka", 2, 14, 0, k40, sdAndHd, kIdentityReads},
        {"11 on KDW2", 1, 11, 0, k40, {3, 4}, kIdentityReads},
        {"12 on KDW1", 0, 12, 0, k40, oldXRefresh, kIdentityReads},
        {"16 on Mollox", 4, 16, 0, k40, {101, 102, 12, 10}, kIdentityReads},
        {"17 on Mollox", 4, 17, 0, k40, xRefresh, kIdentityReads},
        {"20 on KDW1", 0, 20, 0, k40, xRefresh, kIdentityReads},
        {"board 6 with 3", 6, 3, 30, k40, {5}, kIdentityReads},
        {"board 6 with 17", 6, 17, 0, k40, {5}, kIdentityReads},
        {"0", 0, 0, 0, k40, four, kIdentityReads},
        {"2 on KDW2", 1, 2, 0, k40, four, kIdentityReads},
        {"5", 2, 5, 0, k40, four, kIdentityReads},
        {"7", 0, 7, 0, k40, four, kIdentityReads},
        {"8", 0, 8, 0, k40, four, kIdentityReads},
        {"15", 4, 15, 0, k40, four, kIdentityReads},
        {"18", 0, 18, 0, k40, four, kIdentityReads},
        {"19", 5, 19, 0, k40, four, kIdentityReads},
        {"21", 0, 21, 0, k40, four, kIdentityReads},
        {"255", 0, 255, 0, k40, four, kIdentityReads},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera(c.board, c.type, c.version, c.subtype);
        tyx::TArray<unsigned char> formats;
        EXPECT_EQ(0u, kdwGetVideoFormats(m_handle, formats));
        EXPECT_EQ(c.formats, ToList(formats));
        // A version read on a board other than 3 would fail here, even with the right list.
        EXPECT_EQ(c.reads, m_camera->Operations());
    }
}

// The function empties the caller's array and fills it again without giving up its storage. After
// a failing read the array is left empty, not with its old contents.
TEST_F(KdwCapabilities, AFormatListIsRefilledInPlaceAndEmptiedByAFailingRead) {
    tyx::TArray<unsigned char> formats;
    // Twenty entries are more than the four to come, so the refill has no need to grow the array.
    for (unsigned char i = 0; i < 20; ++i)
        formats.push_back(i);
    const auto capacity = formats.capacity();
    // Kept to compare addresses: the same capacity alone would not rule out a new block of the
    // same size.
    const unsigned char* const storage = &formats[0];
    Camera(0, 3, k40, 30);
    EXPECT_EQ(0u, kdwGetVideoFormats(m_handle, formats));
    EXPECT_EQ((List{0, 3, 1, 4}), ToList(formats));
    EXPECT_EQ(capacity, formats.capacity());
    EXPECT_EQ(storage, &formats[0]);

    // The version failure uses board 3, where the version is read. The other three reads are made
    // on board 6 too, although its list does not depend on type or subtype.
    const struct {
        unsigned char board;
        const char* operation;
        std::uint32_t code;
    } failures[] = {{6, "GetBoardType", 160},
                    {6, "GetCameraType", 161},
                    {6, "GetCameraSubtype", 162},
                    {3, "GetMainAppVersion", 163}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.operation);
        Camera(f.board, 9, k40).failures = {{f.operation, f.code}};
        // The array is empty after the row before, so an entry is added for the function to
        // remove.
        formats.push_back(1);
        EXPECT_EQ(f.code, kdwGetVideoFormats(m_handle, formats));
        EXPECT_EQ(0u, formats.size());
        EXPECT_EQ(f.operation, m_camera->Operations().back());
    }
}

// The camera's 3 and 4 are reported as 101 and 102 on board 4 at version 3.3, and on board 3 from
// version 3.4. Other formats pass unchanged, as do 3 and 4 on boards 0 and 1. The version is read
// on board 3 alone.
TEST_F(KdwCapabilities, TheCurrentFormatIsRenumberedOnMolloxAndXRefreshCameras) {
    const struct {
        const char* what;
        unsigned char board, cameraFormat;
        SVersion version;
        const char* failing; // nullptr: every read succeeds
        std::uint32_t result;
        unsigned char format; // 77: untouched
        Names reads;
    } cases[] = {
        {"JZV 3.4, NTSC-SP",
         3,
         3,
         k34,
         nullptr,
         0,
         101,
         {"GetBoardType", "GetVideoFormat", "GetMainAppVersion"}},
        {"JZV 4.0, PAL-SP",
         3,
         4,
         k40,
         nullptr,
         0,
         102,
         {"GetBoardType", "GetVideoFormat", "GetMainAppVersion"}},
        {"JZV 4.0, 720P60Hz",
         3,
         5,
         k40,
         nullptr,
         0,
         5,
         {"GetBoardType", "GetVideoFormat", "GetMainAppVersion"}},
        {"JZV 3.3, NTSC-SP",
         3,
         3,
         k33,
         nullptr,
         0,
         3,
         {"GetBoardType", "GetVideoFormat", "GetMainAppVersion"}},
        {"Mollox 3.3, NTSC-SP", 4, 3, k33, nullptr, 0, 101, {"GetBoardType", "GetVideoFormat"}},
        {"Mollox, PAL-SP", 4, 4, k33, nullptr, 0, 102, {"GetBoardType", "GetVideoFormat"}},
        {"Mollox, NTSC", 4, 0, k33, nullptr, 0, 0, {"GetBoardType", "GetVideoFormat"}},
        {"KDW1 4.0, NTSC-SP", 0, 3, k40, nullptr, 0, 3, {"GetBoardType", "GetVideoFormat"}},
        {"KDW2, PAL-SP", 1, 4, k40, nullptr, 0, 4, {"GetBoardType", "GetVideoFormat"}},
        {"JZV version failing",
         3,
         3,
         k40,
         "GetMainAppVersion",
         161,
         3,
         {"GetBoardType", "GetVideoFormat", "GetMainAppVersion"}},
        {"board failing", 3, 3, k40, "GetBoardType", 162, 77, {"GetBoardType"}},
        {"format failing", 4, 3, k40, "GetVideoFormat", 163, 77, {"GetBoardType", "GetVideoFormat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera(c.board, 9, c.version).format = c.cameraFormat;
        // The failing row's expected result is also the code that gets injected.
        if (c.failing)
            m_camera->failures = {{c.failing, c.result}};
        unsigned char format = 77;
        EXPECT_EQ(c.result, kdwGetVideoFormat(m_handle, &format));
        // When the version read fails, the camera's own format has already been stored: the output
        // is 3, not 77, while the call answers 161. A failing board or format read leaves 77.
        EXPECT_EQ(c.format, format);
        EXPECT_EQ(c.reads, m_camera->Operations());
    }
}

// The reverse mapping turns 101 into 3 and 102 into 4 and passes the rest on, including the
// neighbours 100 and 103. It asks for neither board nor version, so 101 is translated the same way
// for each camera.
TEST_F(KdwCapabilities, SettingARenumberedFormatSendsTheCamerasCode) {
    const struct {
        unsigned char written, sent;
    } cases[] = {{101, 3}, {102, 4}, {3, 3}, {4, 4}, {0, 0}, {13, 13}, {100, 100}, {103, 103}, {255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.written));
        // A made-up failure code shows that the camera's answer to the write is returned to the
        // caller.
        Camera(3, 9, k40).failures = {{"SetVideoFormat", 5}};
        EXPECT_EQ(5u, kdwSetVideoFormat(m_handle, c.written));
        const auto calls = m_camera->Calls();
        // An assertion, because the lines below index the first call.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("SetVideoFormat", calls[0].operation);
        EXPECT_EQ((std::vector<std::string>{kdw::test::Describe(c.sent)}), calls[0].arguments);
    }
}

// On the boards other than 3 and 4 the legacy flag removes factor 0 from {0, 1, 2, 3}. Boards 3
// and 4 ignore the flag and go by version: from 3.4 both have {1, 5}, before that board 3 has {1,
// 4, 2, 3} and board 4 has {5}. The flag is read first even where it has no effect.
TEST_F(KdwCapabilities, ZoomFactorsByLegacyFlagBoardAndVersion) {
    const struct {
        unsigned char board;
        bool legacy;
        SVersion version;
        List factors;
        Names reads;
    } cases[] = {
        {0, false, k40, {0, 1, 2, 3}, {"GetLegacyVFPGA", "GetBoardType"}},
        {0, true, k40, {1, 2, 3}, {"GetLegacyVFPGA", "GetBoardType"}},
        {1, false, k33, {0, 1, 2, 3}, {"GetLegacyVFPGA", "GetBoardType"}},
        {2, true, k33, {1, 2, 3}, {"GetLegacyVFPGA", "GetBoardType"}},
        {5, false, k40, {0, 1, 2, 3}, {"GetLegacyVFPGA", "GetBoardType"}},
        {6, true, k40, {1, 2, 3}, {"GetLegacyVFPGA", "GetBoardType"}},
        {3, false, k33, {1, 4, 2, 3}, {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}},
        {3, true, k33, {1, 4, 2, 3}, {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}},
        {3, false, k34, {1, 5}, {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}},
        {3, true, k40, {1, 5}, {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}},
        {4, false, k33, {5}, {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}},
        {4, true, k34, {1, 5}, {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}},
        {4, false, k40, {1, 5}, {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}},
    };
    // One array for all rows and the failures after them, so each call has to cope with what an
    // earlier one left.
    tyx::TArray<unsigned char> factors;
    for (const auto& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + " legacy " + std::to_string(c.legacy));
        Camera(c.board, 9, c.version).legacy = c.legacy;
        factors.push_back(9); // what was there before goes
        EXPECT_EQ(0u, kdwGetVideoZoomFactors(m_handle, factors));
        EXPECT_EQ(c.factors, ToList(factors));
        EXPECT_EQ(c.reads, m_camera->Operations());
    }
    // Each row picks a board on which its read is made; the version is read on boards 3 and 4.
    const struct {
        unsigned char board;
        const char* operation;
        std::uint32_t code;
    } failures[] = {{0, "GetLegacyVFPGA", 160}, {3, "GetBoardType", 161}, {4, "GetMainAppVersion", 162}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.operation);
        Camera(f.board, 9, k40).failures = {{f.operation, f.code}};
        factors.push_back(9);
        EXPECT_EQ(f.code, kdwGetVideoZoomFactors(m_handle, factors));
        // A failing read leaves the list empty. This differs from an unregistered handle, for
        // which the list keeps its contents.
        EXPECT_EQ(0u, factors.size());
        EXPECT_EQ(f.operation, m_camera->Operations().back());
    }
}

// An exception thrown by a read must leave kdwGetVideoZoomFactors and give back the reference that
// the call held on the camera. A leaked reference would keep the camera alive after kdwDestroy,
// which the death count would show.
TEST_F(KdwCapabilities, OutOfMemoryPassesThroughTheZoomFactorsWithTheReferenceReleased) {
    int deaths = 0;
    for (const char* operation : {"GetLegacyVFPGA", "GetBoardType", "GetMainAppVersion"}) {
        SCOPED_TRACE(operation);
        // Board 3 makes all three reads, so each of them can be the one that throws.
        Camera(3, 9, k40).throwing = operation;
        tyx::TArray<unsigned char> factors;
        factors.push_back(9);
        EXPECT_THROW(kdwGetVideoZoomFactors(m_handle, factors), tyx::CBadAllocException);
        // Empty even when the first read throws, so the list is cleared before the camera is
        // asked.
        EXPECT_EQ(0u, factors.size());
    }
    // Only the registry holds the back-end now: destroying the handle deletes it at once.
    m_camera->deaths = &deaths;
    kdwDestroy(m_handle);
    // TearDown then leaves the destroyed handle alone; m_camera dangles from here on as well.
    m_handle = nullptr;
    EXPECT_EQ(1, deaths);
}

// Five yes-or-no rules over the boards, with their reads. X-refresh is board 3 from version 3.4.
// The position is writable except on board 4 and on X-refresh cameras, so board 3 changes from
// writable at 3.3 to fixed at 3.4.
TEST_F(KdwCapabilities, BoardFlagsXRefreshAndPosition) {
    const struct {
        unsigned char board;
        SVersion version;
        bool updateRate, temporalFilter, bilinear, xRefresh, positionWritable;
    } cases[] = {
        {0, k40, true, true, true, false, true},    {1, k40, false, false, true, false, true},
        {2, k40, false, false, true, false, true},  {3, k33, false, false, false, false, true},
        {3, k34, false, false, false, true, false}, {3, k40, false, false, false, true, false},
        {4, k33, false, false, true, false, false}, {4, k40, false, false, true, false, false},
        {5, k40, false, false, true, false, true},  {6, k40, false, false, true, false, true},
    };
    // In the order of the expected array below, which is matched by index. The position rule reads
    // the board twice: once for itself and once more in the pair of reads that X-refresh makes.
    const struct {
        BoolFunction call;
        const char* name;
        Names reads;
    } functions[] = {
        {kdwGetVideoUpdateRateAvailable, "update rate", {"GetBoardType"}},
        {kdwGetVideoTemporalFilterAvailable, "temporal filter", {"GetBoardType"}},
        {kdwGetVideoZoomBilinearAvailable, "bilinear", {"GetBoardType"}},
        {kdwIsXRefresh, "X-refresh", {"GetBoardType", "GetMainAppVersion"}},
        {kdwGetVideoPositionWritable, "position", {"GetBoardType", "GetBoardType", "GetMainAppVersion"}},
    };
    for (const auto& c : cases) {
        const bool expected[] = {c.updateRate, c.temporalFilter, c.bilinear, c.xRefresh, c.positionWritable};
        for (std::size_t i = 0; i < std::size(functions); ++i) {
            SCOPED_TRACE(std::string(functions[i].name) + " on board " + std::to_string(c.board) +
                         " version " + std::to_string(c.version.major) + "." +
                         std::to_string(c.version.minor));
            Camera(c.board, 9, c.version);
            bool answer = !expected[i];
            EXPECT_EQ(0u, functions[i].call(m_handle, &answer));
            EXPECT_EQ(expected[i], answer);
            EXPECT_EQ(functions[i].reads, m_camera->Operations());
        }
    }
    // A registered camera this time: the margin functions still answer 166 and do not call it.
    Camera(3, 9, k40);
    EXPECT_EQ(166u, kdwGetVideoMargin(m_handle));
    EXPECT_EQ(166u, kdwSetVideoMargin(m_handle));
    EXPECT_TRUE(m_camera->Calls().empty());
}

// Board 3 offers the colours below 3.4 and board 4 at none of the versions tried; the other boards
// in the table have them. Version 3.3 with build 65535 still counts as below 3.4, so the largest
// build does not carry over into the minor number.
TEST_F(KdwCapabilities, TextColoursByBoardAndVersion) {
    const struct {
        unsigned char board;
        SVersion version;
        bool available;
    } cases[] = {
        {3, k33, true},       {3, {3, 3, 65535}, true}, {3, k34, false},       {3, k40, false},
        {3, {2, 9, 0}, true}, {4, k33, false},          {4, {2, 0, 0}, false}, {4, k40, false},
        {2, {5, 0, 0}, true}, {0, k40, true},           {1, k34, true},        {6, k40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + " version " + std::to_string(c.version.major) +
                     "." + std::to_string(c.version.minor));
        Camera(c.board, 9, c.version);
        bool available = !c.available;
        EXPECT_EQ(0u, kdwGetVideoOverlayTextColorsAvailable(m_handle, &available));
        EXPECT_EQ(c.available, available);
        // The version is read on each board, even on those where it does not change the answer.
        EXPECT_EQ((Names{"GetBoardType", "GetMainAppVersion"}), m_camera->Operations());
    }
}

// Entries 0 to 7 are single colours and the ramps begin at 8. The chosen indexes lie mostly at the
// ends of the ramps and next to them: red climbs to 64 at entry 42 and is down to 58 at 43, green
// is still 0 at 191 and 5 at 192, and blue leaves 0 at 234. An error of one entry in a ramp would
// show there.
TEST(KdwOverlayPalette, FixedColoursAndTheRampsTellingEntries) {
    const struct {
        int index;
        unsigned char red, green, blue;
    } entries[] = {
        {0, 0, 0, 0},       {1, 0, 84, 155},    {2, 0, 0, 0},        {3, 255, 255, 255},
        {4, 0, 255, 0},     {5, 255, 242, 0},   {6, 255, 0, 0},      {7, 0, 0, 255},
        {8, 12, 0, 24},     {41, 62, 0, 124},   {42, 64, 0, 128},    {43, 58, 0, 138},
        {54, 0, 0, 255},    {98, 0, 255, 255},  {99, 0, 251, 250},   {127, 12, 161, 135},
        {156, 24, 68, 17},  {161, 56, 58, 14},  {166, 89, 48, 12},   {171, 122, 38, 9},
        {190, 248, 1, 0},   {191, 255, 0, 0},   {192, 255, 5, 0},    {213, 255, 128, 0},
        {214, 255, 134, 0}, {233, 255, 255, 0}, {234, 255, 255, 11}, {255, 255, 255, 243},
    };
    // Null and an unregistered value give the same palette, since it does not depend on a camera.
    void* const handles[] = {nullptr, reinterpret_cast<void*>(0x7fff0000)};
    for (void* handle : handles) {
        // One entry past the table stays as it was.
        kdwSRGB palette[257];
        // The fill differs from the colours expected below, so an entry that was skipped is
        // noticed, and so is a write past entry 255.
        std::memset(palette, 0xA5, sizeof palette);
        EXPECT_EQ(0u, kdwGetVideoOverlayPalette(handle, palette));
        for (const auto& e : entries) {
            SCOPED_TRACE(e.index);
            EXPECT_EQ(e.red, palette[e.index].red);
            EXPECT_EQ(e.green, palette[e.index].green);
            EXPECT_EQ(e.blue, palette[e.index].blue);
        }
        EXPECT_EQ(0xA5, palette[256].red);
        EXPECT_EQ(0xA5, palette[256].blue);
    }
}

// Sets the middle one of three colours and compares the raw bytes. This checks the order red,
// green, blue, that a colour takes three bytes without padding, and that both neighbours keep
// their 0xA5.
TEST(KdwOverlayPalette, SetRGBStoresRedGreenBlueInOrder) {
    kdwSRGB colours[3];
    std::memset(colours, 0xA5, sizeof colours);
    _kdwSetRGB(&colours[1], 1, 128, 255);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(colours);
    const unsigned char expected[9] = {0xA5, 0xA5, 0xA5, 1, 128, 255, 0xA5, 0xA5, 0xA5};
    EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof expected));
}

} // namespace
