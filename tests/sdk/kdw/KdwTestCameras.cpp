#include "KdwTestCameras.h"

#include "restree/ResTree.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace kdw::test {

namespace {

int Add(resSResTree* tree, const char* path, std::uint8_t type, const resSValue* value) {
    resSAttributes a{};
    a.type = type;
    a.readable = true;
    a.writable = type != resTypeEntry;
    return resAddResource(tree, path, &a, nullptr, value);
}

int AddInt(resSResTree* tree, const char* path, std::int32_t v) {
    resSValue value{};
    value.type = resTypeInt32;
    value.value.int32Value = v;
    value.size = 4;
    return Add(tree, path, resTypeInt32, &value);
}

int Build(resSResTree* tree, EReady ready, bool constants) {
    int code = Add(tree, ".system", resTypeEntry, nullptr);
    if (code == reserrOk && ready != EReady::Missing) {
        resSValue value{};
        value.type = resTypeBool;
        value.value.boolValue = ready == EReady::True;
        value.size = 1;
        code = Add(tree, ".system.ready", resTypeBool, &value);
    }
    if (code != reserrOk || !constants)
        return code;
    if ((code = Add(tree, ".system.info", resTypeEntry, nullptr)) != reserrOk ||
        (code = Add(tree, ".system.info.fpa", resTypeEntry, nullptr)) != reserrOk)
        return code;
    const std::pair<const char*, std::int32_t> values[] = {
        {".system.info.fpa.readoutChannels", kReadoutChannels},
        {".system.info.fpa.clockFrequency", kClockFrequency},
        {".system.info.fpa.lineDeadWidth", 10},
        {".system.info.fpa.preIntegrationDeadWidth", 20},
        {".system.info.fpa.postIntegrationDeadWidth", 30},
        {".system.info.fpa.minimumIntegrationWidth", 100},
        {".system.info.fpa.maximumIntegrationWidth", 1000000},
        {".system.info.fpa.minimumFrameWidth", 1000},
        {".system.info.fpa.maximumFrameWidth", 10000000},
        {".system.info.fpa.pipelineDelay", 5},
        {".system.info.fpa.maximumGainLevel", 2},
    };
    for (const auto& [path, v] : values)
        if ((code = AddInt(tree, path, v)) != reserrOk)
            return code;
    return reserrOk;
}

// The camera's description: "Ready" is a feature of the given kind over a four-byte register.
std::string ReadyXml(const char* kind) {
    return std::string(R"(<?xml version="1.0"?>
<RegisterDescription ModelName="KdwTest">
  <Category Name="Root"><pFeature>Ready</pFeature></Category>
  <)") + kind +
           R"( Name="Ready"><pValue>ReadyReg</pValue></)" + kind + R"(>
  <IntReg Name="ReadyReg"><Address>0x0</Address><Length>4</Length><AccessMode>RO</AccessMode>
    <Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
</RegisterDescription>
)";
}

// The camera the way a transport plug-in writes one: the adapter with its port as second base,
// here four bytes of register memory.
class CMemoryCamera : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
public:
    explicit CMemoryCamera(std::uint32_t ready) { std::memcpy(m_registers, &ready, sizeof ready); }
    ~CMemoryCamera() override { Disconnect(); }
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        if (address > sizeof m_registers || length > sizeof m_registers - address)
            return false;
        std::memcpy(buffer, m_registers + address, length);
        return true;
    }
    bool Write(std::uint64_t, const void*, std::uint32_t) override { return false; }

private:
    unsigned char m_registers[4] = {};
};

} // namespace

int WriteCameraTree(const std::string& file, EReady ready, bool constants) {
    resSResTree* tree = nullptr;
    int code = resOpenDB(&tree, file.c_str());
    if (code != reserrOk)
        return code;
    code = Build(tree, ready, constants);
    resDestroy(tree);
    return code;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeGenICamCamera(EReady ready) {
    auto* camera = new CMemoryCamera(ready == EReady::True ? 1 : 0);
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    camera->LoadXMLFromString(ReadyXml(ready == EReady::Missing ? "Integer" : "Boolean").c_str(),
                              "kdw-test.xml");
    camera->Connect(camera, nullptr);
    return gic;
}

} // namespace kdw::test
