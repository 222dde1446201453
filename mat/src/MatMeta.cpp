/*
 * Opens a raw imager file and writes its dimensions, frame count and time span into a settings
 * store as text. The times come from the frame information of the first and last frames, and
 * either may be missing. Once the file opens the build succeeds, and a missing time merely leaves
 * its key out.
 */
#include "MatMeta.h"

#include "tyx/DateTime.h"
#include "tyx/FileSystem.h"
#include "tyx/file/RawImagerFile.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

namespace tyx::mat {

namespace {

// The time of a frame's frame information, when it has one.
bool frameTime(tyx::file::CRawImagerFile& file, unsigned frame, tyx::CDateTime& time) {
    unsigned char preset = 0;
    tyx::reduce::CReduceObjectArray objects;
    if (!file.GetReduceObjectsForFrame(frame, preset, objects) || objects.size() == 0)
        return false;
    auto info = objects.GetFrameInfo(preset, false);
    if (!info)
        return false;
    // The output is written only on success, so after false the caller still has its own value.
    time = info->time;
    return true;
}

tyx::CString decimalMetaValue(unsigned long long value) {
    return tyx::CString::FromFormat("%llu", value);
}

} // namespace

bool BuildMovieMeta(const tyx::CString& dataPath, tyx::CINIStore& store) {
    tyx::file::CRawImagerFile file;
    if (!file.Open(tyx::fileSystem(), dataPath, 0))
        return false;
    store.SetValue("meta/width", decimalMetaValue(file.xPixels()));
    store.SetValue("meta/height", decimalMetaValue(file.yPixels()));
    store.SetValue("meta/numFrames", decimalMetaValue(file.nFrames()));
    tyx::CDateTime start, end;
    const bool haveStart = file.nFrames() > 0 && frameTime(file, 0, start);
    if (haveStart)
        store.SetValue("meta/startTime", start.Format("%j:%(irig)"));
    // The count check guards the subtraction: 100 frames give index 99, an empty file has no last
    // frame.
    bool haveEnd = file.nFrames() > 0 && frameTime(file, file.nFrames() - 1, end);
    if (haveEnd)
        store.SetValue("meta/endTime", end.Format("%j:%(irig)"));
    else
        end = start;
    store.SetValue("meta/duration", decimalMetaValue((end - start).GetTimestamp(1)));
    file.Close();
    return true;
}

} // namespace tyx::mat
