// The Setup tab's general panel: its read through the controller and the SDK, the application of
// a read, and the setters.
#include "SetupGeneralModel.h"

#include "KdwCameraModel.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.h"
#include "tyx/Array.h"

namespace {

using IController = tyx::cam::IController;
using IKDWController = tyx::cam::IKDWController;

// The standard window sizes, "Custom" last when the camera takes custom windows, and the
// selected entry (the last one when the camera names none).
void ReadWindowSizes(IKDWController& controller, SetupGeneralModel::SetupGeneralResult& result) {
    tyx::TArray<IController::SWindowSize> sizes;
    // Without the sizes the list stays empty, "Custom" included, and setWindowSizeIndex then
    // ignores requests.
    if (!controller.GetWindowSizes(sizes))
        return;
    for (const IController::SWindowSize& size : sizes)
        result.windowSizeStrings.append(QStringLiteral("%1x%2").arg(size.width).arg(size.height));
    bool custom = false;
    if (controller.GetCanWindowCustom(custom) && custom)
        result.windowSizeStrings.append(SetupGeneralModel::tr("Custom"));
    int index = -1;
    // A failed call and an answer of -1 are treated alike. With three standard sizes and "Custom"
    // the list has 4 entries and the index becomes 3; with an empty list it becomes -1, no entry.
    if (!controller.GetWindowSizeIndex(index) || index == -1)
        index = int(result.windowSizeStrings.size()) - 1;
    result.windowSizeIndex = index;
}

// The names of the factory calibrations, and always "No Factory Calibration" last: the entry a
// preset without an active calibration shows.
void ReadFactoryCalibrations(IKDWController& controller, SetupGeneralModel::SetupGeneralResult& result) {
    tyx::TArray<IController::SFactoryCalibration> calibrations;
    // When the call fails no names are added and the closing entry below stands alone.
    if (controller.GetFactoryCalibrations(calibrations)) {
        for (const IController::SFactoryCalibration& calibration : calibrations)
            result.factoryCalibrationStrings.append(
                QString::fromUtf8(calibration.name.c_str(), qsizetype(calibration.name.length())));
    }
    result.factoryCalibrationStrings.append(SetupGeneralModel::tr("No Factory Calibration"));
}

void ReadWindow(IKDWController& controller, SetupGeneralModel::SetupGeneralResult& result) {
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    // On failure the record keeps the window it was created with.
    if (controller.GetWindow(x, y, width, height))
        result.window = QRect(x, y, width, height);
    // A failed call leaves zeros.
    std::uint16_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, xStep = 0, yStep = 0;
    // The limits come as a minimum and a maximum per axis and are regrouped into a smallest size,
    // a largest size and a step per axis.
    controller.GetWindowLimits(minWidth, maxWidth, minHeight, maxHeight, xStep, yStep);
    result.windowMinSize = QSize(minWidth, minHeight);
    result.windowMaxSize = QSize(maxWidth, maxHeight);
    result.windowIncrement = QPoint(xStep, yStep);
}

// Gives an empty text for a mode without a name here; ReadSequencing leaves such a mode out of the
// lists.
QString SequencingModeText(IController::ESequencingMode mode) {
    switch (mode) {
    case IController::seqSinglePreset:
        return SetupGeneralModel::tr("Single Preset");
    case IController::seqSuperframing:
        return SetupGeneralModel::tr("Superframing");
    case IController::seqPresetSequencing:
        return SetupGeneralModel::tr("Preset Sequencing");
    }
    return {};
}

// The current mode, and the modes the camera offers with the current one's first position.
void ReadSequencing(IKDWController& controller, SetupGeneralModel::SetupGeneralResult& result) {
    IController::ESequencingMode mode = IController::seqSinglePreset;
    // Set again on failure, so whatever the failed call left in mode is not used.
    if (!controller.GetSequencingMode(mode))
        mode = IController::seqSinglePreset;
    result.sequencingMode = SetupGeneralModel::ESEQUENCING_MODE(mode);
    tyx::TArray<IController::ESequencingMode> modes;
    if (!controller.GetSequencingModes(modes))
        return;
    for (IController::ESequencingMode offered : modes) {
        // Text and mode are appended together or not at all, so a position in one list is the same
        // position in the other. setSequencingModeIndex relies on this when it turns the view's
        // row into a mode.
        const QString text = SequencingModeText(offered);
        if (text.isEmpty())
            continue;
        result.sequencingModeStrings.append(text);
        result.sequencingModes.append(SetupGeneralModel::ESEQUENCING_MODE(offered));
    }
    IController::ESequencingMode current = IController::seqSinglePreset;
    if (!controller.GetSequencingMode(current))
        current = IController::seqSinglePreset;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i] == current) {
            result.sequencingModeIndex = int(i);
            break;
        }
    }
}

