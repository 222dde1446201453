/*
 * Takes the first frame of an imagery file, with its size and mean, and writes such a frame into
 * one page of a calibration. Reading fills a local record and hands it over only at the end, so
 * the caller's frame is untouched by a read that fails.
 */
#include "BackgroundFrame.h"

#include "tyx/FileSystem.h"
#include "tyx/String.h"
#include "tyx/file/CImagerFile.h"

#include <QUrl>

namespace usercal {

bool ReadBackgroundFrame(const QString& url, SBackgroundFrame& frame) {
    const QByteArray path = QUrl(url).toLocalFile().toUtf8();
    if (path.isEmpty())
        return false;
    tyx::file::CImagerFile file;
    if (!file.Open(tyx::fileSystem(), tyx::CString(path.constData()), 2))
        return false;
    if (!file.GetFrame(0, true)) {
        file.Close();
        return false;
    }
    // The frame's counts: the background is subtracted from counts.
    SBackgroundFrame read;
    read.buffer = file.counts();
    read.width = file.width();
    read.height = file.height();
    file.Close();
    // The product is formed in 64 bits so that it cannot wrap; a 640 × 512 frame must hold exactly
    // 327680 samples.
    if (!read.buffer || read.buffer->size() == 0 ||
        std::uint64_t(read.width) * read.height != read.buffer->size())
        return false;
    const tyx::STypedData data = read.buffer->typedData();
    double sum = 0.0;
    for (std::uint32_t i = 0; i < read.buffer->size(); ++i)
        sum += tyx::GetSampleAsDouble(data, i);
    read.mean = sum / double(read.buffer->size());
    frame = read;
    return true;
}

bool StoreBackgroundFrame(tyx::CRCalFile& cal, unsigned page, const SBackgroundFrame& frame) {
    // The calls run in order and stop at the first that answers false; clearing must come before
    // adding.
    return cal.SetBackgroundType(page, tyx::CRCalFile::BackgroundFile) && cal.ClearBackgroundFiles(page) &&
           cal.AddBackgroundFile(page, frame.width, frame.height, frame.buffer) &&
           cal.SetBackgroundValue(page, frame.mean);
}

} // namespace usercal
