// The pixel values of the active ROI as CSV text: one line per row of the region's bounding box
// (the whole frame for a region without mask), an empty cell outside the mask, optionally after
// the header of the per-frame CSV.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "ExportCompanions.h"

#include "tyx/FileSystem.h"
#include "tyx/TypedBuffer.h"
#include "tyx/reduce/ReduceObject.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <string>

namespace {

using exportcompanions::kCreateForWriting;
using exportcompanions::kLineEnd;

// The cells of the frame, or of the mask's bounding box within the frame with the pixels
// outside the mask left empty. A region with its own values gives them in mask order.
void AppendRoiRows(std::string& text, const tyx::reduce::SRoi& roi, tyx::STypedData frame,
                   std::uint32_t width, std::uint32_t height) {
    // Reads one sample by its position in the frame. The index is computed in size_t, so the
    // product cannot wrap at 32 bits.
    const auto cell = [&](std::uint32_t x, std::uint32_t y) {
        exportcompanions::AppendNumber(text, tyx::GetSampleAsDouble(frame, std::size_t(y) * width + x));
    };
    // Without a mask the region's own values are not consulted; each cell is the frame's sample.
    if (!roi.bitmask) {
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                if (x)
                    text.push_back(',');
                cell(x, y);
            }
            text += kLineEnd;
        }
        return;
    }
    // Mask and frame share their origin, so a 700 wide mask on a 640 wide frame is cut to 640.
    // Negative mask sizes count as zero.
    const std::uint32_t w = std::min(width, std::uint32_t(std::max(roi.bitmaskWidth, 0)));
    const std::uint32_t h = std::min(height, std::uint32_t(std::max(roi.bitmaskHeight, 0)));
    const auto inside = [&](std::uint32_t x, std::uint32_t y) {
        return roi.bitmask[std::size_t(y) * roi.bitmaskStride + x] != 0;
    };
    // The bounds start inside out, so the first mask pixel sets all four. In a 640 wide mask with
    // no pixel set, left stays 640 and right 0, and no rows are written.
    std::uint32_t left = w, right = 0, top = h, bottom = 0;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if (inside(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (left > right || top > bottom)
        return;
    // Position in the region's own values. It advances only on pixels inside the mask, even when
    // the cell was taken from the frame.
    std::size_t next = 0;
    for (std::uint32_t y = top; y <= bottom; ++y) {
        for (std::uint32_t x = left; x <= right; ++x) {
            if (x > left)
                text.push_back(',');
            // The comma is already written, so a pixel outside the mask leaves an empty cell and
            // the columns stay aligned: a gap in the middle of three gives "5,,7".
            if (!inside(x, y))
                continue;
            // Own values past the end of the array fall back to the frame's sample.
            if (roi.ownObjParApplied && next < roi.roiValues.size())
                exportcompanions::AppendNumber(text, double(roi.roiValues[next]));
            else
                cell(x, y);
            ++next;
        }
        text += kLineEnd;
    }
}

} // namespace

void DocumentModelWorker::ExportRoiCSV(const QString& file, bool withHeader) {
    Post(eOrdered, [this, file, withHeader] {
        // toLocalFile is empty for anything but a file URL; a plain path is then used as it
        // stands.
        QString path = QUrl(file).toLocalFile();
        if (path.isEmpty())
            path = file;
        if (!path.endsWith(QStringLiteral(".csv")))
            path += QStringLiteral(".csv");
        d->m_exportAbort.store(false);
        d->m_isExporting.store(true);
        emit isExportingChanged();
        // Every early exit goes through here, so the exporting flag is cleared and exportDone is
        // sent exactly once.
        const auto refuse = [&](const QString& reason) {
            d->m_isExporting.store(false);
            emit isExportingChanged();
            emit exportDone(false, tr("ROI CSV Export aborted.") + "\r\n" + reason + "\r\n" + path);
        };
        // Checked before the file is touched: without an active ROI an existing file keeps its
        // content.
        const tyx::reduce::SRoiPtr roi = d->m_pipeline.rois()->activeRoi();
        if (!roi)
            return refuse(tr("There is no active ROI."));
        // A missing file is tested by creating it empty, an existing one only by its permissions.
        if (!QFileInfo::exists(path)) {
            QFile probe(path);
            if (!probe.open(QIODevice::WriteOnly))
                return refuse(tr("Specified path+file could not be created."));
            probe.close();
        } else if (!QFileInfo(path).isWritable()) {
            return refuse(tr("Specified path+file is not writeable."));
        }
        // Clears away the old file or the empty probe. The result is not checked; the open that
        // follows decides whether the job goes on.
        QFile::remove(path);
        const QByteArray utf8 = path.toUtf8();
        tyx::IFilePtr target =
            tyx::fileSystem()->OpenFile(tyx::CString(utf8.constData(), utf8.size()), kCreateForWriting);
        if (!target)
            return refuse(tr("Specified path+file could not be created."));
        // The text is built completely in memory, so a single write decides between success and
        // failure.
        std::string text;
        if (withHeader)
            text += exportcompanions::DataHeader(d->m_pipeline, exportcompanions::EFrameNumber::Record);
        {
            // The lock covers only the reading of the samples and ends before the write, so slow
            // storage does not hold up whoever writes the objects.
            tyx::reduce::CReduceObjectsReadLock lock(*d->m_pipeline.reduceObjects());
            AppendRoiRows(text, *roi, d->m_pipeline.final(), d->m_pipeline.width(), d->m_pipeline.height());
        }
        const bool written = target->WriteBytes(text.data(), text.size());
        // Closed before the signals go out, so a receiver of exportDone finds the file finished.
        target->Close();
        d->m_isExporting.store(false);
        emit isExportingChanged();
        if (!written)
            emit exportDone(false, tr("ROI CSV Export aborted.") + "\r\n" + path);
        else
            emit exportDone(true, tr("ROI CSV Export is complete.") + "\r\n" + path);
    });
}
