// The camera's feature map from its port's XML, with the disk cache.
#include "CameraXml.h"

#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/Path.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

namespace {

bool IsZip(const tyx::CMemFile& file) {
    return file.size() >= 4 && std::memcmp(file.data(), "PK\x03\x04", 4) == 0;
}

tyx::CString CacheFileName(const std::string& urlName) {
    tyx::CString name = tyx::path::GetFilename(urlName.c_str(), '/');
    name = tyx::path::GetFilename(name, '\\');
    return tyx::path::MakeSafeFilename(name);
}

// The whole of a file in memory; false when it cannot be read.
bool ReadWhole(tyx::TSharedPtr<tyx::IFile> file, tyx::CMemFile& into) {
    const std::int64_t size = file->GetSize();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxGenicamXmlLength || !into.SetSize(size))
        return false;
    file->Seek(0, tyx::SEEK_FROM_BEGIN);
    if (size > 0 &&
        file->Read(into.data(), static_cast<std::uint32_t>(size)) != static_cast<std::uint32_t>(size))
        return false;
    into.Seek(0, tyx::SEEK_FROM_BEGIN);
    return true;
}

// length bytes from address, read in chunks of at most chunkSize (whole words); false when a read
// fails.
bool Download(gic::IPort& port, std::uint32_t address, std::uint32_t length, std::uint32_t chunkSize,
              tyx::CMemFile& file) {
    if (chunkSize == 0 || chunkSize % 4 != 0)
        return false;
    const std::uint32_t rounded = static_cast<std::uint32_t>((std::uint64_t{length} + 3) & ~std::uint64_t{3});
    bool read = file.SetSize(rounded);
    for (std::uint32_t offset = 0; read && offset < length; offset += chunkSize) {
        const std::uint32_t chunk = std::min<std::uint32_t>(chunkSize, rounded - offset);
        read = port.Read(static_cast<std::uint32_t>(address + offset), file.data() + offset, chunk);
    }
    if (!read)
        return false;
    file.SetSize(static_cast<std::int64_t>(length));
    file.Seek(0, tyx::SEEK_FROM_BEGIN);
    return true;
}

} // namespace

tyx::TSharedPtr<gic::IGenICam> LoadCameraXml(const SCameraXmlSource& source) {
    const auto log = [&](const char* what) { tyx::logger().WriteLine("%s::Open: %s", source.owner, what); };
    const std::vector<std::string>& urls = *source.urls;
    if (tyx::logger().verbose() && !urls.empty())
        tyx::logger().WriteLine("%s::Open: Xml Uri is %s.", source.owner, urls.front().c_str());
    std::string urlName;
    std::uint64_t address = 0, length = 0;
    // The address and the length are kept in 32 bits.
    if (urls.empty() || !ParseGenicamUrl(urls.front(), urlName, address, length) || address > 0xFFFFFFFFull ||
        length > 0xFFFFFFFFull) {
        log("Malformed xml uri.");
        return {};
    }
    tyx::IFileSystem* files = tyx::fileSystem();
    const tyx::CString dir = tyx::path::MakePath(GetGenICamRootCacheDir(), "cameras", '/');
    if (!files->IsDirectory(dir))
        files->MakeDir(dir, false);
    const tyx::CString path = tyx::path::MakePath(dir, CacheFileName(urlName), '/');

    bool cached = source.useCache && files->FileExists(path) &&
                  static_cast<std::uint64_t>(files->GetInfo(path).size) == length;
    for (int attempt = 0; attempt < 2; ++attempt) {
        tyx::TSharedPtr<tyx::CMemFile> file(new tyx::CMemFile());
        if (cached) {
            tyx::TSharedPtr<tyx::IFile> disk =
                files->OpenFile(path, tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
            if (!disk || !ReadWhole(disk, *file)) {
                log("Can't open cached xml file.");
                return {};
            }
        } else if (!Download(*source.port, static_cast<std::uint32_t>(address),
                             static_cast<std::uint32_t>(length), source.chunk, *file)) {
            log("Can't download xml file.");
            return {};
        }
        auto* adapter = new gic::CGenICamAdapter();
        tyx::TSharedPtr<gic::IGenICam> map(adapter);
        bool loaded = false;
        try {
            // The content says whether the XML comes zipped or as text.
            if (IsZip(*file))
                adapter->LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile>(file),
                                            tyx::path::GetFilename(path, '/'));
            else
                adapter->LoadXMLFromString(
                    std::string(reinterpret_cast<const char*>(file->data()), file->size()).c_str(),
                    tyx::path::GetFilename(path, '/'));
            loaded = adapter->Connect(source.port, nullptr);
        } catch (...) {
            loaded = false;
        }
        if (!loaded) {
            map = nullptr;
            if (cached) {
                files->RemoveFile(path);
                cached = false;
                continue;
            }
            log("Can't parse xml file.");
            return {};
        }
        if (!cached && source.useCache) {
            file->Seek(0, tyx::SEEK_FROM_BEGIN);
            (void)files->Copy(tyx::TSharedPtr<tyx::IFile>(file), path, true);
        }
        return map;
    }
    return {};
}

} // namespace tyx::cam
