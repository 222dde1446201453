// Capability lists that cannot grow: the program replaces the core library's raw allocator with one
// that refuses blocks above a limit, so that a list's growth fails part way. The out-of-memory
// exception passes through with the entries appended so far, and the back-end reference taken by
// kdwGetVideoZoomFactors is released on the way out.
#include "KDWSDKMock.h"

#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwSDK.hpp"

#include "tyx/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace {
std::atomic<std::size_t> g_limit{~std::size_t(0)}; // the largest block handed out
} // namespace

namespace tyx {
void* Alloc(std::size_t bytes) {
    return bytes > g_limit ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
}
void* Realloc(void* block, std::size_t bytes) {
    return bytes > g_limit ? nullptr : std::realloc(block, bytes == 0 ? 1 : bytes);
}
} // namespace tyx

namespace {

// A KDW2 camera of type 3 (twelve formats) on KDW1-style zoom (four factors); nothing recorded.
class CListCamera : public CKDWSDKMock {
public:
    explicit CListCamera(int* deaths) : m_deaths(deaths) {}
    ~CListCamera() override { ++*m_deaths; }
    std::uint32_t GetBoardType(unsigned char* v) override { return Put(v, board); }
    std::uint32_t GetCameraType(unsigned char* v) override { return Put(v, 3); }
    std::uint32_t GetCameraSubtype(unsigned char* v) override { return Put(v, 0); }
    std::uint32_t GetLegacyVFPGA(bool* v) override {
        *v = false;
        return 0;
    }
    unsigned char board = 1;

private:
    static std::uint32_t Put(unsigned char* out, unsigned char value) {
        *out = value;
        return 0;
    }
    int* m_deaths;
};

using List = std::vector<unsigned char>;

TEST(KdwCapabilityMemory, AListThatCannotGrowKeepsWhatWasAppendedAndReleasesTheReference) {
    int deaths = 0;
    auto* camera = new CListCamera(&deaths);
    void* handle = sdks().Add(camera);
    ASSERT_NE(nullptr, handle);
    const struct {
        const char* what;
        unsigned char board;
        std::size_t limit;
        bool zoom;
        List kept;
    } cases[] = {
        {"formats up to 8 bytes", 1, 8, false, {0, 3, 1, 4, 2, 6, 12, 10}},
        {"formats up to 1 byte", 1, 1, false, {0}},
        {"zoom factors up to 2 bytes", 0, 2, true, {0, 1}},
        {"zoom factors up to 1 byte", 0, 1, true, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        camera->board = c.board;
        tyx::TArray<unsigned char> list;
        g_limit = c.limit;
        if (c.zoom)
            EXPECT_THROW(kdwGetVideoZoomFactors(handle, list), tyx::CBadAllocException);
        else
            EXPECT_THROW(kdwGetVideoFormats(handle, list), tyx::CBadAllocException);
        g_limit = ~std::size_t(0);
        EXPECT_EQ(c.kept, List(list.begin(), list.end()));
    }
    // No reference is left behind: destroying the handle deletes the back-end at once.
    kdwDestroy(handle);
    EXPECT_EQ(1, deaths);
}

} // namespace
