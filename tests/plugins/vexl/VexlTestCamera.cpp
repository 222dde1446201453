// The test camera, its device and the recorded sleeps.
#include "VexlTestCamera.h"

#include "VexlSleep.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tyx::cam::vexl::test {

namespace {

// Also the bound that Read and Write check against, so an access reaching past it is answered with
// false instead of touching memory.
constexpr std::uint64_t kMemoryBytes = 0x2000;

std::string Description() {
    std::ifstream in(TYX_VEXL_TEST_XML);
    if (!in)
        throw std::runtime_error("cannot read the test camera's description");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Registers lie in memory with the high byte first: 00 00 12 67 reads as 0x1267, the serial 4711.
// The casts come before the shifts so that a first byte of 0x80 or more is not shifted into the
// sign bit of an int.
std::uint32_t BigEndian(const unsigned char* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

void StoreBigEndian(unsigned char* bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(word >> (24 - 8 * i));
}

// Guards g_sleeps. The record is global because Record is a plain function and carries no object
// with it.
std::mutex g_sleepLock;
std::vector<std::uint32_t> g_sleeps;
SleepFunction g_replaced = nullptr;

void Record(std::uint32_t ms) {
    std::lock_guard<std::mutex> guard(g_sleepLock);
    g_sleeps.push_back(ms);
}

} // namespace

CVexlTestCamera::CVexlTestCamera() : m_memory(kMemoryBytes, 0) {
    const std::string xml = Description();
    // Every register's address: <XxxReg Name="N"><Address>0x....</Address>.
    const std::regex reg(R"re(Name="(\w+)"><Address>0x([0-9A-Fa-f]+)</Address>)re");
    // The iterator refers to xml and reg, so both must outlive the loop.
    for (std::sregex_iterator it(xml.begin(), xml.end(), reg), end; it != end; ++it) {
        std::string name = (*it)[1];
        // "WidthReg" becomes "Width", so that tests name the feature and not its register. A bare
        // "Reg" would stay as it is.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "Reg") == 0)
            name.resize(name.size() - 3);
        m_addresses[name] = std::stoull((*it)[2], nullptr, 16);
    }
    // The address table must be filled by now, since the setters look their feature up in it.
    // Registers not set here stay zero.
    SetInt("CameraSN", 4711);
    SetString("DeviceModelName", "VURK Korrin");
    SetInt("Width", 640);
    SetInt("Height", 512);
    SetInt("TLParamsLocked", 1);
    SetInt("SensorGainMode", 1);
    SetInt("PixelFormat", 0x01080001);
    LoadXMLFromString(xml.c_str(), "vexl.xml");
    Connect(this, nullptr);
}

CVexlTestCamera::~CVexlTestCamera() {
    // The port's memory and maps are still alive here; they are destroyed before the adapter base
    // is.
    Disconnect();
}

// Throwing on an unknown name makes a misspelt feature fail the test at once.
std::uint64_t CVexlTestCamera::Address(const std::string& feature) const {
    const auto it = m_addresses.find(feature);
    if (it == m_addresses.end())
        throw std::invalid_argument("no register for " + feature);
    return it->second;
}

// An address inside a field also finds its feature. The model name spans 32 bytes, any other
// register 4.
std::string CVexlTestCamera::FeatureAt(std::uint64_t address) const {
    for (const auto& [name, at] : m_addresses)
        if (address >= at && address < at + (name == "DeviceModelName" ? 32 : 4))
            return name;
    return "?";
}

bool CVexlTestCamera::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    const std::string feature = FeatureAt(address);
    // Counted before a time-out or refusal, so failed reads show up in reads() too.
    ++m_reads[feature];
    Access(feature);
    // The subtraction is reached only when address is within the memory, so it cannot wrap, as
    // address + length could.
    if (m_refused[feature] || address > kMemoryBytes || length > kMemoryBytes - address)
        return false;
    std::memcpy(buffer, m_memory.data() + address, length);
    // Runs after the copy: a register changed by the hook is first seen by the next read.
    if (onRead)
        onRead(feature);
    return true;
}

bool CVexlTestCamera::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
    const std::string feature = FeatureAt(address);
    // A time-out is raised here, before the copy, so a timed-out write changes no register and
    // leaves no log entry.
    Access(feature);
    if (address > kMemoryBytes || length > kMemoryBytes - address)
        return false;
    std::memcpy(m_memory.data() + address, buffer, length);
    // Four-byte writes are logged as unsigned decimals, so -1 appears as 4294967295 and a float as
    // its bit pattern.
    if (length == 4) {
        std::uint32_t word = BigEndian(m_memory.data() + address);
        log.push_back(feature + "=" + std::to_string(word));
    } else {
        // Text may fill the field without a terminator, so length bounds the search for one.
        log.push_back(
            feature + "=" +
            std::string(static_cast<const char*>(buffer), strnlen(static_cast<const char*>(buffer), length)));
    }
    return true;
}

