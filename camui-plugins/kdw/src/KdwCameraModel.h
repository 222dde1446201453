#pragma once
// KdwCameraModel, the root QML model of one connected Kdw camera (the view's `cameraModel`).
//
// It owns every other model of the plug-in: the settings models of the tabs' panels and the
// dialog models as members, the seven tab models on the heap, all with itself as Qt parent. It is
// the only listener to the controller's notifications and the only way to the controller and its
// SDK handle for the models below it, which ask for both whenever they need them and keep
// neither. It also carries the camera-wide values (model name, serial number, type names, which
// presets hold a NUC), the UI's manufacturing mode and, on an emulated camera, the emulator's test
// values.
//
// Threads: everything runs on the GUI thread but OnValueChangedController, which the controller
// calls on a thread of its own; it only copies the name into an invoke event posted to the model.
// The camera-wide reads are single synchronous SDK or device-property calls.
#include "AboutModel.h"
#include "AdjustTimeModel.h"
#include "AdvancedAnalogSettingsModel.h"
#include "AdvancedLockinSettingsModel.h"
#include "AdvancedMiscSettingsModel.h"
#include "AdvancedSaturationSettingsModel.h"
#include "AdvancedTabModel.h"
#include "AgcRoiSettingsModel.h"
#include "CameraCapabilitiesModel.h"
#include "CameraStateModel.h"
#include "CorrectionTabModel.h"
#include "EditFilterNamesModel.h"
#include "FlagSettingsModel.h"
#include "LoadNucOptionsModel.h"
#include "MfgCoolerSettingsModel.h"
#include "MfgMiscSettingsModel.h"
#include "MfgMolloxFilterSettingsModel.h"
#include "MfgNucSettingsModel.h"
#include "MfgTabModel.h"
#include "MfgVoltageSettingsModel.h"
#include "NucListModel.h"
#include "NucProcessModel.h"
#include "OrnavoModel.h"
#include "OverlaySettingsModel.h"
#include "SetupCoolerSettingsModel.h"
#include "SetupFilterWheelSettingsModel.h"
#include "SetupGeneralModel.h"
#include "SetupTabModel.h"
#include "SsdTabModel.h"
#include "StatusTabModel.h"
#include "SyncSettingsModel.h"
#include "VideoOutputSettingsModel.h"
#include "VideoTabModel.h"

#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/kdw/IKDWController.h"
#include "tyx/cam/ui/ControllerModel.h"

#include <QString>

#include <cstdint>

