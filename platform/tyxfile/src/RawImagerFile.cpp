// Raw imager files: a data file of frames one after the other and an information file.
#include "tyx/file/RawImagerFile.h"

#include "FileLog.h"
#include "MovieFile.h"
#include "tyx/Path.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>

namespace tyx::file {

using tyx::reduce::CReduceObjectArray;

// Serves frames out of a data file that has no header of its own, taking image size and sample
// type from records in a separate information file. Open loads those records, derives the frame
// size from them and the frame count from the data file's length; the reading methods then find a
// frame by multiplying its index by that size. Create saves the information file, makes the data
// file and lets PutFrame append to it. All of them share the state behind d, which Close resets
// and which must be open before frames can be read or written.
struct CRawImagerFile::SData : detail::SFrameGeometry {
    tyx::TSharedPtr<tyx::IFile> data;
    bool open = false;
    bool writing = false;
    unsigned frames = 0;
};

CRawImagerFile::CRawImagerFile() : d(new SData) {}
CRawImagerFile::~CRawImagerFile() {
    // Close works through d, so it has to come before the delete.
    Close();
    delete d;
}

namespace {
bool IsRawExtension(const tyx::CString& path) {
    return detail::HasExtension(path, ".raw", ".dat");
}
} // namespace

// Tries the path with its extension changed first, then a common file in the same directory: for
// "a/run.raw" that is "a/run.info", then "a/info.info". An empty string means neither exists.
tyx::CString CRawImagerFile::InfoPath(tyx::IFileSystem* fileSystem, const tyx::CString& path) {
    if (!fileSystem)
        return {};
    tyx::CString own = tyx::path::ChangeExtension(path, ".info");
    if (fileSystem->FileExists(own))
        return own;
    tyx::CString beside = tyx::path::MakePath(tyx::path::GetDirectory(path), "info.info");
    return fileSystem->FileExists(beside) ? beside : tyx::CString();
}

bool CRawImagerFile::CanOpenFile(tyx::TSharedPtr<tyx::IFile>) {
    return false;
}
bool CRawImagerFile::CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned) {
    // The information file is not looked for here, so Open can still refuse a path that this
    // accepts.
    return fileSystem && IsRawExtension(path) && fileSystem->FileExists(path);
}
bool CRawImagerFile::CanCreate(const tyx::CString& path, unsigned) {
    return IsRawExtension(path);
}

bool CRawImagerFile::Open(tyx::TSharedPtr<tyx::IFile> data, tyx::TSharedPtr<tyx::IFile> information,
                          unsigned flags) {
    Close();
    if (!data || !information)
        return false;
    CReduceObjectArray objects;
    if (!tyx::reduce::LoadInfoFile(information, objects, 0)) {
        FileLog("raw file \"%s\": the information file cannot be read", data->filename().c_str());
        return false;
    }
    auto info = objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    if (!detail::SFrameGeometry::Usable(info.get())) {
        FileLog("raw file \"%s\": no image size or sample type", data->filename().c_str());
        return false;
    }
    // A negative size is refused before the unsigned cast below, which would turn it into a huge
    // frame count.
    const std::int64_t size = data->GetSize();
    if (size < 0)
        return false;
    m_objects = objects;
    if (!d->SetGeometry(*info))
        return false;
    // The division drops an incomplete last frame: 2500 bytes with frames of 1000 give 2 frames
    // and leave 500 bytes unread.
    d->frames = static_cast<unsigned>(static_cast<std::uint64_t>(size) / d->frameBytes);
    if (static_cast<std::uint64_t>(size) % d->frameBytes)
        FileLog("raw file \"%s\": a partial frame at its end is passed over", data->filename().c_str());
    d->data = data;
    d->open = true;
    m_flags = flags;
    m_path = data->filename();
    return true;
}

