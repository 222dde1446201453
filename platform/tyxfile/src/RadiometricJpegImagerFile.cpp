// Radiometric JPEG pictures as movies: the segments' content is read into a memory file that the
// factory opens; every frame member answers from that movie.
#include "tyx/file/RadiometricJpegImagerFile.h"

#include "FileLog.h"
#include "tyx/Bitmap.h"

namespace tyx::file {

namespace {

// The movie of a radiometric JPEG (the whole file, as every type reads it), or nothing. Content
// that is itself a JPEG is refused, so that nested pictures cannot recurse.
tyx::TSharedPtr<tyx::CMemFile> EmbeddedMovie(tyx::TSharedPtr<tyx::IFile> file) {
    if (!file || file->Seek(0, tyx::SEEK_FROM_BEGIN) != 0)
        return {};
    auto memory = tyx::CMemFile::Create();
    if (!tyx::RadiometricJPEG(file, memory))
        return {};
    if (memory->size() >= 2 && memory->data()[0] == 0xFF && memory->data()[1] == 0xD8)
        return {};
    memory->Seek(0, tyx::SEEK_FROM_BEGIN);
    return memory;
}

} // namespace

CRadiometricJpegImagerFile::CRadiometricJpegImagerFile() = default;
CRadiometricJpegImagerFile::~CRadiometricJpegImagerFile() {
    Close();
}

bool CRadiometricJpegImagerFile::CanOpenFile(tyx::TSharedPtr<tyx::IFile> file) {
    if (!file)
        return false;
    const std::int64_t position = file->GetPosition();
    std::uint8_t soi[2] = {};
    bool accepted = file->Seek(0, tyx::SEEK_FROM_BEGIN) == 0 && file->ReadBytes(soi, 2) && soi[0] == 0xFF &&
                    soi[1] == 0xD8;
    if (accepted) {
        auto memory = EmbeddedMovie(file);
        accepted = memory && imagerFileFactory().CanOpenFile(memory);
    }
    file->Seek(position, tyx::SEEK_FROM_BEGIN);
    return accepted;
}

bool CRadiometricJpegImagerFile::CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned) {
    if (!fileSystem || !fileSystem->FileExists(path))
        return false;
    return CanOpenFile(fileSystem->OpenFile(path, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING));
}

bool CRadiometricJpegImagerFile::CanCreate(const tyx::CString&, unsigned) {
    return false;
}

bool CRadiometricJpegImagerFile::Open(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                                      unsigned flags) {
    Close();
    if (!fileSystem)
        return false;
    auto file = fileSystem->OpenFile(path, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    if (!file) {
        FileLog("cannot open \"%s\"", path.c_str());
        return false;
    }
    if (!Open(file, flags))
        return false;
    m_path = path;
    return true;
}

bool CRadiometricJpegImagerFile::Open(tyx::TSharedPtr<tyx::IFile> file, unsigned flags) {
    Close();
    auto memory = EmbeddedMovie(file);
    if (!memory) {
        FileLog("\"%s\" carries no radiometric movie", file ? file->filename().c_str() : "");
        return false;
    }
    m_movie = imagerFileFactory().Open(memory, flags);
    if (!m_movie) {
        FileLog("the movie of \"%s\" cannot be opened", file->filename().c_str());
        return false;
    }
    m_objects.Duplicate(m_movie->reduceObjects());
    m_path = file->filename();
    m_flags = flags;
    return true;
}

bool CRadiometricJpegImagerFile::isOpen() const {
    return m_movie && m_movie->isOpen();
}

bool CRadiometricJpegImagerFile::Close() {
    if (m_movie)
        m_movie->Close();
    m_movie.reset();
    m_objects = tyx::reduce::CReduceObjectArray();
    return true;
}

tyx::CString CRadiometricJpegImagerFile::embeddedName() const {
    return m_movie ? m_movie->GetName() : tyx::CString();
}

unsigned CRadiometricJpegImagerFile::nFrames() const {
    return m_movie ? m_movie->nFrames() : 0;
}
unsigned CRadiometricJpegImagerFile::xPixels() const {
    return m_movie ? m_movie->xPixels() : 0;
}
unsigned CRadiometricJpegImagerFile::yPixels() const {
    return m_movie ? m_movie->yPixels() : 0;
}
tyx::EDataType CRadiometricJpegImagerFile::GetDaType() const {
    return m_movie ? m_movie->GetDaType() : tyx::EDataType{};
}
std::uint32_t CRadiometricJpegImagerFile::GetStoredFrameSize() const {
    return m_movie ? m_movie->GetStoredFrameSize() : 0;
}
int CRadiometricJpegImagerFile::GetPreset(unsigned frame) {
    return m_movie ? m_movie->GetPreset(frame) : -1;
}
bool CRadiometricJpegImagerFile::GetReduceObjectsForFrame(unsigned frame, unsigned char& preset,
                                                          tyx::reduce::CReduceObjectArray& objects) {
    return m_movie && m_movie->GetReduceObjectsForFrame(frame, preset, objects);
}
bool CRadiometricJpegImagerFile::GetFrame(void* samples, unsigned frame, unsigned char& preset,
                                          tyx::reduce::CReduceObjectArray& objects) {
    return m_movie && m_movie->GetFrame(samples, frame, preset, objects);
}
bool CRadiometricJpegImagerFile::GetFrame(void* data, unsigned frame) {
    return m_movie && m_movie->GetFrame(data, frame);
}
unsigned CRadiometricJpegImagerFile::nPresets() const {
    return m_movie ? m_movie->nPresets() : IImagerFile::nPresets();
}
unsigned CRadiometricJpegImagerFile::nFramesOfPreset(unsigned preset) const {
    return m_movie ? m_movie->nFramesOfPreset(preset) : 0;
}
bool CRadiometricJpegImagerFile::GetSubframeNumbers(unsigned first, unsigned* frames, unsigned char& count,
                                                    bool requireComplete) {
    if (!m_movie) {
        count = 0;
        return false;
    }
    return m_movie->GetSubframeNumbers(first, frames, count, requireComplete);
}

} // namespace tyx::file