void ReadSuperframeRates(IKDWController& controller, SetupGeneralModel::SetupGeneralResult& result) {
    // The record's own fields are handed over as outputs, and the answers of the three calls are
    // not looked at. If no rates arrive the list is empty, and setSuperframeRateIndex then refuses
    // every index.
    controller.GetSuperframeRate(result.superframeRate);
    tyx::TArray<double> rates;
    controller.GetSuperframeRates(rates);
    for (double rate : rates)
        result.superframeRates.append(rate);
    controller.GetSuperframeRateIndex(result.superframeRateIndex);
}

// A preset number the SDK reads; fallback when it fails.
template <class Read> std::uint8_t PresetOr(std::uint8_t fallback, Read read) {
    // Only an answer of 0 counts. If kdwGetGigEPreset fails, the caller's fallback of 4 is used,
    // whatever the call wrote into value.
    unsigned char value = 0;
    return read(&value) == 0 ? std::uint8_t(value) : fallback;
}

} // namespace

SetupGeneralModel::SetupGeneralModel(QObject* parent) : SettingsModel(parent) {
    // This panel is read again while it is in use, so its controls must not go disabled for the
    // length of each read.
    keepHasRefreshedWhileReading();
    // No view hides the panel: the camera model's refreshAllVisible always reads it.
    setVisible(true);
    // Each preset model gets this model's parent, not this model, and the preset index it stands
    // for. The order matters: ps() and apply() find a preset by its position in the array.
    for (int preset = 0; preset < kPresets; ++preset)
        m_presets[std::size_t(preset)] = new KdwCameraPresetModel(parent, preset);
}

SetupGeneralModel::~SetupGeneralModel() = default;

KdwCameraPresetModel* SetupGeneralModel::ps(int index) const {
    // The conversion covers both ends with one comparison: -1 becomes the largest unsigned number
    // and fails it, just as kPresets does.
    return unsigned(index) < unsigned(kPresets) ? m_presets[std::size_t(index)] : nullptr;
}

// Run by both window setters once the new window has been sent, so the presets are read again
// against it.
void SetupGeneralModel::partialRefreshAllPresets() {
    for (KdwCameraPresetModel* preset : m_presets)
        preset->partialRefresh();
}

SetupGeneralModel::SetupGeneralResult
SetupGeneralModel::Read(const tyx::TSharedPtr<IKDWController>& controller) {
    SetupGeneralResult result;
    // Without a controller the record keeps its initial values. The closing calibration entry is
    // still added, so that list has an entry for a preset without a calibration on this path too.
    if (!controller) {
        result.factoryCalibrationStrings.append(tr("No Factory Calibration"));
        return result;
    }
    // The plain reference is valid for the whole read because the caller's shared pointer holds
    // the controller until Read returns.
    IKDWController& kdw = *controller;
    ReadWindowSizes(kdw, result);
    result.isLowCost = kdw.IsLowCost();
    kdw.GetCanWindowCustom(result.canWindowCustom);
    kdw.GetCanWindowCustomOffset(result.canWindowCustomOffset);
    // Forced to false on failure, so a camera that cannot tell is shown as not calibrated.
    if (!kdw.GetIsFactoryCalibrated(result.isFactoryCalibrated))
        result.isFactoryCalibrated = false;
    ReadFactoryCalibrations(kdw, result);
    ReadWindow(kdw, result);
    ReadSequencing(kdw, result);
    // Taken from the controller this read holds, not from the model, so the SDK calls and the
    // controller calls concern the same camera and no member of the model is touched.
    void* const handle = kdw.sdk();
    std::uint8_t presets = kPresets;
    // A failed call counts as kPresets, even if it changed the variable.
    result.numPresets = kdwGetNumPresets(handle, &presets) == 0 ? presets : std::uint8_t(kPresets);
    ReadSuperframeRates(kdw, result);
    // Reads all kPresets presets, not just the number the camera reported, because apply hands a
    // result to every preset model.
    for (int preset = 0; preset < kPresets; ++preset)
        KdwCameraPresetModel::GetFullRefreshResult(controller, std::uint8_t(preset),
                                                   result.presets[std::size_t(preset)]);
    // Each of the three preset numbers has its own fallback, so one failing call does not affect
    // the other two.
    result.videoPreset = PresetOr(0, [&](unsigned char* value) { return kdwGetVideoPreset(handle, value); });
    result.gigEPreset = PresetOr(4, [&](unsigned char* value) { return kdwGetGigEPreset(handle, value); });
    result.activePreset =
        PresetOr(0, [&](unsigned char* value) { return kdwGetActivePreset(handle, value); });
    return result;
}

void SetupGeneralModel::refresh() {
    startControllerRead(m_read, &SetupGeneralModel::Read,
                        [this](const SetupGeneralResult& result) { apply(result); });
}

