// Small builders for DNS messages in tests: names, records and whole responses as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dns::test {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

inline void AppendU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A name in wire form: each label with its length byte, then the root (or `tail`, e.g. a pointer).
inline Bytes Name(std::initializer_list<std::string_view> labels, const Bytes& tail = {0}) {
    Bytes out;
    for (std::string_view label : labels) {
        out.push_back(static_cast<std::uint8_t>(label.size()));
        Append(out, Text(label));
    }
    Append(out, tail);
    return out;
}

inline Bytes Pointer(std::uint16_t offset) {
    return {static_cast<std::uint8_t>(0xC0 | (offset >> 8)), static_cast<std::uint8_t>(offset & 0xFF)};
}

// The question every test response repeats; it starts right after the header, at offset 12.
inline constexpr std::uint16_t kQuestionOffset = 12;
inline Bytes ServiceName() {
    return Name({"_tyx", "_tcp", "local"});
}

struct SRecord {
    Bytes owner;
    std::uint16_t type = 0;
    std::uint16_t rrClass = 1;
    Bytes data;
};

inline Bytes RecordBytes(const SRecord& r) {
    Bytes out = r.owner;
    AppendU16(out, r.type);
    AppendU16(out, r.rrClass);
    AppendU16(out, 0);
    AppendU16(out, 120); // ttl
    AppendU16(out, static_cast<std::uint16_t>(r.data.size()));
    Append(out, r.data);
    return out;
}

inline SRecord Ptr(const Bytes& target, std::uint16_t rrClass = 1) {
    return {Pointer(kQuestionOffset), 12, rrClass, target};
}
inline SRecord A(Bytes address) {
    return {Name({"cam", "local"}), 1, 0x8001, std::move(address)};
}

inline constexpr std::uint16_t kResponseFlags = 0x8400;

inline Bytes Message(std::uint16_t flags, const std::vector<SRecord>& answers,
                     const std::vector<SRecord>& additionals = {},
                     const std::vector<SRecord>& authorities = {}) {
    Bytes out;
    AppendU16(out, 0);
    AppendU16(out, flags);
    AppendU16(out, 1);
    AppendU16(out, static_cast<std::uint16_t>(answers.size()));
    AppendU16(out, static_cast<std::uint16_t>(authorities.size()));
    AppendU16(out, static_cast<std::uint16_t>(additionals.size()));
    Append(out, ServiceName());
    AppendU16(out, 12);
    AppendU16(out, 1);
    for (const auto* section : {&answers, &authorities, &additionals}) {
        for (const SRecord& r : *section) {
            Append(out, RecordBytes(r));
        }
    }
    return out;
}

// A well-formed answer: instance `name` at `address`, A record in the additional section.
inline Bytes ServiceResponse(std::string_view name, const Bytes& address) {
    return Message(kResponseFlags, {Ptr(Name({name}, Pointer(kQuestionOffset)))}, {A(address)});
}

} // namespace dns::test
