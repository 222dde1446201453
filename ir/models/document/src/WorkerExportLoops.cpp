// The frame loops of the export: the data loop, the rendered loop, and the preparation of one
// frame through the pipeline. Each reports progress against the range size N, polls the abort
// flag once per frame and, after running to the end, brings the display back to the document's
// current frame.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/export/ExportSettings.h"

DocumentModelWorker::SExportRange DocumentModelWorker::ExportRangeOf(const ExportSettings& settings) const {
    SExportRange range;
    if (settings.restrictToBounds) {
        range.first = d->m_boundStart;
        range.last = d->m_boundEnd;
    } else {
        range.last = d->m_pipeline.numFrames() - 1;
    }
    range.count = range.last - range.first + 1;
    return range;
}

bool DocumentModelWorker::ExportFrames(const ExportSettings& settings, unsigned int pass, unsigned int passes,
                                       tyx::delegate<bool(unsigned int)> step) {
    const SExportRange range = ExportRangeOf(settings);
    const signed char preset = d->m_activePreset;
    unsigned int frame = 0;
    bool atEnd = false;
    const bool found =
        d->m_pipeline.FirstFrame(preset, frame, atEnd, range.first, range.last, kNoStepLimit, nullptr);
    emit exportProgress(0, range.count, pass, passes, true, false);
    if (found) {
        while (!atEnd) {
            if (d->m_exportAbort.load())
                return false;
            GetFrameForExport(settings, frame, preset);
            if (!step(frame))
                return false;
            emit exportProgress(frame - range.first, range.count, pass, passes, true, false);
            unsigned int next = 0;
            if (!d->m_pipeline.NextFrame(frame, preset, next, atEnd, range.first, range.last, kNoStepLimit,
                                         nullptr))
                break;
            frame = next;
        }
    }
    doTick(false);
    return true;
}

bool DocumentModelWorker::ExportLoop(const ExportSettings& settings, tyx::delegate<bool(unsigned int)> step) {
    return ExportFrames(settings, 1, 1, std::move(step));
}

bool DocumentModelWorker::ExportRenderedLoop(const ExportSettings& settings, QImage& output, QImage& rendered,
                                             unsigned int pass, unsigned int passes,
                                             tyx::delegate<bool(unsigned int)> step) {
    // Both pictures are made once per pass and reused for every frame.
    const tyx::SSize size = d->m_pipeline.renderedSize();
    output = QImage(GetExportRenderSize(settings), QImage::Format_RGB888);
    rendered = QImage(int(size.width), int(size.height), QImage::Format_RGB888);
    output.fill(Qt::black);
    return ExportFrames(settings, pass, passes,
                        tyx::delegate<bool(unsigned int)>::FromLamda([&, step](unsigned int frame) {
                            return RenderFrame(output, rendered, settings) && step(frame);
                        }));
}

bool DocumentModelWorker::GetFrameForExport(const ExportSettings& settings, unsigned int frame,
                                            signed char preset) {
    if (preset == -2)
        d->m_pipeline.GetSuperframe(frame);
    else
        d->m_pipeline.GetFrame(frame);
    d->m_pipeline.ReduceImage();
    // The ROI whose statistics the scale needs: the active one, or the whole image.
    bool haveIndex = false;
    unsigned int index = 0;
    if (d->m_pipeline.levelAndSpan() == tyx::ir::LS_FROM_ACTIVE_ROI) {
        index = d->m_pipeline.rois()->activeIndex();
        d->m_pipeline.ReduceRoi(index);
        haveIndex = true;
    } else if (d->m_pipeline.levelAndSpan() == tyx::ir::LS_FROM_IMAGE) {
        haveIndex = true;
    }
    d->m_pipeline.UpdateSegmentation();
    if (settings.drawRoiSettings.drawOnImageStat)
        d->m_pipeline.UpdateStats();
    else if (haveIndex)
        d->m_pipeline.UpdateStats(index);
    d->m_pipeline.UpdateScale();
    d->m_pipeline.UpdateIsotherms(tyx::ir::CIsothermUpdater::UpdateAll);
    return true;
}
