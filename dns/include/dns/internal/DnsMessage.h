// DNS message reader and writer: the wire format of RFC 1035 as multicast DNS uses it.
// Every reader checks sizes, counts and offsets against the bytes it was given; malformed input
// (truncated headers, names or records, compression pointers that loop) yields false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dns {

inline constexpr std::uint16_t kTypeA = 1;
inline constexpr std::uint16_t kTypePtr = 12;
inline constexpr std::uint16_t kClassIn = 1;
// In multicast DNS responses the top bit of a record's class is the cache-flush flag.
inline constexpr std::uint16_t kClassMask = 0x7FFF;
inline constexpr std::uint16_t kFlagResponse = 0x8000;

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kMaxNameLength = 255; // wire length, with every length byte and the root
inline constexpr std::size_t kMaxLabelLength = 63;

struct SQuestion {
    std::string name; // labels joined by "."
    std::uint16_t type = 0;
    std::uint16_t qclass = 0;
};

struct SResourceRecord {
    std::string name;
    std::uint16_t type = 0;
    std::uint16_t rrClass = 0; // as on the wire, cache-flush bit included
    std::uint32_t ttl = 0;
    std::size_t dataOffset = 0; // offset of the record data in the message
    std::uint16_t dataLength = 0;
};

struct SMessage {
    std::uint16_t id = 0;
    std::uint16_t flags = 0;
    std::vector<SQuestion> questions;
    std::vector<SResourceRecord> answers;
    std::vector<SResourceRecord> authorities;
    std::vector<SResourceRecord> additionals;

    bool isResponse() const { return (flags & kFlagResponse) != 0; }
};

struct SName {
    std::vector<std::string> labels;
    bool firstLabelCut = false; // the first label ran past its limit and was cut there
    std::size_t next = 0;       // offset just after the name where it starts
};

// Decodes the name at `offset`. Its bytes in place must lie before `limit` (at most `size`);
// after a compression pointer they may lie anywhere before `size`. A pointer must lead to an
// offset before the stretch of the name that holds it, so chains always end. With
// `allowCutFirstLabel`, a first label that runs past `limit` is cut there and ends the name.
bool DecodeName(const std::uint8_t* data, std::size_t size, std::size_t offset, std::size_t limit,
                bool allowCutFirstLabel, SName& name);

// Reads a whole message: header, questions and the three record sections. The records keep the
// position of their data; only record headers and names are decoded.
bool ParseMessage(const std::uint8_t* data, std::size_t size, SMessage& message);

// The first label of a PTR record's target, cut to the record's data where it runs past it.
// False when the target is malformed or its first label is empty.
bool PtrTargetFirstLabel(const std::uint8_t* data, std::size_t size, const SResourceRecord& record,
                         std::string& label);

// The instance name as reported to callers: every byte that is not printable ASCII becomes "_".
std::string PrintableName(const std::string& label);

// Encodes dotted text ("_svc._tcp.local", a final "." allowed) as a wire name. False for an empty
// name, an empty label, a label over 63 bytes or a name over 255 bytes.
bool EncodeName(const char* dotted, std::vector<std::uint8_t>& out);

// A multicast DNS question for the PTR records of `service`, class IN, message id 0.
bool BuildPtrQuery(const char* service, std::vector<std::uint8_t>& out);

struct SServiceAnswer {
    std::uint32_t ip = 0; // network byte order, as carried in the record
    std::string name;     // printable instance name
};

// The service instance that a response carries: the first PTR answer (class IN) with a non-empty
// target label, and the first A record with 4 bytes of data in the answers or the additional
// records. False for anything else, a query or a malformed message included.
bool FindServiceAnswer(const std::uint8_t* data, std::size_t size, SServiceAnswer& answer);

} // namespace dns