class KdwCameraModel : public ControllerModel {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(QString model READ model NOTIFY modelChanged)
    Q_PROPERTY(QString serial READ serial NOTIFY serialChanged)
    Q_PROPERTY(QString cameraTypeName READ cameraTypeName NOTIFY connectedChanged)
    Q_PROPERTY(QString cameraSubtypeName READ cameraSubtypeName NOTIFY connectedChanged)
    Q_PROPERTY(QString readoutName READ readoutName NOTIFY connectedChanged)
    Q_PROPERTY(QString detectorTypeName READ detectorTypeName NOTIFY connectedChanged)
    Q_PROPERTY(SetupGeneralModel* setupGeneralModel READ setupGeneralModel CONSTANT)
    Q_PROPERTY(SetupFilterWheelSettingsModel* setupFilterWheelSettingsModel READ setupFilterWheelSettingsModel
                   CONSTANT)
    Q_PROPERTY(SetupCoolerSettingsModel* setupCoolerSettingsModel READ setupCoolerSettingsModel CONSTANT)
    Q_PROPERTY(SyncSettingsModel* syncSettings READ syncSettings CONSTANT)
    Q_PROPERTY(CameraStateModel* cameraState READ cameraState CONSTANT)
    Q_PROPERTY(NucListModel* nucList READ nucList CONSTANT)
    Q_PROPERTY(NucProcessModel* nucProcess READ nucProcess CONSTANT)
    Q_PROPERTY(LoadNucOptionsModel* loadNucOptions READ loadNucOptions CONSTANT)
    Q_PROPERTY(AdjustTimeModel* adjustTime READ adjustTime CONSTANT)
    Q_PROPERTY(VideoOutputSettingsModel* videoOutputSettings READ videoOutputSettings CONSTANT)
    Q_PROPERTY(FlagSettingsModel* flagSettings READ flagSettings CONSTANT)
    Q_PROPERTY(AgcRoiSettingsModel* agcRoiSettings READ agcRoiSettings CONSTANT)
    Q_PROPERTY(OverlaySettingsModel* overlaySettings READ overlaySettings CONSTANT)
    Q_PROPERTY(
        AdvancedAnalogSettingsModel* advancedAnalogSettingsModel READ advancedAnalogSettingsModel CONSTANT)
    Q_PROPERTY(AdvancedSaturationSettingsModel* advancedSaturationSettingsModel READ
                   advancedSaturationSettingsModel CONSTANT)
    Q_PROPERTY(
        AdvancedLockinSettingsModel* advancedLockinSettingsModel READ advancedLockinSettingsModel CONSTANT)
    Q_PROPERTY(AdvancedMiscSettingsModel* advancedMiscSettingsModel READ advancedMiscSettingsModel CONSTANT)
    Q_PROPERTY(MfgNucSettingsModel* mfgNucSettingsModel READ mfgNucSettingsModel CONSTANT)
    Q_PROPERTY(MfgVoltageSettingsModel* mfgVoltageSettingsModel READ mfgVoltageSettingsModel CONSTANT)
    // The tools model under both of its names.
    Q_PROPERTY(OrnavoModel* mfgToolsModel READ mfgToolsModel CONSTANT)
    Q_PROPERTY(OrnavoModel* ornavoModel READ ornavoModel CONSTANT)
    Q_PROPERTY(MfgCoolerSettingsModel* mfgCoolerSettingsModel READ mfgCoolerSettingsModel CONSTANT)
    Q_PROPERTY(
        MfgMolloxFilterSettingsModel* mfgMolloxFilterSettingsModel READ mfgMolloxFilterSettingsModel CONSTANT)
    Q_PROPERTY(MfgMiscSettingsModel* mfgMiscSettingsModel READ mfgMiscSettingsModel CONSTANT)
    Q_PROPERTY(CameraCapabilitiesModel* cameraCapabilitiesModel READ cameraCapabilitiesModel CONSTANT)
    Q_PROPERTY(EditFilterNamesModel* editFilterNamesModel READ editFilterNamesModel CONSTANT)
    Q_PROPERTY(AboutModel* aboutModel READ aboutModel CONSTANT)
    Q_PROPERTY(bool allowedToCloseController READ allowedToCloseController WRITE setAllowedToCloseController
                   NOTIFY allowedToCloseControllerChanged)
    Q_PROPERTY(bool manufacturingMode READ manufacturingMode WRITE setManufacturingMode NOTIFY
                   manufacturingModeChanged)
    Q_PROPERTY(bool isEmulator READ isEmulator NOTIFY connectedChanged)
    Q_PROPERTY(bool recordStart READ recordStart WRITE setRecordStart NOTIFY recordStartChanged)
    Q_PROPERTY(bool ssdTransfer READ ssdTransfer WRITE setSsdTransfer NOTIFY ssdTransferChanged)
    Q_PROPERTY(int testPattern READ testPattern WRITE setTestPattern NOTIFY testPatternChanged)
    Q_PROPERTY(float bb1Temp READ bb1Temp WRITE setBb1Temp NOTIFY bb1TempChanged)
    Q_PROPERTY(float bb2Temp READ bb2Temp WRITE setBb2Temp NOTIFY bb2TempChanged)
    Q_PROPERTY(
        QString chamberProfile READ chamberProfile WRITE setChamberProfile NOTIFY chamberProfileChanged)
    Q_PROPERTY(StatusTabModel* statusTabModel READ statusTabModel CONSTANT)
    Q_PROPERTY(SetupTabModel* setupTabModel READ setupTabModel CONSTANT)
    Q_PROPERTY(CorrectionTabModel* correctionTabModel READ correctionTabModel CONSTANT)
    Q_PROPERTY(VideoTabModel* videoTabModel READ videoTabModel CONSTANT)
    Q_PROPERTY(AdvancedTabModel* advancedTabModel READ advancedTabModel CONSTANT)
    Q_PROPERTY(SsdTabModel* ssdTabModel READ ssdTabModel CONSTANT)
    Q_PROPERTY(MfgTabModel* mfgTabModel READ mfgTabModel CONSTANT)

public:
    // The values stored under the manufacturing-mode key of the settings store.
    enum QSettingMfgTabVisibility { HIDE_MFG_TAB = 0, SHOW_MFG_TAB = 1 };
    Q_ENUM(QSettingMfgTabVisibility)

