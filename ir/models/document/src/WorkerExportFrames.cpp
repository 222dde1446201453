// The per-frame writers of pictures and data images: the rendered frame as JPEG, PNG, TIFF or
// BMP, and the frame's measurement values as a one-page 16- or 32-bit TIFF or a 16-bit grey PNG.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/ImageBitmap.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/export/ExportSettings.h"
#include "tyxir/export/ScaleArray.h"

#include "ExportCompanions.h"

#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"
#include "tyx/Memory.h"
#include "tyx/PropertyArray.h"
#include "tyx/TIFF.h"

namespace {

using exportcompanions::kCreateForWriting;

} // namespace

const void* exportcompanions::DataSamples(tyx::ir::CPipeline& pipeline, tyx::STypedData& scratch,
                                          tyx::EDataType target, bool scaled, float factor) {
    const tyx::STypedData final = pipeline.final();
    const std::uint32_t count = pipeline.numPixels();
    if (!scaled && final.type == target)
        return final.data;
    if (scratch.empty()) {
        scratch.data = tyx::Alloc(std::size_t(count) * tyx::DataTypeSize(target));
        if (!scratch.data)
            return nullptr;
        scratch.type = target;
    } else if (scratch.type != target) {
        return nullptr; // a buffer sized for another type would be overrun
    }
    if (scaled)
        ScaleArray(static_cast<unsigned short*>(scratch.data), final, count, factor);
    else if (!tyx::ConvertArray(scratch, final, count))
        return nullptr;
    return scratch.data;
}

bool DocumentModelWorker::ExportFrameImage(const ExportSettings& settings, QImage& image, long long frame) {
    // The bitmap below describes 24-bit pixels, the format the export renders into.
    if (image.format() != QImage::Format_RGB888)
        return false;
    const tyx::CString path = settings.GetFilenameForFrame(frame);
    tyx::IFilePtr file = tyx::fileSystem()->OpenFile(path, kCreateForWriting);
    if (!file)
        return false;
    tyx::CPropertyArray properties;
    properties.SetDouble("quality", double(settings.exportQuality));
    // The bitmap lends the image's own pixels: no copy of the rendered frame.
    tyx::SBitmap bitmap = BorrowRgbBitmap(image);
    if (!tyx::SaveBitmapFile(bitmap, file, properties))
        return false;
    file->Close();
    file.reset();
    // The picture stands; a failing statistics text does not undo it.
    if (settings.exportStats)
        ExportStats(exportcompanions::StatsPath(path));
    return true;
}

bool DocumentModelWorker::ExportFrameTiff(const ExportSettings& settings, tyx::STypedData& scratch,
                                          long long frame) {
    const bool floats = settings.exportFormat == ExportEnums::FORMAT_TIFF_DATA;
    const tyx::EDataType target = floats ? tyx::Flt32 : tyx::UInt16;
    const tyx::CString path = settings.GetFilenameForFrame(frame);
    tyx::CMultiPageTIFFFile tiff;
    tiff.Create(path, d->m_pipeline.width(), d->m_pipeline.height(), target, false);
    const void* samples = exportcompanions::DataSamples(
        d->m_pipeline, scratch, target, settings.exportFormat == ExportEnums::FORMAT_TIFF_DATA_SCALED,
        settings.scaleFactor);
    const bool written = samples && tiff.WriteImage(samples);
    tiff.Close();
    if (!written)
        return false;
    return !settings.exportStats || ExportStats(exportcompanions::StatsPath(path));
}

bool DocumentModelWorker::ExportFramePng(const ExportSettings& settings, tyx::STypedData& scratch,
                                         long long frame) {
    const tyx::CString path = settings.GetFilenameForFrame(frame);
    const void* samples = exportcompanions::DataSamples(
        d->m_pipeline, scratch, tyx::UInt16, settings.exportFormat == ExportEnums::FORMAT_PNG_DATA_SCALED,
        settings.scaleFactor);
    if (!samples)
        return false;
    tyx::IFilePtr file = tyx::fileSystem()->OpenFile(path, kCreateForWriting);
    if (!file)
        return false;
    if (!tyx::SavePNG16(static_cast<const unsigned short*>(samples), d->m_pipeline.width(),
                        d->m_pipeline.height(), file))
        return false;
    file->Close();
    return !settings.exportStats || ExportStats(exportcompanions::StatsPath(path));
}
