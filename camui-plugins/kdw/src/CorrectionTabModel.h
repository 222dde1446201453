#pragma once
// CorrectionTabModel: the Correction tab: which NUC each preset has loaded and whether it has an
// active factory calibration, loading, saving and unloading a preset's NUC (the load optionally
// applying the settings recorded in the NUC, by the load options), the automatic NUC, the NUC
// output switches, the bad-pixel display and the bad-pixel correction method.
//
// Reads, loads, saves and unloads run as one job at a time on the global pool (a request while a
// job runs is dropped); each job holds the SDK handle and a controller reference taken on the GUI
// thread, with copies of what it needs of the camera model, and never the model. Property writes
// call the SDK on the GUI thread and change the value only when the camera took it.
#include "BaseTabModel.h"
#include "LoadNucOptionsModel.h"
#include "PoolRead.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class KdwCameraModel;
class NucInfoModel;

class CorrectionTabModel : public BaseTabModel {
    Q_OBJECT
    // The owning KdwCameraModel (its header includes this one, so QML sees it as an object).
    Q_PROPERTY(QObject* cameraModel READ cameraObject CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
    Q_PROPERTY(bool autoNucEnabled READ autoNucEnabled WRITE setAutoNucEnabled NOTIFY autoNucEnabledChanged)
    Q_PROPERTY(bool autoNucUseDeltaTemp READ autoNucUseDeltaTemp WRITE setAutoNucUseDeltaTemp NOTIFY
                   autoNucUseDeltaTempChanged)
    Q_PROPERTY(bool autoNucUseDeltaTime READ autoNucUseDeltaTime WRITE setAutoNucUseDeltaTime NOTIFY
                   autoNucUseDeltaTimeChanged)
    Q_PROPERTY(
        float autoNucDeltaTemp READ autoNucDeltaTemp WRITE setAutoNucDeltaTemp NOTIFY autoNucDeltaTempChanged)
    Q_PROPERTY(
        uint autoNucDeltaTime READ autoNucDeltaTime WRITE setAutoNucDeltaTime NOTIFY autoNucDeltaTimeChanged)
    Q_PROPERTY(
        bool nucAnalogOutput READ nucAnalogOutput WRITE setNucAnalogOutput NOTIFY nucAnalogOutputChanged)
    Q_PROPERTY(
        bool nucDigitalOutput READ nucDigitalOutput WRITE setNucDigitalOutput NOTIFY nucDigitalOutputChanged)
    Q_PROPERTY(bool showBadPixels READ showBadPixels WRITE setShowBadPixels NOTIFY showBadPixelsChanged)
    Q_PROPERTY(QString nucNamePS0 READ nucNamePS0 NOTIFY nucNamePS0Changed)
    Q_PROPERTY(QString nucNamePS1 READ nucNamePS1 NOTIFY nucNamePS1Changed)
    Q_PROPERTY(QString nucNamePS2 READ nucNamePS2 NOTIFY nucNamePS2Changed)
    Q_PROPERTY(QString nucNamePS3 READ nucNamePS3 NOTIFY nucNamePS3Changed)
    Q_PROPERTY(bool calLoadedPS0 READ calLoadedPS0 NOTIFY calLoadedPS0Changed)
    Q_PROPERTY(bool calLoadedPS1 READ calLoadedPS1 NOTIFY calLoadedPS1Changed)
    Q_PROPERTY(bool calLoadedPS2 READ calLoadedPS2 NOTIFY calLoadedPS2Changed)
    Q_PROPERTY(bool calLoadedPS3 READ calLoadedPS3 NOTIFY calLoadedPS3Changed)
    Q_PROPERTY(int numPresets READ numPresets NOTIFY numPresetsChanged)
    Q_PROPERTY(int selectedCorrectionMethodIndex READ selectedCorrectionMethodIndex WRITE
                   setSelectedCorrectionMethodIndex NOTIFY selectedCorrectionMethodIndexChanged)

public:
    // The automatic NUC's setup as one group; the deltas read 1 until the camera tells.
    struct SAutoNuc {
        bool enabled = false;
        bool useDeltaTemp = false;
        bool useDeltaTime = false;
        float deltaTemp = 1.0f;
        std::uint32_t deltaTime = 1;
    };
    // What a job read; a value is absent unless its read succeeded.
    struct Settings {
        std::array<std::optional<QString>, 4> nucNames;
        std::optional<bool> nucAnalogOutput;
        std::optional<bool> nucDigitalOutput;
        std::optional<bool> showBadPixels;
        std::optional<SAutoNuc> autoNuc;
        std::optional<std::uint8_t> correctionMethod;
        std::array<std::optional<bool>, 4> calLoaded;
        std::optional<std::uint8_t> numPresets;
    };

    // The delta limits the view accepts; a value read outside them shows as 1.
    static constexpr float kMaxDeltaTemp = 2000.0f;
    static constexpr std::uint32_t kMaxDeltaTime = 604800;

    explicit CorrectionTabModel(QObject* parent);
    ~CorrectionTabModel() override;

    KdwCameraModel* cameraModel() const;
    QObject* cameraObject() const;
    bool refreshing() const { return m_refreshing; }
    bool hasRefreshed() const { return m_hasRefreshed; }
    bool autoNucEnabled() const { return m_autoNuc.enabled; }
    void setAutoNucEnabled(bool on);
    bool autoNucUseDeltaTemp() const { return m_autoNuc.useDeltaTemp; }
    void setAutoNucUseDeltaTemp(bool on);
    bool autoNucUseDeltaTime() const { return m_autoNuc.useDeltaTime; }
    void setAutoNucUseDeltaTime(bool on);
    float autoNucDeltaTemp() const { return m_autoNuc.deltaTemp; }
    void setAutoNucDeltaTemp(float celsius);
    uint autoNucDeltaTime() const { return m_autoNuc.deltaTime; }
    void setAutoNucDeltaTime(uint period);
    bool nucAnalogOutput() const { return m_nucAnalogOutput; }
    void setNucAnalogOutput(bool on);
    bool nucDigitalOutput() const { return m_nucDigitalOutput; }
    void setNucDigitalOutput(bool on);
    bool showBadPixels() const { return m_showBadPixels; }
    void setShowBadPixels(bool on);
    QString nucNamePS0() const { return m_nucNames[0]; }
    QString nucNamePS1() const { return m_nucNames[1]; }
    QString nucNamePS2() const { return m_nucNames[2]; }
    QString nucNamePS3() const { return m_nucNames[3]; }
    bool calLoadedPS0() const { return m_calLoaded[0]; }
    bool calLoadedPS1() const { return m_calLoaded[1]; }
    bool calLoadedPS2() const { return m_calLoaded[2]; }
    bool calLoadedPS3() const { return m_calLoaded[3]; }
    int numPresets() const { return m_numPresets; }
    int selectedCorrectionMethodIndex() const { return m_correctionMethod; }
    // A confirmed write: stored on success; otherwise the signal alone goes out, so that a bound
    // view shows the unchanged method again.
    void setSelectedCorrectionMethodIndex(int index);

    void refresh() override;
    Q_INVOKABLE void autoNucNow();
    Q_INVOKABLE void unloadNuc(int preset);
    Q_INVOKABLE void loadNuc(int preset, const QString& name);
    Q_INVOKABLE void saveNuc(int preset, const QString& name);
    Q_INVOKABLE NucInfoModel* infoForNuc(const QString& name) const;
    Q_INVOKABLE bool isFactoryNuc(const QString& name) const;

    // The jobs' camera work, with what they were handed on the GUI thread.
    static Settings Read(tyx::cam::IKDWController* controller, void* handle, bool hasBadPixelCorrection);
    static Settings Load(tyx::cam::IKDWController* controller, void* handle, std::uint8_t preset,
                         const QByteArray& name, const LoadNucOptions& options);

signals:
    void refreshingChanged();
    void hasRefreshedChanged();
    void autoNucEnabledChanged();
    void autoNucUseDeltaTempChanged();
    void autoNucUseDeltaTimeChanged();
    void autoNucDeltaTempChanged();
    void autoNucDeltaTimeChanged();
    void nucAnalogOutputChanged();
    void nucDigitalOutputChanged();
    void showBadPixelsChanged();
    void nucNamePS0Changed();
    void nucNamePS1Changed();
    void nucNamePS2Changed();
    void nucNamePS3Changed();
    void calLoadedPS0Changed();
    void calLoadedPS1Changed();
    void calLoadedPS2Changed();
    void calLoadedPS3Changed();
    void numPresetsChanged();
    void selectedCorrectionMethodIndexChanged();

private:
    using Job = std::function<Settings(tyx::cam::IKDWController*, void*)>;
    // Starts job unless one runs; false when dropped.
    bool startJob(Job job, bool lowersHasRefreshed);
    void apply(const Settings& settings);
    // The change signal of preset 0 to 3's name or calibration flag.
    void emitNameChanged(std::size_t preset);
    void emitCalLoadedChanged(std::size_t preset);
    // The automatic NUC written as a group; true when the camera took it.
    bool writeAutoNuc(const SAutoNuc& wanted);
    // One value of the automatic NUC changed, the stored ones beside it: stored and signalled only
    // when the camera took it; true then.
    template <class T> bool changeAutoNuc(T SAutoNuc::*field, T value, void (CorrectionTabModel::*changed)());
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const;
    void* handle() const;

    CPoolRead<Settings> m_read;
    bool m_refreshing = false;
    bool m_hasRefreshed = false;
    SAutoNuc m_autoNuc{false, false, false, 0.0f, 0};
    bool m_nucAnalogOutput = false;
    bool m_nucDigitalOutput = false;
    bool m_showBadPixels = false;
    std::array<QString, 4> m_nucNames;
    std::array<bool, 4> m_calLoaded{};
    int m_numPresets = 4;
    int m_correctionMethod = 0;
};