    // The settings key of the manufacturing mode; a missing value counts as SHOW_MFG_TAB.
    static constexpr const char* kMfgTabVisibilityKey = "kdwCamCtrlMfgTabVisibility";

    // Holds one reference on controller for its whole life. An empty controller makes a model
    // that answers the defaults (the plug-in's creator never makes one).
    KdwCameraModel(tyx::TSharedPtr<tyx::cam::IKDWController> controller, QObject* parent);
    ~KdwCameraModel() override;

    // A copy of the controller pointer (one more reference while it lives).
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const { return m_controller; }
    bool connected() const;
    // Read from the camera at every call; "" when the read fails.
    QString model() const;
    QString serial() const;
    // The same reads with a handle taken earlier, for jobs off the GUI thread.
    static QString ReadModel(void* handle);
    static QString ReadSerial(void* handle);
    QString cameraTypeName() const;
    QString cameraSubtypeName() const;
    QString readoutName() const;
    QString detectorTypeName() const;

    SyncSettingsModel* syncSettings() { return &m_syncSettings; }
    CameraStateModel* cameraState() { return &m_cameraState; }
    NucListModel* nucList() { return &m_nucList; }
    NucProcessModel* nucProcess() { return &m_nucProcess; }
    LoadNucOptionsModel* loadNucOptions() { return &m_loadNucOptions; }
    AdjustTimeModel* adjustTime() { return &m_adjustTime; }
    VideoOutputSettingsModel* videoOutputSettings() { return &m_videoOutputSettings; }
    SetupGeneralModel* setupGeneralModel() { return &m_setupGeneralModel; }
    SetupFilterWheelSettingsModel* setupFilterWheelSettingsModel() {
        return &m_setupFilterWheelSettingsModel;
    }
    SetupCoolerSettingsModel* setupCoolerSettingsModel() { return &m_setupCoolerSettingsModel; }
    FlagSettingsModel* flagSettings() { return &m_flagSettings; }
    AgcRoiSettingsModel* agcRoiSettings() { return &m_agcRoiSettings; }
    OverlaySettingsModel* overlaySettings() { return &m_overlaySettings; }
    AdvancedAnalogSettingsModel* advancedAnalogSettingsModel() { return &m_advancedAnalogSettingsModel; }
    AdvancedSaturationSettingsModel* advancedSaturationSettingsModel() {
        return &m_advancedSaturationSettingsModel;
    }
    AdvancedLockinSettingsModel* advancedLockinSettingsModel() { return &m_advancedLockinSettingsModel; }
    AdvancedMiscSettingsModel* advancedMiscSettingsModel() { return &m_advancedMiscSettingsModel; }
    MfgNucSettingsModel* mfgNucSettingsModel() { return &m_mfgNucSettingsModel; }
    MfgVoltageSettingsModel* mfgVoltageSettingsModel() { return &m_mfgVoltageSettingsModel; }
    OrnavoModel* mfgToolsModel() { return &m_mfgToolsModel; }
    OrnavoModel* ornavoModel() { return &m_mfgToolsModel; }
    MfgCoolerSettingsModel* mfgCoolerSettingsModel() { return &m_mfgCoolerSettingsModel; }
    MfgMolloxFilterSettingsModel* mfgMolloxFilterSettingsModel() { return &m_mfgMolloxFilterSettingsModel; }
    MfgMiscSettingsModel* mfgMiscSettingsModel() { return &m_mfgMiscSettingsModel; }
    CameraCapabilitiesModel* cameraCapabilitiesModel() { return &m_cameraCapabilitiesModel; }
    EditFilterNamesModel* editFilterNamesModel() { return &m_editFilterNamesModel; }
    AboutModel* aboutModel() { return &m_aboutModel; }
    StatusTabModel* statusTabModel() const { return m_statusTabModel; }
    SetupTabModel* setupTabModel() const { return m_setupTabModel; }
    CorrectionTabModel* correctionTabModel() const { return m_correctionTabModel; }
    VideoTabModel* videoTabModel() const { return m_videoTabModel; }
    AdvancedTabModel* advancedTabModel() const { return m_advancedTabModel; }
    SsdTabModel* ssdTabModel() const { return m_ssdTabModel; }
    MfgTabModel* mfgTabModel() const { return m_mfgTabModel; }

