#pragma once
// A register space in memory for the interpreter and adapter tests: sparse bytes (unset bytes
// read 0), counts of the accesses, and a switch that makes every access fail.
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace gictest {

class CMemoryRegisters {
public:
    std::map<std::uint64_t, std::uint8_t> bytes;
    int reads = 0;
    int writes = 0;
    bool fail = false;
    std::uint64_t lastAddress = 0;
    std::uint32_t lastLength = 0;

    bool ReadBytes(std::uint64_t address, void* buffer, std::uint32_t length) {
        lastAddress = address;
        lastLength = length;
        if (fail)
            return false;
        ++reads;
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto it = bytes.find(address + i);
            out[i] = it == bytes.end() ? 0 : it->second;
        }
        return true;
    }
    bool WriteBytes(std::uint64_t address, const void* buffer, std::uint32_t length) {
        lastAddress = address;
        lastLength = length;
        if (fail)
            return false;
        ++writes;
        const auto* in = static_cast<const std::uint8_t*>(buffer);
        for (std::uint32_t i = 0; i < length; ++i)
            bytes[address + i] = in[i];
        return true;
    }
    void Set(std::uint64_t address, std::vector<std::uint8_t> values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            bytes[address + i] = values[i];
    }
    std::vector<std::uint8_t> Get(std::uint64_t address, std::size_t n) {
        std::vector<std::uint8_t> out(n);
        ReadBytes(address, out.data(), static_cast<std::uint32_t>(n));
        --reads;
        return out;
    }
    void SetBE32(std::uint64_t address, std::uint32_t v) {
        Set(address, {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    }
};

class CMemoryPort : public tyx::cam::gic::IPort, public CMemoryRegisters {
public:
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        return ReadBytes(address, buffer, length);
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        return WriteBytes(address, buffer, length);
    }
};

} // namespace gictest
