#include "dns/internal/DnsMessage.h"

#include "tyx/ByteOrder.h"

#include <cstring>
#include <string_view>

namespace dns {

namespace {

// A name has at most 127 labels; sensible compression needs at most one pointer per label, so a
// longer chain of pointers is refused rather than walked.
constexpr int kMaxPointerJumps = 128;

// DNS numbers are big-endian.
constexpr std::uint16_t ReadU16(const std::uint8_t* p) {
    return tyx::LoadBE16(p);
}

constexpr std::uint32_t ReadU32(const std::uint8_t* p) {
    return tyx::LoadBE32(p);
}

void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    std::uint8_t bytes[2];
    tyx::StoreBE16(bytes, value);
    out.insert(out.end(), bytes, bytes + 2);
}

std::string JoinLabels(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) {
        if (!text.empty()) {
            text += '.';
        }
        text += label;
    }
    return text;
}

bool ParseRecords(const std::uint8_t* data, std::size_t size, std::size_t& pos, unsigned count,
                  std::vector<SResourceRecord>& records) {
    for (unsigned i = 0; i < count; ++i) {
        SName name;
        if (!DecodeName(data, size, pos, size, false, name)) {
            return false;
        }
        pos = name.next;
        if (size - pos < 10) {
            return false;
        }
        SResourceRecord record;
        record.name = JoinLabels(name.labels);
        record.type = ReadU16(data + pos);
        record.rrClass = ReadU16(data + pos + 2);
        record.ttl = ReadU32(data + pos + 4);
        record.dataLength = ReadU16(data + pos + 8);
        pos += 10;
        if (record.dataLength > size - pos) {
            return false;
        }
        record.dataOffset = pos;
        pos += record.dataLength;
        // Each record takes at least 11 bytes of the message, so the list grows with the input's
        // size, never with its counts alone.
        records.push_back(std::move(record));
    }
    return true;
}

} // namespace

bool DecodeName(const std::uint8_t* data, std::size_t size, std::size_t offset, std::size_t limit,
                bool allowCutFirstLabel, SName& name) {
    name = SName{};
    if (data == nullptr) {
        return false;
    }
    std::size_t end = limit < size ? limit : size;
    std::size_t pos = offset;
    std::size_t stretchStart = offset; // where the part of the name being read begins
    std::size_t wireLength = 1;        // the root label
    bool jumped = false;
    int jumps = 0;
    for (;;) {
        if (pos >= end) {
            return false;
        }
        const std::uint8_t lengthByte = data[pos];
        if (lengthByte == 0) {
            if (!jumped) {
                name.next = pos + 1;
            }
            return true;
        }
        if ((lengthByte & 0xC0) == 0xC0) {
            if (end - pos < 2) {
                return false;
            }
            const std::size_t target = (std::size_t(lengthByte & 0x3F) << 8) | data[pos + 1];
            // Pointing into the stretch already read (or ahead of it) could loop.
            if (target >= stretchStart || ++jumps > kMaxPointerJumps) {
                return false;
            }
            if (!jumped) {
                name.next = pos + 2;
                jumped = true;
            }
            pos = stretchStart = target;
            end = size;
            continue;
        }
        if ((lengthByte & 0xC0) != 0) {
            return false; // extended and reserved label types
        }
        const std::size_t length = lengthByte;
        const std::size_t available = end - (pos + 1);
        if (length > available) {
            if (!allowCutFirstLabel || !name.labels.empty()) {
                return false;
            }
            name.labels.emplace_back(reinterpret_cast<const char*>(data + pos + 1), available);
            name.firstLabelCut = true;
            if (!jumped) {
                name.next = end;
            }
            return true;
        }
        wireLength += length + 1;
        if (wireLength > kMaxNameLength) {
            return false;
        }
        name.labels.emplace_back(reinterpret_cast<const char*>(data + pos + 1), length);
        pos += 1 + length;
    }
}

