// The identity names and the look-ups derived from the identity codes: the names of each code with
// the copy boundaries (buffers of exactly the given size, so that the address sanitizer sees any
// write past them), "Unk(<code>)" for codes without a name, and the handle functions over a mock
// camera: which codes they read and in which order, first-match look-ups, "unknown" part numbers,
// the board-type capabilities and failing reads.
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The failure code of the functions tested here, all bits set. Codes from failing camera reads are
// passed on instead, as the tests with the mock show.
constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
// Fills the buffers before a call. It occurs in none of the expected names, so each byte that was
// written can be told from the rest.
constexpr char kUntouched = '#';

using NameFunction = std::function<std::uint32_t(char*, int32_t)>;

struct SNameCase {
    const char* what;
    NameFunction call;
    int32_t size;
    const char* expected; // nullptr: the call fails and leaves the buffer untouched
};

// Binds the code and leaves buffer and size open, so that functions with different parameters fit
// one table and can be called by one loop.
NameFunction Detector(uint8_t code) {
    return [code](char* b, int32_t s) { return kdwGetDetectorTypeName(code, b, s); };
}
NameFunction Readout(uint8_t code) {
    return [code](char* b, int32_t s) { return kdwGetReadoutName(code, b, s); };
}
NameFunction Variant(uint8_t code) {
    return [code](char* b, int32_t s) { return kdwGetVariantName(code, b, s); };
}
NameFunction Pleora(uint8_t code) {
    return [code](char* b, int32_t s) { return kdwGetPleoraBoardTypeName(code, b, s); };
}
NameFunction CameraType(uint8_t code) {
    return [code](char* b, int32_t s) { return kdwGetCameraTypeName(code, b, s); };
}
// Takes both codes, because a subtype has a name only together with its camera type: 108 is named
// for type 17 but gives "Unk(108)" for type 3.
NameFunction Subtype(uint8_t type, uint8_t subtype) {
    return [type, subtype](char* b, int32_t s) { return kdwGetCameraSubtypeName(type, subtype, b, s); };
}

TEST(KdwIdentityNames, NamesUnknownCodesAndCopyBoundaries) {
    // A name is copied only if the size exceeds its length by at least two, one more than the
    // terminator needs: "InSb" has 4 characters, fails at 5 and fits at 6. The "Unk" texts obey
    // the same rule. Nothing is shortened to fit.
    const SNameCase cases[] = {
        {"detector 0", Detector(0), 6, "InSb"},
        {"detector 0 one byte short", Detector(0), 5, nullptr},
        {"detector 5", Detector(5), 64, "Bolometer"},
        {"detector 7", Detector(7), 64, "EpiAlloy"},
        {"detector 8", Detector(8), 64, "Unk(8)"},
        {"detector 255", Detector(255), 64, "Unk(255)"},
        {"readout 3", Readout(3), 64, "7150 4CH"},
        {"readout 7", Readout(7), 64, "7182 4CH"},
        {"readout 15", Readout(15), 64, "7294 2CH"},
        {"readout 20", Readout(20), 64, "7938 8CH"},
        {"readout 2", Readout(2), 64, "Unk(2)"},
        {"readout 6", Readout(6), 64, "Unk(6)"},
        {"readout 8", Readout(8), 64, "Unk(8)"},
        {"readout 21", Readout(21), 64, "Unk(21)"},
        {"variant 0 at 11", Variant(0), 11, nullptr},
        {"variant 0 at 12", Variant(0), 12, "CameraLink"},
        {"variant 1", Variant(1), 64, "CoaXpress"},
        {"variant 2", Variant(2), 64, "Unk(2)"},
        {"Pleora 0", Pleora(0), 64, "PT1000"},
        {"Pleora 1", Pleora(1), 64, "NTx-UV3"},
        {"Pleora 2 at 9", Pleora(2), 9, nullptr},
        {"Pleora 2 at 10", Pleora(2), 10, "NTx-GigE"},
        {"Pleora 3", Pleora(3), 64, "Unk(3)"},
        {"camera type 3", CameraType(3), 64, "Family 3"},
        {"camera type 14", CameraType(14), 64, "Family 14 (KDW2)"},
        {"camera type 16", CameraType(16), 64, "Family 16 (Mollox)"},
        {"camera type 20", CameraType(20), 64, "Family 20 (Mollox)"},
        {"camera type 5", CameraType(5), 64, "Unk(5)"},
        {"camera type 15", CameraType(15), 64, "Unk(15)"},
        {"camera type 21", CameraType(21), 64, "Unk(21)"},
        {"unknown text at 7", CameraType(5), 7, nullptr},
        {"unknown text at 8", CameraType(5), 8, "Unk(5)"},
        {"subtype 11/4", Subtype(11, 4), 64, "Subtype 4"},
        {"subtype 11/14", Subtype(11, 14), 64, "Subtype 14"},
        {"subtype 17/108", Subtype(17, 108), 64, "Subtype 108"},
        {"subtype 3/108, not a pair of the table", Subtype(3, 108), 64, "Unk(108)"},
        {"subtype of camera type 5", Subtype(5, 3), 64, "Unk(3)"},
        {"subtype name one byte short", Subtype(11, 14), 11, nullptr},
        {"subtype name at 12", Subtype(11, 14), 12, "Subtype 14"},
        {"size 0", Detector(0), 0, nullptr},
        {"negative size", Detector(0), -1, nullptr},
    };
    for (const SNameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly size bytes (one for sizes below 1, which must stay unwritten).
        const std::size_t bytes = c.size > 0 ? static_cast<std::size_t>(c.size) : 1;
        const auto buffer = std::make_unique<char[]>(bytes);
        // Replaces the zeros from make_unique; otherwise a terminator written by mistake could not
        // be seen.
        std::memset(buffer.get(), kUntouched, bytes);
        const std::uint32_t result = c.call(buffer.get(), c.size);
        if (!c.expected) {
            EXPECT_EQ(result, kFailed);
            // The string is built with an explicit length, so all bytes are compared, including
            // those after a possible zero.
            EXPECT_EQ(std::string(buffer.get(), bytes), std::string(bytes, kUntouched));
            continue;
        }
        EXPECT_EQ(result, 0u);
        EXPECT_STREQ(buffer.get(), c.expected);
        // Counts the terminator. Everything behind it must still hold the fill: for "InSb" in 6
        // bytes, 5 are written and the last stays '#'. Padding the rest with zeros would fail
        // here.
        const std::size_t written = std::strlen(c.expected) + 1;
        EXPECT_EQ(std::string(buffer.get() + written, bytes - written),
                  std::string(bytes - written, kUntouched));
    }
}

