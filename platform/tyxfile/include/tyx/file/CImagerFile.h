#pragma once
// CImagerFile: the reader of one radiometric movie of any format the factory opens. It keeps the
// last frame read, in the file's counts and, after SetUnit, converted to the chosen unit (final).
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/file/Export.h"
#include "tyx/file/ImagerFile.h"

namespace tyx::file {

class TYXFILE_EXPORT CImagerFile {
public:
    CImagerFile();
    ~CImagerFile();
    CImagerFile(const CImagerFile&) = delete;
    CImagerFile& operator=(const CImagerFile&) = delete;

    bool Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags);
    void Close();
    bool isOpen() const;
    // The open file itself; null when none is open.
    IImagerFile* file() const;

    unsigned numFrames() const;
    unsigned width() const;
    unsigned height() const;
    tyx::EDataType dataType() const;
    bool isAbated() const;
    bool isSuperframing() const;

    // The unit of final(): counts need no conversion; other units go through this reader's own
    // conversion context over the file's records. False when the file cannot give that unit;
    // the previous unit then stays.
    bool SetUnit(tyx::EUnit unit, tyx::ETempType tempType);
    tyx::EUnit unit() const;
    tyx::ETempType tempType() const;

    // Reads a frame (convert false: counts only, final() is the frame as read).
    bool GetFrame(unsigned index, bool convert);
    // Reads the superframe that begins at index and abates it into one frame when the records
    // allow, else keeps its first sub-frame.
    bool GetSuperframe(unsigned index, bool convert);
    // The last frame read: counts in the file's sample type, or Flt32 in the chosen unit.
    tyx::TSharedPtr<tyx::ITypedBuffer> final() const;
    // The counts of the last frame (before conversion).
    tyx::TSharedPtr<tyx::ITypedBuffer> counts() const;
    // Reduce objects and preset of the last frame read.
    tyx::reduce::CReduceObjectArray& reduceObjects();
    unsigned char preset() const;
    unsigned frameNumber() const;
    // Sub-frames of the last superframe read (count() of them).
    unsigned subframeCount() const;

    // The private state (opaque outside the library).
    struct SData;

private:
    SData* d;
};

} // namespace tyx::file