bool ParseMessage(const std::uint8_t* data, std::size_t size, SMessage& message) {
    message = SMessage{};
    if (data == nullptr || size < kHeaderSize) {
        return false;
    }
    message.id = ReadU16(data);
    message.flags = ReadU16(data + 2);
    const unsigned questionCount = ReadU16(data + 4);
    const unsigned answerCount = ReadU16(data + 6);
    const unsigned authorityCount = ReadU16(data + 8);
    const unsigned additionalCount = ReadU16(data + 10);

    std::size_t pos = kHeaderSize;
    for (unsigned i = 0; i < questionCount; ++i) {
        SName name;
        if (!DecodeName(data, size, pos, size, false, name)) {
            return false;
        }
        pos = name.next;
        if (size - pos < 4) {
            return false;
        }
        SQuestion question;
        question.name = JoinLabels(name.labels);
        question.type = ReadU16(data + pos);
        question.qclass = ReadU16(data + pos + 2);
        pos += 4;
        message.questions.push_back(std::move(question));
    }
    return ParseRecords(data, size, pos, answerCount, message.answers) &&
           ParseRecords(data, size, pos, authorityCount, message.authorities) &&
           ParseRecords(data, size, pos, additionalCount, message.additionals);
}

bool PtrTargetFirstLabel(const std::uint8_t* data, std::size_t size, const SResourceRecord& record,
                         std::string& label) {
    label.clear();
    if (record.dataLength == 0 || record.dataOffset > size || record.dataLength > size - record.dataOffset) {
        return false;
    }
    SName target;
    if (!DecodeName(data, size, record.dataOffset, record.dataOffset + record.dataLength, true, target) ||
        target.labels.empty() || target.labels.front().empty()) {
        return false;
    }
    label = target.labels.front();
    return true;
}

std::string PrintableName(const std::string& label) {
    std::string text = label;
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            c = '_';
        }
    }
    return text;
}

bool EncodeName(const char* dotted, std::vector<std::uint8_t>& out) {
    out.clear();
    if (dotted == nullptr) {
        return false;
    }
    std::string_view rest(dotted);
    if (!rest.empty() && rest.back() == '.') {
        rest.remove_suffix(1);
    }
    if (rest.empty()) {
        return false;
    }
    for (;;) {
        const std::size_t dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        if (label.empty() || label.size() > kMaxLabelLength) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<std::uint8_t>(label.size()));
        out.insert(out.end(), label.begin(), label.end());
        if (out.size() + 1 > kMaxNameLength) {
            out.clear();
            return false;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(dot + 1);
    }
    out.push_back(0);
    return true;
}

bool BuildPtrQuery(const char* service, std::vector<std::uint8_t>& out) {
    out.clear();
    std::vector<std::uint8_t> name;
    if (!EncodeName(service, name)) {
        return false;
    }
    AppendU16(out, 0); // id: multicast DNS queries carry 0
    AppendU16(out, 0); // flags: a standard query
    AppendU16(out, 1); // one question
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    AppendU16(out, kTypePtr);
    AppendU16(out, kClassIn);
    return true;
}

bool FindServiceAnswer(const std::uint8_t* data, std::size_t size, SServiceAnswer& answer) {
    answer = SServiceAnswer{};
    SMessage message;
    if (!ParseMessage(data, size, message) || !message.isResponse()) {
        return false;
    }
    bool haveName = false;
    for (const SResourceRecord& record : message.answers) {
        std::string label;
        if (record.type == kTypePtr && (record.rrClass & kClassMask) == kClassIn &&
            PtrTargetFirstLabel(data, size, record, label)) {
            answer.name = PrintableName(label);
            haveName = true;
            break;
        }
    }
    if (!haveName) {
        return false;
    }
    for (const auto* section : {&message.answers, &message.additionals}) {
        for (const SResourceRecord& record : *section) {
            if (record.type == kTypeA && record.dataLength == 4) {
                // Kept in the order of the record: the first byte is the first dotted number.
                std::memcpy(&answer.ip, data + record.dataOffset, 4);
                return true;
            }
        }
    }
    answer = SServiceAnswer{};
    return false;
}

} // namespace dns
