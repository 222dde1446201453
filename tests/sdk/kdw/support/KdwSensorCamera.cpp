/*
 * Builds an in-memory camera from two halves that must agree: a block of registers filled with
 * known values, and a GenICam XML text that tells the node map where those registers lie. Both use
 * the same address constants, so a feature in Description() points to the place where the
 * constructor of CSensorCamera stored its value. The registers are filled first, then the port is
 * started with the description. From then on a selector write only changes which row the next
 * access addresses, while a write to a clock command makes Written() copy bytes between the field
 * registers and m_clock.
 */
#include "KdwSensorCamera.h"

#include "MemoryPortCamera.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kdw::test {

namespace {

constexpr std::uint32_t kReadyAddress = 0x00;
constexpr std::uint32_t kBoardAddress = 0x04;
constexpr std::uint32_t kSensorSelectAddress = 0x08;
constexpr std::uint32_t kVoltageSelectAddress = 0x0C;
constexpr std::uint32_t kRtcReadAddress = 0x10;
constexpr std::uint32_t kRtcWriteAddress = 0x14;
constexpr std::uint32_t kRtcFieldsAddress = 0x20; // six fields of 4 bytes
constexpr std::uint32_t kTemperaturesAddress = 0x100;
// The names start at 0x200 and the volts at 0x280, which leaves room for 128 / 16 = 8 names before
// they run into the volts.
constexpr std::uint32_t kVoltageNamesAddress = 0x200; // 16 bytes per name
constexpr std::uint32_t kVoltsAddress = 0x280;
constexpr std::uint32_t kRegisterBytes = 0x300;
constexpr std::uint32_t kNameBytes = 16;
// Sizes the name array in Description() and the temperature loop in the constructor. Raising it
// without adding a name leaves a null pointer, which the std::string built from it cannot take.
constexpr int kSensors = 9;
constexpr int kRtcFields = 6;
// The order fixes the layout: field f lies at 0x20 + 4 * f, so RTCYear is at 0x20 and RTCSecond at
// 0x34.
const char* const kRtcNames[kRtcFields] = {"RTCYear", "RTCMonth",  "RTCDay",
                                           "RTCHour", "RTCMinute", "RTCSecond"};

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// NoCache matters because the port changes registers itself: after RTCRead a cached RTCYear would
// still give the value from before the latch.
std::string IntReg(const std::string& name, std::uint32_t address, const char* access) {
    return "  <IntReg Name=\"" + name + "\"><Address>" + Hex(address) +
           "</Address><Length>4</Length><AccessMode>" + access +
           "</AccessMode><Cachable>NoCache</Cachable><Sign>Unsigned</Sign>"
           "<Endianess>LittleEndian</Endianess></IntReg>\n";
}

// A register of the selected row: base plus the selector's register times the row size.
std::string RowAddress(const std::string& name, const std::string& selectorReg, std::uint32_t rowBytes) {
    // This node gives the offset only; the register that refers to it by pAddress adds its own
    // Address. With S = 2 and rows of 4 bytes the offset is 8, so DeviceTemperatureReg reads 0x100
    // + 8 = 0x108.
    return "  <IntSwissKnife Name=\"" + name + "\"><pVariable Name=\"S\">" + selectorReg +
           "</pVariable><Formula>S * " + std::to_string(rowBytes) + "</Formula></IntSwissKnife>\n";
}

std::string Command(const std::string& name, std::uint32_t address) {
    return "  <Command Name=\"" + name + "\"><pValue>" + name +
           "Reg</pValue><CommandValue>1</CommandValue>"
           "</Command>\n" +
           IntReg(name + "Reg", address, "WO");
}

std::string Description() {
    const char* const sensorNames[kSensors] = {"FPA",      "Digitizer", "PowerBoard", "FrontPanel", "AirGap",
                                               "Internal", "Chassis",   "Lens",       "Flag"};
    std::string body;
    body += "  <Boolean Name=\"Ready\"><pValue>ReadyReg</pValue></Boolean>\n" +
            IntReg("ReadyReg", kReadyAddress, "RO");
    // The single entry has the value 1, which the constructor stores in the register; another
    // value there would match no entry.
    body += "  <Enumeration Name=\"BoardType\"><EnumEntry Name=\"Board1\"><Value>1</Value></EnumEntry>"
            "<pValue>BoardTypeReg</pValue></Enumeration>\n" +
            IntReg("BoardTypeReg", kBoardAddress, "RO");

    // An entry's value is its row in the temperature table, so the names must stay in the order of
    // the sensor numbers: PowerBoard is 2 and reads 22.5.
    body += "  <Enumeration Name=\"DeviceTemperatureSelector\">";
    for (int s = 0; s < kSensors; ++s)
        body += "<EnumEntry Name=\"" + std::string(sensorNames[s]) + "\"><Value>" + std::to_string(s) +
                "</Value></EnumEntry>";
    body += "<pValue>DeviceTemperatureSelectorReg</pValue></Enumeration>\n";
    body += IntReg("DeviceTemperatureSelectorReg", kSensorSelectAddress, "RW");
    body += RowAddress("DeviceTemperatureRow", "DeviceTemperatureSelectorReg", 4);
    body += "  <Float Name=\"DeviceTemperature\"><pValue>DeviceTemperatureReg</pValue></Float>\n";
    body += "  <FloatReg Name=\"DeviceTemperatureReg\"><Address>" + Hex(kTemperaturesAddress) +
            "</Address><pAddress>DeviceTemperatureRow</pAddress><Length>4</Length><AccessMode>RO</AccessMode>"
            "<Cachable>NoCache</Cachable><Endianess>LittleEndian</Endianess></FloatReg>\n";

    // The limit follows the table: three names give a Max of 2. The table must not be empty, as
    // the unsigned 0 - 1 would wrap to a huge Max.
    const std::size_t voltages = SSensorCameraContents::VoltageNames().size();
    body += "  <Integer Name=\"VoltageIndex\"><pValue>VoltageIndexReg</pValue><Min>0</Min><Max>" +
            std::to_string(voltages - 1) + "</Max></Integer>\n";
    body += IntReg("VoltageIndexReg", kVoltageSelectAddress, "RW");
    // One index drives two tables with different row sizes: index 1 finds the name "vos" at 0x200
    // + 16 = 0x210 and its 2.0 volts at 0x280 + 4 = 0x284.
    body += RowAddress("VoltageNameRow", "VoltageIndexReg", kNameBytes);
    body += RowAddress("VoltageVoltsRow", "VoltageIndexReg", 4);
    body += "  <StringReg Name=\"VoltageName\"><Address>" + Hex(kVoltageNamesAddress) +
            "</Address><pAddress>VoltageNameRow</pAddress><Length>" + std::to_string(kNameBytes) +
            "</Length><AccessMode>RO</AccessMode><Cachable>NoCache</Cachable></StringReg>\n";
    body += "  <Float Name=\"VoltageVolts\"><pValue>VoltageVoltsReg</pValue><Min>" +
            std::to_string(SSensorCameraContents::kVoltsMinimum) + "</Min><Max>" +
            std::to_string(SSensorCameraContents::kVoltsMaximum) + "</Max></Float>\n";
    body += "  <FloatReg Name=\"VoltageVoltsReg\"><Address>" + Hex(kVoltsAddress) +
            "</Address><pAddress>VoltageVoltsRow</pAddress><Length>4</Length><AccessMode>RW</AccessMode>"
            "<Cachable>NoCache</Cachable><Endianess>LittleEndian</Endianess></FloatReg>\n";

    body += Command("RTCRead", kRtcReadAddress) + Command("RTCWrite", kRtcWriteAddress);
    // The fields are plain read-write registers; setting one does not touch the clock until
    // RTCWrite is executed.
    for (int f = 0; f < kRtcFields; ++f) {
        const std::string name = kRtcNames[f];
        body += "  <Integer Name=\"" + name + "\"><pValue>" + name + "Reg</pValue></Integer>\n";
        body += IntReg(name + "Reg", kRtcFieldsAddress + 4u * static_cast<std::uint32_t>(f), "RW");
    }
    return "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"KdwSensorTest\">\n"
           "  <Category Name=\"Root\"><pFeature>Ready</pFeature><pFeature>BoardType</pFeature>"
           "<pFeature>DeviceTemperatureSelector</pFeature><pFeature>DeviceTemperature</pFeature>"
           "<pFeature>VoltageIndex</pFeature><pFeature>VoltageName</pFeature><pFeature>VoltageVolts</"
           "pFeature>"
           "<pFeature>RTCRead</pFeature><pFeature>RTCWrite</pFeature></Category>\n" +
           body + "</RegisterDescription>\n";
}

class CSensorCamera : public CMemoryPortCamera {
public:
    CSensorCamera() : CMemoryPortCamera(kRegisterBytes) {
        Store(kReadyAddress, 1u);
        Store(kBoardAddress, 1u);
        for (int s = 0; s < kSensors; ++s)
            StoreFloat(kTemperaturesAddress + 4u * static_cast<std::uint32_t>(s),
                       SSensorCameraContents::Temperature(s));
        const std::vector<std::string> names = SSensorCameraContents::VoltageNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Only the characters are copied, without a terminator, and a name must fit in
            // kNameBytes or it would spill into the next row.
            std::memcpy(Registers(kVoltageNamesAddress + kNameBytes * static_cast<std::uint32_t>(i)),
                        names[i].data(), names[i].size());
            StoreFloat(kVoltsAddress + 4u * static_cast<std::uint32_t>(i),
                       SSensorCameraContents::Volts(static_cast<int>(i)));
        }
    }
    // Disconnected before the clock goes.
    ~CSensorCamera() override { Disconnect(); }

private:
    // The clock's commands: commit the fields into the running clock, or latch it into them.
    void Written(std::uint64_t address) override {
        // The address alone decides; the value written is not looked at. The clock does not
        // advance by itself, so RTCRead gives back the fields of the last RTCWrite, or zeros
        // before the first one.
        if (address == kRtcWriteAddress)
            std::memcpy(m_clock, Registers(kRtcFieldsAddress), sizeof m_clock);
        else if (address == kRtcReadAddress)
            std::memcpy(Registers(kRtcFieldsAddress), m_clock, sizeof m_clock);
    }

    // Holds the same 24 bytes in the same order as the field registers, so each command is one
    // plain copy.
    unsigned char m_clock[4 * kRtcFields] = {};
};

} // namespace

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwSensorCamera() {
    auto* camera = new CSensorCamera();
    // The shared pointer takes the camera before Start runs, so the camera already has an owner if
    // Start throws; the raw pointer is kept to call Start.
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic(camera);
    camera->Start(Description(), "kdw-sensor-test.xml");
    return gic;
}

} // namespace kdw::test