void CVexlTestCamera::Access(const std::string& feature) {
    ++m_accesses[feature];
    // A positive count runs down and a negative one stays. With 1, the first access raises and the
    // second goes through.
    if (int& left = m_timeouts[feature]; left != 0) {
        if (left > 0)
            --left;
        throw tyx::cam::gic::CTimeoutException("the camera did not answer in time");
    }
}

// Keeps the low 32 bits; Int extends the sign again, so -1 comes back as -1.
void CVexlTestCamera::SetInt(const std::string& feature, std::int64_t value) {
    StoreBigEndian(m_memory.data() + Address(feature), static_cast<std::uint32_t>(value));
}

void CVexlTestCamera::SetFloat(const std::string& feature, float value) {
    std::uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    StoreBigEndian(m_memory.data() + Address(feature), word);
}

void CVexlTestCamera::SetString(const std::string& feature, const std::string& text) {
    unsigned char* field = m_memory.data() + Address(feature);
    // Clearing the whole field keeps a shorter name from ending in the tail of a longer one.
    std::memset(field, 0, 32);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), 32));
}

std::int64_t CVexlTestCamera::Int(const std::string& feature) const {
    return static_cast<std::int32_t>(BigEndian(m_memory.data() + Address(feature)));
}

float CVexlTestCamera::Float(const std::string& feature) const {
    const std::uint32_t word = BigEndian(m_memory.data() + Address(feature));
    float value = 0.0f;
    std::memcpy(&value, &word, 4);
    return value;
}

void CVexlTestCamera::TimeOut(const std::string& feature, int count) {
    // Called for its exception on an unknown feature.
    Address(feature);
    m_timeouts[feature] = count;
}

void CVexlTestCamera::Refuse(const std::string& feature) {
    Address(feature);
    m_refused[feature] = true;
}

int CVexlTestCamera::reads(const std::string& feature) const {
    const auto it = m_reads.find(feature);
    return it == m_reads.end() ? 0 : it->second;
}

int CVexlTestCamera::accesses(const std::string& feature) const {
    const auto it = m_accesses.find(feature);
    return it == m_accesses.end() ? 0 : it->second;
}

// Time-outs, refusals and the onRead hook stay in force.
void CVexlTestCamera::ClearLog() {
    log.clear();
    m_reads.clear();
    m_accesses.clear();
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeCamera(CVexlTestCamera*& camera) {
    camera = new CVexlTestCamera;
    return tyx::TSharedPtr<tyx::cam::gic::IGenICam>(camera);
}

bool CVexlTestDevice::PauseContinuous() {
    // Counted and logged before the check, so a pause that is turned down is noted as well.
    ++pauses;
    m_camera->log.push_back("pause");
    if (!acquiring || paused)
        return false;
    paused = true;
    return true;
}

bool CVexlTestDevice::ResumeContinuous() {
    ++resumes;
    m_camera->log.push_back("resume");
    if (!paused)
        return false;
    paused = false;
    return true;
}

CRecordedSleeps::CRecordedSleeps() {
    Clear();
    g_replaced = SetSleepFunction(&Record);
}

CRecordedSleeps::~CRecordedSleeps() {
    SetSleepFunction(g_replaced);
}

std::vector<std::uint32_t> CRecordedSleeps::waits() {
    std::lock_guard<std::mutex> guard(g_sleepLock);
    return g_sleeps;
}

// Adds up a copy, so the lock is not held during the loop.
std::uint64_t CRecordedSleeps::total() {
    std::uint64_t sum = 0;
    for (std::uint32_t ms : waits())
        sum += ms;
    return sum;
}

void CRecordedSleeps::Clear() {
    std::lock_guard<std::mutex> guard(g_sleepLock);
    g_sleeps.clear();
}

} // namespace tyx::cam::vexl::test
