#pragma once
// UserCorrectionModel, the user NUC and bad-pixel wizard of one live camera document. The
// document's live camera model holds it as a child; it reaches the document as its parent's
// parent. It walks the camera's presets through a one-point, two-point, offset, bad-pixel or
// default correction: it waits for the user to confirm each uniform source, acquires averaged
// frames of every preset in turn on the global thread pool, has the live source back up, compute
// and restore the corrections on the document's worker, and keeps the options in the camera's
// "nucSettings.xml".
//
// All operations, state changes and signals are on the GUI thread. No entry is freed or destroyed
// while one of the wizard's tasks uses it: init, accept, discard and discardAndRestart are
// refused (with a log line) while a backup, acquisition, computation or restore runs.
#include "tyxir/Export.h"

#include "tyx/ir/Nuc.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

class IUserCorrectionPeers;
class ObjectListModel;
class UserCorrectionBadPixelStatusModel;
Q_MOC_INCLUDE("tyxui/ObjectListModel.h")

class TYXIR_EXPORT UserCorrectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ENUC_STATE nucState READ nucState NOTIFY nucStateChanged)
    Q_PROPERTY(ENUC_RESULT nucResult READ nucResult NOTIFY nucResultChanged)
    Q_PROPERTY(ENUC_TYPE nucType READ nucType WRITE setNucType NOTIFY nucTypeChanged)
    Q_PROPERTY(uint numFrames READ numFrames WRITE setNumFrames NOTIFY numFramesChanged)
    Q_PROPERTY(bool detectGainBadPixels READ detectGainBadPixels WRITE setDetectGainBadPixels NOTIFY
                   detectGainBadPixelsChanged)
    Q_PROPERTY(bool detectADBadPixels READ detectADBadPixels WRITE setDetectADBadPixels NOTIFY
                   detectADBadPixelsChanged)
    Q_PROPERTY(bool detectTwinklingPixels READ detectTwinklingPixels WRITE setDetectTwinklingPixels NOTIFY
                   detectTwinklingPixelsChanged)
    Q_PROPERTY(int twinklingPixelDelta READ twinklingPixelDelta WRITE setTwinklingPixelDelta NOTIFY
                   twinklingPixelDeltaChanged)
    Q_PROPERTY(uint twinklerNumFrames READ twinklerNumFrames WRITE setTwinklerNumFrames NOTIFY
                   twinklerNumFramesChanged)
    Q_PROPERTY(uint numPixels READ numPixels NOTIFY numPixelsChanged)
    Q_PROPERTY(bool multiPreset READ multiPreset NOTIFY multiPresetChanged)
    Q_PROPERTY(int currentPreset READ currentPreset NOTIFY currentPresetChanged)
    Q_PROPERTY(ObjectListModel* nucPresets READ nucPresets CONSTANT)
    Q_PROPERTY(bool canNext READ canNext NOTIFY canNextChanged)
    Q_PROPERTY(int adMin READ adMin WRITE setAdMin NOTIFY adMinChanged)
    Q_PROPERTY(int adMax READ adMax WRITE setAdMax NOTIFY adMaxChanged)
    Q_PROPERTY(double gainMin READ gainMin WRITE setGainMin NOTIFY gainMinChanged)
    Q_PROPERTY(double gainMax READ gainMax WRITE setGainMax NOTIFY gainMaxChanged)
    Q_PROPERTY(bool canUseFactoryBadPixels READ canUseFactoryBadPixels NOTIFY canUseFactoryBadPixelsChanged)
    Q_PROPERTY(bool useFactoryBadPixels READ useFactoryBadPixels WRITE setUseFactoryBadPixels NOTIFY
                   useFactoryBadPixelsChanged)
    Q_PROPERTY(int numSources READ numSources NOTIFY numSourcesChanged)
    Q_PROPERTY(bool needSourceOne READ needSourceOne NOTIFY numSourcesChanged)
    Q_PROPERTY(bool needSourceTwo READ needSourceTwo NOTIFY numSourcesChanged)
    Q_PROPERTY(bool keepExistingBadPixels READ keepExistingBadPixels WRITE setKeepExistingBadPixels NOTIFY
                   keepExistingBadPixelsChanged)
    Q_PROPERTY(bool canDetectGainBadPixels READ canDetectGainBadPixels NOTIFY nucTypeChanged)
    Q_PROPERTY(bool canDetectADBadPixels READ canDetectADBadPixels NOTIFY nucTypeChanged)
    Q_PROPERTY(bool canDetectTwinklingPixels READ canDetectTwinklingPixels NOTIFY nucTypeChanged)
    Q_PROPERTY(bool canDetectBadPixels READ canDetectBadPixels NOTIFY nucTypeChanged)
    Q_PROPERTY(bool haveSourceOne READ haveSourceOne NOTIFY haveSourceOneChanged)
    Q_PROPERTY(bool haveSourceTwo READ haveSourceTwo NOTIFY haveSourceTwoChanged)
    Q_PROPERTY(bool haveTwinklerSource READ haveTwinklerSource NOTIFY haveTwinklerSourceChanged)