bool CRawImagerFile::Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) {
    Close();
    if (!fileSystem)
        return false;
    const tyx::CString infoPath = InfoPath(fileSystem, path);
    auto data = fileSystem->OpenFile(path, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    auto info = infoPath.empty() ? tyx::TSharedPtr<tyx::IFile>()
                                 : fileSystem->OpenFile(infoPath, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    if (!data || !info) {
        FileLog("raw file \"%s\": %s", path.c_str(), data ? "no information file" : "cannot be opened");
        return false;
    }
    // The other Open sets m_path from the file object's name; the path the caller gave replaces it
    // below.
    if (!Open(data, info, flags))
        return false;
    m_path = path;
    return true;
}

bool CRawImagerFile::Open(tyx::TSharedPtr<tyx::IFile> file, unsigned) {
    FileLog("raw files open with their information file");
    return false;
}

bool CRawImagerFile::Create(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                            CReduceObjectArray& objects, unsigned flags) {
    Close();
    auto info = objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    if (!fileSystem || !detail::SFrameGeometry::Usable(info.get()))
        return false;
    if (!tyx::reduce::SaveInfoFile(fileSystem, tyx::path::ChangeExtension(path, ".info"), objects, 0))
        return false;
    d->data = fileSystem->OpenFile(path, tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
    if (!d->data)
        return false;
    m_objects.Duplicate(objects);
    if (!d->SetGeometry(*info))
        return false;
    // While writing is set, GetFrame refuses to read, so the file position stays at the end of the
    // last frame for PutFrame.
    d->open = d->writing = true;
    m_flags = flags & kFlagRawFrames;
    m_path = path;
    return true;
}

// Neither the preset nor the records are stored. Exactly frameBytes bytes are taken from samples,
// and the frame counts only once they are written.
bool CRawImagerFile::PutFrame(const void* samples, unsigned char, CReduceObjectArray&) {
    if (!d->writing || !samples || !d->data->WriteBytes(samples, d->frameBytes))
        return false;
    ++d->frames;
    return true;
}

bool CRawImagerFile::PutFrame(const void* data, std::uint32_t size) {
    if (size != d->frameBytes)
        return false;
    CReduceObjectArray none;
    return PutFrame(data, 0, none);
}

// The result tells whether the flush worked, and is true when nothing was being written, so
// repeated calls do no harm. The geometry in d is not reset.
bool CRawImagerFile::Close() {
    bool ok = true;
    if (d->writing)
        ok = d->data->Flush();
    if (d->data)
        d->data->Close();
    d->data = {};
    d->open = d->writing = false;
    d->frames = 0;
    return ok;
}

bool CRawImagerFile::isOpen() const {
    return d->open;
}
unsigned CRawImagerFile::nFrames() const {
    return d->open ? d->frames : 0;
}
unsigned CRawImagerFile::xPixels() const {
    return d->open ? d->width : 0;
}
unsigned CRawImagerFile::yPixels() const {
    return d->open ? d->height : 0;
}
// This and GetStoredFrameSize do not look at the open flag, unlike the size getters above.
tyx::EDataType CRawImagerFile::GetDaType() const {
    return d->type;
}
std::uint32_t CRawImagerFile::GetStoredFrameSize() const {
    return d->frameBytes;
}
int CRawImagerFile::GetPreset(unsigned frame) {
    return d->open && frame < d->frames ? 0 : -1;
}

bool CRawImagerFile::GetReduceObjectsForFrame(unsigned frame, unsigned char& preset,
                                              CReduceObjectArray& objects) {
    if (!d->open || frame >= d->frames)
        return false;
    preset = 0;
    objects.Duplicate(m_objects);
    return true;
}

// The records are filled in first, so they and preset are already changed if reading the samples
// then fails.
bool CRawImagerFile::GetFrame(void* samples, unsigned frame, unsigned char& preset,
                              CReduceObjectArray& objects) {
    return GetReduceObjectsForFrame(frame, preset, objects) && GetFrame(samples, frame);
}

bool CRawImagerFile::GetFrame(void* data, unsigned frame) {
    if (!data || !d->open || d->writing || frame >= d->frames)
        return false;
    // The product is formed in 64 bits: frame 3000 of 2000000 bytes each starts at 6000000000,
    // beyond 32 bits.
    const std::int64_t position = static_cast<std::int64_t>(frame) * d->frameBytes;
    return d->data->Seek(position, tyx::SEEK_FROM_BEGIN) == position &&
           d->data->ReadBytes(data, d->frameBytes);
}

} // namespace tyx::file