TEST(KdwIdentityNames, LowCostByTypeAndSubtype) {
    // A pair that is not in the table fails here, whereas the name functions answer such codes
    // with an "Unk" text and success.
    const struct {
        const char* what;
        uint8_t type, subtype;
        std::uint32_t result;
        bool lowCost;
    } cases[] = {
        {"the first row", 11, 4, 0, true},
        {"3/4: its first row, though a later one is not low-cost", 3, 4, 0, true},
        {"3/5", 3, 5, 0, false},
        {"not in the table", 5, 0, kFailed, true},
        {"a subtype of another type", 3, 108, kFailed, true},
    };
    for (const auto& c : cases) {
        bool lowCost = true; // what a failing look-up must leave
        EXPECT_EQ(kdwGetIsLowCostEx(c.type, c.subtype, &lowCost), c.result) << c.what;
        EXPECT_EQ(lowCost, c.lowCost) << c.what;
    }
}

// A camera of the given codes; an operation named in failures answers its code instead.
class CIdentityCamera : public CKDWSDKMock {
public:
    uint8_t cameraType = 0, subtype = 0, pleoraBoardType = 0, boardType = 0;
    // Keyed by the name of the operation, with the code to answer. It is looked up at each call,
    // so a test may change it at any time.
    std::map<std::string, std::uint32_t> failures;

    CIdentityCamera() {
        // The hook captures this, so it is tied to this very object, which must stay where it is.
        // An operation without an entry gets 0, which means success.
        SetHook([this](const kdw::test::SMockCall& call) {
            const auto failure = failures.find(call.operation);
            return failure == failures.end() ? 0u : failure->second;
        });
    }
    // The base method comes first: it records the call for Operations() and brings in the answer
    // of the hook. The value is filled in afterwards, so the test's code is what the caller sees.
    // The other three getters work the same way.
    std::uint32_t GetCameraType(unsigned char* value) override {
        return Answer(CKDWSDKMock::GetCameraType(value), value, cameraType);
    }
    std::uint32_t GetCameraSubtype(unsigned char* value) override {
        return Answer(CKDWSDKMock::GetCameraSubtype(value), value, subtype);
    }
    std::uint32_t GetPleoraBoardType(unsigned char* value) override {
        return Answer(CKDWSDKMock::GetPleoraBoardType(value), value, pleoraBoardType);
    }
    std::uint32_t GetBoardType(unsigned char* value) override {
        return Answer(CKDWSDKMock::GetBoardType(value), value, boardType);
    }

