// Display settings (scale options and lock, level and span, segmentation, fusion, palette,
// saturation and bad-pixel marks), the pushes of the display state and the refresh steps that
// the settings commands share.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/reduce/ReduceObject.h"

#include <optional>

namespace {

// The ROI colours of a palette without a "roi" special palette.
constexpr QRgb kDefaultRoiColors[] = {
    qRgb(255, 0, 0),   qRgb(0, 128, 0),   qRgb(0, 0, 255),   qRgb(128, 0, 0),
    qRgb(0, 255, 0),   qRgb(0, 0, 128),   qRgb(128, 64, 64), qRgb(64, 128, 64),
    qRgb(64, 64, 128), qRgb(0, 64, 0),    qRgb(0, 0, 64),    qRgb(64, 0, 64),
    qRgb(128, 0, 128), qRgb(128, 0, 255), qRgb(64, 0, 128),  qRgb(255, 0, 255),
};
// Equal to the number of default colours above, and also the capacity of the buffer handed to
// GetSpecialPalette.
constexpr unsigned int kRoiColorCount = 16;

// The colour of the whole-image ROI, then the ROI colours, of palette.
QList<QColor> RoiPalette(const tyx::reduce::CPalette& palette) {
    // The whole-image colour always comes first, so ROI colour n sits at index n + 1. With the
    // default colours the list has 17 entries.
    QList<QColor> colors;
    // Red is in the lowest byte, as in the ROI records: 0x00FF8040 gives red 0x40, green 0x80 and
    // blue 0xFF. The top byte is ignored and the colour is opaque.
    std::uint32_t image = 0;
    if (palette.GetSpecialColor("imageROI", image))
        colors.append(QColor(int(image & 0xFF), int((image >> 8) & 0xFF), int((image >> 16) & 0xFF)));
    else
        colors.append(QColor(128, 128, 128));
    tyx::SRGB roi[kRoiColorCount];
    // The count goes in as the buffer's capacity and is then read as the number of colours
    // delivered. The loop checks the capacity as well, so a larger count cannot take it past the
    // array.
    unsigned int count = kRoiColorCount;
    if (palette.GetSpecialPalette("roi", roi, count)) {
        for (unsigned int i = 0; i < count && i < kRoiColorCount; ++i)
            colors.append(QColor(roi[i].red, roi[i].green, roi[i].blue));
    } else {
        for (QRgb color : kDefaultRoiColors)
            colors.append(QColor(color));
    }
    return colors;
}

// The default picture-in-picture window: the middle of the image, corners inclusive.
QRect DefaultPipWindow(int width, int height) {
    // For a 640 x 480 image the corners are (120, 90) and (519, 389) after truncation. Since both
    // corners belong to the window, it is 400 x 300 pixels.
    return QRect(QPoint(int(width * 0.188), int(height * 0.188)),
                 QPoint(int(width * 0.812), int(height * 0.812)));
}

} // namespace

