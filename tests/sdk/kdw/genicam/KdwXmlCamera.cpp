/*
 * Builds cameras for tests by loading an XML description into a GenICam adapter whose port is the
 * same object, so node reads and writes end up in a plain byte array. One path starts from zeroed
 * memory and then sets the board type through the node map. The other fills the memory from a dump
 * before it connects and leaves the board type as copied. Both hand the camera to a shared pointer
 * before any step that can throw.
 */
#include "KdwXmlCamera.h"

#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kdw::test {

namespace {

// As much memory as the fake camera serves; the description's registers start at 0x1000.
constexpr std::uint64_t kMemoryBytes = 0x10000;

std::string ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CXmlCamera : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
public:
    CXmlCamera() : m_memory(kMemoryBytes, 0) {}
    // The word's bytes at address, most significant first; words outside the memory are dropped.
    void StoreBigEndian(std::uint64_t address, std::uint32_t word) {
        // The last address with room for a whole word is 0xFFFC. Comparing against the reduced
        // limit, and not address + 4, keeps a huge address from wrapping round to a small one.
        if (address > kMemoryBytes - 4)
            return;
        for (int i = 0; i < 4; ++i)
            m_memory[address + i] = static_cast<unsigned char>(word >> (24 - 8 * i));
    }
    // Disconnecting here, while m_memory still exists, matters because the adapter was given this
    // object as its port.
    ~CXmlCamera() override { Disconnect(); }
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        // The subtraction cannot wrap because the first test has already bounded address; an
        // access that ends exactly at 0x10000 is accepted.
        if (address > kMemoryBytes || length > kMemoryBytes - address)
            return false;
        std::memcpy(buffer, m_memory.data() + address, length);
        return true;
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        if (address > kMemoryBytes || length > kMemoryBytes - address)
            return false;
        std::memcpy(m_memory.data() + address, buffer, length);
        return true;
    }

private:
    std::vector<unsigned char> m_memory;
};

// Loads the description into the camera and connects it to its own memory; gic owns the camera.
void Connect(CXmlCamera& camera, const char* xmlPath) {
    camera.LoadXMLFromString(ReadFile(xmlPath).c_str(), "kdw-test-camera.xml");
    camera.Connect(&camera, nullptr);
}

} // namespace

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwXmlCameraCopy(const char* xmlPath, const char* dumpPath) {
    std::ifstream dump(dumpPath);
    if (!dump)
        throw std::runtime_error(std::string("cannot read ") + dumpPath);
    auto* camera = new CXmlCamera;
    const tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    for (std::string address, value; dump >> address >> value;)
        camera->StoreBigEndian(std::stoull(address, nullptr, 16),
                               static_cast<std::uint32_t>(std::stoull(value, nullptr, 16)));
    Connect(*camera, xmlPath);
    return gic;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwXmlCamera(std::uint8_t boardType) {
    auto* camera = new CXmlCamera;
    const tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    Connect(*camera, KDW_TEST_CAMERA_XML);
    const auto board = tyx::dynamic_pointer_cast<tyx::cam::gic::IEnum>(gic->feature("BoardType"));
    if (!board)
        throw std::runtime_error("the test camera has no BoardType enumeration");
    board->setValue(boardType);
    return gic;
}

} // namespace kdw::test
