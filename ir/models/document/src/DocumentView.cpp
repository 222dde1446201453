// The document's view and analysis state: the shown preset, the superframe handling, the
// correction flags, the cursor, the palette, the pixel marks and the image view. QML writes
// store, notify and command the worker; the worker's reports store and notify only, except where
// a report leaves the shown preset without frames.
#include "tyxir/document/DocumentModel.h"

#include "tyxir/document/PaletteListModel.h"

#include <cmath>

namespace {

// Qt's fuzzy equality of doubles, with the absolute tolerance it uses at zero.
bool FuzzyEqual(double a, double b) {
    // Next to zero a relative tolerance shrinks to nothing, so a tiny rounding residue would count
    // as a change.
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    // Equal when the difference is at most 1e-12 of the smaller magnitude. For 1 and 1 + 1e-11 the
    // left side is about 10, above 1, so they differ. NaN is never equal to anything here.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool FuzzyEqual(QPointF a, QPointF b) {
    return FuzzyEqual(a.x(), b.x()) && FuzzyEqual(a.y(), b.y());
}

// Separates the numbered presets from special values such as PRESET_ALL, so that only a numbered
// one is used as a bit position in the preset mask.
bool IsSinglePreset(int preset) {
    return preset >= DocumentModel::PRESET_0 && preset <= DocumentModel::PRESET_7;
}

} // namespace

void DocumentModel::setActivePreset(int preset) {
    if (preset == m_activePreset)
        return;
    // Stored before the signal, so a handler that writes the same value back ends at the check
    // above instead of looping.
    m_activePreset = preset;
    emit activePresetChanged();
    m_worker->SetActivePreset(preset);
}

// Has no equality check: every call notifies and commands the worker. The callers test first
// whether the shown preset has to go.
void DocumentModel::ResetActivePreset() {
    m_activePreset = PRESET_ALL;
    emit activePresetChanged();
    m_worker->SetActivePreset(PRESET_ALL);
}

void DocumentModel::setDiscardIncompleteSuperframes(bool discard) {
    if (discard == m_discardIncompleteSuperframes)
        return;
    m_discardIncompleteSuperframes = discard;
    emit discardIncompleteSuperframesChanged();
    m_worker->SetDiscardIncompleteSuperframes(discard);
}

void DocumentModel::setOkToDiscardFirstAndLastSuperframe(bool ok) {
    if (ok == m_okToDiscardFirstAndLastSuperframe)
        return;
    m_okToDiscardFirstAndLastSuperframe = ok;
    emit okToDiscardFirstAndLastSuperframeChanged();
    m_worker->SetOkToDiscardFirstAndLastSuperframe(ok);
}

// Clears only the document's copy and does not tell the worker. A later report of true then counts
// as a change and notifies again.
void DocumentModel::clearDidDiscardIncompleteSuperframeFlag() {
    if (!m_didDiscardIncompleteSuperframes)
        return;
    m_didDiscardIncompleteSuperframes = false;
    emit didDiscardIncompleteSuperframesChanged();
}

// The worker takes both corrections in one call, so each setter must store its own flag before
// calling this.
void DocumentModel::SendNucConfig() {
    m_worker->SetNucConfig(m_applyNuc, m_applyBP);
}

void DocumentModel::setApplyNuc(bool apply) {
    if (apply == m_applyNuc)
        return;
    m_applyNuc = apply;
    emit applyNucChanged();
    SendNucConfig();
}

void DocumentModel::setApplyBP(bool apply) {
    if (apply == m_applyBP)
        return;
    m_applyBP = apply;
    emit applyBPChanged();
    SendNucConfig();
}

void DocumentModel::setCursorPos(QPoint pos) {
    if (pos == m_cursorPos)
        return;
    m_cursorPos = pos;
    emit cursorPosChanged(pos);
    m_worker->SetCursor(pos.x(), pos.y());
}

void DocumentModel::setPaletteIndex(int index) {
    if (index == m_paletteIndex)
        return;
    PaletteListModel* catalogue = palettes();
    // The palette is looked up before anything is stored. Without a catalogue, or with an index
    // that yields no palette, the old index stays and neither QML nor the worker hears of it.
    QSharedPointer<tyx::reduce::CPalette> palette = catalogue != nullptr ? catalogue->at(index) : nullptr;
    if (!palette)
        return;
    m_paletteIndex = index;
    emit paletteIndexChanged();
    m_worker->SetPalette(palette);
}

void DocumentModel::setShowSaturationColors(bool show) {
    if (show == m_showSaturationColors)
        return;
    m_showSaturationColors = show;
    emit showSaturationColorsChanged();
    m_worker->setShowSaturationColors(show);
}

void DocumentModel::setShowBadPixels(bool show) {
    if (show == m_showBadPixels)
        return;
    m_showBadPixels = show;
    emit showBadPixelsChanged();
    m_worker->setShowBadPixels(show);
}

// Sends all five view values whichever one changed. It reads m_view, so the setters store first,
// then send, then notify.
void DocumentModel::SendImageView() {
    m_worker->setImageViewSettings(m_view.zoom, m_view.pan, m_view.hflip, m_view.vflip, m_view.angle);
}

void DocumentModel::setImageViewZoom(double zoom) {
    // NaN compares unequal to itself, so it always counts as a change.
    if (zoom == m_view.zoom)
        return;
    m_view.zoom = zoom;
    SendImageView();
    emit imageViewZoomChanged();
}

