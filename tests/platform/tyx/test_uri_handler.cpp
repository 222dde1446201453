// The URI scheme table: registration, case-blind look-up by scheme and by URI, refusal of texts
// that are no scheme, and unregistering only what one registered.
#include "tyx/FileSystem.h"
#include "tyx/UriHandler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace tyx;

namespace {

// The tests share this one table, and it hands back the very addresses that were registered. Each
// test must take its entries out again before its local file systems go out of scope, or the table
// would keep dangling pointers.
CUriHandler* table() {
    return CUriHandler::instance();
}

TEST(UriHandler, LooksUpRegisteredSchemesWithoutRegardToCase) {
    CFileSystem first, second;
    ASSERT_TRUE(table()->RegisterHandler("case:", &first));
    ASSERT_TRUE(table()->RegisterHandler("other", &second));
    struct SCase {
        const char* text;
        IFileSystem* scheme; // GetHandler(text)
        IFileSystem* uri;    // GetFileSystem(text)
    };
    const SCase cases[] = {
        {"case", &first, nullptr},
        {"case:", &first, &first},
        {"CASE:", &first, &first},
        {"Case://12-run", nullptr, &first},
        {"other:/x", nullptr, &second},
        {"OTHER", &second, nullptr},
        {"unknown://12-run", nullptr, nullptr},
        {"12-run", nullptr, nullptr},
        {"/local/path", nullptr, nullptr},
        {"", nullptr, nullptr},
        {":", nullptr, nullptr},
        {"://x", nullptr, nullptr},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(table()->GetHandler(c.text), c.scheme) << c.text;
        EXPECT_EQ(table()->GetFileSystem(c.text), c.uri) << c.text;
    }
    EXPECT_TRUE(table()->UnregisterHandler("case"));
    EXPECT_TRUE(table()->UnregisterHandler("Other:"));
}

TEST(UriHandler, RefusesTextsThatAreNoSchemeAndNullFileSystems) {
    CFileSystem fs;
    // A scheme starts with a letter and goes on with letters, digits, '+', '-' or '.'. A colon is
    // accepted only at the end, so "case:" passes in the test above while "a:b" is refused here.
    for (const char* bad : {"", ":", "1abc", "-x", "a b", "a/b", "a:b", "ä"})
        EXPECT_FALSE(table()->RegisterHandler(bad, &fs)) << bad;
    EXPECT_FALSE(table()->RegisterHandler("good", nullptr));
    EXPECT_EQ(table()->GetHandler("good"), nullptr);
    for (const char* good : {"a", "x-y.z+1"}) {
        EXPECT_TRUE(table()->RegisterHandler(good, &fs)) << good;
        EXPECT_EQ(table()->GetHandler(good), &fs) << good;
        EXPECT_TRUE(table()->UnregisterHandler(good)) << good;
    }
}

TEST(UriHandler, ALaterRegistrationAnswersUntilItIsTakenBack) {
    CFileSystem first, second;
    ASSERT_TRUE(table()->RegisterHandler("swap", &first));
    // The spelling differs only in case, so this is a second entry for the same scheme, placed
    // ahead of the first and not replacing it.
    ASSERT_TRUE(table()->RegisterHandler("SWAP", &second));
    EXPECT_EQ(table()->GetHandler("swap"), &second);
    EXPECT_TRUE(table()->UnregisterHandler("swap", &second));
    EXPECT_EQ(table()->GetHandler("swap"), &first);
    // The entry of second is already gone. The call must report that and not remove first in its
    // place.
    EXPECT_FALSE(table()->UnregisterHandler("swap", &second));
    // The earlier one, going away first, leaves the later one answering.
    ASSERT_TRUE(table()->RegisterHandler("swap", &second));
    EXPECT_TRUE(table()->UnregisterHandler("swap", &first));
    EXPECT_EQ(table()->GetHandler("swap"), &second);
    // Registering again moves a file system ahead without a second entry.
    ASSERT_TRUE(table()->RegisterHandler("swap", &first));
    ASSERT_TRUE(table()->RegisterHandler("swap", &second));
    EXPECT_TRUE(table()->UnregisterHandler("swap", &second));
    EXPECT_EQ(table()->GetHandler("swap"), &first);
    // Without a file system the call removes the entry that answers, here first. Had second been
    // entered twice, its leftover entry would answer the next look-up instead of null.
    EXPECT_TRUE(table()->UnregisterHandler("swap"));
    EXPECT_EQ(table()->GetHandler("swap"), nullptr);
    EXPECT_FALSE(table()->UnregisterHandler("swap"));
}

TEST(UriHandler, RegistersAndLooksUpFromSeveralThreads) {
    // The vector has its full size before any thread starts, so the registered addresses stay
    // fixed.
    std::vector<CFileSystem> systems(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < systems.size(); ++i)
        threads.emplace_back([&systems, i] {
            // Each thread uses its own scheme, t0 to t3, so every expected answer is certain and
            // only the table itself is shared.
            const CString scheme = CString::FromFormat("t%zu", i);
            for (int round = 0; round < 200; ++round) {
                EXPECT_TRUE(table()->RegisterHandler(scheme, &systems[i]));
                EXPECT_EQ(table()->GetFileSystem(CString::FromFormat("T%zu://x", i)), &systems[i]);
                EXPECT_TRUE(table()->UnregisterHandler(scheme, &systems[i]));
            }
        });
    // The threads use systems by reference and must end before it is destroyed.
    for (std::thread& t : threads)
        t.join();
}

} // namespace
