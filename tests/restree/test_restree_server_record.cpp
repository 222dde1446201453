// What the test server records for the tests that use it: the value writes in order with their
// notify flags, the result codes injected per path, and the connections it accepted and holds.
#include "TreeFixture.h"
#include "TreeServer.h"
#include "restree/ResTree.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tyx::res::test {
namespace {

using namespace std::chrono_literals;

// Checks the test server's own bookkeeping with real clients over TCP. SetUp writes a small
// database, opens it and puts a CTreeServer on it; each test connects through Connect, makes
// calls, and compares what the server recorded or answered with what the client did. TearDown
// takes the server down before the tree it works on.
class ResTreeServerRecord : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file = m_folder.file("tree.db");
        ASSERT_EQ(CTreeFixture::Write(file, {{".a.text", resTypeASCII, "x"},
                                             {".a.flag", resTypeBool, "false"},
                                             {".a.count", resTypeInt32, "1"}}),
                  0);
        ASSERT_EQ(resOpenDB(&m_tree, file.c_str()), reserrOk);
        m_server = std::make_unique<CTreeServer>(m_tree);
        // Port 0 lets a free port be chosen; a returned 0 means that listening failed.
        m_port = m_server->ListenTCP(0);
        ASSERT_NE(m_port, 0);
    }
    void TearDown() override {
        // The server uses m_tree, so it must go first. TearDown also runs after a failed SetUp,
        // when m_tree may still be null.
        m_server.reset();
        if (m_tree)
            resDestroy(m_tree);
    }
    // Uses EXPECT because ASSERT cannot leave a function that returns a value; callers check for
    // null themselves.
    resSResTree* Connect() {
        resSResTree* client = nullptr;
        EXPECT_EQ(resConnect(&client, ("127.0.0.1:" + std::to_string(m_port)).c_str(), nullptr), reserrOk);
        return client;
    }

    // Declared first and so destroyed last, after the members that use the file in it.
    tyx::test::CTempDir m_folder{"restree-record"};
    resSResTree* m_tree = nullptr;
    std::unique_ptr<CTreeServer> m_server;
    std::uint16_t m_port = 0;
};

TEST_F(ResTreeServerRecord, WritesInOrderWithTheirNotifyFlags) {
    resSResTree* client = Connect();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(resSetString(client, ".a.text", "hello", true), reserrOk);
    EXPECT_EQ(resSetBool(client, ".a.flag", true, false), reserrOk);
    EXPECT_EQ(resSetInt32(client, ".a.count", -5, true), reserrOk);
    // A write the tree refuses is still one the peer made.
    EXPECT_NE(resSetString(client, ".a.missing", "y", true), reserrOk);
    resDisconnect(client);
    const std::vector<SWrite> writes = m_server->writes();
    struct SExpected {
        const char* path;
        const char* value;
        bool notify;
    };
    // Values are recorded as text whatever their type: the bool true as "true", the number -5 as
    // "-5".
    const SExpected expected[] = {{".a.text", "hello", true},
                                  {".a.flag", "true", false},
                                  {".a.count", "-5", true},
                                  {".a.missing", "y", true}};
    // Asserted so that the loop cannot index past the expected entries.
    ASSERT_EQ(writes.size(), std::size(expected));
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].path, expected[i].path);
        EXPECT_EQ(writes[i].value, expected[i].value);
        EXPECT_EQ(writes[i].notify, expected[i].notify);
    }
    m_server->ClearWrites();
    EXPECT_TRUE(m_server->writes().empty());
}

TEST_F(ResTreeServerRecord, InjectedResultsAnswerInsteadOfTheTree) {
    resSResTree* client = Connect();
    ASSERT_NE(client, nullptr);
    m_server->InjectResult(".a.text", reserrPermissionDenied);
    char* text = nullptr;
    EXPECT_EQ(resGetString(client, ".a.text", &text), reserrPermissionDenied);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(resVerify(client, ".a.text"), reserrPermissionDenied);
    // This "z" must not reach the tree: the read after the injection is lifted still finds "x".
    EXPECT_EQ(resSetString(client, ".a.text", "z", true), reserrPermissionDenied);
    // Other paths, and the path once the injection is taken away, answer from the tree.
    EXPECT_EQ(resVerify(client, ".a.flag"), reserrOk);
    // Injecting reserrOk removes the injection for the path.
    m_server->InjectResult(".a.text", reserrOk);
    ASSERT_EQ(resGetString(client, ".a.text", &text), reserrOk);
    EXPECT_STREQ(text, "x");
    resFreeString(&text);
    resDisconnect(client);
}

TEST_F(ResTreeServerRecord, CountsAcceptedAndOpenConnections) {
    resSResTree* first = Connect();
    resSResTree* second = Connect();
    ASSERT_TRUE(first && second);
    // The arguments are accepted connections, open connections and the longest wait. The server
    // notices connects and disconnects on its own time, hence waiting rather than reading the
    // counts at once. The accepted count stays at 2 while the open one falls from 2 to 0.
    EXPECT_TRUE(m_server->WaitForConnections(2, 2, 5s));
    resDisconnect(first);
    EXPECT_TRUE(m_server->WaitForConnections(2, 1, 5s));
    resDisconnect(second);
    EXPECT_TRUE(m_server->WaitForConnections(2, 0, 5s));
    EXPECT_EQ(m_server->acceptedConnections(), 2);
    EXPECT_EQ(m_server->openConnections(), 0);
}

} // namespace
} // namespace tyx::res::test
