// A registration that runs out of memory: the back-end is deleted and no handle is handed out.
// The program replaces the core library's raw allocator (the registry's entry storage grows through
// it) with one that can be told to fail; it holds one test, so that its first registration is the
// one that must grow the empty registry.
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<bool> g_exhausted{false};
} // namespace

namespace tyx {
void* Alloc(std::size_t bytes) {
    return g_exhausted ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
}
void* Realloc(void* block, std::size_t bytes) {
    return g_exhausted ? nullptr : std::realloc(block, bytes == 0 ? 1 : bytes);
}
} // namespace tyx

namespace {

class CCountedMock : public CKDWSDKMock {
public:
    explicit CCountedMock(int* deaths) : m_deaths(deaths) {}
    ~CCountedMock() override { ++*m_deaths; }

private:
    int* m_deaths;
};

TEST(KdwMemory, ARegistrationWithoutMemoryDeletesTheBackEndAndHandsOutNothing) {
    ASSERT_EQ(0u, sdks().Count());
    int deaths = 0;
    auto* mock = new CCountedMock(&deaths);
    g_exhausted = true;
    void* handle = sdks().Add(mock);
    g_exhausted = false;
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(0u, sdks().Count());
    EXPECT_EQ(0xFFFFFFFFu, kdwTestConnection(handle));

    void* later = sdks().Add(new CCountedMock(&deaths));
    ASSERT_NE(nullptr, later);
    EXPECT_EQ(0u, kdwTestConnection(later));
    kdwDestroy(later);
    EXPECT_EQ(2, deaths);
}

} // namespace