    // Reduces the recorded calls to their names, in call order and with repetitions, so that a
    // test can compare the complete sequence.
    std::vector<std::string> Operations() const {
        std::vector<std::string> names;
        for (const kdw::test::SMockCall& call : Calls())
            names.push_back(call.operation);
        return names;
    }

private:
    // Writes the value only on success. A failing read leaves the caller's variable alone, as the
    // tests on untouched outputs need.
    static std::uint32_t Answer(std::uint32_t result, unsigned char* out, unsigned char value) {
        if (result == 0)
            *out = value;
        return result;
    }
};

class KdwIdentityHandle : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps the plain pointer to steer the camera, but does not delete it; the
        // handle made from it is given to kdwDestroy in TearDown.
        m_camera = new CIdentityCamera;
        m_handle = sdks().Add(m_camera);
    }
    void TearDown() override { kdwDestroy(m_handle); }

    // Sets all four codes at once, so nothing remains from an earlier case; codes that are not
    // given become 0. The failures are not reset here.
    CIdentityCamera& Camera(uint8_t type, uint8_t subtype, uint8_t pleora = 0, uint8_t board = 0) {
        m_camera->cameraType = type;
        m_camera->subtype = subtype;
        m_camera->pleoraBoardType = pleora;
        m_camera->boardType = board;
        // Forgets the calls recorded so far, so that Operations() covers just what follows.
        // Without it the second round of a loop would see the calls of the first.
        m_camera->Clear();
        return *m_camera;
    }

    CIdentityCamera* m_camera = nullptr;
    void* m_handle = nullptr;
};

// The expected reads, in order. The functions that use the first row for type and subtype must
// stop after these two; the part number needs the third code as well.
const std::vector<std::string> kTypeSubtype = {"GetCameraType", "GetCameraSubtype"};
const std::vector<std::string> kTypeSubtypePleora = {"GetCameraType", "GetCameraSubtype",
                                                     "GetPleoraBoardType"};

TEST_F(KdwIdentityHandle, BandOfTheFirstRowWhateverThePleoraBoard) {
    // The result is the same for each board code, and the list of operations shows why: the Pleora
    // board is not even read.
    for (uint8_t pleora = 0; pleora < 3; ++pleora) {
        Camera(11, 14, pleora);
        double low = 0, high = 0;
        EXPECT_EQ(kdwGetBandpass(m_handle, &low, &high), 0u);
        EXPECT_EQ(low, 2.7);
        EXPECT_EQ(high, 5.7);
        EXPECT_EQ(m_camera->Operations(), kTypeSubtype);
    }
    // Another subtype of the same camera type has another band, so the values above cannot come
    // from the type alone.
    Camera(11, 4, 1);
    double low = 0, high = 0;
    EXPECT_EQ(kdwGetBandpass(m_handle, &low, &high), 0u);
    EXPECT_EQ(low, 0.9);
    EXPECT_EQ(high, 1.7);
}

