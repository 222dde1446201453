// The codec's own rules beside the peer check: object ownership and accessors, the reader's
// refusals and bounds, the typed reads and their messages.
#include "tyxmat/TinyMsgPack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exercises the MessagePack codec through a stream kept in memory. Writer tests encode into the
// buffer and compare its raw bytes; reader tests start from hand-written or freshly written bytes
// and check values, stream position and exception text. Writes append at the end while reads
// advance a separate position, so leftover input stays visible to a test. Expected refusals go
// through a small helper that turns a thrown exception into its text, with empty text standing for
// success.
class CBufferStream : public Stream {
public:
    CBufferStream() = default;
    explicit CBufferStream(std::vector<unsigned char> data) : bytes(std::move(data)) {}
    std::vector<unsigned char> bytes;
    size_t position = 0;
    // A read is all or nothing: with fewer than count bytes left it returns 0 and leaves position
    // where it was, which is how truncated input shows itself to the reader.
    size_t Read(void* buffer, size_t count) override {
        if (bytes.size() - position < count)
            return 0;
        std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        return count;
    }
    size_t Write(const void* buffer, size_t count) override {
        const auto* p = static_cast<const unsigned char*>(buffer);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
};

// Since success gives "", comparing with a message also proves that the call threw. Only
// exceptions derived from std::exception are caught.
std::string message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(MsgPackWriter, WorkedRequestExample) {
    CBufferStream s;
    TinyMsgPackWriter w(&s);
    w.StartMap(3);
    w.WriteString("act");
    w.WriteString("exec");
    w.WriteString("ord");
    w.WritePosInteger(6);
    w.WriteString("params");
    w.StartMap(2);
    w.WriteString("fileId");
    w.WritePosInteger(3);
    w.WriteString("frameNumber");
    w.WritePosInteger(300);
    // The literal is cut after each length byte because a hex escape takes every hex digit that
    // follows: "\xA3act" would swallow the a and the c. 0x83 opens a map of three, and 300 is
    // 0x012C, sent as 0xCD and two bytes, high byte first.
    std::string expected = "\x83\xA3"
                           "act\xA4"
                           "exec\xA3"
                           "ord\x06\xA6"
                           "params\x82\xA6"
                           "fileId\x03\xAB"
                           "frameNumber\xCD\x01\x2C";
    EXPECT_EQ(std::string(s.bytes.begin(), s.bytes.end()), expected);
}

TEST(MsgPackWriter, NonNegativeThroughNegIntegerAndFloatObjects) {
    CBufferStream s;
    TinyMsgPackWriter w(&s);
    w.WriteNegInteger(5);
    w.WriteObject(TinyMsgPackObject::CreateFloat(1.5));
    ASSERT_EQ(s.bytes.size(), 10u);
    EXPECT_EQ(s.bytes[0], 0x05);
    EXPECT_EQ(s.bytes[1], 0xCB);
    // 0xD0 announces a signed 8-bit integer. The reader sorts integers by value rather than by
    // wire format, so this 5 comes back as typePosInteger.
    CBufferStream in({0xD0, 0x05});
    TinyMsgPackReader r(&in);
    TinyMsgPackObject five = r.ReadObject();
    EXPECT_EQ(five.type(), TinyMsgPackObject::typePosInteger);
    EXPECT_EQ(five.posIntegerValue(), 5u);
}

TEST(MsgPackObject, MapsKeepOrderFirstKeyWinsAndCopiesAreDeep) {
    TinyMsgPackObject map = TinyMsgPackObject::CreateMap(0);
    map.insert("a", TinyMsgPackObject::CreatePosInteger(1));
    map.insert("b", TinyMsgPackObject::CreateString("text"));
    // A repeated key is appended, not merged: size becomes 3, but lookups stop at the first entry,
    // so index 2 is reached by position alone.
    map.insert("a", TinyMsgPackObject::CreatePosInteger(2));
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.valueForKey("a").posIntegerValue(), 1u);
    EXPECT_EQ(map.findKey("zz"), 0xFFFFFFFFu);
    EXPECT_STREQ(map.keyAt(2), "a");
    TinyMsgPackObject copy = map;
    copy.valueForKey("a") = TinyMsgPackObject::CreateNil();
    EXPECT_EQ(map.valueForKey("a").posIntegerValue(), 1u);
    TinyMsgPackObject moved = std::move(copy);
    EXPECT_EQ(copy.type(), TinyMsgPackObject::typeNil);
    EXPECT_EQ(moved.size(), 3u);
    EXPECT_EQ(message([&] { (void)map.valueForKey("zz"); }), "Key not found in map.");
    EXPECT_EQ(message([&] { (void)map.valueAt(3); }), "Index out of map range.");
    TinyMsgPackObject number = TinyMsgPackObject::CreatePosInteger(1);
    EXPECT_EQ(message([&] { (void)number.hasKey("a"); }), "Object is not a map.");
    EXPECT_EQ(message([&] { (void)number.at(0); }), "Object is not an array.");
    EXPECT_EQ(message([&] { (void)number.size(); }),
              "Object does not have size, array/map/string/blob expected.");
    EXPECT_EQ(message([&] { (void)TinyMsgPackObject::CreatePosInteger(1ull << 63).integerValue(); }),
              "Integer value out of range, expected int64_t.");
}