public:
    enum ENUC_TYPE : int {
        ONE_POINT = 0,
        TWO_POINT = 1,
        UPDATE_OFFSET = 2,
        BAD_PIXEL_DETECTION = 3,
        DEFAULT = 4
    };
    Q_ENUM(ENUC_TYPE)
    enum ENUC_STATE : int {
        NOT_STARTED = 0,
        WAIT_SOURCE_ONE = 1,
        ACQUIRE_SOURCE_ONE = 2,
        WAIT_SOURCE_TWO = 3,
        ACQUIRE_SOURCE_TWO = 4,
        ACQUIRE_TWINKLER_SOURCE = 5,
        COMPUTING_COEFFS = 6,
        DONE = 7,
        CANCELED = 8
    };
    Q_ENUM(ENUC_STATE)
    enum ENUC_RESULT : int {
        SUCCESS = 0,
        FAILED_TO_DOWNLOAD_FACTORY_BPL = 1,
        FAILED_TO_ACQUIRE_FRAMES = 2,
        CANCELED_BY_USER = 3
    };
    Q_ENUM(ENUC_RESULT)

    // The factory bad-pixel list's preset number at the controller.
    static constexpr int kFactoryPreset = -100;

    explicit UserCorrectionModel(QObject* parent = nullptr);
    // With peers of its own in place of the document's (tests drive the steps through them).
    UserCorrectionModel(QObject* parent, std::shared_ptr<IUserCorrectionPeers> peers);
    // Asks a running acquisition to stop and waits for the task in flight, which uses the entries.
    ~UserCorrectionModel() override;

    ENUC_STATE nucState() const { return m_nucState; }
    ENUC_RESULT nucResult() const { return m_nucResult; }
    ENUC_TYPE nucType() const { return m_nucType; }
    void setNucType(ENUC_TYPE type);
    uint numFrames() const { return m_numFrames; }
    void setNumFrames(uint frames);
    bool detectGainBadPixels() const { return m_badPixelSettings.detectGainBadPixels; }
    void setDetectGainBadPixels(bool on);
    bool detectADBadPixels() const { return m_badPixelSettings.detectADBadPixels; }
    void setDetectADBadPixels(bool on);
    bool detectTwinklingPixels() const { return m_badPixelSettings.detectTwinklingPixels; }
    void setDetectTwinklingPixels(bool on);
    // The 16-bit limits keep the low 16 bits of what they are given.
    int twinklingPixelDelta() const { return m_badPixelSettings.twinklingPixelDelta; }
    void setTwinklingPixelDelta(int delta);
    int adMin() const { return m_badPixelSettings.adMin; }
    void setAdMin(int value);
    int adMax() const { return m_badPixelSettings.adMax; }
    void setAdMax(int value);
    double gainMin() const { return m_badPixelSettings.gainMin; }
    void setGainMin(double value);
    double gainMax() const { return m_badPixelSettings.gainMax; }
    void setGainMax(double value);
    uint twinklerNumFrames() const { return m_twinklerNumFrames; }
    void setTwinklerNumFrames(uint frames);
    uint numPixels() const { return m_numPixels; }
    bool multiPreset() const;
    int currentPreset() const { return m_currentPreset; }
    ObjectListModel* nucPresets() const { return m_nucPresets; }
    bool canNext() const { return m_canNext; }
    bool canUseFactoryBadPixels() const { return m_canUseFactoryBadPixels; }
    bool useFactoryBadPixels() const { return m_useFactoryBadPixels; }
    void setUseFactoryBadPixels(bool use);
    int numSources() const { return m_numSources; }
    bool needSourceOne() const { return m_numSources > 0; }
    bool needSourceTwo() const { return m_numSources > 1; }
    bool keepExistingBadPixels() const { return m_keepExistingBadPixels; }
    void setKeepExistingBadPixels(bool keep);
    bool canDetectGainBadPixels() const;
    bool canDetectADBadPixels() const;
    bool canDetectTwinklingPixels() const { return canDetectADBadPixels(); }
    bool canDetectBadPixels() const { return canDetectADBadPixels(); }
    bool haveSourceOne() const { return m_haveSourceOne; }
    bool haveSourceTwo() const { return m_haveSourceTwo; }
    bool haveTwinklerSource() const { return m_haveTwinklerSource; }
    bool adjustLimitsToCamera() const { return m_adjustLimitsToCamera; }
    const tyx::ir::SBadPixelSettings& badPixelSettings() const { return m_badPixelSettings; }

    // The text of a type in the settings file ("Two-Point" for a value outside the five), and
    // back (TWO_POINT for any other text).
    static QString NucTypeToString(ENUC_TYPE type);
    static ENUC_TYPE ParseNucType(const QString& text);

    Q_INVOKABLE void init();
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void next();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void discard();
    Q_INVOKABLE void discardAndRestart();
    Q_INVOKABLE void recompute();
    // "nucSettings.xml" in the connected camera's settings directory, never created here. A file
    // that cannot be read changes nothing; a save that fails keeps the old file.
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();

    // Change-notifying setters of the read-only state.
    void setNucState(ENUC_STATE state);
    void setNucResult(ENUC_RESULT result);
    void setNumSources(int sources);
    void setCurrentPreset(int index);
    void setCanNext(bool can);
    void setCanUseFactoryBadPixels(bool can);
    void setHaveSourceOne(bool have);
    void setHaveSourceTwo(bool have);
    void setHaveTwinklerSource(bool have);

