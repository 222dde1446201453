// The DNS message reader and writer: names and compression, whole messages, the service answer a
// response carries, and the instance-name rules.
#include "MessageBuilder.h"

#include "dns/internal/DnsMessage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dns;
using namespace dns::test;

namespace {

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// Parts are joined with nothing between them, so a pointer's offset is the total size of the parts
// before its target.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        Append(out, p);
    }
    return out;
}

} // namespace

// One name to decode and the outcome. In rows with ok false, the labels, next and cut values are
// fillers that are not compared.
struct SNameCase {
    const char* what;
    Bytes bytes;
    std::size_t offset;
    std::size_t limit; // 0: the whole buffer
    bool allowCut;
    bool ok;
    std::vector<std::string> labels;
    // Where reading goes on after the name in place, which is behind the first pointer and not
    // behind its target. "cam" takes bytes 0 to 4 and the name {1, 'x', pointer} bytes 5 to 8, so
    // next is 9.
    std::size_t next;
    bool cut;
};

TEST(DnsName, DecodeRulesAndCompression) {
    const std::string l63 = Repeat('a', 63);
    // Brings a name to the limit of 255 bytes: three labels of 63 take 192 with their length
    // bytes, this one 62 and the root 1. A fourth label of 63 would make 257.
    const std::string l61 = Repeat('b', 61);
    // Pointers may lead only backwards, and being behind the pointer itself is not enough: {1,
    // 'a', 0xC0, 0} points back to its own start and would read 'a' forever. The top two bits of a
    // length byte tell a label (00) from a pointer (11); 0x41 and 0x81 have the other two patterns
    // and are refused.
    const std::vector<SNameCase> cases = {
        {"two labels", Name({"a", "bc"}), 0, 0, false, true, {"a", "bc"}, 6, false},
        {"root only", {0}, 0, 0, false, true, {}, 1, false},
        {"63-byte label", Name({l63}), 0, 0, false, true, {l63}, 65, false},
        {"255 bytes on the wire",
         Name({l63, l63, l63, l61}),
         0,
         0,
         false,
         true,
         {l63, l63, l63, l61},
         255,
         false},
        {"257 bytes on the wire", Name({l63, l63, l63, l63}), 0, 0, false, false, {}, 0, false},
        {"backward pointer",
         Concat({Name({"cam"}), Name({"x"}, Pointer(0))}),
         5,
         0,
         false,
         true,
         {"x", "cam"},
         9,
         false},
        {"pointer to a pointer",
         Concat({Name({"z"}), Pointer(0), Pointer(3)}),
         5,
         0,
         false,
         true,
         {"z"},
         7,
         false},
        {"pointer to itself", Pointer(0), 0, 0, false, false, {}, 0, false},
        {"forward pointer", Concat({Pointer(2), Name({"a"})}), 0, 0, false, false, {}, 0, false},
        {"pointer back into its own name",
         Concat({Name({"a"}, Pointer(0))}),
         0,
         0,
         false,
         false,
         {},
         0,
         false},
        {"two pointers in a ring",
         Concat({Name({"a"}, Pointer(4)), Pointer(0)}),
         4,
         0,
         false,
         false,
         {},
         0,
         false},
        {"label past the end", {5, 'a', 'b'}, 0, 0, false, false, {}, 0, false},
        {"no root label", {1, 'a'}, 0, 0, false, false, {}, 0, false},
        {"half a pointer", {1, 'a', 0xC0}, 0, 0, false, false, {}, 0, false},
        {"extended label type", {0x41, 'a', 0}, 0, 0, false, false, {}, 0, false},
        {"reserved label type", {0x81, 'a', 0}, 0, 0, false, false, {}, 0, false},
        {"offset past the end", {0}, 1, 0, false, false, {}, 0, false},
        {"bytes in place end at the limit", Name({"a"}), 0, 2, false, false, {}, 0, false},
        {"first label cut at the limit",
         {5, 'a', 'b', 'c', 'd', 'e', 'f'},
         0,
         3,
         true,
         true,
         {"ab"},
         3,
         true},
        {"second label never cut", {1, 'a', 5, 'b', 'c'}, 0, 4, true, false, {}, 0, false},
        {"limit does not bind after a pointer",
         Concat({Name({"z"}), Pointer(0)}),
         3,
         5,
         false,
         true,
         {"z"},
         5,
         false},
    };
    for (const SNameCase& c : cases) {
        SCOPED_TRACE(c.what);
        SName name;
        // The limit bounds the bytes in place, as the end of a record's data does. In the cut row,
        // limit 3 leaves two bytes after the length byte 5, so the label becomes "ab" and next is
        // 3. Just the first label may be shortened this way, and only when the caller allows it.
        const std::size_t limit = c.limit == 0 ? c.bytes.size() : c.limit;
        // An assertion, so that a row with the wrong verdict does not go on to compare outputs.
        ASSERT_EQ(DecodeName(c.bytes.data(), c.bytes.size(), c.offset, limit, c.allowCut, name), c.ok);
        if (c.ok) {
            EXPECT_EQ(name.labels, c.labels);
            EXPECT_EQ(name.next, c.next);
            EXPECT_EQ(name.firstLabelCut, c.cut);
        }
    }
}

