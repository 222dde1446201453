// CGenICamAdapter over the system's own interpreter: loading, the port adapter with its lock,
// the environment set-up and the translation of errors.
#include "tyx/cam/gic/GenICamAdapter.h"

#include "TinyGenICam.h"
#include "TinyZip.h"

#include "tyx/Exceptions.h"
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/Sync.h"
#include "tyx/cam/PluginLoader.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace tyx::cam::gic {

namespace {

// Texts of the node-map conditions, in the form "<source>(<line>)\n<description>".
[[noreturn]] void ThrowNodeMapAccess(int line) {
    throw CAccessException(
        tyx::strprintf("%s(%d)\n%s", "GenICamAdapter.cpp", line, "Feature not present (reference not valid)")
            .c_str());
}

} // namespace

// The interpreter's port: forwards to the facade port under a reader/writer lock, so that
// Disconnect waits for accesses under way and accesses after it fail.
class CRefImplPortAdapter : public IPort {
public:
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override {
        std::shared_lock lock(m_lock);
        if (m_port && m_port->Read(address, buffer, length))
            return true;
        tyx::ThrowRuntimeException("IPort::Read(0x%08X, %u) failed", static_cast<unsigned>(address), length);
    }
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override {
        std::shared_lock lock(m_lock);
        if (m_port && m_port->Write(address, buffer, length))
            return true;
        tyx::ThrowRuntimeException("IPort::Write(0x%08X, %u) failed", static_cast<unsigned>(address), length);
    }
    void SetPort(IPort* port) {
        std::unique_lock lock(m_lock);
        m_port = port;
    }
    IPort* port() const { return m_port; }

private:
    IPort* m_port = nullptr;
    tyx::CSRWLock m_lock;
};

class CGenICamAdapterImpl {
public:
    CTinyGenICam nodeMap;
    bool loaded = false;
    CRefImplPortAdapter portAdapter;

    // Makes the nodes of the description just kept; a map is made once.
    void Load(int line) {
        if (loaded)
            tyx::ThrowRuntimeException("%s(%d)\n%s", "GenICamAdapter.cpp", line, "Node map already created");
        loaded = true;
        try {
            nodeMap.Parse();
        } catch (...) {
            TranslateException(std::current_exception());
        }
    }
    void Require(int line) const {
        if (!loaded)
            ThrowNodeMapAccess(line);
    }
    // Reads the whole file: size bytes, of which the file gave count.
    static std::vector<char> ReadAll(tyx::IFile& file, std::int64_t size, std::uint32_t& count) {
        std::vector<char> bytes(static_cast<std::size_t>(size), '\0');
        count = file.Read(bytes.data(), static_cast<std::uint32_t>(size));
        return bytes;
    }
};

std::vector<char> GetXmlFromZip(tyx::TSharedPtr<tyx::IFile> file) {
    if (!file)
        throw std::runtime_error("File is not a zip.");
    return detail::UnzipFirstEntry(*file);
}

CGenICamAdapter::CGenICamAdapter() {
    // The camera loader's rules, for the folder that holds the libraries.
    static const bool prepared = [] {
        tyx::cam::PrepareGenICamEnvironment(tyx::cam::GetDylibDirectory());
        return true;
    }();
    (void)prepared;
    m_impl = std::make_unique<CGenICamAdapterImpl>();
}

CGenICamAdapter::~CGenICamAdapter() = default;

tyx::TSharedPtr<IFeature> CGenICamAdapter::feature(std::uint32_t index) {
    m_impl->Require(__LINE__);
    return m_impl->nodeMap.feature(index);
}

tyx::TSharedPtr<IFeature> CGenICamAdapter::feature(const char* name) {
    m_impl->Require(__LINE__);
    return m_impl->nodeMap.feature(name ? name : "");
}

std::uint32_t CGenICamAdapter::featureCount() {
    m_impl->Require(__LINE__);
    return m_impl->nodeMap.featureCount();
}

