// The imager-file interface's common operations, the factory and frame extraction.
#include "tyx/file/ImagerFile.h"

#include "FileLog.h"
#include "tyx/Path.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/RadiometricJpegImagerFile.h"
#include "tyx/file/RawImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <mutex>

namespace tyx::file {

IImagerFile::~IImagerFile() = default;

bool IImagerFile::Create(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                         tyx::reduce::CReduceObjectArray& objects, unsigned flags) {
    if (!fileSystem)
        return false;
    auto file = fileSystem->OpenFile(path, tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
    if (!file) {
        FileLog("cannot create \"%s\"", path.c_str());
        return false;
    }
    if (!Create(file, objects, flags))
        return false;
    m_path = path;
    return true;
}

bool IImagerFile::Create(tyx::TSharedPtr<tyx::IFile>, tyx::reduce::CReduceObjectArray&, unsigned) {
    FileLog("%s: writing is not supported", GetName().c_str());
    return false;
}

bool IImagerFile::PutFrame(const void*, unsigned char, tyx::reduce::CReduceObjectArray&) {
    return false;
}
bool IImagerFile::PutFrame(const void*, std::uint32_t) {
    FileLog("%s: this writer takes no stored frames", GetName().c_str());
    return false;
}

bool IImagerFile::CloseForWriteOut(tyx::TSharedPtr<tyx::IFile>& file) {
    file = {};
    return Close();
}

bool IImagerFile::IsAbated() const {
    auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    return info && info->abated;
}

bool IImagerFile::IsSuperframing() const {
    auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    return info && info->superframing;
}

unsigned IImagerFile::nPresets() const {
    auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    unsigned n = 0;
    if (info)
        for (const auto& p : info->presetInfo)
            n += p.available ? 1 : 0;
    return n ? n : 1;
}

unsigned IImagerFile::nFramesOfPreset(unsigned preset) const {
    return preset == 0 ? nFrames() : 0;
}

bool IImagerFile::GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) const {
    if (!isOpen())
        return false;
    objects.Duplicate(m_objects);
    return true;
}

bool IImagerFile::GetSubframeNumbers(unsigned first, unsigned* frames, unsigned char& count,
                                     bool requireComplete) {
    count = 0;
    const unsigned total = nFrames();
    if (!frames || first >= total)
        return false;
    int previous = -1;
    for (unsigned f = first; f < total && count < 8; ++f) {
        const int preset = GetPreset(f);
        if (preset < 0 || preset <= previous)
            break;
        frames[count++] = f;
        previous = preset;
        if (!IsSuperframing())
            break;
    }
    if (count == 0)
        return false;
    return !requireComplete || !IsSuperframing() || count >= nPresets();
}

bool IImagerFile::CanUpdateReduceObject(const tyx::SGuid&) const {
    return false;
}
bool IImagerFile::UpdateReduceObject(tyx::TSharedPtr<tyx::reduce::IReduceObject>) {
    return false;
}
bool IImagerFile::RemoveReduceObject(const tyx::SGuid&, int) {
    return false;
}

bool IImagerFile::Extract(IImagerFile* source, tyx::TSharedPtr<tyx::IFile> target, SExtractOptions& options) {
    if (!source || !source->isOpen() || !target)
        return false;
    const unsigned total = source->nFrames();
    const unsigned last = options.lastFrame < total ? options.lastFrame : (total ? total - 1 : 0);
    if (total == 0 || options.firstFrame > last) {
        FileLog("extract: no frame in the range %u to %u", options.firstFrame, options.lastFrame);
        return false;
    }
    tyx::reduce::CReduceObjectArray header;
    header.Duplicate(source->reduceObjects());
    CZDQImagerFile writer;
    if (!writer.Create(target, header, 0))
        return false;
    const std::size_t frameBytes = static_cast<std::size_t>(source->xPixels()) * source->yPixels() *
                                   tyx::DataTypeSize(source->GetDaType());
    tyx::TArray<std::uint8_t> samples;
    samples.resize(frameBytes);
    const unsigned count = last - options.firstFrame + 1;
    bool ok = true;
    for (unsigned f = options.firstFrame; f <= last && ok; ++f) {
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray objects;
        if (!source->GetFrame(samples.data(), f, preset, objects)) {
            ok = false;
            break;
        }
        if (options.preset < 0 || options.preset == preset) {
            if (!options.keepFrameRecords)
                objects = header;
            ok = writer.PutFrame(samples.data(), preset, objects);
        }
        if (options.progress && options.progress(f - options.firstFrame + 1, count)) {
            FileLog("extract: aborted at frame %u", f);
            break;
        }
    }
    return writer.Close() && ok;
}

bool IImagerFile::Extract(IImagerFile* source, tyx::IFileSystem* fileSystem, tyx::CString target,
                          SExtractOptions& options) {
    if (!fileSystem)
        return false;
    // A target without extension gets that of the movie written, as the factory's Create does.
    if (tyx::path::GetExtension(target).empty())
        target += imagerFileFactory().GetExtension(kFlagExtraction);
    auto file = fileSystem->OpenFile(target, tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
    if (!file) {
        FileLog("extract: cannot create \"%s\"", target.c_str());
        return false;
    }
    return Extract(source, file, options);
}

// ---------------------------------------------------------------------------------------------

struct CImagerFileFactory::SEntry {
    tyx::CString name;
    CreateFunction create = nullptr;
    DestroyFunction destroy = nullptr;
    CanOpenFunction canOpen = nullptr;
    CanOpenFileFunction canOpenFile = nullptr;
    CanCreateFunction canCreate = nullptr;
    ExtensionFunction extension = nullptr;
    CanCreateFileFunction canCreateFile = nullptr;
};

namespace {

std::mutex& factoryLock() {
    static std::mutex lock;
    return lock;
}
tyx::CString& lastFactoryError() {
    static tyx::CString text;
    return text;
}
void FactoryError(const char* format, const char* path) {
    tyx::CString text;
    text.Format(format, path);
    {
        std::lock_guard<std::mutex> guard(factoryLock());
        lastFactoryError() = text;
    }
    FileLog("%s", text.c_str());
}

// A copy of the registered types, taken under the lock: the types' own functions then run without
// it, and a type registered or removed meanwhile does not disturb the walk over the copy.
template <class T> T Snapshot(const T& entries) {
    std::lock_guard<std::mutex> guard(factoryLock());
    return entries;
}

template <class T> IImagerFile* CreateOf() {
    return new T;
}
template <class T> void DestroyOf(IImagerFile* file) {
    delete static_cast<T*>(file);
}
tyx::CString ZdqExtension(unsigned) {
    return ".zdq";
}
tyx::CString QfmovExtension(unsigned) {
    return ".qfmov";
}
tyx::CString RawExtension(unsigned) {
    return ".raw";
}
bool Always(unsigned) {
    return true;
}

} // namespace

CImagerFileFactory::CImagerFileFactory() {
    Register("Zdq Imager File", &CreateOf<CZDQImagerFile>, &DestroyOf<CZDQImagerFile>,
             &CZDQImagerFile::CanOpen, &CZDQImagerFile::CanOpenFile, &CZDQImagerFile::CanCreate,
             &ZdqExtension, &Always);
    Register("qfmov Imager File", &CreateOf<CQFMOVImagerFile>, &DestroyOf<CQFMOVImagerFile>,
             &CQFMOVImagerFile::CanOpen, &CQFMOVImagerFile::CanOpenFile, &CQFMOVImagerFile::CanCreate,
             &QfmovExtension, nullptr);
    Register("Radiometric JPEG Imager File", &CreateOf<CRadiometricJpegImagerFile>,
             &DestroyOf<CRadiometricJpegImagerFile>, &CRadiometricJpegImagerFile::CanOpen,
             &CRadiometricJpegImagerFile::CanOpenFile, &CRadiometricJpegImagerFile::CanCreate, nullptr,
             nullptr);
    Register("Raw Imager File", &CreateOf<CRawImagerFile>, &DestroyOf<CRawImagerFile>,
             &CRawImagerFile::CanOpen, &CRawImagerFile::CanOpenFile, &CRawImagerFile::CanCreate,
             &RawExtension, nullptr);
}

bool CImagerFileFactory::Register(const tyx::CString& name, CreateFunction create, DestroyFunction destroy,
                                  CanOpenFunction canOpen, CanOpenFileFunction canOpenFile,
                                  CanCreateFunction canCreate, ExtensionFunction extension,
                                  CanCreateFileFunction canCreateFile) {
    if (!create)
        return false;
    std::lock_guard<std::mutex> guard(factoryLock());
    for (const auto& entry : m_entries)
        if (entry->name == name)
            return false;
    tyx::TSharedPtr<SEntry> entry(
        new SEntry{name, create, destroy, canOpen, canOpenFile, canCreate, extension, canCreateFile});
    m_entries.push_back(entry);
    return true;
}

bool CImagerFileFactory::Unregister(const tyx::CString& name) {
    std::lock_guard<std::mutex> guard(factoryLock());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->name == name) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

tyx::CString CImagerFileFactory::lastError() const {
    std::lock_guard<std::mutex> guard(factoryLock());
    return lastFactoryError();
}

tyx::TSharedPtr<IImagerFile> CImagerFileFactory::Wrap(const SEntry& entry, IImagerFile* file) const {
    if (!file)
        return {};
    // A type's own destroy function releases what its create function made.
    auto destroy = entry.destroy;
    if (!destroy)
        return tyx::TSharedPtr<IImagerFile>(file);
    return tyx::TSharedPtr<IImagerFile>(file, destroy);
}

bool CImagerFileFactory::CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                                 unsigned flags) const {
    const auto entries = Snapshot(m_entries);
    for (const auto& entry : entries)
        if (entry->canOpen && entry->canOpen(fileSystem, path, flags))
            return true;
    return false;
}

tyx::TSharedPtr<IImagerFile> CImagerFileFactory::Open(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                                                      unsigned flags) const {
    const auto entries = Snapshot(m_entries);
    for (const auto& entry : entries) {
        if (!entry->canOpen || !entry->canOpen(fileSystem, path, flags))
            continue;
        auto file = Wrap(*entry, entry->create());
        if (file && file->Open(fileSystem, path, flags))
            return file;
        FactoryError("cannot open \"%s\"", path.c_str());
        return {};
    }
    FactoryError("unsupported format: \"%s\"", path.c_str());
    return {};
}

bool CImagerFileFactory::CanOpenFile(tyx::TSharedPtr<tyx::IFile> file) const {
    const auto entries = Snapshot(m_entries);
    if (!file)
        return false;
    // The types' tests read the file from its start; the caller's position is put back.
    const std::int64_t position = file->GetPosition();
    bool known = false;
    for (const auto& entry : entries)
        if (!known && entry->canOpenFile && entry->canOpenFile(file))
            known = true;
    file->Seek(position, tyx::SEEK_FROM_BEGIN);
    return known;
}

tyx::TSharedPtr<IImagerFile> CImagerFileFactory::Open(tyx::TSharedPtr<tyx::IFile> file,
                                                      unsigned flags) const {
    const auto entries = Snapshot(m_entries);
    if (!file)
        return {};
    for (const auto& entry : entries) {
        if (!entry->canOpenFile || !entry->canOpenFile(file))
            continue;
        auto imager = Wrap(*entry, entry->create());
        if (imager && imager->Open(file, flags))
            return imager;
        FactoryError("cannot open the file \"%s\"", file->filename().c_str());
        return {};
    }
    FactoryError("unsupported format: \"%s\"", file->filename().c_str());
    return {};
}

tyx::CString CImagerFileFactory::GetExtension(unsigned flags) const {
    return (m_preferZdq || (flags & (kFlagRawFrames | kFlagExtraction))) ? ".zdq" : ".qfmov";
}

tyx::TSharedPtr<IImagerFile> CImagerFileFactory::Create(tyx::IFileSystem* fileSystem,
                                                        const tyx::CString& path,
                                                        tyx::reduce::CReduceObjectArray& objects,
                                                        unsigned flags, unsigned) const {
    tyx::CString full = path;
    if (tyx::path::GetExtension(path).empty())
        full += GetExtension(flags);
    const auto entries = Snapshot(m_entries);
    for (const auto& entry : entries) {
        if (!entry->canCreate || !entry->canCreate(full, flags))
            continue;
        auto file = Wrap(*entry, entry->create());
        if (file && file->Create(fileSystem, full, objects, flags))
            return file;
        FactoryError("cannot create \"%s\"", full.c_str());
        return {};
    }
    FactoryError("unsupported format: \"%s\"", full.c_str());
    return {};
}

tyx::TSharedPtr<IImagerFile> CImagerFileFactory::Create(tyx::TSharedPtr<tyx::IFile> file,
                                                        tyx::reduce::CReduceObjectArray& objects,
                                                        unsigned flags, unsigned) const {
    const auto entries = Snapshot(m_entries);
    for (const auto& entry : entries) {
        if (!entry->canCreateFile || !entry->canCreateFile(flags))
            continue;
        auto imager = Wrap(*entry, entry->create());
        if (imager && imager->Create(file, objects, flags))
            return imager;
        return {};
    }
    return {};
}

bool CImagerFileFactory::GetFiles(tyx::TArray<tyx::CString>& files, tyx::IFileSystem* fileSystem,
                                  const tyx::CString& path, unsigned) const {
    if (!CanOpen(fileSystem, path, 0))
        return false;
    files.push_back(path);
    if (CRawImagerFile::CanOpen(fileSystem, path, 0)) {
        tyx::CString info = CRawImagerFile::InfoPath(fileSystem, path);
        if (!info.empty())
            files.push_back(info);
    }
    return true;
}

CImagerFileFactory& imagerFileFactory() {
    static CImagerFileFactory factory;
    return factory;
}

} // namespace tyx::file
