// The request client against the Python stand-in service: every operation, and every kind of
// misbehaviour answered with a failure in bounded time.
#include "ServiceProcess.h"
#include "tyxmat/LocalSocket.h"
#include "tyxmat/MatClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

unsigned short pixel(unsigned movie, unsigned frame, unsigned i) {
    return static_cast<unsigned short>(movie * 1000 + frame * 131 + i);
}

class MatClientTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies can rely on a listening
    // service. Start also fails when TYXMAT_SERVICE is not set.
    void SetUp() override { ASSERT_TRUE(service.Start()) << "the stand-in service did not start"; }
    bool connect(CMatClient& client) {
        client.SetSocketPath(service.socketPath());
        return client.Connect();
    }
    CServiceProcess service;
};

TEST_F(MatClientTest, ListsDescribesAndFindsMovies) {
    CMatClient client;
    ASSERT_TRUE(connect(client));
    EXPECT_TRUE(client.Connect()); // a second Connect sends nothing and stays connected
    EXPECT_TRUE(client.DetectDrive());
    unsigned count = 0;
    ASSERT_TRUE(client.ListMovies(count));
    EXPECT_EQ(count, 2u);
    SMatMovieInfo info{};
    ASSERT_TRUE(client.GetMovieInfo(0, &info));
    EXPECT_STREQ(info.name, "run");
    EXPECT_EQ(info.number, 12u);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(info.numFrames, 5u);
    EXPECT_EQ(info.rtcTime, 1700000000u);
    EXPECT_FALSE(client.GetMovieInfo(2, &info)); // the service's error reply
    // Starts at a value no movie has, so the 1 below must come from the reply. The lookup takes
    // number and name joined by a dash and gives the position in the list, not the number 7.
    unsigned index = 99;
    ASSERT_TRUE(client.GetMovieIndex("7-cal", index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(client.GetMovieIndex("nothing", index));
}

TEST_F(MatClientTest, ReadsFramesThroughSharedMemoryAndTheInfoFile) {
    CMatClient client;
    ASSERT_TRUE(connect(client));
    tyx::CString mapping;
    ASSERT_TRUE(client.OpenMovie(1, mapping));
    CSharedMemory memory;
    ASSERT_TRUE(memory.Open(mapping.c_str()));
    // The mapping holds one frame, 4 x 2 pixels of 2 bytes = 16 bytes, so each ReadFrame replaces
    // the frame before and the pixels must be compared inside the loop.
    ASSERT_EQ(memory.size(), 4u * 2u * 2u);
    for (unsigned frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(client.ReadFrame(1, frame));
        const auto* px = static_cast<const unsigned short*>(memory.data());
        for (unsigned i = 0; i < 8; ++i)
            ASSERT_EQ(px[i], pixel(1, frame, i)) << frame << " " << i;
    }
    EXPECT_FALSE(client.ReadFrame(1, 3));
    auto file = tyx::CMemFile::Create();
    ASSERT_TRUE(client.ReadInfoFile(1, file));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data()), file->size()), "INFO 7-cal 4x2\n");
    EXPECT_TRUE(client.CloseMovie(1));
}

TEST_F(MatClientTest, EventQueueReportsChangesAndEndsWhenDestroyed) {
    CMatClient client, events;
    ASSERT_TRUE(connect(client));
    ASSERT_TRUE(connect(events));
    unsigned queue = 0;
    ASSERT_TRUE(events.CreateEventQueue(queue));
    ASSERT_TRUE(client.DeleteMovie(1));
    SMatEvent e{};
    // One deletion queues two events, type 5 and then type 1. Both are read before the queue is
    // destroyed, so the read after that gets the closing event of type 0.
    ASSERT_TRUE(events.ReadEventQueue(queue, e));
    EXPECT_EQ(e.type, 5u);
    ASSERT_TRUE(events.ReadEventQueue(queue, e));
    EXPECT_EQ(e.type, 1u);
    ASSERT_TRUE(client.DestroyEventQueue(queue));
    ASSERT_TRUE(events.ReadEventQueue(queue, e));
    EXPECT_EQ(e.type, 0u);
    ASSERT_TRUE(client.DeleteAllMovies());
    unsigned count = 9;
    ASSERT_TRUE(client.ListMovies(count));
    EXPECT_EQ(count, 0u);
}

TEST(MatClient, FailsWithoutServiceAndWithoutConnection) {
    CServiceProcess nowhere; // a directory without a listening socket
    CMatClient client;
    client.SetSocketPath(nowhere.socketPath());
    EXPECT_FALSE(client.Connect());
    unsigned count = 0;
    EXPECT_FALSE(client.ListMovies(count));
    EXPECT_FALSE(client.DetectDrive());
}

TEST(MatClient, SocketPathDefaultsToTheServiceName) {
    ::unsetenv("TYXMAT_SOCKET_PATH");
    EXPECT_EQ(CMatClient::DefaultSocketPath(), "/tmp/tyxmatsvc");
}

