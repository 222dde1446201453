#pragma once
// kdw::test::CMemoryPortCamera: the GenICam adapter over its own in-memory register port, the base
// of the test cameras that describe themselves in XML. An access that does not lie wholly within
// the registers fails; a camera can make every read time out, and act on writes in Written.
#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kdw::test {

class CMemoryPortCamera : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
public:
    ~CMemoryPortCamera() override { Disconnect(); }

    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        if (m_timeoutReads)
            throw tyx::cam::gic::CTimeoutException(m_timeoutText);
        if (!Holds(address, length))
            return false;
        std::memcpy(buffer, m_registers.data() + address, length);
        return true;
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        if (!Holds(address, length))
            return false;
        std::memcpy(m_registers.data() + address, buffer, length);
        Written(address);
        return true;
    }

    // Loads the description and connects the adapter to this port.
    void Start(const std::string& description, const char* fileName) {
        LoadXMLFromString(description.c_str(), fileName);
        Connect(this, nullptr);
    }

protected:
    // registerBytes of zeros; with timeoutText, every read raises the facade's time-out exception
    // with that text.
    explicit CMemoryPortCamera(std::uint32_t registerBytes, const char* timeoutText = nullptr)
        : m_registers(registerBytes), m_timeoutReads(timeoutText != nullptr), m_timeoutText(timeoutText) {}

    // Called after every write that the port took, with its address.
    virtual void Written(std::uint64_t) {}

    // A 4-byte register in the host's byte order.
    void Store(std::uint32_t address, std::uint32_t value) { std::memcpy(Registers(address), &value, 4); }
    void StoreFloat(std::uint32_t address, float value) { std::memcpy(Registers(address), &value, 4); }
    unsigned char* Registers(std::uint32_t address) { return m_registers.data() + address; }

private:
    bool Holds(std::uint64_t address, std::uint32_t length) const {
        return address <= m_registers.size() && length <= m_registers.size() - address;
    }

    std::vector<unsigned char> m_registers;
    const bool m_timeoutReads;
    const char* const m_timeoutText;
};

} // namespace kdw::test
