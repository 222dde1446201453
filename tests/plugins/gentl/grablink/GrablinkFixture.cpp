/*
 * Steers the fake serial library through environment variables and a configuration file, and reads
 * back the log it writes. SetUp fixes the file paths and variables first, then picks the full
 * variant and a configuration that only names the log. A test may rewrite the configuration at any
 * time, as the fake reads it afresh at every call. Serial lines are addressed by the index AddLine
 * returned.
 */
#include "GrablinkFixture.h"

#include "../common/LinePeers.h"
#include "EuresysGrablinkInterface.h"

#include "tyx/Log.h"
#include "tyx/test/Environment.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace grablinktest {

void CGrablinkBench::SetUp() {
    CProducerFixture::SetUp();
    m_libConfig = m_dir.file("clser.cfg");
    m_libLog = m_dir.file("clser.log");
    m_configVar = std::make_unique<CEnvVar>("TYX_FAKE_CLSER_CONFIG", m_libConfig.c_str());
    m_producer = std::make_unique<CEnvVar>("EURESYS_GRABLINK_GENTL64_CTI", TYX_GENTL_PRODUCER);
    UseLibrary("full");
    ConfigureLibrary("");
}

void CGrablinkBench::TearDown() {
    m_lines.clear();
    m_libFolder.reset();
    m_producer.reset();
    m_configVar.reset();
    CProducerFixture::TearDown();
}

std::string FakeClSerFolder(const char* variant) {
    // Appended in place: GCC 12 takes `std::string(...) + "/" + variant` inlined at -O1 in a unity
    // batch for a copy past the temporary's end (a false -Warray-bounds).
    std::string folder = TYX_FAKE_CLSER_DIR;
    folder += '/';
    folder += variant;
    return folder;
}

void CGrablinkBench::UseLibrary(const char* variant) {
    // The old guard must go first: if it were assigned over, it would be destroyed after the new
    // one had set the variable, and its restore would undo the new value.
    m_libFolder.reset();
    m_libFolder = std::make_unique<CEnvVar>("EURESYS_EGRABBER_LIB64", FakeClSerFolder(variant).c_str());
}

int CGrablinkBench::AddLine() {
    // Held by pointer, so a pair stays where it is when a later AddLine grows the vector.
    m_lines.push_back(std::make_unique<tyxtest::CSocatPair>());
    return static_cast<int>(m_lines.size()) - 1;
}

bool CGrablinkBench::StartPeer(int line, const std::vector<std::string>& mode) {
    return gentltest::StartSerialPeer(*m_lines[line], mode);
}

bool CGrablinkBench::StartGenCP(int line, const std::vector<std::string>& options) {
    return gentltest::StartGenCPPeer(*m_lines[line], options);
}

void CGrablinkBench::ConfigureLibrary(const std::string& lines) {
    // Replaces the whole file, so settings of an earlier call are gone, while the log itself keeps
    // growing. The leading line break ends the caller's last setting, so "mask 3" needs none of
    // its own.
    std::ofstream(m_libConfig) << lines << "\nlog " << m_libLog << "\n";
}

std::vector<std::string> CGrablinkBench::LibraryCalls() const {
    std::vector<std::string> calls;
    std::ifstream in(m_libLog);
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    return calls;
}

tyx::cam::SDeviceInfo CGrablinkBench::Info(const char* interfaceID, const char* deviceID, std::uint32_t baud,
                                           std::uint32_t control) {
    tyx::cam::SDeviceInfo info = tyx::cam::CEuresysGrablinkInterface().defaultDevice;
    info.params["InterfaceID"].setValue(tyx::CVariant(interfaceID));
    info.params["DeviceID"].setValue(tyx::CVariant(deviceID));
    // A plain number, so that rates outside the enumeration reach the device as they are.
    info.params["BaudRate"] = tyx::cam::CParameters::CEntry(
        "BaudRate", "Baud Rate", "", tyx::cam::CParameters::Custom, tyx::CVariant(baud));
    info.params["Control"].setValue(tyx::CVariant(control));
    return info;
}

} // namespace grablinktest
