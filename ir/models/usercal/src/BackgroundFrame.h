#pragma once
// The background frame of a page read from an imagery file: its first frame's counts with the
// size and mean, read completely before anything is written into the calibration, so a file
// that fails leaves the calibration as it was.
#include "tyx/RCalFile.h"
#include "tyx/SharedPtr.h"
#include "tyx/TypedBuffer.h"

#include <QString>

namespace usercal {

struct SBackgroundFrame {
    tyx::TSharedPtr<tyx::ITypedBuffer> buffer;
    unsigned width = 0;
    unsigned height = 0;
    double mean = 0.0;
};

// False for a URL that is no readable movie, or one whose first frame is missing or empty.
bool ReadBackgroundFrame(const QString& url, SBackgroundFrame& frame);
// The page's background becomes the frame: type File, the frame as its only background file
// and its mean as the value.
bool StoreBackgroundFrame(tyx::CRCalFile& cal, unsigned page, const SBackgroundFrame& frame);

} // namespace usercal
