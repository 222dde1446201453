// The client's codec as a filter for the Python peer. Reads one command per line:
//   enc <kind> <argument>   encodes a value built from a small description, prints its hex
//   dec <hex>               decodes with ReadObject, re-encodes with WriteObject, prints hex,
//                           or "ERR <message>" when the reader refuses it
#include "tyxmat/TinyMsgPack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs the codec as a line-by-line filter: an input line is split into up to three words and
// answered with hex or an ERR line. An enc command builds a value from its description and writes
// it; a dec command turns hex into bytes, reads one object and writes it again. Both work on a
// stream made new for each line, so a failed command leaves nothing behind for the next. Codec
// errors reach the loop as exceptions and do not end the program.
class CBufferStream : public Stream {
public:
    std::vector<unsigned char> bytes;
    size_t position = 0;
    size_t Read(void* buffer, size_t count) override {
        // A short read returns 0 and leaves position alone. main compares position with the size
        // after decoding, so it must count exactly the bytes handed out.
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

std::string hex(const std::vector<unsigned char>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Map keys of the "keys" kind, the same as ODD_KEYS in codec_check.py.
const std::vector<std::string> kOddKeys = {
    std::string("a\0b", 3),     std::string("\0", 1),   std::string("a", 1),         std::string("a\0", 2),
    std::string("\xff\xfe", 2), std::string("\xc3", 1), std::string("x\0\xff\0", 4), std::string(),
};

// Descriptions shared with the Python side: see codec_check.py.
void encode(TinyMsgPackWriter& w, const std::string& kind, const std::string& arg) {
    if (kind == "nil")
        w.WriteNil();
    else if (kind == "bool")
        w.WriteBool(arg == "1");
    else if (kind == "uint")
        w.WritePosInteger(std::strtoull(arg.c_str(), nullptr, 10));
    else if (kind == "int")
        w.WriteNegInteger(std::strtoll(arg.c_str(), nullptr, 10));
    else if (kind == "double")
        w.WriteDouble(std::strtod(arg.c_str(), nullptr));
    else if (kind == "float")
        w.WriteFloat(std::strtof(arg.c_str(), nullptr));
    else if (kind == "str") {
        const unsigned n = std::strtoul(arg.c_str(), nullptr, 10);
        std::string text;
        // The letters run from a to z and start over, so a length of 28 ends in "zab".
        for (unsigned i = 0; i < n; ++i)
            text += static_cast<char>('a' + i % 26);
        w.WriteString(text);
    } else if (kind == "bin") {
        const unsigned n = std::strtoul(arg.c_str(), nullptr, 10);
        std::vector<unsigned char> data(n);
        for (unsigned i = 0; i < n; ++i)
            data[i] = static_cast<unsigned char>(i * 7);
        w.WriteBlob(data.data(), n);
    } else if (kind == "array") {
        const unsigned n = std::strtoul(arg.c_str(), nullptr, 10);
        w.StartArray(n);
        // Values start over after 199. Those from 128 up need a marker byte, so the array mixes
        // one-byte and two-byte elements once n passes 128.
        for (unsigned i = 0; i < n; ++i)
            w.WritePosInteger(i % 200);
    } else if (kind == "map") {
        const unsigned n = std::strtoul(arg.c_str(), nullptr, 10);
        w.StartMap(n);
        for (unsigned i = 0; i < n; ++i) {
            w.WriteString(std::string("k").append(std::to_string(i)));
            // i is unsigned and must be widened before the minus: -i would wrap to 4294967295 for
            // 1. The first value is 0, so this also sends a non-negative number through
            // WriteNegInteger.
            w.WriteNegInteger(-static_cast<long long>(i));
        }
    } else if (kind == "object") {
        // A nested value built as an object: {"a": [1, -2, "x", nil, true, 2.5], "b": {"c": bin 3}}
        TinyMsgPackObject root = TinyMsgPackObject::CreateMap(0);
        TinyMsgPackObject list = TinyMsgPackObject::CreateArray(0);
        list.push_back(TinyMsgPackObject::CreatePosInteger(1));
        list.push_back(TinyMsgPackObject::CreateNegInteger(-2));
        list.push_back(TinyMsgPackObject::CreateString("x"));
        list.push_back(TinyMsgPackObject::CreateNil());
        list.push_back(TinyMsgPackObject::CreateBool(true));
        list.push_back(TinyMsgPackObject::CreateFloat(2.5));
        root.insert("a", std::move(list));
        TinyMsgPackObject inner = TinyMsgPackObject::CreateMap(1);
        const unsigned char three[] = {1, 2, 3};
        inner.insert("c", TinyMsgPackObject::CreateBlob(three, 3));
        root.insert("b", std::move(inner));
        w.WriteObject(root);
    } else if (kind == "keys") {
        // A map built as an object whose keys hold zero bytes and bytes that are not UTF-8.
        TinyMsgPackObject root = TinyMsgPackObject::CreateMap(0);
        for (unsigned i = 0; i < kOddKeys.size(); ++i)
            root.insert(kOddKeys[i], TinyMsgPackObject::CreatePosInteger(i));
        w.WriteObject(root);
    } else {
        throw std::invalid_argument("unknown kind " + kind);
    }
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        // Words that are absent stay empty, so "enc nil" works without an argument.
        std::string command, a, b;
        in >> command >> a >> b;
        CBufferStream stream;
        try {
            if (command == "enc") {
                TinyMsgPackWriter writer(&stream);
                encode(writer, a, b);
                std::cout << hex(stream.bytes) << "\n";
            } else if (command == "dec") {
                // Two digits make one byte. Writing the bound as i + 1 < size also covers an empty
                // argument, where size - 1 would wrap. Text that is not hex makes stoul throw,
                // which ends in an ERR line.
                for (size_t i = 0; i + 1 < a.size(); i += 2)
                    stream.bytes.push_back(
                        static_cast<unsigned char>(std::stoul(a.substr(i, 2), nullptr, 16)));
                TinyMsgPackReader reader(&stream);
                TinyMsgPackObject object = reader.ReadObject();
                // The input must be exactly one value: "c3c3" decodes to true with a byte left
                // over and is refused.
                if (stream.position != stream.bytes.size())
                    throw std::runtime_error("trailing bytes");
                CBufferStream out;
                TinyMsgPackWriter writer(&out);
                // The output is the writer's own choice of format, not an echo: "d005" reads as a
                // positive 5 and comes out as "05".
                writer.WriteObject(object);
                std::cout << hex(out.bytes) << "\n";
            } else {
                std::cout << "ERR bad command\n";
            }
        } catch (const std::exception& e) {
            std::cout << "ERR " << e.what() << "\n";
        }
        // A peer on a pipe that waits for each answer before sending the next line would hang if
        // the answer stayed in the buffer.
        std::cout.flush();
    }
    return 0;
}