TEST(DnsName, LongPointerChainIsRefused) {
    // Each pointer leads two bytes back: loop-free, but longer than any sensible name needs.
    Bytes bytes = Name({"a"});
    for (int i = 0; i < 200; ++i) {
        // The name takes bytes 0 to 2. The first pointer, at 3, leads to 0, and each later one
        // leads to the pointer before it: the one at 5 to 3, the one at 7 to 5.
        Append(bytes, Pointer(static_cast<std::uint16_t>(bytes.size() - (i == 0 ? 3 : 2))));
    }
    SName name;
    // Starting at offset 203 follows 101 pointers and must work; starting at the last one follows
    // 200 and must fail. The cap may lie anywhere between.
    EXPECT_TRUE(DecodeName(bytes.data(), bytes.size(), 3 + 2 * 100, bytes.size(), false, name));
    EXPECT_FALSE(DecodeName(bytes.data(), bytes.size(), bytes.size() - 2, bytes.size(), false, name));
}

TEST(DnsName, EncodeRules) {
    const std::string l63 = Repeat('a', 63);
    struct SCase {
        std::string text;
        bool ok;
        Bytes wire;
    };
    // One trailing dot is allowed, but other empty labels are refused, and so is the root alone.
    // Three labels of 63 and one of 61 encode to exactly 255 bytes; with 62 it would be 256. The
    // label limit is separate: 64 bytes fail however short the whole name is.
    const std::vector<SCase> cases = {
        {"_svc._tcp.local", true, Name({"_svc", "_tcp", "local"})},
        {"_svc._tcp.local.", true, Name({"_svc", "_tcp", "local"})},
        {"x", true, Name({"x"})},
        {l63 + ".b", true, Name({l63, "b"})},
        {l63 + "a.b", false, {}},
        {l63 + "." + l63 + "." + l63 + "." + Repeat('c', 61), true, Name({l63, l63, l63, Repeat('c', 61)})},
        {l63 + "." + l63 + "." + l63 + "." + Repeat('c', 62), false, {}},
        {"", false, {}},
        {".", false, {}},
        {"a..b", false, {}},
        {".a", false, {}},
        {"a.b..", false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Holds old bytes so the comparison shows that the output is replaced on success and
        // emptied on failure.
        Bytes wire{1, 2, 3};
        EXPECT_EQ(EncodeName(c.text.c_str(), wire), c.ok);
        EXPECT_EQ(wire, c.wire);
    }
    Bytes wire;
    EXPECT_FALSE(EncodeName(nullptr, wire));
}

TEST(DnsMessage, PtrQueryBytes) {
    Bytes query;
    ASSERT_TRUE(BuildPtrQuery("_vurk-ircam._tcp.local", query));
    // The 12-byte header: id and flags zero, then four counts with one question and no records.
    Bytes expected = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    Append(expected, Name({"_vurk-ircam", "_tcp", "local"}));
    // Type 12 is PTR and class 1 is IN, high byte first.
    Append(expected, {0, 12, 0, 1});
    EXPECT_EQ(query, expected);

    SMessage message;
    ASSERT_TRUE(ParseMessage(query.data(), query.size(), message));
    // The top bit of the flags marks a response; the query leaves all flags zero.
    EXPECT_FALSE(message.isResponse());
    ASSERT_EQ(message.questions.size(), 1u);
    EXPECT_EQ(message.questions[0].name, "_vurk-ircam._tcp.local");
    EXPECT_EQ(message.questions[0].type, kTypePtr);
    EXPECT_EQ(message.questions[0].qclass, kClassIn);

    EXPECT_FALSE(BuildPtrQuery("bad..name", query));
    // The buffer held the good query from above, so a failed build must clear it lest a caller
    // send the old one.
    EXPECT_TRUE(query.empty());
}

TEST(DnsMessage, ParseKeepsRecordPositions) {
    const Bytes message = ServiceResponse("Cam 1", {10, 0, 0, 7});
    SMessage parsed;
    ASSERT_TRUE(ParseMessage(message.data(), message.size(), parsed));
    EXPECT_TRUE(parsed.isResponse());
    ASSERT_EQ(parsed.answers.size(), 1u);
    ASSERT_EQ(parsed.additionals.size(), 1u);
    EXPECT_TRUE(parsed.authorities.empty());
    const SResourceRecord& ptr = parsed.answers[0];
    EXPECT_EQ(ptr.name, "_tyx._tcp.local");
    EXPECT_EQ(ptr.type, kTypePtr);
    EXPECT_EQ(ptr.ttl, 120u);
    // Six bytes for the label "Cam 1" with its length byte and two for the pointer: the length
    // counts wire bytes, not the expanded name.
    EXPECT_EQ(ptr.dataLength, 8u);
    const SResourceRecord& a = parsed.additionals[0];
    EXPECT_EQ(a.name, "cam.local");
    // The class is kept raw, with the cache-flush bit 0x8000 still set; whoever compares classes
    // has to mask it.
    EXPECT_EQ(a.rrClass, 0x8001);
    ASSERT_EQ(a.dataLength, 4u);
    // Data offsets count from the start of the message, not of the record, just as compression
    // pointers do.
    EXPECT_EQ(Bytes(message.begin() + a.dataOffset, message.begin() + a.dataOffset + 4),
              (Bytes{10, 0, 0, 7}));
    EXPECT_EQ(a.dataOffset + 4, message.size());
}

TEST(DnsMessage, MalformedMessagesAreRefused) {
    const Bytes good = ServiceResponse("Cam", {10, 0, 0, 7});
    // Copies the good message and overwrites only the four counts, so the records no longer match
    // what the header promises.
    auto withCounts = [&](std::uint16_t qd, std::uint16_t an, std::uint16_t ns, std::uint16_t ar) {
        Bytes m = good;
        const std::uint16_t counts[] = {qd, an, ns, ar};
        for (int i = 0; i < 4; ++i) {
            // The counts fill bytes 4 to 11, two bytes each, in the order questions, answers,
            // authorities, additionals.
            m[4 + 2 * i] = static_cast<std::uint8_t>(counts[i] >> 8);
            m[5 + 2 * i] = static_cast<std::uint8_t>(counts[i]);
        }
        return m;
    };
    Bytes longData = good;
    // The last four bytes are the address, so the fifth from the end is the low byte of the length
    // field.
    longData[longData.size() - 5] = 5; // the A record's data length now runs past the end
    // The header takes 12 bytes, the question name 17 and its type and class 4, so the first
    // record starts at 33 and its owner points at itself.
    Bytes loopedOwner = Message(kResponseFlags, {{Pointer(33), 12, 1, Name({"a"})}});
    struct SCase {
        const char* what;
        Bytes bytes;
    };
    // The cuts fall inside different fields: 20 bytes end in the question name, 30 halfway through
    // its type and 40 in the first record's ttl, as that record starts at 33.
    const std::vector<SCase> cases = {
        {"empty", {}},
        {"short header", Bytes(good.begin(), good.begin() + 11)},
        {"question cut", Bytes(good.begin(), good.begin() + 20)},
        {"question type cut", Bytes(good.begin(), good.begin() + 30)},
        {"record header cut", Bytes(good.begin(), good.begin() + 40)},
        {"record data cut", Bytes(good.begin(), good.end() - 1)},
        {"data length past the end", longData},
        {"more answers than present", withCounts(1, 3, 0, 1)},
        {"all counts at the maximum", withCounts(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)},
        {"owner name points at itself", loopedOwner},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SMessage parsed;
        EXPECT_FALSE(ParseMessage(c.bytes.data(), c.bytes.size(), parsed));
        SServiceAnswer answer;
        // The PTR record is intact in several rows, such as the one with the last byte missing,
        // but a message that does not parse as a whole gives no answer.
        EXPECT_FALSE(FindServiceAnswer(c.bytes.data(), c.bytes.size(), answer));
    }
    SMessage parsed;
    Bytes trailing = good;
    trailing.push_back(0xEE);
    EXPECT_TRUE(ParseMessage(trailing.data(), trailing.size(), parsed))
        << "bytes after the last record are ignored";
    EXPECT_FALSE(ParseMessage(nullptr, 0, parsed));
}

TEST(DnsMessage, ServiceAnswerOfAResponse) {
    const Bytes addr = {192, 168, 7, 21};
    const Bytes target = Name({"Cam 1"}, Pointer(kQuestionOffset));
    struct SCase {
        const char* what;
        Bytes message;
        bool ok;
        std::string name;
        Bytes ip;
    };
    // The name comes from a PTR in the answers, the address from an A record in the answers or
    // additionals. Class 0x8001 is class 1 with the cache-flush bit and passes; class 3 does not.
    // A PTR to the root has no first label and is passed over for the next one. Record data starts
    // at 45, 12 bytes after the record at 33, so Pointer(45) loops; a loop behind a readable first
    // label "x" still spoils the target.
    const std::vector<SCase> cases = {
        {"A in the additional records", Message(kResponseFlags, {Ptr(target)}, {A(addr)}), true, "Cam 1",
         addr},
        {"A in the answers", Message(kResponseFlags, {A(addr), Ptr(target)}), true, "Cam 1", addr},
        {"A only in the authority section",
         Message(kResponseFlags, {Ptr(target)}, {}, {A(addr)}),
         false,
         "",
         {}},
        {"no PTR answer", Message(kResponseFlags, {A(addr)}), false, "", {}},
        {"PTR only in the additional records",
         Message(kResponseFlags, {A(addr)}, {Ptr(target)}),
         false,
         "",
         {}},
        {"no A record", Message(kResponseFlags, {Ptr(target)}), false, "", {}},
        {"a query, not a response", Message(0x0000, {Ptr(target)}, {A(addr)}), false, "", {}},
        {"PTR with the cache-flush bit", Message(kResponseFlags, {Ptr(target, 0x8001)}, {A(addr)}), true,
         "Cam 1", addr},
        {"PTR of another class", Message(kResponseFlags, {Ptr(target, 3)}, {A(addr)}), false, "", {}},
        {"A of the wrong length skipped", Message(kResponseFlags, {Ptr(target)}, {A({1, 2, 3}), A(addr)}),
         true, "Cam 1", addr},
        {"first A wins", Message(kResponseFlags, {Ptr(target)}, {A(addr), A({10, 0, 0, 1})}), true, "Cam 1",
         addr},
        {"first PTR with a name wins",
         Message(kResponseFlags, {Ptr({0}), Ptr(Name({"second"})), Ptr(Name({"third"}))}, {A(addr)}), true,
         "second", addr},
        {"target reached through a pointer",
         Message(kResponseFlags, {Ptr(Pointer(kQuestionOffset))}, {A(addr)}), true, "_tyx", addr},
        {"target pointing at itself", Message(kResponseFlags, {Ptr(Pointer(45))}, {A(addr)}), false, "", {}},
        {"target whose tail loops",
         Message(kResponseFlags, {Ptr(Name({"x"}, Pointer(45)))}, {A(addr)}),
         false,
         "",
         {}},
        {"empty PTR data", Message(kResponseFlags, {Ptr({})}, {A(addr)}), false, "", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SServiceAnswer answer;
        ASSERT_EQ(FindServiceAnswer(c.message.data(), c.message.size(), answer), c.ok);
        // Checked for failing rows too: a name found without an address, or the reverse, must not
        // be left in the result.
        EXPECT_EQ(answer.name, c.name);
        std::uint32_t ip = 0;
        if (!c.ip.empty()) {
            std::memcpy(&ip, c.ip.data(), 4);
        }
        EXPECT_EQ(answer.ip, ip);
    }
}

TEST(DnsMessage, AddressKeepsTheRecordsByteOrder) {
    const Bytes message = ServiceResponse("c", {10, 1, 2, 3});
    SServiceAnswer answer;
    ASSERT_TRUE(FindServiceAnswer(message.data(), message.size(), answer));
    std::uint8_t bytes[4];
    // Compares bytes instead of a number, so the check holds on hosts of either byte order. The
    // address can go into an in_addr without swapping.
    std::memcpy(bytes, &answer.ip, 4);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{10, 1, 2, 3}));
}

