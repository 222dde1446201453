// The wire protocol's readers on damaged input: frames that are cut, corrupted or preceded by
// noise, messages whose counts and sizes claim more than they carry, and damaged file replies.
#include "TreeServer.h"
#include "Wire.h"
#include "restree/ResTree.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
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

// Frames the taker picks come out before their CRC is checked whole, the rest of the check left to
// the taker, which alone tells a damaged one; frames it leaves are checked and skipped as before.
TEST(ResTreeWire, FrameParserLeavesTheRestOfTheCheckToTheTaker) {
    std::vector<unsigned char> corrupt = wire::Frame(Payload("damaged reply"));
    corrupt[14] ^= 0x40; // "damage$ reply": a byte of the payload's second half
    std::vector<unsigned char> bytes = wire::Frame(Payload("first reply"));
    bytes.insert(bytes.end(), corrupt.begin(), corrupt.end());
    const std::vector<unsigned char> last = wire::Frame(Payload("last"));
    bytes.insert(bytes.end(), last.begin(), last.end());
    struct {
        const char* what;
        bool deferred;
        std::vector<std::pair<std::string, bool>> payloads; // payload, intact
    } const cases[] = {
        {"deferred", true, {{"first reply", true}, {"damage$ reply", false}, {"last", true}}},
        {"checked here", false, {{"first reply", true}, {"last", true}}},
    };
    for (const auto& c : cases) {
        wire::CFrameParser parser;
        parser.Feed(bytes.data(), bytes.size());
        const wire::CFrameParser::FDefer defer = [&](const unsigned char*, std::size_t) {
            return c.deferred;
        };
        std::vector<std::pair<std::string, bool>> got;
        std::vector<unsigned char> payload;
        std::optional<wire::SPendingCheck> pending;
        while (parser.Next(payload, defer, pending)) {
            EXPECT_EQ(c.deferred, pending.has_value()) << c.what;
            got.emplace_back(std::string(payload.begin(), payload.end()),
                             !pending || wire::PayloadIntact(payload, *pending));
        }
        EXPECT_EQ(c.payloads, got) << c.what;
    }
}