    // A flag for the hosting application: false while closing the controller would break a
    // running procedure (the NUC creation dialog clears it while it is open).
    bool allowedToCloseController() const { return m_allowedToCloseController; }
    void setAllowedToCloseController(bool allowed);

    // Whether the manufacturing tab and the factory-default commands are shown; kept in the
    // settings store, so it survives restarts. A change writes the store and signals.
    bool manufacturingMode() const { return m_manufacturingMode; }
    void setManufacturingMode(bool on);

    // The camera is reached over an interface registered as an emulator.
    bool isEmulator() const;
    // The emulator's test values, read from and written to its device's properties. On a camera
    // that is not emulated, or when the read fails, they read false, 0, 0.0 or ""; writes happen
    // only on an emulated camera and only when the value differs, and then signal.
    bool recordStart() const;
    void setRecordStart(bool on);
    bool ssdTransfer() const;
    void setSsdTransfer(bool on);
    int testPattern() const;
    void setTestPattern(int pattern);
    float bb1Temp() const;
    void setBb1Temp(float celsius);
    float bb2Temp() const;
    void setBb2Temp(float celsius);
    QString chamberProfile() const;
    void setChamberProfile(const QString& profile);

    // Bit n set: preset n holds a NUC.
    uchar hasNucMask() const override { return m_hasNucMask; }
    // Asks the camera for the NUC name of presets 0 to 3 and sets the bit of each preset that has
    // a non-empty one; signals once.
    void updateHasNucMask();
    // Sets or clears the bit of a preset (0 to 7; a higher preset changes nothing) and signals,
    // also when the bit already had that value.
    void setPresetHasNuc(std::uint8_t preset, bool hasNuc);

    // Refreshes the tabs (the SSD tab only on a camera with a recorder, the manufacturing tab only
    // while the settings store shows it), then every settings panel that is open.
    Q_INVOKABLE void refreshAllVisible();
    // A key event as one number comparable with a configured hot key: the Shift, Control and Alt
    // modifier bits, with the key code unless the key is Shift, Control or Alt itself.
    Q_INVOKABLE uint integrateModifiersIntoKey(uint modifiers, uint keycode) const;
    // num in fixed-point notation with precision decimals, in the system locale without group
    // separators, as the views show every editable floating-point value.
    Q_INVOKABLE QString safeConvertFloatToLocaleString(double num, uint precision) const;

    // The controller's value-changed notification; runs on the controller's thread.
    void OnValueChangedController(tyx::CString name);