// Keys are compared, copied, written and read by their bytes: "a\0b", "a\0" and "a" are three keys.
TEST(MsgPackObject, KeysWithZeroBytesStayWhole) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a zero byte. Each key's index doubles as its stored
    // value, so a mixed-up key shows as a wrong number.
    const std::string keys[] = {"a\0b"s, "a\0"s, "a"s, "\0"s, ""s, "\xff\0\xfe"s};
    TinyMsgPackObject map = TinyMsgPackObject::CreateMap(0);
    for (unsigned i = 0; i < std::size(keys); ++i)
        map.insert(std::string_view(keys[i]), TinyMsgPackObject::CreatePosInteger(i));
    CBufferStream s;
    TinyMsgPackWriter(&s).WriteObject(map);
    CBufferStream in(s.bytes);
    const TinyMsgPackObject read = TinyMsgPackReader(&in).ReadObject();
    const TinyMsgPackObject copy = read;
    for (const TinyMsgPackObject* m : std::initializer_list<const TinyMsgPackObject*>{&map, &read, &copy}) {
        ASSERT_EQ(m->size(), std::size(keys));
        for (unsigned i = 0; i < std::size(keys); ++i) {
            EXPECT_EQ(m->keyViewAt(i), keys[i]) << i;
            EXPECT_EQ(m->findKey(std::string_view(keys[i])), i) << i;
            EXPECT_EQ(m->valueForKey(std::string_view(keys[i])).posIntegerValue(), i) << i;
        }
        EXPECT_EQ(m->findKey("a"), 2u) << "the C-text form ends at the zero byte";
        EXPECT_FALSE(m->hasKey(std::string_view("a\0c", 3)));
    }
    CBufferStream fields(s.bytes);
    TinyMsgPackReader r(&fields);
    unsigned remaining = r.ReadMapCount();
    // The search has to pass "a\0b" and its value 0 before it stops at "a\0", whose value is 1.
    r.SkipToMapField(remaining, std::string_view("a\0", 2));
    EXPECT_EQ(r.ReadPosInteger(), 1u);
}

TEST(MsgPackObject, ReleasedBlobIsNoLongerOwned) {
    const unsigned char data[] = {1, 2, 3};
    TinyMsgPackObject blob = TinyMsgPackObject::CreateBlob(data, 3);
    // From here the caller owns the buffer: Destroy must leave it alone, and the delete[] at the
    // end is the caller's duty.
    unsigned char* released = blob.ReleaseBlobData();
    EXPECT_EQ(blob.blobSize(), 0u);
    blob.Destroy();
    EXPECT_EQ(released[2], 3);
    delete[] released;
}

TEST(MsgPackObject, ArraysGrowByDoubling) {
    TinyMsgPackObject array = TinyMsgPackObject::CreateArray(0);
    // 70000 is past 65535, the limit of a 16-bit count, so the array needs the 0xDD header with
    // its 32-bit count.
    for (unsigned i = 0; i < 70000; ++i)
        array.push_back(TinyMsgPackObject::CreatePosInteger(i));
    CBufferStream s;
    TinyMsgPackWriter(&s).WriteObject(array);
    EXPECT_EQ(s.bytes[0], 0xDD);
    EXPECT_EQ(message([&] { (void)array.at(70000); }), "Index out of array range.");
}