// Payloads handed out in place keep their bytes while the parser reads on: the frames after them,
// a cut frame's rest and a reader filling the parser's room never write over a view still held,
// and views let go leave buffers for later reads.
TEST(ResTreeWire, FrameParserViewsKeepTheirBytesWhileReadingGoesOn) {
    std::vector<std::vector<unsigned char>> frames;
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back("reply " + std::to_string(i) +
                        std::string(static_cast<std::size_t>(i * 37), 'a' + i % 26));
        frames.push_back(wire::Frame(Payload(texts.back())));
    }
    wire::CFrameParser parser;
    std::vector<wire::SPayloadView> held;
    std::optional<wire::SPendingCheck> pending;
    wire::SPayloadView view;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Each frame arrives in two reads, the second with the start of nothing else, so that the
        // parser keeps a cut frame's head behind the views it handed out.
        const std::vector<unsigned char>& f = frames[i];
        const std::size_t cut = f.size() / 2;
        unsigned char* room = parser.Prepare(f.size());
        std::memcpy(room, f.data(), cut);
        parser.Commit(cut);
        EXPECT_FALSE(parser.Next(view, nullptr, pending));
        room = parser.Prepare(4096);
        std::memset(room, 'x', 4096); // a reader may fill all of its room before it says how much
        std::memcpy(room, f.data() + cut, f.size() - cut);
        parser.Commit(f.size() - cut);
        while (parser.Next(view, nullptr, pending))
            held.push_back(view);
        // Every fourth view is let go again: its buffer may serve a later read.
        if (i % 4 == 3)
            held.erase(held.begin());
    }
    // Views of frames 0 to 9 were let go, in order.
    const std::size_t dropped = frames.size() / 4;
    ASSERT_EQ(frames.size() - dropped, held.size());
    for (std::size_t k = 0; k < held.size(); ++k) {
        const std::string& want = texts[k + dropped];
        EXPECT_EQ(want, std::string(held[k].data, held[k].data + held[k].size)) << k;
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

// A download's write callback that takes chunks in order only.
struct SDownload {
    std::vector<unsigned char> data;
    bool inOrder = true;
    static int Take(std::uint32_t offset, void* bytes, std::uint32_t count, void* context) {
        auto* self = static_cast<SDownload*>(context);
        self->inOrder = self->inOrder && offset == self->data.size();
        const auto* p = static_cast<const unsigned char*>(bytes);
        self->data.insert(self->data.end(), p, p + count);
        return 0;
    }
};

// A file chunk that arrives over TCP with a bad CRC fails the download at that chunk, with later
// chunks under way: the chunks before it reach the callback whole and in order, it and later ones
// never; the handle still answers, and the download succeeds once the replies come whole.
TEST(ResTreeWire, DamagedChunkFailsTheDownload) {
    const tyx::test::CTempDir temp("restree-wire");
    const std::string file = temp.file("tree.resdb");
    resSResTree* local = nullptr;
    ASSERT_EQ(reserrOk, resOpenDB(&local, file.c_str()));
    // More chunks than a download keeps under way, and a short last one.
    constexpr std::uint32_t kChunks = 100;
    std::vector<unsigned char> bytes(kChunks * kFileChunk + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + (i >> 14));
    auto read = [](std::uint32_t offset, void* data, std::uint32_t count, void* context) {
        std::memcpy(data, static_cast<std::vector<unsigned char>*>(context)->data() + offset, count);
        return 0;
    };
    ASSERT_EQ(reserrOk, resCreateDir(local, "/data"));
    ASSERT_EQ(reserrOk, resSendFile(local, "/data/big.bin", static_cast<std::uint32_t>(bytes.size()), read,
                                    &bytes, nullptr, nullptr));
    {
        test::CTreeServer server(local);
        const std::uint16_t port = server.ListenTCP();
        ASSERT_NE(0, port);
        resSResTree* t = nullptr;
        ASSERT_EQ(reserrOk, resConnect(&t, ("127.0.0.1:" + std::to_string(port)).c_str(), nullptr));
        struct {
            const char* what;
            std::uint32_t chunk;
        } const cases[] = {{"first chunk", 0}, {"middle chunk", 50}, {"last chunk", kChunks}};
        for (const auto& c : cases) {
            server.DamageFileReads(c.chunk * kFileChunk);
            SDownload down;
            EXPECT_EQ(reserrSessionFailed,
                      resRecvFile(t, "/data/big.bin", SDownload::Take, &down, nullptr, nullptr))
                << c.what;
            EXPECT_TRUE(down.inOrder) << c.what;
            ASSERT_EQ(std::size_t{c.chunk} * kFileChunk, down.data.size()) << c.what;
            EXPECT_TRUE(std::equal(down.data.begin(), down.data.end(), bytes.begin())) << c.what;
            std::uint8_t attribute = 0;
            std::uint32_t size = 0;
            std::uint64_t time = 0;
            EXPECT_EQ(reserrOk, resGetFileInfo(t, "/data/big.bin", &attribute, &size, &time)) << c.what;
            EXPECT_EQ(bytes.size(), size) << c.what;
        }
        server.DamageFileReads(std::nullopt);
        SDownload whole;
        EXPECT_EQ(reserrOk, resRecvFile(t, "/data/big.bin", SDownload::Take, &whole, nullptr, nullptr));
        EXPECT_TRUE(whole.inOrder);
        EXPECT_TRUE(whole.data == bytes);
        resDestroy(t);
        server.Stop();
    }
    resDestroy(local);
    std::filesystem::remove(file);
}

// The server frames the chunks it served before with the CRCs it kept of them: a file rewritten
// with other bytes of the same size, at once and by any writer of the database (the served handle,
// another connection to the same file, a peer's upload), arrives as it is now, never failed by a
// CRC kept of the bytes before.
TEST(ResTreeWire, ChunksOfARewrittenFileArriveWithTheirNewCRC) {
    const tyx::test::CTempDir temp("restree-wire");
    const std::string file = temp.file("tree.resdb");
    resSResTree* local = nullptr;
    resSResTree* other = nullptr;
    ASSERT_EQ(reserrOk, resOpenDB(&local, file.c_str()));
    ASSERT_EQ(reserrOk, resOpenDB(&other, file.c_str()));
    constexpr const char* kPath = "/data/big.bin";
    auto read = [](std::uint32_t offset, void* data, std::uint32_t count, void* context) {
        std::memcpy(data, static_cast<std::vector<unsigned char>*>(context)->data() + offset, count);
        return 0;
    };
    auto bytesOf = [](unsigned char seed) {
        std::vector<unsigned char> bytes(5 * kFileChunk + 17);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 13 + seed + (i >> 14));
        return bytes;
    };
    std::vector<unsigned char> bytes = bytesOf(0);
    ASSERT_EQ(reserrOk, resCreateDir(local, "/data"));
    ASSERT_EQ(reserrOk, resSendFile(local, kPath, static_cast<std::uint32_t>(bytes.size()), read, &bytes,
                                    nullptr, nullptr));
    {
        test::CTreeServer server(local);
        const std::uint16_t port = server.ListenTCP();
        ASSERT_NE(0, port);
        resSResTree* peer = nullptr;
        ASSERT_EQ(reserrOk, resConnect(&peer, ("127.0.0.1:" + std::to_string(port)).c_str(), nullptr));
        struct {
            const char* what;
            resSResTree* writer;
        } const cases[] = {{"the served handle", local}, {"another connection", other}, {"the peer", peer}};
        unsigned char seed = 0;
        for (const auto& c : cases) {
            SDownload before;
            ASSERT_EQ(reserrOk, resRecvFile(peer, kPath, SDownload::Take, &before, nullptr, nullptr))
                << c.what;
            EXPECT_TRUE(before.data == bytes) << c.what;
            bytes = bytesOf(++seed);
            ASSERT_EQ(reserrOk, resSendFile(c.writer, kPath, static_cast<std::uint32_t>(bytes.size()), read,
                                            &bytes, nullptr, nullptr))
                << c.what;
            SDownload after;
            EXPECT_EQ(reserrOk, resRecvFile(peer, kPath, SDownload::Take, &after, nullptr, nullptr))
                << c.what;
            EXPECT_TRUE(after.data == bytes) << c.what;
        }
        resDestroy(peer);
        server.Stop();
    }
    resDestroy(other);
    resDestroy(local);
}

