// The C functions over one or two operations with logic of their own, over a mock camera: the NUC
// preset reduced to one flag (what is read, what is written back, failures of either), the preset
// setter, lens states by lens control type and the bad-pixel correction method by board type.
#include "KDWSDKMock.h"

#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The answer for a handle that the registry does not know; null serves as such a handle in these
// tests.
constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
// Lies outside the presets 0 to 3, so a preset variable still holding it was not written.
constexpr unsigned char kUnwritten = 0x55;

using Flags = std::array<bool, 4>;

// A camera holding the NUC preset flags, a lens control type and a board type; an operation named
// in failures answers its code, and the flags written are logged.
class CRulesCamera : public CKDWSDKMock {
public:
    Flags flags{};
    // Holds the successful writes alone; an attempt that failed is found in the mock's call record
    // instead.
    std::vector<Flags> written;
    unsigned char lensControlType = 0;
    unsigned char boardType = 0;
    std::string failing;
    std::uint32_t failure = 0;

    // The base is called first so that the mock records the call even when it is about to fail.
    // Its result is dropped, because the code comes from Fails, and the outputs are written after
    // that check.
    std::uint32_t GetNUCPresets(bool* p0, bool* p1, bool* p2, bool* p3) override {
        CKDWSDKMock::GetNUCPresets(p0, p1, p2, p3);
        if (const std::uint32_t result = Fails("GetNUCPresets"))
            return result;
        *p0 = flags[0];
        *p1 = flags[1];
        *p2 = flags[2];
        *p3 = flags[3];
        return 0;
    }
    std::uint32_t SetNUCPresets(bool p0, bool p1, bool p2, bool p3) override {
        CKDWSDKMock::SetNUCPresets(p0, p1, p2, p3);
        // Returning here keeps both the flags and the log of writes unchanged, as a camera that
        // refused the write would.
        if (const std::uint32_t result = Fails("SetNUCPresets"))
            return result;
        flags = {p0, p1, p2, p3};
        written.push_back(flags);
        return 0;
    }
    std::uint32_t GetLensControlType(unsigned char* type) override {
        CKDWSDKMock::GetLensControlType(type);
        if (const std::uint32_t result = Fails("GetLensControlType"))
            return result;
        *type = lensControlType;
        return 0;
    }
    std::uint32_t GetBoardType(unsigned char* type) override {
        CKDWSDKMock::GetBoardType(type);
        if (const std::uint32_t result = Fails("GetBoardType"))
            return result;
        *type = boardType;
        return 0;
    }

private:
    // Comparing the std::string with the name compares the text, not the pointers. One operation
    // can fail at a time.
    std::uint32_t Fails(const char* operation) const { return failing == operation ? failure : 0; }
};

// Registers a fresh camera for each test and reaches it through its handle, as a C caller would.
// The registry owns the camera, so m_camera is a borrowed pointer that must not be used once the
// handle is destroyed.
class KdwCRules : public ::testing::Test {
protected:
    void SetUp() override {
        m_camera = new CRulesCamera;
        m_handle = sdks().Add(m_camera);
        // A failure here keeps the test body from running; TearDown still runs and then destroys a
        // null handle, which is harmless.
        ASSERT_NE(nullptr, m_handle);
    }
    void TearDown() override { kdwDestroy(m_handle); }

    CRulesCamera* m_camera = nullptr;
    void* m_handle = nullptr;
};