void DocumentModelWorker::SetPalette(QSharedPointer<tyx::reduce::CPalette> palette) {
    // No palette: nothing to install, name or push.
    if (!palette)
        return;
    // The captured shared pointer keeps the palette alive until the job has run, even if the
    // caller drops its own.
    Post(ePalette, [this, palette] {
        tyx::CString name;
        palette->GetTag("title", name);
        d->m_paletteName = name;
        d->m_pipeline.SetPalette(palette.data());
        // While the first tick is pending the palette is installed and announced but nothing is
        // rendered; a later render picks it up from the pipeline.
        if (!d->m_firstTickPending)
            ReRender();
        emit initRoiPalette(RoiPalette(*palette));
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::SetScaleOptions(tyx::ir::EScaleMode mode, unsigned int plateauP,
                                          unsigned char ddeSharpness, int linearIgnore, bool useLog) {
    // The setter comes before ScaleUpdated, which recomputes from the options held by the
    // pipeline, and the save comes last.
    Post(eScaleOptions, [this, mode, plateauP, ddeSharpness, linearIgnore, useLog] {
        d->m_pipeline.SetScaleOptions(mode, plateauP, ddeSharpness, linearIgnore, useLog);
        ScaleUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::SetLevelAndSpan(tyx::ir::ELevelAndSpan mode, double min, double max) {
    Post(eLevelAndSpan, [this, mode, min, max] {
        d->m_pipeline.SetLevelAndSpan(mode, min, max);
        ScaleUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::SetLockScale(bool lock) {
    Post(eOrdered, [this, lock] {
        d->m_pipeline.SetLockScale(lock);
        ScaleUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

// A change of segmentation alters which pixels count, so everything derived from them is redone:
// statistics, then the scale, then all isotherms and not just the index ones. The steps resemble
// UpdateStages, but the old segmentation is cleared first and the scaled ranges are not updated.
void DocumentModelWorker::SetSegmentation(bool enabled, double min, double max) {
    Post(eSegmentation, [this, enabled, min, max] {
        d->m_pipeline.SetSegmentation(enabled, min, max);
        d->m_pipeline.ClearSegmentation();
        d->m_pipeline.UpdateSegmentation();
        d->m_pipeline.UpdateStats();
        d->m_pipeline.UpdateScale();
        d->m_pipeline.UpdateIsotherms(tyx::ir::CIsothermUpdater::UpdateAll);
        // The frame is rendered first but announced only after the plots and statistics, so
        // receivers get the new numbers before the new image. If nothing could be rendered, the
        // other pushes still go out.
        const bool rendered = RenderFrame();
        UpdatePlots();
        PushStatsUpdate();
        if (rendered)
            emit renderedImage(d->m_renderedImage);
        PushLevelAndSpanUpdate();
        UpdateCursor();
        PushScaleUpdate();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

// The three options are applied in one job, so the image is rendered once and never with only some
// of them changed.
void DocumentModelWorker::SetVbqFusionOptions(tyx::ir::EVbqFusionMode mode, double blend, double hcfAlpha) {
    Post(eVbqFusionOptions, [this, mode, blend, hcfAlpha] {
        d->m_pipeline.SetVbqFusionMode(mode);
        d->m_pipeline.SetVbqFusionBlend(blend);
        d->m_pipeline.SetVbqFusionHcfAlpha(hcfAlpha);
        VbqFusionUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::SetVbqFusionPipWindow(QRect window) {
    Post(eVbqFusionPipWindow, [this, window] {
        d->m_pipeline.SetVbqFusionPIPWindow(window);
        VbqFusionUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

// This range belongs to the fusion and is separate from the one in SetLevelAndSpan. It therefore
// needs a new render but no update of the scale or isotherms.
void DocumentModelWorker::SetVbqFusionLevelAndSpan(double min, double max) {
    Post(eVbqFusionLevelAndSpan, [this, min, max] {
        d->m_pipeline.SetVbqFusionLevelAndSpan(min, max);
        VbqFusionUpdated();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::setShowSaturationColors(bool show) {
    Post(eOrdered, [this, show] {
        d->m_pipeline.setShowSaturationColors(show);
        if (d->m_pipeline.hasFrame())
            ReRender();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::setShowBadPixels(bool show) {
    // The marks are a view choice, not part of the workspace.
    Post(eOrdered, [this, show] {
        // This flag is set on the image renderer directly, and a new render is enough to show it.
        d->m_pipeline.imageRenderer()->setShowBadPixels(show);
        if (d->m_pipeline.hasFrame())
            ReRender();
    });
}

// Recomputes the derived state of the current frame in order of dependency: statistics count the
// segmented pixels, and the isotherms come last because the index ones follow the scale. It
// neither renders nor pushes, so the caller has to do both.
void DocumentModelWorker::UpdateStages() {
    d->m_pipeline.UpdateSegmentation();
    d->m_pipeline.UpdateStats();
    d->m_pipeline.UpdateScaledRanges();
    d->m_pipeline.UpdateScale();
    d->m_pipeline.UpdateIsotherms(tyx::ir::CIsothermUpdater::UpdateAll);
}

// Wraps the document's image as a tyx bitmap, so that the pipeline draws straight into it. On
// false nothing was drawn and the caller must not announce an image.
bool DocumentModelWorker::RenderFrame() {
    tyx::SBitmap bitmap;
    if (!GetBMPWrapper(d->m_renderedImage, bitmap))
        return false;
    d->m_pipeline.RenderImage(bitmap);
    return true;
}

// Draws with the state the pipeline already holds. Update the scale and isotherms before calling
// it, or the image shows the old ones.
void DocumentModelWorker::ReRender() {
    if (RenderFrame())
        emit renderedImage(d->m_renderedImage);
}

// Shared tail of the commands that change the scale. The scale has to be current before the index
// isotherms are derived from it, and both before the render.
void DocumentModelWorker::ScaleUpdated() {
    d->m_pipeline.UpdateScale();
    d->m_pipeline.UpdateIsotherms(tyx::ir::CIsothermUpdater::UpdateIndexOnly);
    ReRender();
    // Only the index isotherms follow the scale; every other ROI keeps its results.
    const tyx::reduce::CRoiList& rois = *d->m_pipeline.rois();
    for (std::uint32_t i = 0; i < rois.size(); ++i) {
        const tyx::reduce::SRoiPtr roi = rois.at(i);
        if (roi && roi->type == tyx::reduce::ROI_ISOTHERM && roi->isoKind == 0) {
            UpdatePlots(roi);
            PushStatsUpdate(roi);
        }
    }
    PushScaleUpdate();
}

void DocumentModelWorker::VbqFusionUpdated() {
    ReRender();
}

void DocumentModelWorker::PushScaleUpdate() {
    // GetScale writes through raw pointers, so both lists need their full size beforehand. There
    // is one scale value more than there are status entries.
    QList<double> scale(257, 0.0);
    QList<std::uint8_t> status(256, 0);
    d->m_pipeline.GetScale(scale.data(), status.data());
    emit scaleUpdated(scale, status);
}

void DocumentModelWorker::PushImageRangeUpdate() {
    double min = 0.0;
    double max = 0.0;
    // The signal is sent only if the pipeline has a range, so the zeros above are never reported
    // as one.
    if (d->m_pipeline.GetImageMinMax(min, max))
        emit imageRangeUpdated(min, max);
}

void DocumentModelWorker::PushLevelAndSpanUpdate() {
    double min = 0.0;
    double max = 0.0;
    d->m_pipeline.GetLevelAndSpan(min, max);
    emit levelAndSpanUpdated(min, max);
}

void DocumentModelWorker::PushVbqFusionLevelAndSpanUpdate() {
    double min = 0.0;
    double max = 0.0;
    d->m_pipeline.GetVbqFusionLevelAndSpan(min, max);
    emit vbqFusionLevelAndSpanUpdated(min, max);
}

void DocumentModelWorker::PushInitialSegmentation() {
    bool enabled = false;
    double min = 0.0;
    double max = 0.0;
    d->m_pipeline.GetSegmentation(enabled, min, max);
    emit initSegmentation(enabled, min, max);
}

void DocumentModelWorker::PushObjectParametersUpdate() {
    // The parameters are copied out under the read lock and emitted after it is released, so that
    // directly connected slots do not run while the lock is held. If none are held, nothing is
    // sent.
    std::optional<tyx::reduce::CObjectParametersReduceObject> parameters;
    {
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        if (const auto held = reduceObjects()->GetObjectParameters(false))
            parameters = *held;
    }
    if (parameters)
        emit updateImageObjectParameters(*parameters);
}

void DocumentModelWorker::PushAvailableScaleModes() {
    // The initial value is only a placeholder: without source info the method returns before using
    // it, and no signal is sent.
    tyx::EDataType type = tyx::UInt16;
    {
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        const auto info = reduceObjects()->GetSourceInfo(false);
        if (!info)
            return;
        type = info->dataType;
    }
    QList<tyx::ir::EScaleMode> modes{tyx::ir::SCALE_DDE, tyx::ir::SCALE_APE, tyx::ir::SCALE_PE,
                                     tyx::ir::SCALE_LINEAR, tyx::ir::SCALE_CUSTOM};
    // Colour sources offer the single channels and RGB on top of the five common modes, nine in
    // all.
    if (type == tyx::RGB24 || type == tyx::RGB48)
        modes << tyx::ir::SCALE_RED << tyx::ir::SCALE_GREEN << tyx::ir::SCALE_BLUE << tyx::ir::SCALE_RGB;
    emit availableScaleModesChanged(modes);
}

void DocumentModelWorker::PushAvailableVbqFusionModes() {
    bool available = false;
    {
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        available = d->m_pipeline.vbqFusionSupported();
    }
    if (available) {
        QList<tyx::ir::EVbqFusionMode> modes;
        // The loop relies on the enum values being contiguous from the first to the last mode
        // named here. A mode added after the last one would not be offered until the bound is
        // changed.
        for (int mode = tyx::ir::VBQ_FUSION_NONE; mode <= tyx::ir::VBQ_FUSION_DIGITAL_IMAGE; ++mode)
            modes.append(tyx::ir::EVbqFusionMode(mode));
        emit availableVBQFusionModesChanged(modes);
    }
    // Sent in both cases, so receivers also learn that fusion is unavailable. When it is
    // available, the list of modes has already gone out.
    emit vbqFusionAvailableChanged(available);
}

void DocumentModelWorker::PushInitialVbqFusionOptions() {
    int width = 0;
    int height = 0;
    {
        // The lock covers the support check and the reading of the image size. The signals below
        // are emitted after its release.
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        if (!d->m_pipeline.vbqFusionSupported())
            return;
        const auto info = reduceObjects()->GetSourceInfo(false);
        width = info->imageWidth;
        height = info->imageHeight;
    }
    emit vbqFusionModeChanged(d->m_pipeline.vbqFusionMode());
    emit vbqFusionBlendChanged(d->m_pipeline.vbqFusionBlend());
    emit vbqFusionHcfAlphaChanged(d->m_pipeline.vbqFusionHcfAlpha());
    // The default window is installed only if none is set, so an existing one is kept. This has to
    // happen before value() is called below, which needs a window to be present.
    if (!d->m_pipeline.vbqFusionPip().has_value())
        d->m_pipeline.SetVbqFusionPIPWindow(DefaultPipWindow(width, height));
    const tyx::SRect pip = d->m_pipeline.vbqFusionPip().value();
    // The right and bottom edges are passed as an inclusive corner, not as a size: left 120 and
    // right 519 give a width of 400.
    emit vbqFusionPIPWindowChanged(QRect(QPoint(pip.left, pip.top), QPoint(pip.right, pip.bottom)));
}