    // Runs the invoke events (types 1000 to 2000) posted to the model.
    bool event(QEvent* event) override;

signals:
    void modelChanged();
    void serialChanged();
    void connectedChanged();
    void allowedToCloseControllerChanged();
    void manufacturingModeChanged();
    void recordStartChanged();
    void ssdTransferChanged();
    void testPatternChanged();
    void bb1TempChanged();
    void bb2TempChanged();
    void chamberProfileChanged();

private slots:
    void refreshUponCameraStateNoLongerLoading();

private:
    // The value-changed notification, on the GUI thread.
    void valueChanged(const tyx::CString& name);
    // The SDK handle, taken afresh from the controller; null without one.
    void* handle() const;
    // The device of an emulated camera; empty for any other camera.
    tyx::TSharedPtr<tyx::cam::IDevice> emulatorDevice() const;
    // Reads the test value at path; false (value untouched) on a camera that is not emulated or
    // when the read fails.
    bool readTestValue(const char* path, tyx::CVariant& value) const;
    void writeTestValue(const char* path, const tyx::CVariant& value);

    tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
    SyncSettingsModel m_syncSettings;
    CameraStateModel m_cameraState;
    NucListModel m_nucList;
    NucProcessModel m_nucProcess;
    LoadNucOptionsModel m_loadNucOptions;
    AdjustTimeModel m_adjustTime;
    VideoOutputSettingsModel m_videoOutputSettings;
    SetupGeneralModel m_setupGeneralModel;
    SetupFilterWheelSettingsModel m_setupFilterWheelSettingsModel;
    SetupCoolerSettingsModel m_setupCoolerSettingsModel;
    FlagSettingsModel m_flagSettings;
    AgcRoiSettingsModel m_agcRoiSettings;
    OverlaySettingsModel m_overlaySettings;
    AdvancedAnalogSettingsModel m_advancedAnalogSettingsModel;
    AdvancedSaturationSettingsModel m_advancedSaturationSettingsModel;
    AdvancedLockinSettingsModel m_advancedLockinSettingsModel;
    AdvancedMiscSettingsModel m_advancedMiscSettingsModel;
    MfgNucSettingsModel m_mfgNucSettingsModel;
    MfgVoltageSettingsModel m_mfgVoltageSettingsModel;
    OrnavoModel m_mfgToolsModel;
    MfgCoolerSettingsModel m_mfgCoolerSettingsModel;
    MfgMolloxFilterSettingsModel m_mfgMolloxFilterSettingsModel;
    MfgMiscSettingsModel m_mfgMiscSettingsModel;
    bool m_allowedToCloseController = true;
    bool m_manufacturingMode = false;
    CameraCapabilitiesModel m_cameraCapabilitiesModel;
    EditFilterNamesModel m_editFilterNamesModel;
    AboutModel m_aboutModel;
    std::uint8_t m_hasNucMask = 0;
    // Children of this model, deleted by QObject.
    StatusTabModel* m_statusTabModel = nullptr;
    SetupTabModel* m_setupTabModel = nullptr;
    CorrectionTabModel* m_correctionTabModel = nullptr;
    VideoTabModel* m_videoTabModel = nullptr;
    AdvancedTabModel* m_advancedTabModel = nullptr;
    SsdTabModel* m_ssdTabModel = nullptr;
    MfgTabModel* m_mfgTabModel = nullptr;
    const QString m_settingsKey = QString::fromLatin1(kMfgTabVisibilityKey);
};

// The KdwCameraModel that owns `object`: the first one among its Qt parents; null when none is.
KdwCameraModel* FindKdwCameraModel(const QObject* object);
// The SDK handle of the model's controller, taken afresh; null without a model or controller.
void* SdkHandleOf(const KdwCameraModel* model);
// A new reference to the controller of the KdwCameraModel that owns `object`; empty without one.
tyx::TSharedPtr<tyx::cam::IKDWController> KdwControllerOf(const QObject* object);
