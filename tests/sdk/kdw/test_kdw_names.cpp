// The name rules of the camera's stores as one case table, the calibration-tag rule, and the
// filter names: the fixed table by id and kdwGetFilterNameEx over a mock camera with and without
// filter information of its own, with buffers of exactly the given size under the address
// sanitizer.
#include "KDWSDKMock.h"

#include "kdw/kdwNames.h"
#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
constexpr std::uint32_t kValid = 0;

struct SRuleCase {
    const char* what;
    std::string text;
    std::uint32_t fileName; // kdwIsValidFileName and kdwIsValidStateName
    std::uint32_t filePath; // kdwIsValidFilePath
};

std::vector<SRuleCase> RuleCases() {
    std::vector<SRuleCase> cases = {
        {"empty", "", kFailed, kFailed},
        {"leading blank", " name", kFailed, kValid},
        {"leading blank before a path", " dir/name", kFailed, kValid},
        {"blanks only", "   ", kFailed, kFailed},
        {"one blank", " ", kFailed, kFailed},
        {"trailing blanks", "name  ", kValid, kValid},
        {"inner blank", "my state", kValid, kValid},
        {"tab", "\tname", kValid, kValid},
        {"a dot", "name.rsc", kValid, kValid},
        {"dots only", "..", kValid, kValid},
        {"byte above 127", "caf\xc3\xa9", kValid, kValid},
        {"1000 letters", std::string(1000, 'a'), kValid, kValid},
        {"path with slashes", "/FlashFS/system/name", kFailed, kValid},
        {"path with backslashes", "FlashFS\\system\\name", kFailed, kValid},
        {"path with both slashes", "/FlashFS\\system/name", kFailed, kValid},
        {"blanks before a path letter", "  /a", kFailed, kValid},
    };
    // Each character a file name refuses, at the start, inside and at the end; a path refuses all
    // but the two slashes.
    for (const char c : std::string("/\\:*?\"<>|")) {
        const bool separator = c == '/' || c == '\\';
        for (const std::string& text :
             {std::string(1, c) + "a", std::string("a") + c + "b", std::string("ab") + c}) {
            cases.push_back({"refused character", text, kFailed, separator ? kValid : kFailed});
        }
    }
    return cases;
}

TEST(KdwNames, RulesOverOneCaseTable) {
    for (const SRuleCase& c : RuleCases()) {
        SCOPED_TRACE(std::string(c.what) + " [" + c.text + "]");
        EXPECT_EQ(c.fileName, kdwIsValidFileName(c.text.c_str()));
        EXPECT_EQ(c.fileName, kdwIsValidStateName(c.text.c_str()));
        EXPECT_EQ(c.filePath, kdwIsValidFilePath(c.text.c_str()));
        bool valid = c.fileName != kValid; // the opposite, so that the write shows
        EXPECT_EQ(0u, kdwIsValidCalTag(c.text.c_str(), &valid));
        EXPECT_EQ(c.fileName == kValid, valid);
    }
}

TEST(KdwNames, NullTextsAreRefusedRatherThanRead) {
    EXPECT_EQ(kFailed, kdwIsValidFileName(nullptr));
    EXPECT_EQ(kFailed, kdwIsValidStateName(nullptr));
    EXPECT_EQ(kFailed, kdwIsValidFilePath(nullptr));
    bool valid = true;
    EXPECT_EQ(0u, kdwIsValidCalTag(nullptr, &valid));
    EXPECT_FALSE(valid);
}

TEST(KdwNames, CalTagsEmptyOrWithAColonAreInvalidWithResultZero) {
    for (const char* tag : {"", "cal:1"}) {
        SCOPED_TRACE(tag);
        bool valid = true;
        EXPECT_EQ(0u, kdwIsValidCalTag(tag, &valid));
        EXPECT_FALSE(valid);
    }
}