// The lowest set flag decides the preset. If the camera's flags are not exactly that one flag,
// they are written back reduced: {0,1,1,0} gives preset 1 and writes {0,1,0,0}. With no flag set
// the answer is preset 0 and the first flag is written. A single flag is left as it is, with no
// write.
TEST_F(KdwCRules, NUCPresetReducesTheFlagsToOne) {
    struct SCase {
        Flags read;
        std::uint32_t result;
        unsigned char preset;
        std::vector<Flags> written;
    };
    const SCase cases[] = {
        {{false, false, false, false}, 0, 0, {{true, false, false, false}}},
        {{false, true, true, false}, 0, 1, {{false, true, false, false}}},
        {{false, false, true, false}, 0, 2, {}},
        {{true, false, false, false}, 0, 0, {}},
        {{false, false, false, true}, 0, 3, {}},
        {{true, true, true, true}, 0, 0, {{true, false, false, false}}},
        {{false, false, true, true}, 0, 2, {{false, false, true, false}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.read[0] << c.read[1] << c.read[2] << c.read[3]);
        m_camera->flags = c.read;
        // The camera serves all rows, so the write-back of the row before has to be dropped.
        m_camera->written.clear();
        unsigned char preset = kUnwritten;
        EXPECT_EQ(c.result, kdwGetNUCPreset(m_handle, &preset));
        EXPECT_EQ(c.preset, preset);
        EXPECT_EQ(c.written, m_camera->written);
    }
}

// The preset is handed out after the write-back has succeeded. With {1,1,0,0} it would be 0, but
// the failing SetNUCPresets makes the call answer 165 and leave the output alone.
TEST_F(KdwCRules, NUCPresetFailuresAreAnsweredWithThePresetUnwritten) {
    struct SCase {
        const char* failing;
        Flags read;
        std::size_t calls; // operations reached
    };
    const SCase cases[] = {
        {"GetNUCPresets", {false, false, true, false}, 1},
        {"SetNUCPresets", {false, false, false, false}, 2},
        {"SetNUCPresets", {true, true, false, false}, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.failing);
        // Empties the recorded calls, since the number of operations reached is counted for each
        // row.
        m_camera->Clear();
        m_camera->flags = c.read;
        m_camera->written.clear();
        m_camera->failing = c.failing;
        m_camera->failure = 165;
        unsigned char preset = kUnwritten;
        EXPECT_EQ(165u, kdwGetNUCPreset(m_handle, &preset));
        EXPECT_EQ(kUnwritten, preset);
        EXPECT_TRUE(m_camera->written.empty());
        EXPECT_EQ(c.calls, m_camera->Calls().size());
    }
    unsigned char preset = kUnwritten;
    EXPECT_EQ(kFailed, kdwGetNUCPreset(nullptr, &preset));
    EXPECT_EQ(kUnwritten, preset);
}

// A preset above 3 answers 2 for the null handle as well, which shows that the range is checked
// before the handle. Preset 3 passes the range check, so there the null handle gives kFailed.
TEST_F(KdwCRules, SetNUCPresetSetsOneFlagAndRefusesPresetsAbove3BeforeTheLookUp) {
    for (unsigned char preset = 0; preset < 4; ++preset) {
        m_camera->written.clear();
        EXPECT_EQ(0u, kdwSetNUCPreset(m_handle, preset));
        // Starts with all flags false; for preset 2 the expected write is {0,0,1,0}.
        Flags expected{};
        expected[preset] = true;
        EXPECT_EQ(std::vector<Flags>{expected}, m_camera->written) << int(preset);
    }
    // Drops the four good writes above, so that the check below shows the refused presets not
    // reaching the camera.
    m_camera->Clear();
    for (const unsigned char preset : {4, 5, 255}) {
        EXPECT_EQ(2u, kdwSetNUCPreset(m_handle, preset));
        EXPECT_EQ(2u, kdwSetNUCPreset(nullptr, preset));
    }
    EXPECT_TRUE(m_camera->Calls().empty());
    EXPECT_EQ(kFailed, kdwSetNUCPreset(nullptr, 3));
    m_camera->failing = "SetNUCPresets";
    m_camera->failure = 160;
    EXPECT_EQ(160u, kdwSetNUCPreset(m_handle, 1));
}

// Control types 1 and 2 have lens states; 0, 3 and the out-of-range 255 do not and still succeed
// with false.
TEST_F(KdwCRules, LensStatesByLensControlType) {
    const std::pair<unsigned char, bool> cases[] = {
        {0, false}, {1, true}, {2, true}, {3, false}, {255, false}};
    for (const auto& [type, has] : cases) {
        m_camera->lensControlType = type;
        // Beginning with the opposite of the expected answer means the function must write it for
        // the row to pass.
        bool answer = !has;
        EXPECT_EQ(0u, kdwGetHasLensStatesFunctionality(m_handle, &answer));
        EXPECT_EQ(has, answer) << int(type);
    }
    m_camera->failing = "GetLensControlType";
    m_camera->failure = 160;
    // Both starting values are tried, because an output forced to false would go unnoticed if it
    // had been false before.
    for (const bool before : {false, true}) {
        bool answer = before;
        EXPECT_EQ(160u, kdwGetHasLensStatesFunctionality(m_handle, &answer));
        EXPECT_EQ(before, answer);
        EXPECT_EQ(kFailed, kdwGetHasLensStatesFunctionality(nullptr, &answer));
        EXPECT_EQ(before, answer);
    }
}

// Board 2 is the one without the method. The variable starts as the wrong answer for each board,
// true for 2 and false for the others.
TEST_F(KdwCRules, BadPixelCorrectionMethodOnEveryBoardButTwo) {
    for (unsigned char board = 0; board < 8; ++board) {
        m_camera->boardType = board;
        bool available = board == 2;
        EXPECT_EQ(0u, kdwGetBadPixelCorrectionMethodAvailable(m_handle, &available));
        EXPECT_EQ(board != 2, available) << int(board);
    }
    m_camera->failing = "GetBoardType";
    m_camera->failure = 161;
    // Starts true so that a failure path which cleared the output would be caught, for the failing
    // read and for the null handle.
    bool available = true;
    EXPECT_EQ(161u, kdwGetBadPixelCorrectionMethodAvailable(m_handle, &available));
    EXPECT_TRUE(available);
    EXPECT_EQ(kFailed, kdwGetBadPixelCorrectionMethodAvailable(nullptr, &available));
    EXPECT_TRUE(available);
}

} // namespace