// Works through the record in a fixed order, storing each value before its signal so that a
// handler reads the new one. Signals go out between the steps, so a handler that looks at a value
// further down still finds the one from the previous read.
void SetupGeneralModel::apply(const SetupGeneralResult& result) {
    // Every value is signalled, changed or not, so a view bound to any of them reads it again.
    m_values.factoryCalibrationStrings = result.factoryCalibrationStrings;
    emit factoryCalibrationStringsChanged();
    m_values.windowSizeStrings = result.windowSizeStrings;
    emit windowSizeStringsChanged();
    m_values.windowSizeIndex = result.windowSizeIndex;
    emit windowSizeIndexChanged();
    m_values.canWindowCustom = result.canWindowCustom;
    emit canWindowCustomChanged();
    m_values.canWindowCustomOffset = result.canWindowCustomOffset;
    emit canWindowCustomOffsetChanged();
    m_values.isLowCost = result.isLowCost;
    emit isLowCostChanged();
    m_values.isFactoryCalibrated = result.isFactoryCalibrated;
    emit isFactoryCalibratedChanged();
    m_values.window = result.window;
    emit windowChanged();
    m_values.windowMinSize = result.windowMinSize;
    emit windowMinSizeChanged();
    m_values.windowMaxSize = result.windowMaxSize;
    emit windowMaxSizeChanged();
    m_values.windowIncrement = result.windowIncrement;
    emit windowIncrementChanged();
    // Both lists are replaced before the one signal, because a row of the texts is looked up in
    // the modes.
    m_values.sequencingModes = result.sequencingModes;
    m_values.sequencingModeStrings = result.sequencingModeStrings;
    emit sequencingModeStringsChanged();
    // Mode and index share one signal, so both are stored before it.
    m_values.sequencingMode = result.sequencingMode;
    m_values.sequencingModeIndex = result.sequencingModeIndex;
    emit sequencingModeChanged();
    m_values.numPresets = result.numPresets;
    emit numPresetsChanged();
    m_values.superframeRate = result.superframeRate;
    emit superframeRateChanged();
    m_values.superframeRateIndex = result.superframeRateIndex;
    emit superframeRateIndexChanged();
    m_values.superframeRates = result.superframeRates;
    emit superframeRatesChanged();
    // Every preset model takes its own part of the record, so the presets need no further read
    // from here.
    for (int preset = 0; preset < kPresets; ++preset)
        m_presets[std::size_t(preset)]->ApplyFullRefreshResult(result.presets[std::size_t(preset)]);
    m_values.videoPreset = result.videoPreset;
    emit videoPresetChanged();
    m_values.gigEPreset = result.gigEPreset;
    emit gigEPresetChanged();
    m_values.activePreset = result.activePreset;
    emit activePresetChanged();
}

// Sends the mode, tells the sync settings, then updates the cache. Without a controller the mode
// is still stored and signalled. The index is left alone here; setSequencingModeIndex keeps it in
// step.
void SetupGeneralModel::setSequencingMode(ESEQUENCING_MODE mode) {
    if (mode == m_values.sequencingMode)
        return;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetSequencingMode(IController::ESequencingMode(mode));
    // The sync settings' trigger modes depend on the mode.
    if (KdwCameraModel* camera = cameraModel())
        camera->syncSettings()->sequencingModeChanged();
    m_values.sequencingMode = mode;
    emit sequencingModeChanged();
}

void SetupGeneralModel::setSequencingModeIndex(int index) {
    // The bounds are checked against the modes list because the index is used on it right below.
    if (index < 0 || index >= m_values.sequencingModes.size() || index == m_values.sequencingModeIndex)
        return;
    const ESEQUENCING_MODE mode = m_values.sequencingModes[index];
    setSequencingMode(mode);
    m_values.sequencingMode = mode;
    // indexOf gives the first position of the mode: if a list held the same mode at 0 and 2,
    // asking for 2 would store 0.
    m_values.sequencingModeIndex = int(m_values.sequencingModes.indexOf(mode));
    // setSequencingMode signals before the index has moved, and not at all when the mode is
    // unchanged. This signal comes once mode and index agree.
    emit sequencingModeChanged();
}

void SetupGeneralModel::setActivePreset(int preset) {
    if (preset == int(m_values.activePreset))
        return;
    // The condition holds the controller reference for the length of the call. Without a
    // controller only the write is skipped; the cache and the signal below follow either way.
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetActivePreset(std::uint8_t(preset));
    m_values.activePreset = std::uint8_t(preset);
    emit activePresetChanged();
}

void SetupGeneralModel::setGigEPreset(int preset) {
    if (preset == int(m_values.gigEPreset))
        return;
    // Goes straight to the SDK, whereas the active and the video preset go through the controller.
    // The cache takes the number whatever the SDK answers, and the next read puts it right if the
    // camera refused.
    kdwSetGigEPreset(sdkHandle(), static_cast<unsigned char>(preset));
    m_values.gigEPreset = std::uint8_t(preset);
    emit gigEPresetChanged();
}

