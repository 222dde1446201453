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

std::string Description() {
    std::ifstream in(KDW_TEST_CAMERA_XML);
    if (!in)
        throw std::runtime_error("cannot read " KDW_TEST_CAMERA_XML);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CXmlCamera : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
public:
    CXmlCamera() : m_memory(kMemoryBytes, 0) {}
    ~CXmlCamera() override { Disconnect(); }
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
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

} // namespace

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwXmlCamera(std::uint8_t boardType) {
    auto* camera = new CXmlCamera;
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    camera->LoadXMLFromString(Description().c_str(), "kdw-test-camera.xml");
    camera->Connect(camera, nullptr);
    const auto board = tyx::dynamic_pointer_cast<tyx::cam::gic::IEnum>(gic->feature("BoardType"));
    if (!board)
        throw std::runtime_error("the test camera has no BoardType enumeration");
    board->setValue(boardType);
    return gic;
}

} // namespace kdw::test
