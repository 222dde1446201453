// Handles that are destroyed while other threads still call on them.
#include "TreeServer.h"
#include "linklayer/LinkLayer.h"
#include "restree/ResTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + std::to_string(::getpid()) + ".resdb"))
        .string();
}

resSResTree* OpenTree(const std::string& file) {
    resSResTree* t = nullptr;
    EXPECT_EQ(reserrOk, resOpenDB(&t, file.c_str()));
    resSAttributes a{resTypeInt32, true, true, false};
    resSValue v{};
    v.type = resTypeInt32;
    v.value.int32Value = 42;
    v.size = 4;
    resAddResource(t, ".value", &a, nullptr, &v);
    return t;
}

TEST(ResTreeHandles, UnknownHandlesAnswerAnError) {
    resSResTree* bogus = reinterpret_cast<resSResTree*>(0x1234560);
    std::int32_t value = 5;
    EXPECT_EQ(reserrFailed, resGetInt32(nullptr, ".value", &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(reserrFailed, resVerify(bogus, "."));
    EXPECT_EQ(reserrFailed, resDestroy(bogus));
    EXPECT_EQ(reserrFailed, resShutdown(nullptr));
    EXPECT_EQ(reserrFailed, resAcquire(nullptr));
    EXPECT_EQ(reserrFailed, resSetTimeout(bogus, 10));
}

TEST(ResTreeHandles, CallsOnADestroyedHandleFromAnotherThread) {
    std::string file = TempFile("restree-stale-");
    for (int round = 0; round < 20; ++round) {
        resSResTree* t = OpenTree(file);
        std::atomic<bool> started{false};
        std::atomic<int> failures{0};
        std::thread caller([&] {
            started = true;
            for (int i = 0; i < 2000; ++i) {
                std::int32_t value = 0;
                int rc = resGetInt32(t, ".value", &value);
                if (rc == reserrOk) {
                    EXPECT_EQ(42, value);
                } else {
                    EXPECT_EQ(reserrFailed, rc);
                    EXPECT_EQ(0, value);
                    ++failures;
                    break;
                }
            }
        });
        while (!started)
            std::this_thread::yield();
        EXPECT_EQ(reserrOk, resDestroy(t));
        caller.join();
        std::int32_t value = 1;
        EXPECT_EQ(reserrFailed, resGetInt32(t, ".value", &value));
        EXPECT_EQ(reserrFailed, resDestroy(t));
    }
    std::filesystem::remove(file);
}

TEST(ResTreeHandles, DestroyWaitsForTheCallInProgress) {
    std::string file = TempFile("restree-wait-");
    resSResTree* t = OpenTree(file);
    ASSERT_EQ(reserrOk, resAcquire(t));
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        EXPECT_EQ(reserrOk, resDestroy(t));
        destroyed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(destroyed.load());
    std::int32_t value = 0;
    EXPECT_EQ(reserrFailed, resGetInt32(t, ".value", &value)); // being destroyed: no new calls
    EXPECT_EQ(reserrOk, resRelease(t));                        // but the holder can let go
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(reserrFailed, resRelease(t));
    std::filesystem::remove(file);
}

TEST(ResTreeHandles, ShutdownEndsLaterCalls) {
    std::string file = TempFile("restree-shutdown-");
    resSResTree* t = OpenTree(file);
    EXPECT_EQ(reserrOk, resShutdown(t));
    std::int32_t value = 0;
    EXPECT_EQ(reserrFailed, resGetInt32(t, ".value", &value));
    EXPECT_EQ(reserrOk, resDestroy(t));
    std::filesystem::remove(file);
}

// Over a UVC tunnel, with the server in this process: the tunnel's threads and locks as well.
TEST(ResTreeHandles, StaleTunnelHandle) {
    std::string file = TempFile("restree-uvc-");
    resSResTree* local = OpenTree(file);
    {
        tyx::res::test::CTreeServer server(local);
        int control = server.CreateUVCControl();
        for (int round = 0; round < 5; ++round) {
            resSResTree* t = nullptr;
            ASSERT_EQ(reserrOk, resOpenUVC(&t, control));
            std::thread caller([&] {
                for (int i = 0; i < 200; ++i) {
                    std::int32_t value = 0;
                    if (resGetInt32(t, ".value", &value) != reserrOk)
                        break;
                    EXPECT_EQ(42, value);
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(reserrOk, resDestroy(t));
            caller.join();
        }
        commCloseControl(control);
    }
    resDestroy(local);
    std::filesystem::remove(file);
}

} // namespace