void SetupGeneralModel::setVideoPreset(int preset) {
    if (preset == int(m_values.videoPreset))
        return;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetVideoPreset(std::uint8_t(preset));
    m_values.videoPreset = std::uint8_t(preset);
    emit videoPresetChanged();
}

void SetupGeneralModel::setWindowSizeIndex(int index) {
    if (m_values.windowSizeStrings.isEmpty() || index == m_values.windowSizeIndex)
        return;
    const int entries = int(m_values.windowSizeStrings.size());
    // One reference serves the whole setter, so the window read back below comes from the
    // controller that was given the size.
    const tyx::TSharedPtr<IKDWController> kdw = controller();
    if (kdw && index < entries)
        kdw->SetWindowSizeIndex(index);
    m_values.windowSizeIndex = index;
    emit windowSizeIndexChanged();
    // The last row means "Custom" only when the camera takes custom windows. With 4 entries, row 3
    // is custom if canWindowCustom is set and an ordinary size otherwise.
    m_selectedWindowSizeIsCustom = m_values.canWindowCustom && index == entries - 1;
    emit selectedWindowSizeIsCustomChanged();
    // A standard size brings its own window, so it is asked back from the camera. For "Custom" the
    // current window stays as the starting point for editing.
    if (!m_selectedWindowSizeIsCustom) {
        std::uint16_t x = 0, y = 0, width = 0, height = 0;
        if (kdw)
            kdw->GetWindow(x, y, width, height);
        m_values.window = QRect(x, y, width, height);
        emit windowChanged();
    }
    partialRefreshAllPresets();
}

void SetupGeneralModel::setWindow(const QRect& window) {
    if (window == m_values.window)
        return;
    const tyx::TSharedPtr<IKDWController> kdw = controller();
    // QRect's right and bottom are the last pixel inside, so 1 is added: left 10 and width 320
    // give right 329, and 329 - 10 + 1 is 320 again.
    if (kdw)
        kdw->SetWindow(std::uint16_t(window.left()), std::uint16_t(window.top()),
                       std::uint16_t(window.right() - window.left() + 1),
                       std::uint16_t(window.bottom() - window.top() + 1));
    m_values.window = window;
    emit windowChanged();
    // Asked after the write, since the new window may match a standard size. If the camera names
    // none, the last entry is taken, as in ReadWindowSizes.
    int index = -1;
    if (kdw)
        kdw->GetWindowSizeIndex(index);
    if (index == -1)
        index = int(m_values.windowSizeStrings.size()) - 1;
    if (index != m_values.windowSizeIndex) {
        m_values.windowSizeIndex = index;
        emit windowSizeIndexChanged();
    }
    // Whatever size the camera names, the window was edited freely.
    if (!m_selectedWindowSizeIsCustom) {
        m_selectedWindowSizeIsCustom = true;
        emit selectedWindowSizeIsCustomChanged();
    }
    partialRefreshAllPresets();
}

void SetupGeneralModel::setSuperframeRate(double hertz) {
    if (hertz == m_values.superframeRate)
        return;
    m_values.superframeRate = hertz;
    // Needs an exact match. With rates 30 and 60, asking for 60 gives index 1, while 45 gives -1
    // and is sent as a free rate below.
    m_values.superframeRateIndex = int(m_values.superframeRates.indexOf(hertz));
    if (const tyx::TSharedPtr<IKDWController> kdw = controller()) {
        if (m_values.superframeRateIndex >= 0)
            kdw->SetSuperframeRateIndex(m_values.superframeRateIndex);
        else
            kdw->SetSuperframeRate(hertz, true);
    }
    // Rate and index are both stored by now, so a handler of either signal sees a matching pair.
    emit superframeRateIndexChanged();
    emit superframeRateChanged();
}

void SetupGeneralModel::setSuperframeRateIndex(int index) {
    // The view may ask for an entry of a list that is empty (after a failed read) or shorter.
    if (index == m_values.superframeRateIndex || index < 0 || index >= m_values.superframeRates.size())
        return;
    m_values.superframeRateIndex = index;
    if (const tyx::TSharedPtr<IKDWController> kdw = controller())
        kdw->SetSuperframeRateIndex(index);
    // Goes out before the rate is stored, so a handler should take the new rate from
    // superframeRateChanged, not from here.
    emit superframeRateIndexChanged();
    // Copied from the list rather than asked back from the camera, so it equals a list entry
    // exactly and indexOf in setSuperframeRate can find it again.
    m_values.superframeRate = m_values.superframeRates[index];
    emit superframeRateChanged();
}