TEST_F(KdwIdentityHandle, FlagsOfTheFirstRow) {
    // The Pleora code is set on the camera but must have no influence: for 3/4 on board 2 the flag
    // of the first row counts, not that of the board's own row.
    const struct {
        const char* what;
        uint8_t type, subtype, pleora;
        std::uint32_t result;
        bool lowCost, automation; // as left when the look-up fails: true
    } cases[] = {
        {"11/4", 11, 4, 1, 0, true, false},
        {"3/4 on a board whose own row is not low-cost", 3, 4, 2, 0, true, true},
        {"3/2 on a board whose own row is automation", 3, 2, 2, 0, true, false},
        {"3/3", 3, 3, 0, 0, true, true},
        {"3/5", 3, 5, 2, 0, false, false},
        {"not in the table", 5, 0, 0, kFailed, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera(c.type, c.subtype, c.pleora);
        // Both start as true, so the rows expecting false prove a write, and the pair missing from
        // the table shows that a failure leaves them alone.
        bool lowCost = true, automation = true;
        EXPECT_EQ(kdwGetIsLowCost(m_handle, &lowCost), c.result);
        EXPECT_EQ(kdwGetIsAutomation(m_handle, &automation), c.result);
        EXPECT_EQ(lowCost, c.lowCost);
        EXPECT_EQ(automation, c.automation);
        double low = -1, high = -1;
        EXPECT_EQ(kdwGetBandpass(m_handle, &low, &high), c.result);
        // After a success only the result code is checked here; the band values have a test of
        // their own.
        if (c.result != 0) {
            EXPECT_EQ(low, -1);
            EXPECT_EQ(high, -1);
        }
    }
}

TEST_F(KdwIdentityHandle, PartNumberOfTheRowOfAllThreeCodes) {
    // All three codes must match one row. If none does, the answer is the text "unknown" with a
    // success code, unlike the flags and the band, which fail. The size rule is that of the names:
    // "P-11-014-1" has 10 characters and needs 12 bytes, "unknown" has 7 and needs 9.
    const struct {
        const char* what;
        uint8_t type, subtype, pleora;
        int32_t size;
        const char* expected; // nullptr: fails with the buffer untouched
    } cases[] = {
        {"11/14 on Pleora 1", 11, 14, 1, 64, "P-11-014-1"},
        {"11/14 on Pleora 2", 11, 14, 2, 64, "P-11-014-2"},
        {"the first row", 11, 4, 1, 64, "P-11-004-1"},
        {"part number one byte short", 11, 14, 1, 11, nullptr},
        {"part number at 12", 11, 14, 1, 12, "P-11-014-1"},
        {"3/5 exists only on Pleora 2", 3, 5, 0, 64, "unknown"},
        {"not in the table, 9 bytes", 5, 0, 0, 9, "unknown"},
        {"not in the table, 8 bytes", 5, 0, 0, 8, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera(c.type, c.subtype, c.pleora);
        const auto bytes = static_cast<std::size_t>(c.size);
        const auto buffer = std::make_unique<char[]>(bytes);
        std::memset(buffer.get(), kUntouched, bytes);
        const std::uint32_t result = kdwGetCameraPartNumber(m_handle, buffer.get(), c.size);
        // The three codes are read in this order in every case, also when the text turns out not
        // to fit.
        EXPECT_EQ(m_camera->Operations(), kTypeSubtypePleora);
        if (!c.expected) {
            EXPECT_EQ(result, kFailed);
            EXPECT_EQ(std::string(buffer.get(), bytes), std::string(bytes, kUntouched));
        } else {
            EXPECT_EQ(result, 0u);
            EXPECT_STREQ(buffer.get(), c.expected);
        }
    }
}

TEST_F(KdwIdentityHandle, CapabilitiesOfTheBoardType) {
    // Types 0 to 2 have genlock, type 3 alone is JZV, and type 6 alone has a single preset instead
    // of four. Type 7 shows that the types after 6 do not simply follow it.
    const struct {
        uint8_t board;
        bool genlock, jzv;
        uint8_t presets;
    } cases[] = {
        {0, true, false, 4},  {1, true, false, 4},  {2, true, false, 4},  {3, false, true, 4},
        {4, false, false, 4}, {5, false, false, 4}, {6, false, false, 1}, {7, false, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.board));
        Camera(11, 4, 1, c.board);
        // Each flag starts as the opposite of its expected value, and the presets start at 0,
        // which no row expects. An output that is not written therefore fails.
        bool genlock = !c.genlock, jzv = !c.jzv;
        uint8_t presets = 0;
        EXPECT_EQ(kdwGetGenlockAvailable(m_handle, &genlock), 0u);
        EXPECT_EQ(kdwIsJZV(m_handle, &jzv), 0u);
        EXPECT_EQ(kdwGetNumPresets(m_handle, &presets), 0u);
        EXPECT_EQ(genlock, c.genlock);
        EXPECT_EQ(jzv, c.jzv);
        EXPECT_EQ(presets, c.presets);
        // One read of the board type for each of the three functions: the code is asked for again
        // every time, and nothing else is read.
        EXPECT_EQ(m_camera->Operations(), std::vector<std::string>(3, "GetBoardType"));
    }
}

// Every handle function, with sentinels in its outputs that differ from what camera 11/4 on Pleora
// board 1 and board type 0 gives; untouched tells whether they are all still there.
struct SHandleFunction {
    const char* name;
    std::function<std::uint32_t(void*, bool& untouched)> call;
};

// A function of one out-value, given the sentinel value first.
template <class T>
SHandleFunction OneValue(const char* name, std::uint32_t (*function)(void*, T*), T sentinel) {
    // Function and sentinel are captured by value, as the lambda outlives this call. A sentinel
    // equal to the real answer would report a written output as untouched, so each one in the list
    // differs from what camera 11/4 gives.
    return {name, [function, sentinel](void* h, bool& untouched) {
                T value = sentinel;
                const std::uint32_t r = function(h, &value);
                untouched = value == sentinel;
                return r;
            }};
}

const std::vector<SHandleFunction>& HandleFunctions() {
    // Built at the first call and shared by both tests that run through all the functions. A new
    // handle function that reads identity codes belongs in this list.
    static const std::vector<SHandleFunction> functions = {
        OneValue<bool>("kdwGetIsLowCost", kdwGetIsLowCost, false),
        OneValue<bool>("kdwGetIsAutomation", kdwGetIsAutomation, true),
        {"kdwGetBandpass",
         [](void* h, bool& untouched) {
             // The band of camera 11/4 is 0.9 to 1.7, so -1 cannot be a real answer. Both ends
             // must be unchanged to count as untouched.
             double low = -1, high = -1;
             const std::uint32_t r = kdwGetBandpass(h, &low, &high);
             untouched = low == -1 && high == -1;
             return r;
         }},
        {"kdwGetCameraPartNumber",
         [](void* h, bool& untouched) {
             char buffer[64];
             std::memset(buffer, kUntouched, sizeof buffer);
             const std::uint32_t r = kdwGetCameraPartNumber(h, buffer, sizeof buffer);
             // Compares all 64 bytes, so even one written character or a lone terminator counts as
             // a change.
             untouched = std::string(buffer, sizeof buffer) == std::string(sizeof buffer, kUntouched);
             return r;
         }},
        OneValue<bool>("kdwGetGenlockAvailable", kdwGetGenlockAvailable, false),
        OneValue<bool>("kdwIsJZV", kdwIsJZV, true),
        OneValue<uint8_t>("kdwGetNumPresets", kdwGetNumPresets, 77),
    };
    return functions;
}

TEST_F(KdwIdentityHandle, AFailingReadAnswersItsCodeAndLeavesTheOutputs) {
    // Camera 11/4 on Pleora 1, board 0: every function has something to write when its reads succeed.
    const struct {
        const char* operation;
        std::uint32_t code;
        std::vector<const char*> affected; // the functions that read it
    } cases[] = {
        {"GetCameraType",
         160,
         {"kdwGetIsLowCost", "kdwGetIsAutomation", "kdwGetBandpass", "kdwGetCameraPartNumber"}},
        {"GetCameraSubtype",
         161,
         {"kdwGetIsLowCost", "kdwGetIsAutomation", "kdwGetBandpass", "kdwGetCameraPartNumber"}},
        {"GetPleoraBoardType", 162, {"kdwGetCameraPartNumber"}},
        {"GetBoardType", kFailed, {"kdwGetGenlockAvailable", "kdwIsJZV", "kdwGetNumPresets"}},
    };
    for (const auto& c : cases) {
        for (const SHandleFunction& f : HandleFunctions()) {
            SCOPED_TRACE(std::string(c.operation) + " fails, " + f.name);
            // Assigning replaces the whole map, so exactly one operation fails in each round.
            Camera(11, 4, 1, 0).failures = {{c.operation, c.code}};
            // The names are compared by content, because equal string literals need not have the
            // same address.
            const bool affected = std::find_if(c.affected.begin(), c.affected.end(), [&](const char* name) {
                                      return std::strcmp(name, f.name) == 0;
                                  }) != c.affected.end();
            bool untouched = false;
            const std::uint32_t result = f.call(m_handle, untouched);
            EXPECT_EQ(result, affected ? c.code : 0u);
            // Holds in both directions: an affected function must leave its outputs alone, and an
            // unaffected one must have written them.
            EXPECT_EQ(untouched, affected);
            if (affected) {
                // Nothing is read after the failing code.
                const std::vector<std::string> calls = m_camera->Operations();
                // Ends the test before back() is called on an empty vector, which would be
                // undefined.
                ASSERT_FALSE(calls.empty());
                EXPECT_EQ(calls.back(), c.operation);
            }
        }
    }
    // Lets every operation succeed again before TearDown destroys the handle with this camera.
    m_camera->failures.clear();
}

TEST(KdwIdentityUnregistered, EveryHandleFunctionFailsWithItsOutputsUntouched) {
    // Null and an address that was never given out by Add. Such a handle has to be refused by
    // look-up; following the second pointer would not lead to an object.
    void* const handles[] = {nullptr, reinterpret_cast<void*>(0x7fff0000)};
    for (void* handle : handles) {
        for (const SHandleFunction& f : HandleFunctions()) {
            bool untouched = false;
            EXPECT_EQ(f.call(handle, untouched), kFailed) << f.name;
            // Refusal must come before any output is written, so the sentinels are checked along
            // with the code.
            EXPECT_TRUE(untouched) << f.name;
        }
    }
}

} // namespace
