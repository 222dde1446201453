/*
 * Builds the input of the Qvd tests: a camera XML patched with GigE Vision nodes, and device
 * descriptions filled in by hand. ConfigureQvd takes the text from CameraXml, has it written to a
 * file and passes that path to the base fixture's Configure in a line-based script. GevInfo and
 * IdInfo touch no producer state, so a test may call them before or after the set-up.
 */
#include "QvdFixture.h"

namespace tyx::test {

namespace {

// The generic camera's features, and the current address (live, from the producer) and the stream
// packet size of a GigE Vision camera.
constexpr const char* kGevRegisters = R"(  @CURRENT@
  <Integer Name="GevSCPSPacketSize"><pValue>PacketReg</pValue><Min>0</Min><Max>65535</Max></Integer>
  <IntReg Name="PacketReg"><Address>0x24</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
)";

tyx::cam::CParameters::CEntry Text(const char* name, const char* value) {
    return tyx::cam::CParameters::CEntry(name, name, "", tyx::cam::CParameters::Never, tyx::CVariant(value));
}

} // namespace

// The base text must contain the closing tag: find would otherwise give npos, and insert would
// throw std::out_of_range.
std::string CQvdFixture::CameraXml(const char* currentAddressRegister) {
    std::string xml = CameraXmlText();
    xml.insert(xml.find("</RegisterDescription>"), kGevRegisters);
    std::string current;
    // Tests the first character, so the argument may be empty but not null. The address goes into
    // the XML as text, for example "0x20".
    if (*currentAddressRegister)
        current = std::string("<Integer Name=\"GevCurrentIPAddress\"><pValue>CurrentReg</pValue><Min>0</Min>"
                              "<Max>4294967295</Max></Integer><IntReg Name=\"CurrentReg\"><Address>") +
                  currentAddressRegister +
                  "</Address><Length>4</Length><Cachable>NoCache</Cachable><AccessMode>RO</AccessMode>"
                  "<Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>";
    // 9 is the length of "@CURRENT@". With an empty replacement the marker just disappears and the
    // camera has no such feature.
    xml.replace(xml.find("@CURRENT@"), 9, current);
    return xml;
}

void CQvdFixture::ConfigureQvd(const std::string& more, const char* currentAddressRegister) {
    const std::string xml = CameraXml(currentAddressRegister);
    Configure("xml " + WriteCameraXml("camera.zip", xml.c_str()) +
              "\nxmlname camera.zip\nxmlpad\nselfclear 40\nipregister 20\n" + more);
}

// The empty IDs leave the MAC as the only thing that identifies the camera.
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