// The texts of the fixed table by id: the named rows, both ends and rows 27 to 62 by their rule.
TEST(KdwNames, FilterNamesByIdWithTheReservedRowsByTheirRule) {
    struct SCase {
        unsigned id;
        const char* text;
    };
    const SCase cases[] = {
        {0, " 0. Reserved"},
        {5, " 5. ND 0.6"},
        {9, " 9. SRX 3500-5000nm"},
        {10, "10. THRU GLASS 2360nm, 80nm"},
        {11, "11. GLASS SURFACE 5000nm, 145nm"},
        {12, "12. FLAME 3900nm, 200nm"},
        {13, "13. FLAME 3900nm, 200nm"},
        {21, "21. Reserved"},
        {26, "26. ND 0"},
        {63, "Empty"},
        {64, "I AM ERROR"},
        {255, "I AM ERROR"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(c.text, kdwGetFilterName(static_cast<std::uint8_t>(c.id)));
    }
    for (unsigned id = 27; id <= 62; ++id) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02u. Reserved", id);
        EXPECT_STREQ(expected, kdwGetFilterName(static_cast<std::uint8_t>(id))) << id;
    }
    // Rows 12 and 13 name one filter: equal after their ids.
    EXPECT_STREQ(kdwGetFilterName(12) + 4, kdwGetFilterName(13) + 4);
    EXPECT_STRNE(kdwGetFilterName(12) + 4, kdwGetFilterName(11) + 4);
    // The texts are constants: the same pointer on every call.
    EXPECT_EQ(kdwGetFilterName(7), kdwGetFilterName(7));
}

// A camera that answers whether it keeps filter information and, when asked, its name of an id.
class CFilterCamera : public CKDWSDKMock {
public:
    bool infoAvailable = false;
    std::uint32_t availableResult = 0;
    unsigned askedId = 0xFFFFFFFFu;

    std::uint32_t GetFilterInfoAvailable(bool* available) override {
        CKDWSDKMock::GetFilterInfoAvailable(available);
        if (availableResult == 0)
            *available = infoAvailable;
        return availableResult;
    }
    std::uint32_t GetFilterInfoName(unsigned int filterId, char* buffer, int size) override {
        CKDWSDKMock::GetFilterInfoName(filterId, buffer, size);
        askedId = filterId;
        return _kdwCopyString(buffer, size, "camera's filter");
    }
};

class KdwFilterNameEx : public ::testing::Test {
protected:
    void SetUp() override {
        m_camera = new CFilterCamera;
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
    }
    void TearDown() override { kdwDestroy(m_handle); }

    CFilterCamera* m_camera = nullptr;
    void* m_handle = nullptr;
};

TEST_F(KdwFilterNameEx, FixedTableByTheLowByteWithTheCopyBoundary) {
    struct SCase {
        int id;
        int size;
        std::uint32_t result;
        const char* text; // nullptr: the buffer stays untouched
    };
    const SCase cases[] = {
        {256, 64, 0, " 0. Reserved"}, {0, 13, kFailed, nullptr},       {0, 14, 0, " 0. Reserved"},
        {63, 7, 0, "Empty"},          {63, 6, kFailed, nullptr},       {64 + 256, 12, 0, "I AM ERROR"},
        {-1, 12, 0, "I AM ERROR"},    {-256 + 5, 64, 0, " 5. ND 0.6"}, {5, 0, kFailed, nullptr},
        {5, -1, kFailed, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " size " << c.size);
        std::vector<char> buffer(static_cast<std::size_t>(c.size > 0 ? c.size : 1), 'x');
        const std::vector<char> before = buffer;
        EXPECT_EQ(c.result, kdwGetFilterNameEx(m_handle, c.id, buffer.data(), c.size));
        if (c.text)
            EXPECT_STREQ(c.text, buffer.data());
        else
            EXPECT_EQ(before, buffer);
    }
    EXPECT_EQ(0xFFFFFFFFu, m_camera->askedId); // the camera's names were never asked for
}

TEST_F(KdwFilterNameEx, CameraInformationAskedForTheIdModulo256) {
    m_camera->infoAvailable = true;
    for (const auto& [id, asked] : {std::pair{3, 3u}, {256 + 70, 70u}, {-1, 255u}, {64, 64u}}) {
        SCOPED_TRACE(id);
        char buffer[32] = {};
        EXPECT_EQ(0u, kdwGetFilterNameEx(m_handle, id, buffer, sizeof buffer));
        EXPECT_STREQ("camera's filter", buffer);
        EXPECT_EQ(asked, m_camera->askedId);
    }
}

TEST_F(KdwFilterNameEx, AFailingAvailabilityReadIsAnsweredWithTheBufferUntouched) {
    m_camera->availableResult = 160;
    char buffer[32] = "untouched";
    EXPECT_EQ(160u, kdwGetFilterNameEx(m_handle, 5, buffer, sizeof buffer));
    EXPECT_STREQ("untouched", buffer);
    EXPECT_EQ(kFailed, kdwGetFilterNameEx(nullptr, 5, buffer, sizeof buffer));
    EXPECT_STREQ("untouched", buffer);
}

} // namespace
