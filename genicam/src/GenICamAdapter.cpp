// CGenICamAdapter over the system's own interpreter: loading, the port adapter with its lock,
// the environment set-up and the translation of errors.
#include "tyx/cam/gic/GenICamAdapter.h"

#include "FeatureWrappers.h"
#include "RootCacheDir.h"
#include "TinyZip.h"

#include "tyx/Exceptions.h"
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/Sync.h"
#include "tyx/cam/gic/TinyGenICam.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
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

// Environment of the process, prepared by the first adapter.
bool envSet = false;

void PrepareEnvironment() {
    const tyx::CString root = GetGenICamLibraryDir();
    if (!root.empty() && tyx::fileSystem()->IsDirectory(root))
        setenv("GENICAM_ROOT_V3_0", root.c_str(), 1);
    if (!std::getenv("GENICAM_CACHE_V3_0")) {
        const tyx::CString cache =
            tyx::path::MakePath(tyx::path::MakePath(GetGenICamRootCacheDir(), "xml", '/'), "cache", '/');
        setenv("GENICAM_CACHE_V3_0", cache.c_str(), 1);
        if (!tyx::fileSystem()->IsDirectory(cache))
            tyx::fileSystem()->MakeDir(cache, true);
    }
    envSet = true;
}

} // namespace

// The interpreter's port: forwards to the facade port under a reader/writer lock, so that
// Disconnect waits for accesses under way and accesses after it fail.
class CRefImplPortAdapter : public ITinyPort {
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
    std::vector<char> raw;
    std::uint64_t rawSize = 0;
    tyx::CString fileName;
    std::vector<char> unzipped;
    const char* text = nullptr;

    // Hands the text to the node map; a map is made once.
    void Load(int line) {
        if (loaded)
            tyx::ThrowRuntimeException("%s(%d)\n%s", "GenICamAdapter.cpp", line, "Node map already created");
        loaded = true;
        try {
            nodeMap.LoadXMLFromString(text, fileName);
        } catch (...) {
            TranslateException(std::current_exception());
        }
    }
    void Require(int line) const {
        if (!loaded)
            ThrowNodeMapAccess(line);
    }
    void LoadZipBytes(int line) {
        tyx::TSharedPtr<tyx::IFile> file(
            static_cast<tyx::IFile*>(new tyx::CMemFile(raw.data(), raw.size(), false)));
        unzipped = GetXmlFromZip(file);
        text = unzipped.data();
        Load(line);
    }
};

tyx::CString GetGenICamLibraryDir() {
    Dl_info info{};
    tyx::CString directory;
    if (dladdr(reinterpret_cast<void*>(&GetGenICamLibraryDir), &info) && info.dli_fname)
        directory = tyx::path::GetDirectory(info.dli_fname, '/');
    return tyx::path::MakePath(directory, "genicam", '/');
}

std::vector<char> GetXmlFromZip(tyx::TSharedPtr<tyx::IFile> file) {
    if (!file)
        throw std::runtime_error("File is not a zip.");
    return detail::UnzipFirstEntry(*file);
}

void TranslateException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CAccessException&) {
        throw;
    } catch (const CDynamicCastException&) {
        throw;
    } catch (const CPropertyException&) {
        throw;
    } catch (const CTimeoutException&) {
        throw;
    } catch (const tyx::COutOfRangeException&) {
        throw;
    } catch (const tyx::CInvalidArgumentException&) {
        throw;
    } catch (const tyx::CLogicException&) {
        throw;
    } catch (const tyx::CRuntimeException&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::out_of_range& e) {
        tyx::ThrowOutOfRangeException("%s", e.what());
    } catch (const std::invalid_argument& e) {
        tyx::ThrowInvalidArgumentException("%s", e.what());
    } catch (const std::logic_error& e) {
        tyx::ThrowLogicException("%s", e.what());
    } catch (const std::exception& e) {
        tyx::ThrowRuntimeException("%s", e.what());
    } catch (...) {
        tyx::ThrowRuntimeException("%s", "Unknown error");
    }
}

CGenICamAdapter::CGenICamAdapter() {
    if (!envSet)
        PrepareEnvironment();
    m_impl = std::make_unique<CGenICamAdapterImpl>();
}

CGenICamAdapter::~CGenICamAdapter() = default;

tyx::TSharedPtr<IFeature> CGenICamAdapter::feature(std::uint32_t index) {
    m_impl->Require(__LINE__);
    return WrapNode(m_impl->nodeMap.feature(index));
}

tyx::TSharedPtr<IFeature> CGenICamAdapter::feature(const char* name) {
    m_impl->Require(__LINE__);
    return WrapNode(m_impl->nodeMap.feature(name ? name : ""));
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
    return m_impl->fileName;
}

const void* CGenICamAdapter::xmlRawData() {
    return m_impl->raw.empty() ? nullptr : m_impl->raw.data();
}

std::uint64_t CGenICamAdapter::xmlRawSize() {
    return m_impl->rawSize;
}

const char* CGenICamAdapter::xml() {
    return m_impl->text;
}

void CGenICamAdapter::OnEvent(std::uint16_t event) {
    m_impl->Require(__LINE__);
    m_impl->nodeMap.OnEvent(event);
}

void CGenICamAdapter::Disconnect() {
    m_impl->portAdapter.SetPort(nullptr);
}

void CGenICamAdapter::Connect(IPort* port, const char* portName) {
    m_impl->Require(__LINE__);
    m_impl->portAdapter.SetPort(port);
    m_impl->nodeMap.Connect(&m_impl->portAdapter, portName);
}

void CGenICamAdapter::LoadXMLFromString(const char* text, tyx::CString fileName) {
    const std::size_t length = text ? std::strlen(text) : 0;
    m_impl->rawSize = length;
    m_impl->raw.assign(text, text + length);
    m_impl->raw.push_back('\0');
    m_impl->text = m_impl->raw.data();
    m_impl->fileName = std::move(fileName);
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
    m_impl->fileName = std::move(fileName);
    const std::int64_t size = file->GetSize();
    if (size < 0 || size > 0xFFFFFFFFll)
        tyx::ThrowRuntimeException("Failed to open file: %s", m_impl->fileName.c_str());
    m_impl->rawSize = static_cast<std::uint64_t>(size);
    m_impl->raw.assign(static_cast<std::size_t>(size) + 1, '\0');
    file->Read(m_impl->raw.data(), static_cast<std::uint32_t>(size));
    m_impl->text = m_impl->raw.data();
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
    m_impl->fileName = std::move(fileName);
    const std::int64_t size = file->GetSize();
    if (size < 0 || size > 0xFFFFFFFFll)
        throw std::runtime_error("File is not a zip.");
    m_impl->raw.assign(static_cast<std::size_t>(size), '\0');
    const std::uint32_t read = file->Read(m_impl->raw.data(), static_cast<std::uint32_t>(size));
    m_impl->raw.resize(read);
    m_impl->rawSize = read;
    m_impl->LoadZipBytes(__LINE__);
}

void CGenICamAdapter::LoadXMLFromZip(const void* data, std::uint32_t size, tyx::CString fileName) {
    m_impl->fileName = std::move(fileName);
    const char* bytes = static_cast<const char*>(data);
    m_impl->raw.assign(bytes, bytes + (bytes ? size : 0));
    m_impl->rawSize = m_impl->raw.size();
    m_impl->LoadZipBytes(__LINE__);
}

} // namespace tyx::cam::gic