TEST(DnsMessage, InstanceNameIsCutToTheRecordAndMadePrintable) {
    struct SCase {
        const char* what;
        Bytes ptrData;
        std::string name;
    };
    // A label claiming 10 bytes in a record of 4 keeps the 3 that are there and does not run on
    // into the next record. Bytes outside 0x20 to 0x7E become '_' one by one, so the two bytes of
    // an accented letter give two. The control-byte literal is split because "\x01b" would be read
    // as a single escape.
    const std::vector<SCase> cases = {
        {"plain", Name({"Thermal Cam 7"}), "Thermal Cam 7"},
        {"label longer than the record", {10, 'c', 'a', 'm'}, "cam"},
        {"label of one byte in a record of one byte", {1}, ""},
        {"control bytes",
         Name({std::string("a\x01"
                           "b\x1f"
                           "c\x7f",
                           6)}),
         "a_b_c_"},
        {"bytes above ASCII", Name({"caf\xc3\xa9"}), "caf__"},
        {"dots and blanks stay", Name({"a.b c~"}), "a.b c~"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes message = Message(kResponseFlags, {Ptr(c.ptrData)}, {A({10, 0, 0, 1})});
        SServiceAnswer answer;
        const bool ok = FindServiceAnswer(message.data(), message.size(), answer);
        // An empty name counts as no answer, even though the A record is good.
        EXPECT_EQ(ok, !c.name.empty());
        EXPECT_EQ(answer.name, c.name);
    }
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. 0x20 and 0x7E, the edges of the printable range, stay as they are.
    EXPECT_EQ(PrintableName(std::string("\x00 \x20\x7e\x80\xff", 6)), "_  ~__");
}