bool CGenICamAdapter::ReadData(std::uint32_t address, void* data, std::uint32_t size) {
    IPort* port = m_impl->portAdapter.port();
    return port && port->Read(address, data, size);
}

bool CGenICamAdapter::WriteData(std::uint32_t address, const void* data, std::uint32_t size) {
    IPort* port = m_impl->portAdapter.port();
    return port && port->Write(address, data, size);
}

tyx::CString CGenICamAdapter::xmlFilename() {
    return m_impl->nodeMap.source().fileName;
}

const void* CGenICamAdapter::xmlRawData() {
    return m_impl->nodeMap.source().rawData();
}

std::uint64_t CGenICamAdapter::xmlRawSize() {
    return m_impl->nodeMap.source().rawSize;
}

const char* CGenICamAdapter::xml() {
    return m_impl->nodeMap.source().text;
}

void CGenICamAdapter::OnEvent(std::uint16_t event) {
    m_impl->Require(__LINE__);
    m_impl->nodeMap.OnEvent(event);
}

void CGenICamAdapter::Disconnect() {
    m_impl->portAdapter.SetPort(nullptr);
}

bool CGenICamAdapter::Connect(IPort* port, const char* portName) {
    m_impl->Require(__LINE__);
    m_impl->portAdapter.SetPort(port);
    m_impl->nodeMap.Connect(&m_impl->portAdapter, portName);
    return port != nullptr;
}

void CGenICamAdapter::LoadXMLFromString(const char* text, tyx::CString fileName) {
    m_impl->nodeMap.KeepText(text, text ? std::strlen(text) : 0, std::move(fileName));
    m_impl->Load(__LINE__);
}

void CGenICamAdapter::LoadXMLFromFile(const char* path) {
    tyx::TSharedPtr<tyx::IFile> file = tyx::fileSystem()->OpenFile(path ? path : "", 18);
    if (!file)
        tyx::ThrowRuntimeException("Failed to open file: %s", path ? path : "");
    LoadXMLFromFile(file, tyx::path::GetFilename(path, '/'));
}

void CGenICamAdapter::LoadXMLFromFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName) {
    if (!file)
        tyx::ThrowRuntimeException("Failed to open file: %s", fileName.c_str());
    const std::int64_t size = file->GetSize();
    if (size < 0 || size > 0xFFFFFFFFll)
        tyx::ThrowRuntimeException("Failed to open file: %s", fileName.c_str());
    std::uint32_t count = 0;
    const std::vector<char> bytes = CGenICamAdapterImpl::ReadAll(*file, size, count);
    // The text is all the file reports, whatever a short read left zero.
    m_impl->nodeMap.KeepText(bytes.data(), bytes.size(), std::move(fileName));
    m_impl->Load(__LINE__);
}

void CGenICamAdapter::LoadXMLFromZipFile(const char* path) {
    tyx::TSharedPtr<tyx::IFile> file = tyx::fileSystem()->OpenFile(path ? path : "", 18);
    if (!file)
        tyx::ThrowRuntimeException("Failed to open file: %s", path ? path : "");
    LoadXMLFromZipFile(file, tyx::path::GetFilename(path, '/'));
}

void CGenICamAdapter::LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName) {
    if (!file)
        tyx::ThrowRuntimeException("Failed to open file: %s", fileName.c_str());
    const std::int64_t size = file->GetSize();
    if (size < 0 || size > 0xFFFFFFFFll)
        throw std::runtime_error("File is not a zip.");
    std::uint32_t count = 0;
    const std::vector<char> bytes = CGenICamAdapterImpl::ReadAll(*file, size, count);
    m_impl->nodeMap.KeepZip(bytes.data(), count, std::move(fileName));
    m_impl->Load(__LINE__);
}

void CGenICamAdapter::LoadXMLFromZip(const void* data, std::uint32_t size, tyx::CString fileName) {
    m_impl->nodeMap.KeepZip(data, data ? size : 0, std::move(fileName));
    m_impl->Load(__LINE__);
}

} // namespace tyx::cam::gic
