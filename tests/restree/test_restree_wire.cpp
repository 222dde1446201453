// The wire protocol's readers on damaged input: frames that are cut, corrupted or preceded by
// noise, and messages whose counts and sizes claim more than they carry.
#include "TreeServer.h"
#include "Wire.h"
#include "restree/ResTree.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tyx::res;

namespace {

std::vector<unsigned char> Payload(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(ResTreeWire, FrameParserFindsIntactFramesOnly) {
    std::vector<unsigned char> a = wire::Frame(Payload("first"));
    std::vector<unsigned char> b = wire::Frame(Payload("second"));
    std::vector<unsigned char> corrupt = wire::Frame(Payload("broken"));
    corrupt[10] ^= 0x40;
    std::vector<unsigned char> huge = {'R', 'T', 1, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    struct {
        const char* what;
        std::vector<std::vector<unsigned char>> pieces;
        std::vector<std::string> payloads;
    } const cases[] = {
        {"two frames", {a, b}, {"first", "second"}},
        {"noise before", {{'x', 'R', 'R', 0}, a}, {"first"}},
        {"bad CRC skipped", {corrupt, b}, {"second"}},
        {"length above the maximum skipped", {huge, a}, {"first"}},
        {"cut frame", {std::vector<unsigned char>(a.begin(), a.end() - 1)}, {}},
        {"byte by byte", {a}, {"first"}},
    };
    for (const auto& c : cases) {
        wire::CFrameParser parser;
        std::vector<std::string> got;
        std::vector<unsigned char> payload;
        for (const auto& piece : c.pieces) {
            if (std::string(c.what) == "byte by byte") {
                for (unsigned char byte : piece)
                    parser.Feed(&byte, 1);
            } else {
                parser.Feed(piece.data(), piece.size());
            }
            while (parser.Next(payload))
                got.emplace_back(payload.begin(), payload.end());
        }
        EXPECT_EQ(c.payloads, got) << c.what;
    }
}

TEST(ResTreeWire, ReaderRefusesClaimsBeyondTheData) {
    struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool ok;
    } const cases[] = {
        {"string longer than the data", {10, 0, 0, 0, 'a', 'b'}, false},
        {"count beyond the data", {0xFF, 0xFF, 0, 0}, false},
        {"unicode longer than the data", {7, 0xFF, 0xFF, 0xFF, 0x0F, 'a', 0}, false},
        {"unknown value type", {9}, false},
        {"short integer", {1, 2}, false},
        {"empty string", {0, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        wire::CReader r(c.bytes.data(), c.bytes.size());
        std::string what = c.what;
        if (what.rfind("string", 0) == 0 || what == "empty string")
            r.Str();
        else if (what.rfind("count", 0) == 0)
            r.Count(4);
        else if (what == "short integer")
            r.U32();
        else
            r.Value();
        EXPECT_EQ(c.ok, r.ok()) << c.what;
    }
}

// The server answers malformed requests with an error instead of acting on them.
TEST(ResTreeWire, ServerAnswersMalformedRequests) {
    const tyx::test::CTempDir temp("restree-wire");
    const std::string file = temp.file("tree.resdb");
    resSResTree* local = nullptr;
    ASSERT_EQ(reserrOk, resOpenDB(&local, file.c_str()));
    {
        test::CTreeServer server(local);
        test::CSession session(server);
        struct {
            const char* what;
            std::vector<unsigned char> request;
            int status;
        } const cases[] = {
            {"path cut short", {1, 0, 0, 0, wire::opVerify, 50, 0, 0, 0, '.'}, reserrSessionFailed},
            {"unknown op", {2, 0, 0, 0, 99}, reserrNotSupported},
            {"upload too large",
             {3, 0, 0, 0, wire::opWriteBegin, 2, 0, 0, 0, '/', 'x', 0, 0, 0, 0x7F},
             reserrWrongInDataSize},
            {"chunk of no upload",
             {4, 0, 0, 0, wire::opWriteChunk, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
             reserrSessionFailed},
            {"read above the chunk size",
             {5, 0, 0, 0, wire::opReadFile, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
             reserrWrongInDataSize},
            {"verify the root", {6, 0, 0, 0, wire::opVerify, 1, 0, 0, 0, '.'}, reserrOk},
        };
        for (const auto& c : cases) {
            std::vector<unsigned char> reply = session.Handle(c.request);
            wire::CReader r(reply.data(), reply.size());
            r.U32();
            EXPECT_EQ(c.request[4] | wire::kReplyBit, r.U8()) << c.what;
            EXPECT_EQ(c.status, r.I32()) << c.what;
        }
        EXPECT_TRUE(session.Handle({0, 0, 0, 0, wire::opVerify}).empty()); // id 0 is no request
        EXPECT_TRUE(session.Handle({1, 0}).empty());
    }
    resDestroy(local);
    std::filesystem::remove(file);
}

} // namespace