// One row: bytes and the message the read raises ("" when it succeeds).
struct SReadCase {
    std::vector<unsigned char> bytes;
    const char* message;
};

TEST(MsgPackReader, RefusalsAndBounds) {
    // 0xC1 is unused in MessagePack; 0xD4 and 0xC7 open extension values, which are refused
    // although these two are complete. 0x92 promises two elements and brings one.
    const SReadCase cases[] = {
        {{0xC1}, "Failed to read."},
        {{0xD4, 0x01, 0x00}, "Failed to read."},
        {{0xC7, 0x01, 0x01, 0x00}, "Failed to read."},
        {{0x92, 0x01}, "Failed to read."},
        // A string of four gigabytes, announced and never sent: refused before allocating.
        {{0xDB, 0xFF, 0xFF, 0xFF, 0xF0}, "Failed to read."},
        {{0xC6, 0xFF, 0xFF, 0xFF, 0xF0}, "Failed to read."},
        // An array of four billion elements, then nothing.
        {{0xDD, 0xFF, 0xFF, 0xFF, 0xF0}, "Failed to read."},
        {{0xDF, 0x00, 0x10, 0x00, 0x00}, "Failed to read."},
        // A map whose key is not a string.
        {{0x81, 0x01, 0x01}, "Expected string."},
        {{0x81, 0xA1, 'k', 0xC0}, ""},
        {{0xA0}, ""},
    };
    for (const SReadCase& c : cases) {
        CBufferStream s(c.bytes);
        TinyMsgPackReader r(&s);
        EXPECT_EQ(message([&] { (void)r.ReadObject(); }), c.message) << int(c.bytes[0]);
    }
    // Nesting deeper than the bound is refused instead of recursing without end.
    CBufferStream deep(std::vector<unsigned char>(100000, 0x91));
    TinyMsgPackReader r(&deep);
    EXPECT_EQ(message([&] { (void)r.ReadObject(); }), "Failed to read.");
    // Skip has to walk the nested values too, so it gets the same bytes again from the start.
    deep.position = 0;
    EXPECT_EQ(message([&] { r.Skip(); }), "Failed to read.");
}

TEST(MsgPackReader, TypedReadsAndBlobs) {
    CBufferStream s({0xC4, 0x03, 1, 2, 3, 0xC3, 0xFF, 0xCF, 0x80, 0, 0, 0, 0, 0, 0, 0});
    TinyMsgPackReader r(&s);
    EXPECT_EQ(r.ReadBlobSize(), 3u);
    unsigned char two[2];
    // Asking for two of the three bytes is refused without consuming them, so the full read after
    // it still succeeds.
    EXPECT_EQ(message([&] { r.ReadBlobData(two, 2); }), "Must read entire blob.");
    unsigned char three[3];
    r.ReadBlobData(three, 3);
    EXPECT_EQ(three[2], 3);
    // The refused read has used up the 0xC3 byte, so the next read starts at 0xFF, which is -1.
    EXPECT_EQ(message([&] { (void)r.ReadString(); }), "Expected string.");
    EXPECT_EQ(r.ReadInteger(), -1);
    EXPECT_EQ(message([&] { (void)r.ReadInteger(); }), "Integer value out of range, expected int64_t.");
    EXPECT_EQ(message([&] { (void)r.ReadBool(); }), "Failed to read.");
}

TEST(MsgPackReader, SkipToMapField) {
    CBufferStream s({0x83, 0xA1, 'a', 0x92, 0x01, 0xC4, 0x01, 0x09, 0xA1, 'b', 0x07, 0xA1, 'c', 0x08});
    TinyMsgPackReader r(&s);
    unsigned remaining = r.ReadMapCount();
    r.SkipToMapField(remaining, "b");
    // The count starts at 3 and drops for each field passed and for the one found, leaving only
    // "c". The value of "a" is an array holding a blob, so skipping it must step over both levels.
    EXPECT_EQ(remaining, 1u);
    EXPECT_EQ(r.ReadPosInteger(), 7u);
    unsigned none = 0;
    EXPECT_EQ(message([&] { r.SkipToMapField(none, "c"); }), "Map field not found.");
    EXPECT_EQ(s.position, 11u); // nothing was read
}

} // namespace
