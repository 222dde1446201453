#pragma once
// What the two block-container movies (Zdq and qfmov) share: a movie opened by name through the
// format's Open of a file, and records written into a movie open for reading.
#include "tyx/file/Export.h"
#include "tyx/file/ImagerFile.h"

namespace tyx::file {

namespace detail {
struct SBlockMovie;
}

// The members each block-container format implements itself: its frames, writing a movie and the
// frames counted per preset.
#define TYX_BLOCK_IMAGER_FILE_MEMBERS(X)                                                                     \
    TYX_IMAGER_FILE_FRAME_MEMBERS(X)                                                                         \
    X(bool, Create,                                                                                          \
      (tyx::TSharedPtr<tyx::IFile> file, tyx::reduce::CReduceObjectArray & objects, unsigned flags), )       \
    X(bool, PutFrame,                                                                                        \
      (const void* samples, unsigned char preset, tyx::reduce::CReduceObjectArray& objects), )               \
    X(unsigned, nFramesOfPreset, (unsigned preset), const)

class TYXFILE_EXPORT CBlockImagerFile : public IImagerFile {
public:
    using IImagerFile::Open;
    TYX_IMAGER_FILE_OPEN_MEMBERS(TYX_IMAGER_FILE_OVERRIDE)
    TYX_IMAGER_FILE_RECORD_MEMBERS(TYX_IMAGER_FILE_OVERRIDE)

protected:
    CBlockImagerFile() = default;
    // Called after a record was written or removed: the movie's blocks may have moved.
    virtual void BlocksChanged() {}

    // The format's state, owned by the format; set by its constructor.
    detail::SBlockMovie* m_movie = nullptr;
};

} // namespace tyx::file
