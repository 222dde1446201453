#pragma once
// The reader of a reference movie file, as the file subtraction filter uses it: open a file, read
// it in a unit, read one frame, and hand out that frame's buffer. The imager-file library's
// movie reader is adapted to this interface (CreateImagerFileReader); tests give the filter a
// reader of their own.
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx {
class IFileSystem;
}

namespace tyx::ir {

class TYXIR_EXPORT IImagerFileReader {
public:
    virtual ~IImagerFileReader() = default;
    // Opens path (mode as the imager-file library's open flags); false when it cannot be read.
    virtual bool Open(IFileSystem* fileSystem, const CString& path, int mode) = 0;
    virtual bool isOpen() const = 0;
    // The unit and temperature scale of the frames read from now on; false when the file cannot
    // give them (or no file is open).
    virtual bool SetUnit(EUnit unit, ETempType tempType) = 0;
    virtual bool isAbated() const = 0;
    virtual bool isSuperframing() const = 0;
    // Reads frame index (of a superframe starting there) into final(); false past the end or
    // without a file.
    virtual bool GetFrame(std::uint32_t index, bool convert) = 0;
    virtual bool GetSuperframe(std::uint32_t index, bool convert) = 0;
    // The last frame read, valid until the next read; empty before the first.
    virtual TSharedPtr<ITypedBuffer> final() const = 0;
    virtual std::uint16_t width() const = 0;
    virtual std::uint16_t height() const = 0;
    virtual std::uint32_t numFrames() const = 0;
};

// The reader over the imager-file library's movie files.
TYXIR_EXPORT TSharedPtr<IImagerFileReader> CreateImagerFileReader();

} // namespace tyx::ir
