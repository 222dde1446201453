// The link-layer helpers of the ports: whole reads and writes over a channel that moves a few
// bytes per call, their time-outs, and errors passed on.
#include "linklayer/LinkLayer.h"
#include "tyx/cam/gic/CommLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

struct SLine {
    std::string toRead, written;
    int chunk = 2;       // bytes per call (0: the line takes and delivers nothing)
    int writeResult = 0; // answer of the write function
};

SLine* lineOf(int id) {
    void* p = nullptr;
    commGetControlParam(id, &p);
    return static_cast<SLine*>(p);
}
int readFn(int id, void* buffer, int* size) {
    SLine* l = lineOf(id);
    const int n = std::min<int>({*size, l->chunk, static_cast<int>(l->toRead.size())});
    std::memcpy(buffer, l->toRead.data(), n);
    l->toRead.erase(0, n);
    *size = n;
    return 0;
}
int writeFn(int id, void* buffer, int* size) {
    SLine* l = lineOf(id);
    if (l->writeResult) {
        *size = 0;
        return l->writeResult;
    }
    const int n = std::min(*size, l->chunk);
    l->written.append(static_cast<const char*>(buffer), n);
    *size = n;
    return 0;
}

class CommLink : public ::testing::Test {
protected:
    void SetUp() override {
        commCreateControl(0, &id);
        commSetControlParam(id, &line);
        commReadControlFunction(id, readFn);
        commWriteControlFunction(id, writeFn);
    }
    void TearDown() override { commCloseControl(id); }
    SLine line;
    int id = 0;
};

TEST_F(CommLink, WholeTransfersInPieces) {
    line.toRead = "0123456789";
    char buffer[8] = {};
    EXPECT_EQ(tyx::cam::gic::commRead(id, buffer, 7, 200), 0);
    EXPECT_EQ(std::string(buffer, 7), "0123456");
    char text[] = "abcdefghij";
    EXPECT_EQ(tyx::cam::gic::commWrite(id, text, 10), 0);
    EXPECT_EQ(line.written, "abcdefghij");
    EXPECT_EQ(tyx::cam::gic::commWrite(id, text, 0), 0);
}

TEST_F(CommLink, TimeOutsAndErrors) {
    line.toRead = "abc";
    char buffer[8] = {};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tyx::cam::gic::commRead(id, buffer, 5, 100), tyx::cam::gic::kCommTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(std::string(buffer, 3), "abc"); // what came is kept

    // A line that takes nothing does not hold the writer for ever.
    line.chunk = 0;
    char text[] = "xy";
    EXPECT_EQ(tyx::cam::gic::commWrite(id, text, 2), tyx::cam::gic::kCommTimeout);
    // The layer's own error is passed on at once.
    line.writeResult = 6;
    EXPECT_EQ(tyx::cam::gic::commWrite(id, text, 2), 6);
    // A channel that is not live.
    EXPECT_EQ(tyx::cam::gic::commWrite(-5, text, 2), -1);
    EXPECT_EQ(tyx::cam::gic::commRead(-5, buffer, 2, 10), tyx::cam::gic::kCommTimeout);
    EXPECT_EQ(tyx::cam::gic::commFlush(id), -1); // no flush function installed
}

} // namespace
