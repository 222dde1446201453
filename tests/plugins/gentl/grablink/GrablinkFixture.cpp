#include "GrablinkFixture.h"

#include "EuresysGrablinkInterface.h"

#include "tyx/Log.h"
#include "tyx/test/Environment.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace grablinktest {

CEnvVar::CEnvVar(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

CEnvVar::~CEnvVar() {
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

CLog::CLog() {
    m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(line.c_str());
    });
}

CLog::~CLog() {
    tyx::logger().RemoveListener(m_id);
}

std::vector<std::string> CLog::lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool CLog::Contains(const std::string& text) {
    for (const std::string& line : lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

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

void CGrablinkBench::UseLibrary(const char* variant) {
    m_libFolder.reset();
    m_libFolder = std::make_unique<CEnvVar>("EURESYS_EGRABBER_LIB64",
                                            (std::string(TYX_FAKE_CLSER_DIR) + "/" + variant).c_str());
}

int CGrablinkBench::AddLine() {
    m_lines.push_back(std::make_unique<tyxtest::CSocatPair>());
    return static_cast<int>(m_lines.size()) - 1;
}

namespace {

bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

} // namespace

bool CGrablinkBench::StartPeer(int line, const std::vector<std::string>& mode) {
    tyxtest::CSocatPair& pair = *m_lines[line];
    if (!pair.ready())
        return false;
    const std::string ready = pair.dir() + "/peer-ready";
    std::vector<std::string> args = {tyx::test::Python(),
                                     tyx::test::SourcePath("tests/plugins/gentl/grablink/serial_peer.py"),
                                     pair.a(), ready};
    args.insert(args.end(), mode.begin(), mode.end());
    return pair.StartHelper(args) && WaitForFile(ready);
}

bool CGrablinkBench::StartGenCP(int line, const std::vector<std::string>& options) {
    tyxtest::CSocatPair& pair = *m_lines[line];
    if (!pair.ready())
        return false;
    const std::string ready = pair.dir() + "/gencp-ready";
    std::vector<std::string> args = {
        tyx::test::Python(), tyx::test::SourcePath("tests/genicam/ports/gencp_device.py"), pair.a(), ready};
    args.insert(args.end(), options.begin(), options.end());
    return pair.StartHelper(args) && WaitForFile(ready);
}

void CGrablinkBench::ConfigureLibrary(const std::string& lines) {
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