signals:
    void nucStateChanged();
    void nucResultChanged();
    void nucTypeChanged();
    void numFramesChanged();
    void detectGainBadPixelsChanged();
    void detectADBadPixelsChanged();
    void detectTwinklingPixelsChanged();
    void twinklingPixelDeltaChanged();
    void twinklerNumFramesChanged();
    void numPixelsChanged();
    void multiPresetChanged();
    void currentPresetChanged();
    void canNextChanged();
    void adMinChanged();
    void adMaxChanged();
    void gainMinChanged();
    void gainMaxChanged();
    void canUseFactoryBadPixelsChanged();
    void useFactoryBadPixelsChanged();
    void numSourcesChanged();
    void keepExistingBadPixelsChanged();
    void haveSourceOneChanged();
    void haveSourceTwoChanged();
    void haveTwinklerSourceChanged();
    void canceled();
    void completed();
    void failed();

private slots:
    void timeoutUpdateTimer();

private:
    using Entries = QList<UserCorrectionBadPixelStatusModel*>;
    // What one computation reads, copied on the GUI thread when it starts.
    struct SComputeOptions {
        ENUC_TYPE type;
        tyx::ir::SBadPixelSettings settings;
        bool keepExisting;
    };

    void updateNumSources();
    void doNextStep();
    void acquire(ENUC_STATE state);
    void acquired(ENUC_STATE state, bool ok, const Entries& entries);
    void compute(const Entries& entries);
    void computed(bool downloaded, const Entries& entries);
    // The per-preset computation on the worker.
    static void ComputeEntries(IUserCorrectionPeers& peers, const SComputeOptions& options,
                               const Entries& entries, const tyx::ir::BadPixelList& factory);
    void restore(bool restart);
    // Marks a task in flight; refuses (false, with a log line) operations that free entries.
    void setBusy(const QFuture<void>& task);
    bool refuseWhileBusy(const char* operation) const;
    Entries entries() const;
    QString settingsPath();

    std::shared_ptr<IUserCorrectionPeers> m_peers;
    ENUC_TYPE m_nucType = TWO_POINT;
    ENUC_STATE m_nucState = NOT_STARTED;
    ENUC_RESULT m_nucResult = SUCCESS;
    uint m_numFrames = 16;
    tyx::ir::SBadPixelSettings m_badPixelSettings;
    uint m_twinklerNumFrames = 128;
    uint m_numPixels = 1;
    int m_currentPreset = 0;
    ObjectListModel* m_nucPresets = nullptr;
    std::atomic<bool> m_cancelRequested{false};
    bool m_canNext = false;
    QTimer m_updateTimer;
    bool m_canUseFactoryBadPixels = false;
    bool m_useFactoryBadPixels = true;
    int m_numSources = 2;
    bool m_keepExistingBadPixels = false;
    bool m_haveSourceOne = false;
    bool m_haveSourceTwo = false;
    bool m_haveTwinklerSource = false;
    bool m_adjustLimitsToCamera = true;
    // The task in flight (a backup, acquisition, computation or restore) and whether one is.
    QFuture<void> m_task;
    bool m_busy = false;
    // accept, discard or a cancel released the buffers: recompute has nothing to compute from.
    bool m_released = false;
};
