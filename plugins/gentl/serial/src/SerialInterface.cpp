// CSerialInterface: the description of the transport and the list of ports.
#include "SerialInterface.h"

#include "DeviceParameters.h"
#include "SerialDevice.h"

namespace tyx::cam {

namespace {

constexpr SEnumRow kDataBitRows[] = {{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
constexpr SEnumRow kParityRows[] = {{"Even", 2}, {"Odd", 1}, {"None", 0}};
constexpr SEnumRow kStopBitRows[] = {{"1", 1}, {"2", 2}};

} // namespace

CSerialInterface::CSerialInterface() {
    icon = "Serial";
    name = "Serial";
    displayName = "Serial";
    description = "RS-232/RS-422 serial interface.";
    baseType = "Serial";
    sortOrder = 100;
    comm = true;
    video = false;
    isEmulator = false;
    defaultDevice.interfaceName = "Serial";
    defaultDevice.deviceName = "COMM1";
    defaultDevice.baseType = "Serial";
    defaultDevice.icon = "Serial";
    CParameters& params = defaultDevice.params;
    params.Add(CParameters::CEntry("CommPort", "Comm Port", "Comm. port name.", CParameters::CustomSelect,
                                   tyx::CVariant("")));
    params.Add(CParameters::CEntry("BaudRate", "Baud Rate", "Data rate in bits per second.",
                                   CParameters::Always, Enumeration(kBaudRateRows, 38400)));
    params.Add(CParameters::CEntry("DataBits", "Data Bits", "Number of bits per byte that contain data.",
                                   CParameters::Always, Enumeration(kDataBitRows, 8)));
    params.Add(CParameters::CEntry("Parity", "Parity", "Data parity bits.", CParameters::Always,
                                   Enumeration(kParityRows, 0)));
    params.Add(CParameters::CEntry("StopBits", "Stop Bits", "Number of bits used for data stop.",
                                   CParameters::Always, Enumeration(kStopBitRows, 1)));
    params.Add(CParameters::CEntry("Control", "Control", "Control method.", CParameters::Custom,
                                   Enumeration(kControlRows, 1)));
}

CSerialInterface::~CSerialInterface() = default;

tyx::TSharedPtr<IDevice> CSerialInterface::CreateDevice() {
    return tyx::TSharedPtr<IDevice>(new CSerialDevice());
}

void CSerialInterface::setPortFolders(std::string devFolder, std::string classFolder) {
    mDevFolder = std::move(devFolder);
    mClassFolder = std::move(classFolder);
}

bool CSerialInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    tyx::TArray<tyx::CString> ports;
    EnumCommPorts(ports, mDevFolder.c_str(), mClassFolder.c_str());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        SDeviceInfo info = defaultDevice;
        info.deviceName = ports[i];
        info.params["CommPort"].setValue(tyx::CVariant(ports[i].c_str()));
        found(info);
    }
    return true;
}

} // namespace tyx::cam
