#include "QvdFixture.h"

namespace tyx::test {

namespace {

// Frame geometry, the acquisition commands (self-clearing at 0x40), the transport-layer lock, the
// current address (live, from the producer) and the stream packet size.
constexpr const char* kCameraXml = R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="QvdCamera">
  <Category Name="Root"><pFeature>Width</pFeature><pFeature>Height</pFeature></Category>
  <Integer Name="Width"><pValue>WidthReg</pValue><Min>0</Min><Max>4096</Max></Integer>
  <IntReg Name="WidthReg"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Integer Name="Height"><pValue>HeightReg</pValue><Min>0</Min><Max>4096</Max></Integer>
  <IntReg Name="HeightReg"><Address>0x14</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Enumeration Name="PixelFormat"><EnumEntry Name="Mono8"><Value>1</Value></EnumEntry><EnumEntry Name="Mono16"><Value>2</Value></EnumEntry><pValue>FormatReg</pValue></Enumeration>
  <IntReg Name="FormatReg"><Address>0x18</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Integer Name="TLParamsLocked"><pValue>LockReg</pValue><Min>0</Min><Max>1</Max></Integer>
  <IntReg Name="LockReg"><Address>0x1c</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  @CURRENT@
  <Integer Name="GevSCPSPacketSize"><pValue>PacketReg</pValue><Min>0</Min><Max>65535</Max></Integer>
  <IntReg Name="PacketReg"><Address>0x24</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Command Name="AcquisitionStart"><pValue>StartReg</pValue><CommandValue>1</CommandValue></Command>
  <IntReg Name="StartReg"><Address>0x40</Address><Length>4</Length><Cachable>NoCache</Cachable><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
  <Command Name="AcquisitionStop"><pValue>StopReg</pValue><CommandValue>1</CommandValue></Command>
  <IntReg Name="StopReg"><Address>0x44</Address><Length>4</Length><Cachable>NoCache</Cachable><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
</RegisterDescription>
)";

tyx::cam::CParameters::CEntry Text(const char* name, const char* value) {
    return tyx::cam::CParameters::CEntry(name, name, "", tyx::cam::CParameters::Never, tyx::CVariant(value));
}

} // namespace

std::string CQvdFixture::CameraXml(const char* currentAddressRegister) {
    std::string xml = kCameraXml;
    std::string current;
    if (*currentAddressRegister)
        current = std::string("<Integer Name=\"GevCurrentIPAddress\"><pValue>CurrentReg</pValue><Min>0</Min>"
                              "<Max>4294967295</Max></Integer><IntReg Name=\"CurrentReg\"><Address>") +
                  currentAddressRegister +
                  "</Address><Length>4</Length><Cachable>NoCache</Cachable><AccessMode>RO</AccessMode>"
                  "<Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>";
    xml.replace(xml.find("@CURRENT@"), 9, current);
    return xml;
}

void CQvdFixture::ConfigureQvd(const std::string& more, const char* currentAddressRegister) {
    const std::string xml = CameraXml(currentAddressRegister);
    Configure("xml " + WriteCameraXml("camera.zip", xml.c_str()) +
              "\nxmlname camera.zip\nxmlpad\nselfclear 40\nipregister 20\n" + more);
}

tyx::cam::SDeviceInfo CQvdFixture::GevInfo(const char* mac, int control) {
    tyx::cam::SDeviceInfo info;
    info.interfaceName = "QvdGenTL";
    for (const auto& entry : {Text("InterfaceID", ""), Text("DeviceID", ""), Text("TLType", "GEV"),
                              Text("GevDeviceMACAddress", mac)})
        info.params.Add(entry);
    info.params.Add(tyx::cam::CParameters::CEntry("Control", "Control", "", tyx::cam::CParameters::Custom,
                                                  tyx::CVariant(control)));
    return info;
}

tyx::cam::SDeviceInfo CQvdFixture::IdInfo(const char* interfaceID, const char* deviceID, const char* tlType) {
    tyx::cam::SDeviceInfo info;
    info.interfaceName = "QvdGenTL";
    for (const auto& entry : {Text("InterfaceID", interfaceID), Text("DeviceID", deviceID),
                              Text("TLType", tlType), Text("GevDeviceMACAddress", "")})
        info.params.Add(entry);
    info.params.Add(tyx::cam::CParameters::CEntry("Control", "Control", "", tyx::cam::CParameters::Custom,
                                                  tyx::CVariant(2)));
    return info;
}

} // namespace tyx::test