// Replies that meet a full socket arrive whole and in order once the peer reads again. Each request
// reaches the server on its own, so that the server writes each reply itself while its socket has
// room, until one meets the full socket part-way and the sending thread is left the rest, and the
// replies after it queue behind; the peer reads nothing until it has asked for more bytes than
// both ends of the connection hold.
TEST(ResTreeWire, RepliesHeldByAFullSocketArriveWholeAndInOrder) {
    const tyx::test::CTempDir temp("restree-wire");
    const std::string file = temp.file("tree.resdb");
    resSResTree* local = nullptr;
    ASSERT_EQ(reserrOk, resOpenDB(&local, file.c_str()));
    std::string text(256 * 1024, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7 + (i >> 10)) % 26);
    resSAttributes attributes{};
    attributes.type = resTypeASCII;
    attributes.readable = true;
    resSValue value{};
    value.type = resTypeASCII;
    value.value.asciiValue = text.data();
    value.size = static_cast<std::uint32_t>(text.size() + 1);
    ASSERT_EQ(reserrOk, resAddResource(local, ".big", &attributes, nullptr, &value));
    {
        // The requests the server took, counted by its hook; declared first, so that they outlive it.
        std::mutex lock;
        std::condition_variable changed;
        int asked = 0;
        test::CTreeServer server(local);
        server.SetValueHook([&](test::CTreeServer::EValueRequest, const std::string&) {
            std::lock_guard<std::mutex> guard(lock);
            ++asked;
            changed.notify_all();
        });
        const std::uint16_t port = server.ListenTCP();
        ASSERT_NE(0, port);
        // Closed on every way out, so that a server writing to a peer that stopped reading is let go.
        struct SPeer {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ~SPeer() { ::close(fd); }
        } const peer;
        const int fd = peer.fd;
        ASSERT_GE(fd, 0);
        // A small receive buffer, so that the server's send buffer fills soon.
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        // 40 replies of 256 KiB: more than the 4 MiB a loopback socket's send buffer grows to.
        constexpr std::uint32_t kRequests = 40;
        for (std::uint32_t id = 1; id <= kRequests; ++id) {
            wire::CWriter w;
            wire::Request(w, id, wire::opGet);
            w.Str(".big");
            const std::vector<unsigned char> frame = wire::Frame(w.data());
            ASSERT_EQ(static_cast<ssize_t>(frame.size()),
                      ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL));
            std::unique_lock<std::mutex> guard(lock);
            ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(5),
                                         [&] { return asked >= static_cast<int>(id); }))
                << "request " << id << " was not taken";
        }
        wire::CFrameParser parser;
        std::vector<unsigned char> payload;
        std::uint32_t next = 1;
        // The bytes read, and those of the whole replies among them: the parser skips bytes that
        // start no intact frame, such as the head of a reply that was cut and written again.
        std::size_t received = 0;
        std::size_t framed = 0;
        while (next <= kRequests) {
            pollfd p{fd, POLLIN, 0};
            ASSERT_EQ(1, ::poll(&p, 1, 5000)) << "reply " << next << " did not come";
            unsigned char* room = parser.Prepare(64 * 1024);
            const ssize_t n = ::recv(fd, room, 64 * 1024, 0);
            ASSERT_GT(n, 0) << "reply " << next;
            parser.Commit(static_cast<std::size_t>(n));
            received += static_cast<std::size_t>(n);
            while (parser.Next(payload)) {
                framed += 8 + payload.size() + 4; // the frame's header and CRC around the payload
                wire::CReader r(payload.data(), payload.size());
                EXPECT_EQ(next, r.U32());
                EXPECT_EQ(wire::opGet | wire::kReplyBit, r.U8()) << "reply " << next;
                EXPECT_EQ(reserrOk, r.I32()) << "reply " << next;
                const SValue got = r.Value();
                EXPECT_TRUE(r.ok() && got.type == resTypeASCII && got.text == text) << "reply " << next;
                ++next;
            }
        }
        EXPECT_EQ(received, framed);
    }
    resDestroy(local);
}

} // namespace
