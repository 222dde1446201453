/*
 * Prepares what a serial device test needs around the device, and reads back what the device did
 * to its line. A test adds a pty pair, hands the device side's path to Info to get a description
 * to open, and puts a scripted peer on the other side. Pairs live in m_lines until TearDown,
 * addressed by index. The tree and camera files go into the scratch folder, for the peers to
 * serve.
 */
#include "SerialFixture.h"

#include "../../../genicam/ports/PortTestSupport.h"
#include "SerialInterface.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace serialtest {

// A pair that isn't ready stays in the list, so a failed call still uses up an index.
int CSerialBench::AddLine() {
    m_lines.push_back(std::make_unique<tyxtest::CSocatPair>());
    return m_lines.back()->ready() ? static_cast<int>(m_lines.size()) - 1 : -1;
}

std::string CSerialBench::Stty(const std::string& path) {
    FILE* pipe = popen(("/bin/stty -F '" + path + "' -a 2>/dev/null").c_str(), "r");
    if (!pipe)
        return "";
    std::string text;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    // A failing stty discards whatever text was read.
    if (pclose(pipe) != 0)
        return "";
    std::istringstream words(text);
    // Splitting on white space also joins stty's lines. The blank at both ends lets a search for "
    // cstopb " miss "-cstopb" and still find the first and last word.
    std::string joined;
    for (std::string word; words >> word;)
        joined += " " + word;
    return joined + " ";
}

tyx::cam::SDeviceInfo CSerialBench::Info(const std::string& port, const SLine& line) {
    tyx::cam::SDeviceInfo info = tyx::cam::CSerialInterface().defaultDevice;
    info.params["CommPort"].setValue(tyx::CVariant(port.c_str()));
    const std::pair<const char*, std::uint32_t> numbers[] = {{"BaudRate", line.baud},
                                                             {"DataBits", line.dataBits},
                                                             {"Parity", line.parity},
                                                             {"StopBits", line.stopBits}};
    for (const auto& [name, value] : numbers)
        info.params[name] = tyx::cam::CParameters::CEntry(name, name, "", tyx::cam::CParameters::Always,
                                                          tyx::CVariant(value));
    info.params["Control"].setValue(tyx::CVariant(line.control));
    return info;
}

std::string CSerialBench::WriteTree() {
    return gentltest::WriteCountTree(m_dir.file("tree.resdb"));
}

std::string CSerialBench::WriteCameraXml() {
    const std::string path = m_dir.file("camera.zip");
    const std::vector<std::uint8_t> zip = porttest::MakeStoredZip(
        "camera.xml",
        std::string(
            "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"Serial\" VendorName=\"Tyx\">\n"
            "<Category Name=\"Root\"><pFeature>Gain</pFeature></Category>\n"
            "<IntReg Name=\"Gain\"><Address>0x8000</Address><Length>4</Length><AccessMode>RW</AccessMode>"
            "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n"
            "<Port Name=\"Device\"/>\n</RegisterDescription>\n"));
    // The temporary stream closes at the end of this statement, so the archive is complete before
    // its path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
    return path;
}

} // namespace serialtest
