#include "KdwAdapterCamera.h"

#include "FakeKdwNodeMap.h"
#include "MemoryPortCamera.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

namespace kdw::test {

namespace {

constexpr std::uint32_t kReadyAddress = 0x00;
constexpr std::uint32_t kBoardAddress = 0x04;
constexpr std::uint32_t kGainAddress = 0x08;
constexpr std::uint32_t kSaveAddress = 0x0C;
constexpr std::uint32_t kConstantsAddress = 0x10;
constexpr std::uint32_t kReadoutAddress = 0x80;
constexpr std::uint32_t kCameraTypeAddress = 0x84;
constexpr std::uint32_t kSubtypeAddress = 0x88;
constexpr std::uint32_t kLoadNameAddress = 0x100;
constexpr std::uint32_t kLoadAddress = 0x120;
constexpr std::uint32_t kStatusAddress = 0x124;
constexpr std::uint32_t kStatusTextAddress = 0x128;
constexpr std::uint32_t kPresetFlagsAddress = 0x148;
constexpr std::uint32_t kCountsAddress = 0x160;
constexpr std::uint32_t kTextBytes = 32;
// The lens motors sit after the NUC registers.
constexpr std::uint32_t kLensAddress = 0x190;
constexpr std::uint32_t kRegisterBytes = 0x200;

// The bad-pixel counts in the order the back-end reads them.
const char* const kCounts[] = {"Total",
                               "Twinkling",
                               "AboveGainMax",
                               "BelowGainMin",
                               "AboveADMaxSource1",
                               "BelowADMinSource1",
                               "AboveADMaxSource2",
                               "BelowADMinSource2",
                               "Factory",
                               "New"};

std::string Register(const std::string& name, std::uint32_t address, const char* access,
                     const char* sign = "Unsigned", const char* cache = "") {
    return "  <IntReg Name=\"" + name + "Reg\"><Address>" + std::to_string(address) +
           "</Address><Length>4</Length><AccessMode>" + access + "</AccessMode>" + cache + "<Sign>" + sign +
           "</Sign><Endianess>LittleEndian</Endianess></IntReg>\n";
}

std::string Enumeration(const std::string& name, std::initializer_list<int> values) {
    std::string text = "  <Enumeration Name=\"" + name + "\">";
    for (int v : values)
        text += "<EnumEntry Name=\"" + name + std::to_string(v) + "\"><Value>" + std::to_string(v) +
                "</Value></EnumEntry>";
    return text + "<pValue>" + name + "Reg</pValue></Enumeration>\n";
}

// The lens motors of SAdapterCameraOptions::lens, their features appended to features.
std::string LensDescription(std::string& features) {
    struct SEnumeration {
        const char* name;
        std::initializer_list<std::pair<int, const char*>> entries;
    };
    const SEnumeration enumerations[] = {
        {"FocusMove",
         {{-3, "FarFast"},
          {-2, "FarMedium"},
          {-1, "FarSlow"},
          {0, "Stop"},
          {1, "NearSlow"},
          {2, "NearMedium"},
          {3, "NearFast"}}},
        {"FOVMove", {{-2, "OutFast"}, {-1, "OutSlow"}, {0, "Stop"}, {1, "InSlow"}, {2, "InFast"}}},
        {"LensControlType", {{0, "None"}, {1, "Controller1"}, {2, "Controller2"}, {3, "Controller3"}}},
    };
    std::string body;
    std::uint32_t address = kLensAddress;
    for (const SEnumeration& e : enumerations) {
        features += std::string("<pFeature>") + e.name + "</pFeature>";
        body += std::string("  <Enumeration Name=\"") + e.name + "\">";
        for (const auto& [value, entry] : e.entries)
            body += std::string("<EnumEntry Name=\"") + entry + "\"><Value>" + std::to_string(value) +
                    "</Value></EnumEntry>";
        body += std::string("<pValue>") + e.name + "Reg</pValue></Enumeration>\n";
        body += Register(e.name, address, "RW", "Signed");
        address += 4;
    }
    for (const char* name : {"FocusPosition", "FocusDesiredPosition", "FOVPos", "FOVDesiredPos"}) {
        features += std::string("<pFeature>") + name + "</pFeature>";
        body += std::string("  <Integer Name=\"") + name + "\"><pValue>" + name +
                "Reg</pValue><Min>0</Min><Max>4294967295</Max></Integer>\n";
        body += Register(name, address, "RW");
        if (std::string(name) == "FocusDesiredPosition") {
            features += "<pFeature>FocusCurrentPosition</pFeature>";
            body += "  <Integer Name=\"FocusCurrentPosition\"><pValue>FocusCurrentPositionReg</pValue>"
                    "</Integer>\n";
            body +=
                Register("FocusCurrentPosition", address, "RO", "Unsigned", "<Cachable>NoCache</Cachable>");
        }
        address += 4;
    }
    for (const char* name : {"FocusMoveToDesiredPosition", "FOVMoveToDesiredPos"}) {
        features += std::string("<pFeature>") + name + "</pFeature>";
        body += std::string("  <Command Name=\"") + name + "\"><pValue>" + name +
                "Reg</pValue><CommandValue>1</CommandValue></Command>\n";
        body += Register(name, address, "WO");
        address += 4;
    }
    return body;
}

std::string StringRegister(const std::string& name, std::uint32_t address, const char* access) {
    return "  <StringReg Name=\"" + name + "\"><Address>" + std::to_string(address) + "</Address><Length>" +
           std::to_string(kTextBytes) + "</Length><AccessMode>" + access + "</AccessMode></StringReg>\n";
}

// The NUC features of preset 0, added to the category list and the body.
void AddNucFeatures(std::uint8_t boardType, std::string& features, std::string& body) {
    const std::string prefix = boardType == 6 ? "" : "PS0";
    const std::string loadName = prefix + "CorrectionLoadName", load = prefix + "CorrectionLoad";
    features += "<pFeature>" + loadName + "</pFeature><pFeature>" + load + "</pFeature>";
    body += StringRegister(loadName, kLoadNameAddress, "RW");
    body += "  <Command Name=\"" + load + "\"><pValue>" + load +
            "Reg</pValue><CommandValue>1</CommandValue>"
            "</Command>\n";
    body += Register(load, kLoadAddress, "WO");
    features += "<pFeature>CorrectionStatus</pFeature><pFeature>CorrectionStatusText</pFeature>";
    body += "  <Enumeration Name=\"CorrectionStatus\"><EnumEntry Name=\"Idle\"><Value>0</Value></EnumEntry>"
            "<EnumEntry Name=\"Collecting\"><Value>1</Value></EnumEntry><EnumEntry Name=\"Done\"><Value>3"
            "</Value></EnumEntry><pValue>CorrectionStatusReg</pValue></Enumeration>\n";
    body += Register("CorrectionStatus", kStatusAddress, "RO");
    body += StringRegister("CorrectionStatusText", kStatusTextAddress, "RO");
    for (int p = 0; p < 4; ++p) {
        const std::string flag = "CorrectionPS" + std::to_string(p);
        features += "<pFeature>" + flag + "</pFeature>";
        body += "  <Boolean Name=\"" + flag + "\"><pValue>" + flag + "Reg</pValue></Boolean>\n";
        body += Register(flag, kPresetFlagsAddress + 4 * p, "RW");
    }
    std::uint32_t address = kCountsAddress;
    for (const char* count : kCounts) {
        const std::string name = std::string("CorrectionBadPixel") + count + prefix;
        features += "<pFeature>" + name + "</pFeature>";
        body += "  <Integer Name=\"" + name + "\"><pValue>" + name + "Reg</pValue></Integer>\n";
        body += Register(name, address, "RO");
        address += 4;
    }
}

// The features' names as the board names them: the width limits of preset 0 carry "PS0" except
// on board 6.
std::string FeatureName(const std::string& constant, std::uint8_t boardType) {
    const bool prefixed = constant.rfind("Mfg", 0) != 0 && boardType != 6;
    return prefixed ? "PS0" + constant : constant;
}

std::string Description(const SAdapterCameraOptions& o) {
    std::string features = "<pFeature>Ready</pFeature><pFeature>BoardType</pFeature>"
                           "<pFeature>GainLevel</pFeature><pFeature>SaveSettings</pFeature>";
    std::string body;
    const char* readyKind = o.ready == SAdapterCameraOptions::EReady::Integer ? "Integer" : "Boolean";
    body +=
        std::string("  <") + readyKind + " Name=\"Ready\"><pValue>ReadyReg</pValue></" + readyKind + ">\n";
    body += Register("Ready", kReadyAddress, "RO");
    body += "  <Enumeration Name=\"BoardType\">";
    for (int b = 0; b <= 6; ++b)
        body += "<EnumEntry Name=\"Board" + std::to_string(b) + "\"><Value>" + std::to_string(b) +
                "</Value></EnumEntry>";
    body += "<pValue>BoardTypeReg</pValue></Enumeration>\n";
    body += Register("BoardType", kBoardAddress, "RO");
    body += "  <Integer Name=\"GainLevel\"><pValue>GainLevelReg</pValue><Min>0</Min><Max>3</Max></Integer>\n";
    body += Register("GainLevel", kGainAddress, "RW");
    body += "  <Command Name=\"SaveSettings\"><pValue>SaveSettingsReg</pValue><CommandValue>1</CommandValue>"
            "</Command>\n";
    body += Register("SaveSettings", kSaveAddress, "WO");
    std::uint32_t address = kConstantsAddress;
    for (const auto& entry : FakeKdwNodeMap::KdwConstants()) {
        const std::string name = FeatureName(entry.first, o.boardType);
        features += "<pFeature>" + name + "</pFeature>";
        body += "  <Integer Name=\"" + name + "\"><pValue>" + name + "Reg</pValue></Integer>\n";
        body += Register(name, address, "RO");
        address += 4;
    }
    if (o.identity) {
        features +=
            "<pFeature>Readout</pFeature><pFeature>CameraType</pFeature><pFeature>CameraSubtype</pFeature>";
        body += Enumeration("Readout", {0, 3, 11}) + Register("Readout", kReadoutAddress, "RO");
        body += Enumeration("CameraType", {3, 11, 16}) + Register("CameraType", kCameraTypeAddress, "RO");
        body += "  <Integer Name=\"CameraSubtype\"><pValue>CameraSubtypeReg</pValue></Integer>\n";
        body += Register("CameraSubtype", kSubtypeAddress, "RO");
    }
    if (o.nuc)
        AddNucFeatures(o.boardType, features, body);
    if (o.lens)
        body += LensDescription(features);
    return "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"KdwAdapterTest\">\n  <Category "
           "Name=\"Root\">" +
           features + "</Category>\n" + body + "</RegisterDescription>\n";
}

class CAdapterCamera : public CMemoryPortCamera {
public:
    explicit CAdapterCamera(const SAdapterCameraOptions& o)
        : CMemoryPortCamera(kRegisterBytes, o.timeoutReads ? "adapter camera: read timed out" : nullptr) {
        Store(kReadyAddress, o.ready == SAdapterCameraOptions::EReady::False ? 0 : 1);
        Store(kBoardAddress, o.boardType);
        Store(kReadoutAddress, o.readout);
        Store(kCameraTypeAddress, o.cameraType);
        Store(kSubtypeAddress, o.subtype);
        std::uint32_t address = kConstantsAddress;
        for (const auto& entry : FakeKdwNodeMap::KdwConstants()) {
            Store(address, static_cast<std::uint32_t>(entry.second));
            address += 4;
        }
        Store(kStatusAddress, 3);
        std::memcpy(Registers(kStatusTextAddress), "Done", 5);
        Store(kPresetFlagsAddress, 1);
        for (std::uint32_t i = 0; i < std::size(kCounts); ++i)
            Store(kCountsAddress + 4 * i, i + 1);
    }
};

} // namespace

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwAdapterCamera(const SAdapterCameraOptions& options) {
    auto* camera = new CAdapterCamera(options);
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    camera->Start(Description(options), "kdw-adapter-test.xml");
    return gic;
}

} // namespace kdw::test
