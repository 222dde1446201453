// Loads a camera's GenICam XML into the adapter over an in-memory register space and asks the SDK
// for a GenICam handle over it. Prints "code 0x%08X handle <null|set>" and exits 0.
//
// Usage: kdw_genicam_probe <xml file> <register dump>; the dump holds lines "<address> <value>"
// (hexadecimal), each value a big-endian 32-bit word. Exit code 1 when the load fails.
#include "kdw/kdwSDK.hpp"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CDumpCamera : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
public:
    explicit CDumpCamera(std::vector<unsigned char> registers) : m_registers(std::move(registers)) {}
    ~CDumpCamera() override { Disconnect(); }
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        // Past the dump the camera reads as zeros, as a register space that was never written.
        auto* out = static_cast<unsigned char*>(buffer);
        for (std::uint32_t i = 0; i < length; ++i)
            out[i] = address + i < m_registers.size() ? m_registers[address + i] : 0;
        return true;
    }
    bool Write(std::uint64_t, const void*, std::uint32_t) override { return false; }

private:
    std::vector<unsigned char> m_registers;
};

std::vector<unsigned char> ReadDump(const char* path) {
    std::vector<unsigned char> registers;
    std::ifstream in(path);
    std::string address, value;
    while (in >> address >> value) {
        const unsigned long a = std::stoul(address, nullptr, 16);
        const unsigned long v = std::stoul(value, nullptr, 0);
        // Words only, inside a small space: the dump covers the first kilobyte.
        if (a % 4 != 0 || a >= 0x10000)
            continue;
        if (registers.size() < a + 4)
            registers.resize(a + 4);
        for (int i = 0; i < 4; ++i)
            registers[a + i] = static_cast<unsigned char>(v >> (8 * (3 - i)));
    }
    return registers;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kdw_genicam_probe <xml file> <register dump>\n");
        return 2;
    }
    auto* camera = new CDumpCamera(ReadDump(argv[2]));
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    try {
        camera->LoadXMLFromFile(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load failed: %s\n", e.what());
        return 1;
    }
    camera->Connect(camera, nullptr);
    void* handle = &handle;
    const std::uint32_t code = kdwCreateGenICam(&handle, gic);
    std::printf("code 0x%08X handle %s\n", code, handle ? "set" : "null");
    if (handle)
        kdwDestroy(handle);
    return 0;
}
