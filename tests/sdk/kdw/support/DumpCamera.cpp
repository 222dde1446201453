/*
 * Runs the GenICam adapter over bytes held in memory instead of a device. ReadDump turns the
 * dump's text into a register image, and the camera object holds that image while acting as both
 * the adapter and the port the adapter reads through. MakeDumpCamera loads the XML first and then
 * connects the object to itself. DumpCameraOfArguments wraps that for command-line programs and
 * turns a failure into a message and an exit code.
 */
#include "DumpCamera.h"

#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

namespace kdw::test {

namespace {

class CDumpCamera : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
public:
    explicit CDumpCamera(std::vector<unsigned char> registers) : m_registers(std::move(registers)) {}
    // Disconnects here, while m_registers and the port half of this object still exist, because
    // the base destructors run after them.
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
        // Base 16 takes the address with or without a 0x prefix.
        const unsigned long a = std::stoul(address, nullptr, 16);
        const unsigned long v = std::stoul(value, nullptr, 0);
        // Words only, inside a small space: the dump covers the first kilobyte.
        if (a % 4 != 0 || a >= 0x10000)
            continue;
        // The image grows to the end of the highest word seen and resize fills gaps with zeros, so
        // lines may come in any order and a repeated address overwrites the earlier word.
        if (registers.size() < a + 4)
            registers.resize(a + 4);
        // Most significant byte first: 0x12345678 at address 4 puts 12, 34, 56, 78 (hexadecimal)
        // at bytes 4 to 7.
        for (int i = 0; i < 4; ++i)
            registers[a + i] = static_cast<unsigned char>(v >> (8 * (3 - i)));
    }
    return registers;
}

} // namespace

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeDumpCamera(const char* xmlPath, const char* dumpPath,
                                                        std::string& error) {
    auto* camera = new CDumpCamera(ReadDump(dumpPath));
    // The shared pointer takes ownership at once, so the early return below frees the camera,
    // while the raw pointer keeps the concrete type for the load and connect calls.
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    try {
        camera->LoadXMLFromFile(xmlPath);
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
    camera->Connect(camera, nullptr);
    return gic;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> DumpCameraOfArguments(int argc, char** argv, int& exitCode) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <xml file> <register dump>\n", argc > 0 ? argv[0] : "probe");
        // exitCode is written on the two failure paths alone; after a success it keeps the
        // caller's value.
        exitCode = 2;
        return {};
    }
    std::string error;
    auto gic = MakeDumpCamera(argv[1], argv[2], error);
    if (!gic) {
        std::fprintf(stderr, "load failed: %s\n", error.c_str());
        exitCode = 1;
    }
    return gic;
}

} // namespace kdw::test