// One row: the mode, the operation it strikes, and the call that must fail.
struct SMisbehaviour {
    const char* mode;
    const char* on;
    const char* call;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; a failing row then prints as "hang on 6" instead of raw bytes.
void PrintTo(const SMisbehaviour& row, std::ostream* out) {
    *out << row.mode << " on " << row.on;
}

class MatClientMisbehaviourTest : public ::testing::TestWithParam<SMisbehaviour> {};

TEST_P(MatClientMisbehaviourTest, FailsCleanlyInBoundedTime) {
    const SMisbehaviour& row = GetParam();
    CServiceProcess service;
    ASSERT_TRUE(service.Start({"--misbehave", row.mode, "--on", row.on}));
    CMatClient client;
    client.SetSocketPath(service.socketPath());
    client.SetTimeout(1000);
    const auto start = std::chrono::steady_clock::now();
    // Rows on "ver" break the connection itself; in the others the connection must come up, so
    // that the fault meets the call under test.
    bool ok = client.Connect();
    const std::string call = row.call;
    if (call == "connect") {
        EXPECT_FALSE(ok);
    } else {
        ASSERT_TRUE(ok);
        if (call == "list") {
            unsigned count = 0;
            EXPECT_TRUE(client.ListMovies(count) == false);
        } else if (call == "info") {
            SMatMovieInfo info{};
            bool got = client.GetMovieInfo(0, &info);
            // The one row whose call succeeds: the name is left empty while other fields, such as
            // the width, are still filled in.
            if (std::string(row.mode) == "bigname") {
                ASSERT_TRUE(got); // a name of 64 characters is not copied
                EXPECT_STREQ(info.name, "");
                EXPECT_EQ(info.width, 8);
            } else {
                EXPECT_FALSE(got);
            }
        } else if (call == "frame") {
            tyx::CString mapping;
            ASSERT_TRUE(client.OpenMovie(0, mapping));
            EXPECT_FALSE(client.ReadFrame(0, 0));
        } else if (call == "infofile") {
            EXPECT_FALSE(client.ReadInfoFile(0, tyx::CMemFile::Create()));
        }
        // Whatever broke, the client answers later calls without hanging.
        unsigned count = 0;
        (void)client.ListMovies(count);
    }
    // The clock started after the service was up, so the bound covers the client alone:
    // connecting, the broken call and the follow-up listing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

const SMisbehaviour kMisbehaviours[] = {
    {"error", "ver", "connect"},  {"truncated", "ver", "connect"}, {"disconnect", "ver", "connect"},
    {"hang", "ver", "connect"},   {"negint", "ver", "connect"},    {"oversize", "ver", "connect"},
    {"error", "1", "list"},       {"truncated", "1", "list"},      {"oversize", "1", "list"},
    {"deep", "1", "list"},        {"wrongseq", "1", "list"},       {"hang", "1", "list"},
    {"disconnect", "1", "list"},  {"negint", "1", "list"},         {"truncated", "2", "info"},
    {"wrongseq", "2", "info"},    {"bigname", "2", "info"},        {"hang", "6", "frame"},
    {"disconnect", "6", "frame"}, {"truncated", "9", "infofile"},  {"oversize", "9", "infofile"},
};

INSTANTIATE_TEST_SUITE_P(Modes, MatClientMisbehaviourTest, ::testing::ValuesIn(kMisbehaviours),
                         [](const auto& info) {
                             // Test names must be unique and hold letters, digits and underscores
                             // only, so no two rows may share both mode and operation, and a mode
                             // with a dash would be refused.
                             return std::string(info.param.mode) + "_on_" + info.param.on;
                         });

} // namespace

namespace {

TEST(MatClient, NilErrorIsSuccessAndWideIntegersNarrow) {
    {
        CServiceProcess service;
        ASSERT_TRUE(service.Start({"--misbehave", "nilerror", "--on", "all"}));
        CMatClient client;
        client.SetSocketPath(service.socketPath());
        ASSERT_TRUE(client.Connect());
        unsigned count = 0;
        ASSERT_TRUE(client.ListMovies(count));
        EXPECT_EQ(count, 2u);
    }
    CServiceProcess service;
    ASSERT_TRUE(service.Start({"--misbehave", "wide"}));
    CMatClient client;
    client.SetSocketPath(service.socketPath());
    ASSERT_TRUE(client.Connect());
    unsigned count = 0;
    ASSERT_TRUE(client.ListMovies(count));
    EXPECT_EQ(count, 70000u);
    SMatMovieInfo info{};
    ASSERT_TRUE(client.GetMovieInfo(0, &info));
    // 70000 does not fit sixteen bits: 70000 - 65536 = 4464 is left in the width, while the
    // unsigned count above keeps the full value.
    EXPECT_EQ(info.width, 4464);
}

} // namespace
