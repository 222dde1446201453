// libFuzzer target: the DNS message reader, name decoding and the service answer of a response
// must never read outside the input, loop or crash, whatever the bytes.
#include "dns/internal/DnsMessage.h"

#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckRecords(const std::uint8_t* data, std::size_t size,
                  const std::vector<dns::SResourceRecord>& records) {
    for (const dns::SResourceRecord& record : records) {
        Check(record.dataOffset <= size && record.dataLength <= size - record.dataOffset);
        std::string label;
        if (dns::PtrTargetFirstLabel(data, size, record, label)) {
            Check(!label.empty() && label.size() <= dns::kMaxLabelLength);
        }
    }
}

void CheckMessage(const std::uint8_t* data, std::size_t size);

// The input as the record sections of a response to a question for "_tyx._tcp.local", so that
// most inputs get past the header and the question into the record and answer logic.
void CheckAsRecords(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return;
    }
    std::vector<std::uint8_t> message = {0, 0, 0x84, 0,
                                         0, 1, 0,    static_cast<std::uint8_t>(data[0] % 8),
                                         0, 0, 0,    static_cast<std::uint8_t>(data[1] % 8)};
    std::vector<std::uint8_t> question;
    dns::EncodeName("_tyx._tcp.local", question);
    message.insert(message.end(), question.begin(), question.end());
    message.insert(message.end(), {0, 12, 0, 1});
    message.insert(message.end(), data + 2, data + size);
    CheckMessage(message.data(), message.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckMessage(data, size);
    CheckAsRecords(data, size);
    return 0;
}

namespace {

void CheckMessage(const std::uint8_t* data, std::size_t size) {
    dns::SMessage message;
    if (dns::ParseMessage(data, size, message)) {
        // Every record takes bytes of its own, so the lists can never outgrow the input.
        Check(message.questions.size() + message.answers.size() + message.authorities.size() +
                  message.additionals.size() <=
              size);
        CheckRecords(data, size, message.answers);
        CheckRecords(data, size, message.authorities);
        CheckRecords(data, size, message.additionals);
    }

    dns::SServiceAnswer answer;
    if (dns::FindServiceAnswer(data, size, answer)) {
        Check(!answer.name.empty() && answer.name.size() <= dns::kMaxLabelLength);
        for (char c : answer.name) {
            Check(c >= 0x20 && c <= 0x7E);
        }
    }

    // Names at arbitrary places, with and without the cut of a first label at a limit.
    if (size >= 2) {
        const std::size_t offset = data[0] % size;
        const std::size_t limit = offset + data[1];
        dns::SName name;
        for (bool cut : {false, true}) {
            if (dns::DecodeName(data, size, offset, limit, cut, name)) {
                std::size_t wire = 1;
                for (const std::string& label : name.labels) {
                    wire += label.size() + 1;
                }
                Check(wire <= dns::kMaxNameLength + 1);
                Check(name.next <= size);
            }
        }
    }
}

} // namespace