// A pan within the tolerance is dropped, not stored. Later values are still compared with the last
// accepted pan, so a slow drift is taken over once it has added up.
void DocumentModel::setImageViewPan(QPointF pan) {
    if (FuzzyEqual(pan, m_view.pan))
        return;
    m_view.pan = pan;
    SendImageView();
    emit imageViewPanChanged();
}

void DocumentModel::setImageViewHFlip(bool flip) {
    if (flip == m_view.hflip)
        return;
    m_view.hflip = flip;
    SendImageView();
    emit imageViewHFlipChanged();
}

void DocumentModel::setImageViewVFlip(bool flip) {
    if (flip == m_view.vflip)
        return;
    m_view.vflip = flip;
    SendImageView();
    emit imageViewVFlipChanged();
}

// Angles are compared as plain numbers, so 0 and 360 count as different.
void DocumentModel::setImageViewAngle(int angle) {
    if (angle == m_view.angle)
        return;
    m_view.angle = angle;
    SendImageView();
    emit imageViewAngleChanged();
}

// Stores and notifies without commanding the worker, since the value comes from there.
void DocumentModel::initActivePresetWorker(int value) {
    if (value == m_activePreset)
        return;
    m_activePreset = value;
    emit activePresetChanged();
}

// The bit whose number equals the preset's value marks it as available. Mask 5 has bits 0 and 2
// set, so a shown preset of value 1 falls back to PRESET_ALL.
void DocumentModel::availablePresetsUpdatedWorker(uchar mask) {
    if (mask == m_availablePresets)
        return;
    m_availablePresets = mask;
    // Sent before the possible reset, so handlers of activePresetChanged already see the new mask.
    emit availablePresetsChanged();
    if (IsSinglePreset(m_activePreset) && (mask & (1u << m_activePreset)) == 0)
        ResetActivePreset();
}

void DocumentModel::sequencingUpdatedWorker(bool sequencing, bool superframing) {
    if (sequencing != m_isSequencing) {
        m_isSequencing = sequencing;
        emit isSequencingChanged();
    }
    if (superframing != m_isSuperframing) {
        m_isSuperframing = superframing;
        emit isSuperframingChanged();
        // The superframe preset has nothing to show once superframing ends, even if sequencing
        // goes on. After this reset the test below finds PRESET_ALL and does not reset a second
        // time.
        if (!superframing && m_activePreset == PRESET_SUPERFRAME)
            ResetActivePreset();
    }
    // Runs on every report: a source that neither sequences nor superframes shows all frames.
    if (!m_isSequencing && !m_isSuperframing && m_activePreset != PRESET_ALL)
        ResetActivePreset();
}

void DocumentModel::didDiscardIncompleteSuperframesChangedWorker(bool value) {
    if (value == m_didDiscardIncompleteSuperframes)
        return;
    m_didDiscardIncompleteSuperframes = value;
    emit didDiscardIncompleteSuperframesChanged();
}

// Both flags are compared separately, so each signal means a real change. SendNucConfig is left
// out because the worker already has these values.
void DocumentModel::initNucConfigWorker(bool applyNuc, bool applyBP) {
    if (applyNuc != m_applyNuc) {
        m_applyNuc = applyNuc;
        emit applyNucChanged();
    }
    if (applyBP != m_applyBP) {
        m_applyBP = applyBP;
        emit applyBPChanged();
    }
}

// These are bit masks kept in uchar, not flags, so a change of any single bit notifies.
void DocumentModel::updateNucMaskWorker(uchar hasNucMask, uchar hasBPMask) {
    if (hasNucMask != m_hasNucMask) {
        m_hasNucMask = hasNucMask;
        emit hasNucMaskChanged();
    }
    if (hasBPMask != m_hasBPMask) {
        m_hasBPMask = hasBPMask;
        emit hasBPMaskChanged();
    }
}

void DocumentModel::updateHasUserCalWorker(bool hasUserCal) {
    if (hasUserCal == m_hasUserCal)
        return;
    m_hasUserCal = hasUserCal;
    emit hasUserCalChanged();
}

// Notifies on every report, even when the value repeats.
void DocumentModel::cursorValueChangedWorker(double value) {
    m_cursorValue = value;
    emit cursorValueChanged(value);
}

// The worker names the palette while the document keeps an index. Unlike the other init reports,
// this one uses the public setter, so a changed index also sends the palette object to the worker.
// An unknown name leaves the current palette.
void DocumentModel::initPaletteWorker(QString name) {
    PaletteListModel* catalogue = palettes();
    if (catalogue == nullptr)
        return;
    const int index = catalogue->indexOf(name);
    if (index >= 0)
        setPaletteIndex(index);
}

void DocumentModel::initShowSaturationColorsWorker(bool value) {
    if (value == m_showSaturationColors)
        return;
    m_showSaturationColors = value;
    emit showSaturationColorsChanged();
}

void DocumentModel::initImageViewSettingsWorker(double zoom, QPointF pan, bool hflip, bool vflip, int angle) {
    const SImageView before = m_view;
    // The whole view is replaced before the first signal, so a handler reading another view
    // property gets the new value. The old copy serves only to decide which signals go out.
    m_view = SImageView{zoom, pan, hflip, vflip, angle};
    if (!FuzzyEqual(pan, before.pan))
        emit imageViewPanChanged();
    if (!(zoom == before.zoom))
        emit imageViewZoomChanged();
    if (hflip != before.hflip)
        emit imageViewHFlipChanged();
    if (vflip != before.vflip)
        emit imageViewVFlipChanged();
    if (angle != before.angle)
        emit imageViewAngleChanged();
}
