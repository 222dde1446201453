// The Vexl camera model: reads and writes through the controller, and notices turned into change
// signals on the model's own thread.
#include "VexlCameraModel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstring>
#include <iterator>

using tyx::cam::CVexlController;
using tyx::cam::IController;

namespace {

// A text's position is its ESyncMode value: syncModeIndex and setSyncModeIndex cast between the
// two without a lookup, so reordering the rows would write a different mode than the one shown.
// QT_TRANSLATE_NOOP only marks the texts; syncModes translates them under the same context name.
constexpr const char* kSyncModeTexts[] = {QT_TRANSLATE_NOOP("VexlCameraModel", "Disabled"),
                                          QT_TRANSLATE_NOOP("VexlCameraModel", "Sync Master"),
                                          QT_TRANSLATE_NOOP("VexlCameraModel", "Sync Slave"),
                                          QT_TRANSLATE_NOOP("VexlCameraModel", "Ext Sync Master")};
constexpr int kSyncModeCount = int(std::size(kSyncModeTexts));

} // namespace

// The delegate is kept as a member because the destructor removes the subscription with it. The
// parameter is moved from in the initialiser list, so the body must use m_controller.
VexlCameraModel::VexlCameraModel(tyx::TSharedPtr<CVexlController> controller, QObject* parent)
    : ControllerModel(parent), m_controller(std::move(controller)),
      m_subscription(
          tyx::delegate<void(tyx::CString)>::FromMember<VexlCameraModel,
                                                        &VexlCameraModel::OnValueChangedController>(this)) {
    // The event ignores a delegate that is already subscribed.
    if (m_controller)
        m_controller->ValueChanged += m_subscription;
    if (connected())
        EmitValues();
}

VexlCameraModel::~VexlCameraModel() {
    m_closing.store(true);
    if (m_controller)
        m_controller->ValueChanged -= m_subscription;
    // Calls queued but not yet delivered go with the model: Qt drops the posted events of a
    // context object that is destroyed.
}

QStringList VexlCameraModel::ranges() const {
    QStringList names;
    tyx::TArray<IController::SFactoryCalibration> calibrations;
    // Without a controller, or when the call fails, the list is empty rather than partly filled.
    if (!m_controller || !m_controller->GetFactoryCalibrations(calibrations))
        return names;
    // The controller's order is kept, since rangeIndex and setRangeIndex pass its index through
    // unmapped.
    for (const auto& calibration : calibrations)
        names.append(QString::fromUtf8(calibration.name.c_str()));
    return names;
}

int VexlCameraModel::rangeIndex() const {
    int index = -1;
    // The whole && chain is the condition, so index is read only after the call has filled it; -1
    // stands for no controller or a failed call.
    return m_controller && m_controller->GetActiveFactoryCalibration(0, index) ? index : -1;
}

void VexlCameraModel::setRangeIndex(int index) {
    if (m_controller)
        m_controller->SetActiveFactoryCalibration(0, index, true);
}

QList<double> VexlCameraModel::frameRates() const {
    QList<double> list;
    tyx::TArray<double> rates;
    if (m_controller && m_controller->GetFrameRates(0, rates)) {
        for (double rate : rates)
            list.append(rate);
    }
    return list;
}

int VexlCameraModel::frameRateIndex() const {
    int index = -1;
    return m_controller && m_controller->GetFrameRateIndex(0, index) ? index : -1;
}

void VexlCameraModel::setFrameRateIndex(int index) {
    if (m_controller)
        m_controller->SetFrameRateIndex(0, index);
}

QStringList VexlCameraModel::syncModes() const {
    QStringList texts;
    for (const char* text : kSyncModeTexts)
        texts.append(QCoreApplication::translate("VexlCameraModel", text));
    return texts;
}

int VexlCameraModel::syncModeIndex() const {
    CVexlController::ESyncMode mode = CVexlController::Disabled;
    return m_controller && m_controller->GetSyncMode(mode) ? int(mode) : -1;
}

void VexlCameraModel::setSyncModeIndex(int index) {
    // The bounds keep the cast below within the four texts: 3 passes, 4 is refused. The current
    // mode is asked from the controller; if it cannot be read it counts as -1, so a valid index is
    // still written.
    if (!m_controller || index < 0 || index >= kSyncModeCount || index == syncModeIndex())
        return;
    m_controller->SetSyncMode(CVexlController::ESyncMode(index));
}

bool VexlCameraModel::autoNuc() const {
    bool enabled = false;
    return m_controller && m_controller->GetAutomaticCorrectionUpdateEnabled(enabled) && enabled;
}

void VexlCameraModel::setAutoNuc(bool enabled) {
    // An unreadable state counts as false here, so a request for false is then dropped while true
    // is written.
    if (!m_controller || enabled == autoNuc())
        return;
    m_controller->SetAutomaticCorrectionUpdateEnabled(enabled);
    // Sent whatever the write's outcome: a bound view calls autoNuc again and shows the state the
    // controller reports.
    emit autoNucChanged();
}

bool VexlCameraModel::connected() const {
    return m_controller && m_controller->connected();
}

void VexlCameraModel::updateCorrection() {
    if (m_controller)
        m_controller->UpdateCorrection(true);
}

uchar VexlCameraModel::hasNucMask() const {
    return 1;
}

void VexlCameraModel::EmitValues() {
    emit rangeIndexChanged();
    emit frameRateIndexChanged();
    emit syncModeIndexChanged();
    emit autoNucChanged();
}

void VexlCameraModel::OnValueChangedController(tyx::CString name) {
    if (m_closing.load())
        return;
    // A queued call: the signals drive QML bindings, which belong to the model's thread.
    QMetaObject::invokeMethod(
        this, [this, name = std::move(name)] { HandleNotice(name); }, Qt::QueuedConnection);
}

void VexlCameraModel::HandleNotice(const tyx::CString& notice) {
    const char* name = notice.c_str();
    // "PS0.FrameRateIndex" and "FrameRateIndex" are handled alike, while a name such as
    // "PS1.FrameRateIndex" keeps its prefix and matches nothing below.
    if (std::strncmp(name, "PS0.", 4) == 0)
        name += 4;
    if (std::strcmp(name, "FrameRateIndex") == 0) {
        emit frameRateIndexChanged();
    } else if (std::strcmp(name, "Connected") == 0) {
        if (connected())
            EmitValues();
        // Sent on connecting and on disconnecting alike; it is also the notify signal of ranges
        // and frameRates, which EmitValues leaves out.
        emit connectedChanged();
    }
}
