// The Corvath camera model: reads and writes through the controller, and notices turned into
// change signals on the model's own thread.
#include "CorvathCameraModel.h"

#include "CorvathCameraPresetModel.h"
#include "tyx/cam/ui/LocaleText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QQmlEngine>

#include <cstring>
#include <iterator>

using tyx::cam::IController;
using tyx::cam::ICorvathController;

namespace {

// Serves QML by passing property reads and writes to a shared controller and caching little
// itself: the supported noise reductions and data modes, whose positions are the indexes QML sees.
// Changes come back by name: the controller calls OnValueChangedController, which posts to the
// model's thread, where HandleNotice looks the name up in two tables and emits the matching
// signal. QML then reads the property again, and that read goes to the controller. On a
// "Connected" notice OnConnected fills the cached lists before connectedChanged is emitted,
// because the bindings on those lists refresh on that signal. A timer covers lens switches by
// polling.
constexpr const char kContext[] = "CorvathCameraModel";

// Display texts by value; translated when shown.
constexpr const char* kNoiseReductionTexts[] = {QT_TRANSLATE_NOOP("CorvathCameraModel", "Off"),
                                                QT_TRANSLATE_NOOP("CorvathCameraModel", "On"),
                                                QT_TRANSLATE_NOOP("CorvathCameraModel", "High")};
// The position in the table is the enumeration value, in the order of EDATA_MODE: 0 is "IR" and 4
// is "Generic". Reordering the entries would put wrong texts on the modes.
constexpr const char* kDataModeTexts[] = {
    QT_TRANSLATE_NOOP("CorvathCameraModel", "IR"), QT_TRANSLATE_NOOP("CorvathCameraModel", "Scaled IR"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Visible"), QT_TRANSLATE_NOOP("CorvathCameraModel", "Screen"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Generic")};
// Looked up by the numeric value of the input action, not by its position in the list an input
// supports.
constexpr const char* kInputActionTexts[] = {
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Do Nothing"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Mark Image (Rising Edge)"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Mark Image (Falling Edge)"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Sync FPA (Rising Edge)"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Sync FPA (Falling Edge)")};
// Looked up by the numeric value of the output selection, so 3 shows "Frame Start (Rising Edge)"
// even where an output offers it as its second option.
constexpr const char* kOutputSelectionTexts[] = {
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Do Nothing"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Set High"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Set Low"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Frame Start (Rising Edge)"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Frame Start (Falling Edge)"),
    QT_TRANSLATE_NOOP("CorvathCameraModel", "Echo Input")};

// N is deduced from the table, so the range check follows when entries are added. With the three
// noise-reduction texts, 2 gives "High" and 3 gives an empty string.
template <std::size_t N> QString TableText(const char* const (&table)[N], int value) {
    // The negative test has to come first: cast to size_t, -1 would become a huge number, and the
    // comparison is meant for values already known to be non-negative.
    if (value < 0 || std::size_t(value) >= N)
        return QString();
    // The lookup happens on every call, so the text follows the translator installed at that
    // moment. The context must equal the one in the QT_TRANSLATE_NOOP marks, or no translation is
    // found and the source text is shown.
    return QCoreApplication::translate(kContext, table[value]);
}

// Position of value in list; -1 when absent.
template <class T> int IndexOf(const tyx::TArray<T>& list, T value) {
    for (typename tyx::TArray<T>::size_type i = 0; i < list.size(); ++i) {
        if (list[i] == value)
            return int(i);
    }
    return -1;
}

// Gives one text per value in the same order, so an index into the texts is also an index into the
// values. A value outside its table still adds an empty string; skipping it would shift every
// later index.
template <class T> QStringList Texts(const tyx::TArray<T>& values, QString (*text)(int)) {
    QStringList texts;
    for (typename tyx::TArray<T>::size_type i = 0; i < values.size(); ++i)
        texts.append(text(int(values[i])));
    return texts;
}

// The per-preset notices, each to the preset model's signal it stands for.
struct SPresetNotice {
    // Compared after a "PSn." prefix has been removed, so the table holds the bare name.
    const char* name;
    void (CorvathCameraPresetModel::*signal)();
};
constexpr SPresetNotice kPresetNotices[] = {
    {"ActiveFactoryCalibration", &CorvathCameraPresetModel::activeFactoryCalibrationIndexChanged},
    {"FrameRate", &CorvathCameraPresetModel::frameRateChanged},
    {"IntegrationTime", &CorvathCameraPresetModel::integrationTimeChanged},
    {"SubframeEnabled", &CorvathCameraPresetModel::subframeEnabledChanged},
    {"DwellCount", &CorvathCameraPresetModel::dwellCountChanged},
    {"FrameRates", &CorvathCameraPresetModel::frameRatesChanged},
    {"FrameRateIndex", &CorvathCameraPresetModel::frameRateIndexChanged},
};

// The same pairing for signals of the camera model itself. The member pointer type admits signals
// without parameters.
struct SModelNotice {
    const char* name;
    void (CorvathCameraModel::*signal)();
};
// Searched after the preset table. "Connected" is not listed because it needs more than one
// signal; HandleNotice treats it separately.
constexpr SModelNotice kModelNotices[] = {
    {"WindowSizeIndex", &CorvathCameraModel::windowSizeIndexChanged},
    {"WindowSizes", &CorvathCameraModel::windowSizeStringsChanged},
    {"FactoryCalibrations", &CorvathCameraModel::factoryCalibrationsChanged},
    {"IsFactoryCalibrated", &CorvathCameraModel::isFactoryCalibratedChanged},
    {"Window", &CorvathCameraModel::windowChanged},
    {"SequencingMode", &CorvathCameraModel::sequencingModeChanged},
    {"ActivePreset", &CorvathCameraModel::activePresetChanged},
};

} // namespace

CorvathCameraModel::CorvathCameraModel(tyx::TSharedPtr<ICorvathController> controller, QObject* parent)
    : ControllerModel(parent), m_controller(std::move(controller)),
      m_subscription(tyx::delegate<void(tyx::CString)>::FromMember<
                     CorvathCameraModel, &CorvathCameraModel::OnValueChangedController>(this)) {
    // The timer starts whether or not there is a controller; without one, OnTimeoutTimer returns
    // at once.
    connect(&m_timer, &QTimer::timeout, this, &CorvathCameraModel::OnTimeoutTimer);
    m_timer.setInterval(kLensCheckMs);
    m_timer.start();
    // The event ignores a delegate that is already subscribed.
    if (m_controller)
        m_controller->ValueChanged += m_subscription;
    // Created after the subscription, yet no notice can meet a null pointer: notices are queued
    // and run once control is back in the event loop. It must exist before OnConnected below,
    // which emits signals on it directly.
    m_presetModel = new CorvathCameraPresetModel(0, this);
    // ps() hands it to QML, which would otherwise take ownership of an object an invokable returns.
    QQmlEngine::setObjectOwnership(m_presetModel, QQmlEngine::CppOwnership);
    // A controller that connected earlier may send no further "Connected" notice, so the lists are
    // filled here.
    if (connected())
        OnConnected();
}

CorvathCameraModel::~CorvathCameraModel() {
    // Set before unsubscribing, so that a notice raised on another thread during the teardown
    // returns early instead of posting to the model.
    m_closing.store(true);
    if (m_controller)
        m_controller->ValueChanged -= m_subscription;
    m_timer.stop();
    // Calls queued but not yet delivered go with the model: Qt drops the posted events of a
    // context object that is destroyed.
}

// A width of 640 and a height of 512 give "640x512". The order is the controller's, which is what
// windowSizeIndex counts in. A failed read gives an empty list.
QStringList CorvathCameraModel::windowSizeStrings() const {
    QStringList texts;
    tyx::TArray<IController::SWindowSize> sizes;
    if (!m_controller || !m_controller->GetWindowSizes(sizes))
        return texts;
    for (const auto& size : sizes)
        texts.append(QStringLiteral("%1x%2").arg(size.width).arg(size.height));
    return texts;
}

// The -1 stands for a missing controller or a failed read, so QML selects no entry.
int CorvathCameraModel::windowSizeIndex() const {
    int index = -1;
    return m_controller && m_controller->GetWindowSizeIndex(index) ? index : -1;
}

// Emits nothing itself; windowSizeIndexChanged follows from a "WindowSizeIndex" notice or from
// OnConnected.
void CorvathCameraModel::setWindowSizeIndex(int index) {
    if (m_controller)
        m_controller->SetWindowSizeIndex(index);
}

bool CorvathCameraModel::isFactoryCalibrated() const {
    return Flag(&IController::GetIsFactoryCalibrated);
}

QStringList CorvathCameraModel::factoryCalibrationStrings() const {
    QStringList names;
    tyx::TArray<IController::SFactoryCalibration> calibrations;
    if (!m_controller || !m_controller->GetFactoryCalibrations(calibrations))
        return names;
    // The names are taken as UTF-8, so non-ASCII characters in them survive the conversion.
    for (const auto& calibration : calibrations)
        names.append(QString::fromUtf8(calibration.name.c_str()));
    return names;
}

QRect CorvathCameraModel::window() const {
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    // The default QRect is a null rectangle with width and height 0, which a caller can tell from
    // a real window.
    if (!m_controller || !m_controller->GetWindow(x, y, width, height))
        return QRect();
    return QRect(x, y, width, height);
}

// SINGLE_PRESET is also the answer when the read fails, so it does not prove that the camera is in
// that mode.
CorvathCameraModel::ESEQUENCING_MODE CorvathCameraModel::sequencingMode() const {
    IController::ESequencingMode mode = IController::seqSinglePreset;
    if (!m_controller || !m_controller->GetSequencingMode(mode))
        return SINGLE_PRESET;
    return ESEQUENCING_MODE(mode);
}

void CorvathCameraModel::setSequencingMode(ESEQUENCING_MODE mode) {
    if (m_controller)
        m_controller->SetSequencingMode(IController::ESequencingMode(mode));
}

int CorvathCameraModel::activePreset() const {
    std::uint8_t preset = 0;
    return m_controller && m_controller->GetActivePreset(preset) ? int(preset) : 0;
}

void CorvathCameraModel::setActivePreset(int preset) {
    // The range is tested before narrowing to eight bits; without the test 256 would wrap to 0 and
    // select the wrong preset.
    if (m_controller && preset >= 0 && preset <= 255)
        m_controller->SetActivePreset(std::uint8_t(preset));
}

bool CorvathCameraModel::connected() const {
    return m_controller && m_controller->connected();
}

// Member pointers of IController are accepted too, because a pointer to a base-class member
// converts to one of the derived class. This lets the getters below share one path for the null
// check, the read and the fallback.
bool CorvathCameraModel::Flag(bool (ICorvathController::*read)(bool&)) const {
    bool value = false;
    // The order matters: the value is looked at after the read has reported success, so whatever a
    // failed read left in it does not count.
    return m_controller && ((*m_controller).*read)(value) && value;
}

bool CorvathCameraModel::noiseReductionSupported() const {
    return Flag(&ICorvathController::GetNoiseReductionSupported);
}
bool CorvathCameraModel::showGraphicsSupported() const {
    return Flag(&ICorvathController::GetShowGraphicsSupported);
}
bool CorvathCameraModel::focusNearFarSupported() const {
    return Flag(&ICorvathController::GetFocusNearFarSupported);
}
bool CorvathCameraModel::focusPlusMinusSupported() const {
    return Flag(&ICorvathController::GetFocusPlusMinusSupported);
}
bool CorvathCameraModel::focusAutoSupported() const {
    return Flag(&ICorvathController::GetCanAutoFocus);
}
bool CorvathCameraModel::showGraphics() const {
    return Flag(&ICorvathController::GetShowGraphics);
}

void CorvathCameraModel::setShowGraphics(bool shown) {
    if (m_controller)
        m_controller->SetShowGraphics(shown);
}

int CorvathCameraModel::noiseReductionIndex() const {
    ICorvathController::ENoiseReduction value = ICorvathController::noiseReductionOff;
    if (!m_controller || !m_controller->GetNoiseReduction(value))
        return -1;
    // The result is a position in the supported list, not the enumeration value: with Off and High
    // supported, High has value 2 but index 1. It is -1 while the list is empty or lacks the
    // value.
    return IndexOf(m_noiseReductions, value);
}

// Writes nothing when the index is already current. If the current value cannot be read,
// noiseReductionIndex gives -1, which equals no valid index, so the write goes ahead.
void CorvathCameraModel::setNoiseReductionIndex(int index) {
    if (!m_controller || index < 0 || index >= int(m_noiseReductions.size()) ||
        index == noiseReductionIndex())
        return;
    m_controller->SetNoiseReduction(m_noiseReductions[index]);
}

// Like noiseReductionIndex, a position in the cached list that OnConnected fills: with IR and
// Visible supported, Visible (value 2) has index 1.
int CorvathCameraModel::dataModeIndex() const {
    IController::EDataMode mode{};
    if (!m_controller || !m_controller->GetDataMode(mode))
        return -1;
    return IndexOf(m_dataModes, mode);
}

void CorvathCameraModel::setDataModeIndex(int index) {
    if (!m_controller || index < 0 || index >= int(m_dataModes.size()) || index == dataModeIndex())
        return;
    m_controller->SetDataMode(m_dataModes[index]);
    // No entry in the notice tables leads to this signal, so the setter emits it. It also
    // refreshes macroModeEditable, which depends on the data mode and shares the signal.
    emit dataModeIndexChanged();
}

bool CorvathCameraModel::autoNuc() const {
    return Flag(&IController::GetAutomaticCorrectionUpdateEnabled);
}

void CorvathCameraModel::setAutoNuc(bool enabled) {
    if (!m_controller || enabled == autoNuc())
        return;
    m_controller->SetAutomaticCorrectionUpdateEnabled(enabled);
}

bool CorvathCameraModel::canWindow() const {
    return Flag(&IController::GetCanWindow);
}

int CorvathCameraModel::numInputs() const {
    int count = 0;
    return m_controller && m_controller->GetNumInputs(count) ? count : 0;
}

int CorvathCameraModel::numOutputs() const {
    int count = 0;
    return m_controller && m_controller->GetNumOutputs(count) ? count : 0;
}

bool CorvathCameraModel::canSetFrameRate() const {
    return Flag(&IController::GetCanSetFrameRate);
}
bool CorvathCameraModel::canSetCustomFrameRate() const {
    return Flag(&IController::GetCanSetCustomFrameRate);
}
bool CorvathCameraModel::macroModeSupported() const {
    return Flag(&ICorvathController::GetMacroModeSupported);
}

bool CorvathCameraModel::macroModeEditable() const {
    IController::EDataMode mode{};
    // Compares the mode itself with DM_IR rather than an index, since the position of IR depends
    // on which modes the camera supports.
    return m_controller && m_controller->GetDataMode(mode) && int(mode) == DM_IR;
}

bool CorvathCameraModel::macroModeEnabled() const {
    return Flag(&ICorvathController::GetMacroModeEnabled);
}

void CorvathCameraModel::setMacroModeEnabled(bool enabled) {
    // The signal goes out after the controller accepts the value; a refused write leaves the
    // bindings untouched.
    if (m_controller && m_controller->SetMacroModeEnabled(enabled))
        emit macroModeEnabledChanged();
}

bool CorvathCameraModel::vbqAlignmentSupported() const {
    return Flag(&ICorvathController::GetVbqAlignmentSupported);
}

// 0.0 is returned both for a real zero and for a failed read.
double CorvathCameraModel::vbqAlignment() const {
    double distance = 0.0;
    return m_controller && m_controller->GetVbqAlignment(distance) ? distance : 0.0;
}

void CorvathCameraModel::setVbqAlignment(double distance) {
    if (m_controller && m_controller->SetVbqAlignment(distance))
        emit vbqAlignmentChanged();
}

bool CorvathCameraModel::dualFovSupported() const {
    return Flag(&ICorvathController::GetDualFovLensSupported);
}

// Falls back to FOV_WIDE without a controller or after a failed read.
CorvathCameraModel::EFOV CorvathCameraModel::fovState() const {
    ICorvathController::EFovState state = ICorvathController::fovWide;
    return m_controller && m_controller->GetDualFovLensState(state) ? EFOV(state) : FOV_WIDE;
}

void CorvathCameraModel::setFovState(EFOV state) {
    if (!m_controller || state == fovState())
        return;
    if (m_controller->SetDualFovLensState(ICorvathController::EFovState(state))) {
        // The factory calibrations depend on the lens.
        emit factoryCalibrationsChanged();
        // The list of calibrations belongs to the camera model but the active index to the preset
        // model, so both objects have to signal.
        emit m_presetModel->activeFactoryCalibrationIndexChanged();
    }
    // Emitted after a refused switch as well, so that a QML control which has already moved reads
    // the actual state again.
    emit fovStateChanged();
}

void CorvathCameraModel::updateCorrection() {
    if (m_controller)
        m_controller->UpdateCorrection(true);
}
void CorvathCameraModel::focusFar() {
    if (m_controller)
        m_controller->FocusFar();
}
void CorvathCameraModel::focusPlus() {
    if (m_controller)
        m_controller->FocusPlus();
}
void CorvathCameraModel::focusMinus() {
    if (m_controller)
        m_controller->FocusMinus();
}
void CorvathCameraModel::focusNear() {
    if (m_controller)
        m_controller->FocusNear();
}
void CorvathCameraModel::focusStop() {
    if (m_controller)
        m_controller->FocusStop();
}
void CorvathCameraModel::focusAuto() {
    if (m_controller)
        m_controller->AutoFocus();
}

// The supported actions are read from the controller on each call, not cached, and may differ
// between inputs.
QStringList CorvathCameraModel::inputOptions(int num) const {
    tyx::TArray<ICorvathController::EInputAction> actions;
    if (!m_controller || !m_controller->GetSupportedInputActions(num, actions))
        return QStringList();
    return Texts(actions, &InputActionText);
}

int CorvathCameraModel::inputOptionIndex(int num) const {
    tyx::TArray<ICorvathController::EInputAction> actions;
    ICorvathController::EInputAction action = ICorvathController::inputNothing;
    if (!m_controller || !m_controller->GetSupportedInputActions(num, actions) ||
        !m_controller->GetInputAction(num, action))
        return -1;
    // Reports the position among the actions this input offers, matching the order of
    // inputOptions.
    return IndexOf(actions, action);
}

// The index is checked against a freshly read list, so it has to come from inputOptions for the
// same input. No signal is emitted; QML has to call inputOptionIndex again to see the outcome.
void CorvathCameraModel::setInputOptionIndex(int num, int index) {
    tyx::TArray<ICorvathController::EInputAction> actions;
    if (!m_controller || !m_controller->GetSupportedInputActions(num, actions) || index < 0 ||
        index >= int(actions.size()))
        return;
    m_controller->SetInputAction(num, actions[index]);
}

// Built in the order of the supported selections, the order outputOptionIndex and
// setOutputOptionIndex count in.
QStringList CorvathCameraModel::outputOptions(int num) const {
    tyx::TArray<ICorvathController::EOutputSelection> selections;
    if (!m_controller || !m_controller->GetSupportedOutputSelections(num, selections))
        return QStringList();
    return Texts(selections, &OutputSelectionText);
}

int CorvathCameraModel::outputOptionIndex(int num) const {
    tyx::TArray<ICorvathController::EOutputSelection> selections;
    ICorvathController::EOutputSelection selection = ICorvathController::outputNotUsed;
    if (!m_controller || !m_controller->GetSupportedOutputSelections(num, selections) ||
        !m_controller->GetOutputSelection(num, selection))
        return -1;
    return IndexOf(selections, selection);
}

// Translates the list position back to a selection: if an output supports the values 0, 3 and 5,
// index 1 writes 3 and index 3 is ignored.
void CorvathCameraModel::setOutputOptionIndex(int num, int index) {
    tyx::TArray<ICorvathController::EOutputSelection> selections;
    if (!m_controller || !m_controller->GetSupportedOutputSelections(num, selections) || index < 0 ||
        index >= int(selections.size()))
        return;
    m_controller->SetOutputSelection(num, selections[index]);
}

CorvathCameraPresetModel* CorvathCameraModel::ps(int index) const {
    return index == 0 ? m_presetModel : nullptr;
}

QString CorvathCameraModel::safeConvertFloatToLocaleString(double num, uint precision) const {
    return tyx::cam::ui::safeConvertFloatToLocaleString(num, precision);
}

uchar CorvathCameraModel::hasNucMask() const {
    return 1;
}

// This and the three functions below are static so that their addresses fit the plain function
// pointer Texts takes.
QString CorvathCameraModel::NoiseReductionText(int value) {
    return TableText(kNoiseReductionTexts, value);
}
QString CorvathCameraModel::DataModeText(int value) {
    return TableText(kDataModeTexts, value);
}
QString CorvathCameraModel::InputActionText(int value) {
    return TableText(kInputActionTexts, value);
}
QString CorvathCameraModel::OutputSelectionText(int value) {
    return TableText(kOutputSelectionTexts, value);
}

// Runs from the constructor and on a "Connected" notice, on the model's thread. It does not emit
// connectedChanged; HandleNotice does that afterwards.
void CorvathCameraModel::OnConnected() {
    emit windowSizeStringsChanged();
    emit windowSizeIndexChanged();
    emit isFactoryCalibratedChanged();
    emit factoryCalibrationsChanged();
    emit m_presetModel->activeFactoryCalibrationIndexChanged();
    emit m_presetModel->frameRateChanged();
    emit m_presetModel->integrationTimeChanged();
    emit m_presetModel->subframeEnabledChanged();
    emit m_presetModel->dwellCountChanged();
    emit m_presetModel->frameRatesChanged();
    emit m_presetModel->frameRateIndexChanged();
    emit modelChanged();
    emit serialChanged();
    emit windowChanged();
    emit sequencingModeChanged();
    emit activePresetChanged();
    emit dataModeIndexChanged();
    emit showGraphicsChanged();
    emit noiseReductionIndexChanged();
    emit autoNucChanged();
    emit macroModeEnabledChanged();
    emit vbqAlignmentChanged();
    emit fovStateChanged();
    if (!m_controller)
        return;
    tyx::TArray<ICorvathController::ENoiseReduction> reductions;
    // Values and texts are replaced together, because QML picks an index from the texts and the
    // setter applies it to the values. If the read fails, both keep their former contents.
    if (m_controller->GetSupportedNoiseReductions(reductions)) {
        m_noiseReductions = reductions;
        m_noiseReductionStrings = Texts(reductions, &NoiseReductionText);
    }
    tyx::TArray<IController::EDataMode> modes;
    // Handled apart from the noise reductions, so a failure of one read does not stop the other
    // list from being rebuilt.
    if (m_controller->GetDataModes(modes)) {
        m_dataModes = modes;
        m_dataModeStrings = Texts(modes, &DataModeText);
    }
}

void CorvathCameraModel::OnValueChangedController(tyx::CString name) {
    // The flag is atomic because the destructor sets it on one thread while a notice may read it
    // on another.
    if (m_closing.load())
        return;
    // A queued call: the signals drive QML bindings, which belong to the model's thread; posted
    // calls still waiting when the model is destroyed are dropped with it.
    QMetaObject::invokeMethod(
        this, [this, name = std::move(name)] { HandleNotice(name); }, Qt::QueuedConnection);
}

// Names are matched exactly and with case; an unknown name falls through without a signal.
void CorvathCameraModel::HandleNotice(const tyx::CString& notice) {
    const char* name = notice.c_str();
    int preset = -1;
    // "PS0.FrameRate" yields preset 0 and the name "FrameRate", while "PS2.FrameRate" yields
    // preset 2 and is dropped below. The tests run left to right and stop at the first mismatch,
    // so a short name such as "PS" is not read past its terminator.
    if (std::strncmp(name, "PS", 2) == 0 && name[2] >= '0' && name[2] <= '3' && name[3] == '.') {
        preset = name[2] - '0';
        name += 4;
    }
    // Only preset 0 has a model; notices of presets 1 to 3 refresh nothing.
    if (preset > 0)
        return;
    // A name without a prefix leaves preset at -1 and is looked up here too, so a bare "FrameRate"
    // refreshes preset 0 just as "PS0.FrameRate" does.
    for (const SPresetNotice& entry : kPresetNotices) {
        if (std::strcmp(name, entry.name) == 0) {
            // Parentheses are needed around the member-pointer expression, since the call operator
            // binds tighter than ->*.
            emit(m_presetModel->*entry.signal)();
            return;
        }
    }
    for (const SModelNotice& entry : kModelNotices) {
        if (std::strcmp(name, entry.name) == 0) {
            emit(this->*entry.signal)();
            return;
        }
    }
    if (std::strcmp(name, "Connected") == 0) {
        // OnConnected comes before connectedChanged because noiseReductionStrings and
        // dataModeStrings announce themselves through that signal; the other way round QML would
        // read the old lists. On a disconnect the lists stay and connectedChanged alone is
        // emitted.
        if (connected())
            OnConnected();
        emit connectedChanged();
    }
}

// Emits the same three signals as a successful setFovState, but for a switch made outside this
// model.
void CorvathCameraModel::OnTimeoutTimer() {
    if (!m_controller || !m_controller->CheckDualFovChanged())
        return;
    emit factoryCalibrationsChanged();
    emit m_presetModel->activeFactoryCalibrationIndexChanged();
    emit fovStateChanged();
}
