// The radiometric frame writer: a JPEG of the rendered picture that carries a one-frame movie of
// the shown frame (the superframe's frames for a superframe) inside it, built in memory: for a
// file document extracted from the open file with the document's workspace put in, for a live
// camera made from the live frame.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/ImageBitmap.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/export/ExportSettings.h"

#include "ExportCompanions.h"

#include "tyx/Bitmap.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/PropertyArray.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/WorkspaceReduceObject.h"

namespace {

using exportcompanions::kCreateForWriting;

// The live frame as a movie: the frame, or each valid sub-frame of a superframe under its index
// as preset. False when no movie can be made there.
bool WriteLiveMovie(tyx::ir::CPipeline& pipeline, tyx::TSharedPtr<tyx::IFile> memory) {
    tyx::reduce::CReduceObjectArray& objects = *pipeline.reduceObjects();
    auto movie = tyx::file::imagerFileFactory().Create(memory, objects, tyx::file::kFlagsEmbeddedMovie, 0);
    if (!movie)
        return false;
    const bool ok = exportcompanions::PutShownFrames(pipeline, *movie, objects);
    return movie->Close() && ok;
}

// The shown frame (all frames of a shown superframe, every preset) extracted from the open file,
// with the workspace record of the frame's objects put into the copy. False when the extraction
// fails.
bool WriteFileMovie(tyx::ir::CPipeline& pipeline, tyx::TSharedPtr<tyx::IFile> memory) {
    tyx::file::IImagerFile* source = pipeline.filePlayer()->file().get();
    if (!source)
        return false;
    tyx::file::IImagerFile::SExtractOptions options;
    options.preset = -1;
    options.firstFrame = unsigned(pipeline.frameNumber());
    options.lastFrame = options.firstFrame;
    options.currentFrame = 0;
    if (pipeline.isSuperframe()) {
        unsigned frames[tyx::SImageData::kSubframes] = {};
        unsigned char count = 0;
        if (source->GetSubframeNumbers(options.firstFrame, frames, count, false) && count > 0)
            options.lastFrame = options.firstFrame + count - 1;
    }
    if (!tyx::file::IImagerFile::Extract(source, memory, options))
        return false;
    const auto workspace =
        std::as_const(*pipeline.reduceObjects()).GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
    if (workspace) {
        memory->Seek(0, tyx::SEEK_FROM_BEGIN);
        // A copy the factory cannot open again keeps the movie without the workspace.
        if (auto copy = tyx::file::imagerFileFactory().Open(memory, 0)) {
            copy->UpdateReduceObject(workspace->Clone());
            copy->Close();
        }
    }
    return true;
}

} // namespace

bool DocumentModelWorker::ExportFrameRadiometic(const ExportSettings& settings, QImage& image,
                                                long long frame) {
    if (image.format() != QImage::Format_RGB888)
        return false;
    const tyx::CString path = settings.GetFilenameForFrame(frame);
    const tyx::TSharedPtr<tyx::CMemFile> memory = tyx::CMemFile::Create();
    bool built = false;
    {
        // A live source writes the frame's objects from its own thread: the movie's records
        // belong to one frame.
        tyx::reduce::CReduceObjectsReadLock lock(*d->m_pipeline.reduceObjects());
        built = d->m_pipeline.isConnected() ? WriteLiveMovie(d->m_pipeline, memory)
                                            : WriteFileMovie(d->m_pipeline, memory);
    }
    // Without its movie the picture would be no radiometric JPEG: nothing is written.
    if (!built)
        return false;
    memory->Seek(0, tyx::SEEK_FROM_BEGIN);
    tyx::IFilePtr target = tyx::fileSystem()->OpenFile(path, kCreateForWriting);
    if (!target)
        return false;
    tyx::CPropertyArray properties;
    properties.SetDouble("quality", double(settings.exportQuality));
    if (!tyx::SaveJPEG(BorrowRgbBitmap(image), target, memory, properties))
        return false;
    target->Close();
    if (settings.exportStats)
        ExportStats(exportcompanions::StatsPath(path));
    return true;
}
