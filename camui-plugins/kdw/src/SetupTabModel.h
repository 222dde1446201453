#pragma once
// SetupTabModel: the Setup tab's own camera settings (FPA gain, noise reduction, image flips,
// high-sensitivity mode, the frame sync source, the autofocus region, lens athermalization), the
// camera's event queue and the whole lens control: lens states, lens cover, the two-position field
// of view, focus and zoom moves, the emulated slow focus, autofocus and focus to a distance.
//
// Threads: everything runs on the GUI thread but the tasks, which run on Qt's global pool with the
// SDK handle (and, where they raise the controller's events or re-read its capabilities, a
// reference to the controller) and copies of the capability flags they consult, never the model.
// Results come back through the model's reads (PoolRead.h); a lens task answers its completion, a
// delegate the model runs on the GUI thread, and only the newest lens task's completion runs.
//
// Lens controls: `lensBasedControlsEnabled` is true while no lens task runs (and the view has no
// position editor open) and the camera's lens motor is engaged (`focusManualMode` false).
//
// Timers: the event queue is read every 5 s while the tab is shown and no lens task runs; the lens
// positions are polled only while a move is being followed (300 ms focus and zoom, 90 ms for the
// steps of the emulated slow focus, 250 ms while the zoom settles after a move to a position).
#include "PatternTabModel.h"

#include "kdw/Entries.h"
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QRect>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <utility>

Q_MOC_INCLUDE("KdwCameraModel.h")

class KdwCameraModel;

class SetupTabModel : public PatternTabModel {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(KdwCameraModel* cameraModel READ cameraModel CONSTANT)
    Q_PROPERTY(bool hsmAvailable READ hsmAvailable NOTIFY hsmAvailableChanged)
    Q_PROPERTY(bool hsmEnabled READ hsmEnabled WRITE setHsmEnabled NOTIFY hsmEnabledChanged)
    Q_PROPERTY(bool hflipImage READ hflipImage WRITE setHflipImage NOTIFY hflipImageChanged)
    Q_PROPERTY(bool vflipImage READ vflipImage WRITE setVflipImage NOTIFY vflipImageChanged)
    Q_PROPERTY(int syncSource READ syncSource WRITE setSyncSource NOTIFY syncSourceChanged)
    Q_PROPERTY(QStringList fpaGainLevels READ fpaGainLevels NOTIFY fpaGainLevelsChanged)
    Q_PROPERTY(int selectedFPAGainLevel READ selectedFPAGainLevel WRITE setSelectedFPAGainLevel NOTIFY
                   selectedFPAGainLevelChanged)
    Q_PROPERTY(bool reduceNoise READ reduceNoise WRITE setReduceNoise NOTIFY reduceNoiseChanged)
    Q_PROPERTY(bool hasAtLeastOneLensState READ hasAtLeastOneLensState NOTIFY hasAtLeastOneLensStateChanged)
    Q_PROPERTY(bool lensBasedControlsEnabled READ lensBasedControlsEnabled WRITE setLensBasedControlsEnabled
                   NOTIFY lensBasedControlsEnabledChanged)
    Q_PROPERTY(QStringList lensStateNames READ lensStateNames NOTIFY lensStateNamesChanged)
    Q_PROPERTY(int selectedLensStateIndex READ selectedLensStateIndex WRITE setSelectedLensStateIndex NOTIFY
                   selectedLensStateIndexChanged)
    Q_PROPERTY(
        bool selectedLensStateComponentsModifiedNotSaved READ selectedLensStateComponentsModifiedNotSaved
            NOTIFY selectedLensStateComponentsModifiedNotSavedChanged)
    Q_PROPERTY(int selectedLensCoverStateIndex READ selectedLensCoverStateIndex WRITE
                   setSelectedLensCoverStateIndex NOTIFY selectedLensCoverStateIndexChanged)
    Q_PROPERTY(
        int selectedDiscontinuousFieldOfViewIndex READ selectedDiscontinuousFieldOfViewIndex WRITE
            setSelectedDiscontinuousFieldOfViewIndex NOTIFY selectedDiscontinuousFieldOfViewIndexChanged)
    Q_PROPERTY(uint minimumFocusPosition READ minimumFocusPosition NOTIFY minimumFocusPositionChanged)
    Q_PROPERTY(uint maximumFocusPosition READ maximumFocusPosition NOTIFY maximumFocusPositionChanged)
    Q_PROPERTY(uint nearFocusPosition READ nearFocusPosition WRITE setNearFocusPosition NOTIFY
                   nearFocusPositionChanged)
    Q_PROPERTY(
        uint farFocusPosition READ farFocusPosition WRITE setFarFocusPosition NOTIFY farFocusPositionChanged)
    Q_PROPERTY(int selectedFocusPosition READ selectedFocusPosition WRITE setSelectedFocusPosition NOTIFY
                   selectedFocusPositionChanged)
    Q_PROPERTY(int slowSpeedStep READ slowSpeedStep NOTIFY speedStepValuesChanged)
    Q_PROPERTY(int mediumSpeedStep READ mediumSpeedStep NOTIFY speedStepValuesChanged)
    Q_PROPERTY(int fastSpeedStep READ fastSpeedStep NOTIFY speedStepValuesChanged)
    Q_PROPERTY(bool focusEncoderHasAscendingValuesNearToFar READ focusEncoderHasAscendingValuesNearToFar
                   NOTIFY focusEncoderHasAscendingValuesNearToFarChanged)
    Q_PROPERTY(uint fullRangeFocusMinimum READ fullRangeFocusMinimum NOTIFY fullRangeFocusValuesChanged)
    Q_PROPERTY(uint fullRangeFocusMaximum READ fullRangeFocusMaximum NOTIFY fullRangeFocusValuesChanged)
    Q_PROPERTY(uint selectedZoomPosition READ selectedZoomPosition WRITE setSelectedZoomPosition NOTIFY
                   selectedZoomPositionChanged)
    Q_PROPERTY(uint fullRangeZoomMinimum READ fullRangeZoomMinimum NOTIFY fullRangeZoomValuesChanged)
    Q_PROPERTY(uint fullRangeZoomMaximum READ fullRangeZoomMaximum NOTIFY fullRangeZoomValuesChanged)
    Q_PROPERTY(int narrowNearFocusPosition READ narrowNearFocusPosition NOTIFY narrowNearFocusPositionChanged)
    Q_PROPERTY(int narrowFarFocusPosition READ narrowFarFocusPosition NOTIFY narrowFarFocusPositionChanged)
    Q_PROPERTY(int wideNearFocusPosition READ wideNearFocusPosition NOTIFY wideNearFocusPositionChanged)
    Q_PROPERTY(int wideFarFocusPosition READ wideFarFocusPosition NOTIFY wideFarFocusPositionChanged)
    Q_PROPERTY(
        float distanceToFocus READ distanceToFocus WRITE setDistanceToFocus NOTIFY distanceToFocusChanged)
    Q_PROPERTY(float distanceMinimum READ distanceMinimum NOTIFY distanceRangeValuesChanged)
    Q_PROPERTY(float distanceMaximum READ distanceMaximum NOTIFY distanceRangeValuesChanged)
    Q_PROPERTY(int selectedAFRoiSizeIndex READ selectedAFRoiSizeIndex WRITE setSelectedAFRoiSizeIndex NOTIFY
                   selectedAFRoiSizeIndexChanged)
    Q_PROPERTY(int selectedAFRoiPositionIndex READ selectedAFRoiPositionIndex WRITE
                   setSelectedAFRoiPositionIndex NOTIFY selectedAFRoiPositionIndexChanged)
    Q_PROPERTY(int selectedAFRoiShowWhenIndex READ selectedAFRoiShowWhenIndex WRITE
                   setSelectedAFRoiShowWhenIndex NOTIFY selectedAFRoiShowWhenIndexChanged)
    Q_PROPERTY(bool fpaWindowSizeHasUnsavedValues READ fpaWindowSizeHasUnsavedValues WRITE
                   setFpaWindowSizeHasUnsavedValues NOTIFY fpaWindowSizeHasUnsavedValuesChanged)
    Q_PROPERTY(bool athermalizationEnabledAvailable READ athermalizationEnabledAvailable NOTIFY
                   athermalizationEnabledAvailableChanged)
    Q_PROPERTY(bool athermalizationEnabled READ athermalizationEnabled WRITE setAthermalizationEnabled NOTIFY
                   athermalizationEnabledChanged)

public:
    // A value the SDK read, present when its call answered 0.
    template <class T> using Optional = tyx::nullable<T>;

    // The capability flags a task consults, copied on the GUI thread when the task starts.
    struct SCapabilities {
        bool hasFPAGain = false;
        int numFPAGainLevels = 0;
        bool hasDiscontinuousOpticalZoom = false;
        bool hasContinuousOpticalZoom = false;
        bool hasLensCover = false;
        bool hasFocus = false;
        bool hasFocusToDistance = false;
        bool hasLensStatesFunctionality = false;
    };

    // What the full read found, and which position metadata it asks the GUI thread to load next.
    struct SetupSettingsResult {
        // The gain was read (the camera has FPA gain), and the names of its levels.
        bool gainRead = false;
        QStringList gainLevelNames;
        Optional<std::uint8_t> gainLevel;
        Optional<bool> showFocusRoiOnVideo;
        Optional<bool> showFocusRoiWhileFocusing;
        Optional<bool> hsmAvailable;
        Optional<bool> hsmEnabled;
        Optional<bool> hflip;
        Optional<bool> vflip;
        Optional<std::uint8_t> fieldOfView;
        Optional<std::uint8_t> lensCoverState;
        Optional<std::uint8_t> afRoiPosition;
        Optional<std::uint8_t> syncSource;
        Optional<std::uint16_t> afRoiSize; // pixels
        Optional<std::uint32_t> zoomPosition;
        Optional<float> distanceMinimum; // metres
        Optional<float> distanceMaximum; // metres
        Optional<std::pair<std::uint32_t, std::uint32_t>> zoomRange;
        Optional<bool> focusManualMode;
        bool athermalizationAvailable = false;
        Optional<bool> athermalizationEnabled;
        // The metadata loads: of the two-position lens at this field of view (with the lens-state
        // names), or of a continuous or fixed lens.
        Optional<std::uint8_t> loadDiscontinuousMetaFor;
        bool loadContinuousMeta = false;
    };

    // The position metadata of a two-position lens at one field of view.
    struct DiscontinuousFovPositionMetaResult {
        Optional<bool> focusSlowControl;
        Optional<std::uint32_t> nearPosition;
        Optional<std::uint32_t> farPosition;
        Optional<std::uint32_t> currentPosition;
        Optional<std::uint32_t> narrowNear;
        Optional<std::uint32_t> narrowFar;
        Optional<std::uint32_t> wideNear;
        Optional<std::uint32_t> wideFar;
        Optional<std::uint32_t> slowIncrement;
        Optional<std::pair<std::uint32_t, std::uint32_t>> focusRange;
        bool reloadLensStateNames = false;
    };

    // The position metadata of a continuous-zoom or fixed lens.
    struct ContinuousFovPositionMetaResult {
        Optional<std::pair<std::uint32_t, std::uint32_t>> focusRange;
        Optional<std::uint32_t> currentPosition;
        Optional<std::uint32_t> nearPosition;
        Optional<std::uint32_t> farPosition;
    };

    // The period of the event queue's reads.
    static constexpr int kEventQueueIntervalMs = 5000;
    // The polls of a move being followed.
    static constexpr int kPositionPollMs = 300;
    static constexpr int kSlowFocusStepMs = 90;
    static constexpr int kZoomSettleMs = 250;
    // Focus to a distance reads the position this often until it stops changing, at most this many
    // times (30 s, the longest the SDK waits for a lens); a lens still moving then fails the task.
    static constexpr std::chrono::milliseconds kSettleInterval{100};
    static constexpr int kSettleReads = 300;

    explicit SetupTabModel(QObject* parent);
    ~SetupTabModel() override;

    using PatternTabModel::cameraModel;

    // Dropped while a read runs.
    void refresh() override;

    bool visible() const { return m_visible; }
    // Stores, signals and calls checkTimer().
    void setVisible(bool visible);
    // While the tab is shown and the camera connected, the flag and cooler panels that are open poll
    // their temperatures; otherwise neither polls.
    void checkTimer();

    bool hsmAvailable() const { return m_hsmAvailable; }
    bool hsmEnabled() const { return m_hsmEnabled; }
    bool hflipImage() const { return m_hflipImage; }
    bool vflipImage() const { return m_vflipImage; }
    int syncSource() const { return m_syncSource; }
    QStringList fpaGainLevels() const { return m_fpaGainLevels; }
    int selectedFPAGainLevel() const { return m_selectedFPAGainLevel; }
    bool athermalizationEnabledAvailable() const { return m_athermalizationEnabledAvailable; }
    bool athermalizationEnabled() const { return m_athermalizationEnabled; }
    int selectedAFRoiSizeIndex() const { return m_selectedAFRoiSizeIndex; }
    int selectedAFRoiPositionIndex() const { return m_selectedAFRoiPositionIndex; }
    int selectedAFRoiShowWhenIndex() const { return m_selectedAFRoiShowWhenIndex; }
    float distanceToFocus() const { return m_distanceToFocus; }
    float distanceMinimum() const { return m_distanceMinimum; }
    float distanceMaximum() const { return m_distanceMaximum; }
    bool fpaWindowSizeHasUnsavedValues() const { return m_fpaWindowSizeHasUnsavedValues; }

    // Written at once; each keeps the value only when the camera took it.
    void setHsmEnabled(bool enabled);
    void setHflipImage(bool flip);
    void setVflipImage(bool flip);
    void setSyncSource(int source);
    void setSelectedFPAGainLevel(int level);
    void setAthermalizationEnabled(bool enabled);
    void setSelectedAFRoiSizeIndex(int index);
    // These two keep the value whatever the camera answers.
    void setSelectedAFRoiPositionIndex(int index);
    void setSelectedAFRoiShowWhenIndex(int index);
    // These two only store and signal.
    void setDistanceToFocus(float metres);
    void setFpaWindowSizeHasUnsavedValues(bool unsaved);

    // The controller's flag, read at every call; a change goes to the controller and the presets
    // read their frame rates again, which depend on it.
    bool reduceNoise() const;
    void setReduceNoise(bool on);

    // The autofocus region's edge lengths: 16, 32, 64, 128, 256 and 512 pixels by index; 128 for an
    // index outside the list, and index 3 (128) for a length not in it.
    static unsigned convertAFRoiSizeIndexToPixelSize(int index);
    static int convertPixelSizeToAFRoiSizeIndex(unsigned pixels);
    // 0 (always) when shown always, else 1 (while focusing) when shown while focusing, else 2.
    static int convertAFRoiShowWhenBoolsToIndex(bool always, bool whileFocusing);

    // Lens controls.
    bool lensBasedControlsEnabled() const { return m_lensControlsAllowed && !m_focusManualMode; }
    // Allows or holds back the lens controls (the view holds them while a position is edited).
    void setLensBasedControlsEnabled(bool enabled);
    void setFocusManualMode(bool manual);

    // Lens states.
    bool hasAtLeastOneLensState() const { return !m_lensStateNames.isEmpty(); }
    QStringList lensStateNames() const { return m_lensStateNames; }
    int selectedLensStateIndex() const { return m_selectedLensStateIndex; }
    void setSelectedLensStateIndex(int index);
    bool selectedLensStateComponentsModifiedNotSaved() const {
        return m_selectedLensStateComponentsModifiedNotSaved;
    }
    Q_INVOKABLE void addLensState(const QString& name);
    Q_INVOKABLE void renameLensState(const QString& oldName, const QString& newName);
    Q_INVOKABLE void saveLensState(const QString& name);
    Q_INVOKABLE void loadLensState(const QString& name);
    Q_INVOKABLE void deleteLensState(const QString& name);
    void loadLensStateNames();
    void loadLensStateNamesAsync();
    void refreshLensStateDependentItems();

    // Lens cover (a lens task) and the two-position field of view (0 narrow, 1 wide): reading the
    // field of view asks the camera and loads the position metadata of the answer.
    int selectedLensCoverStateIndex() const { return m_selectedLensCoverStateIndex; }
    void setSelectedLensCoverStateIndex(int index);
    int selectedDiscontinuousFieldOfViewIndex();
    void setSelectedDiscontinuousFieldOfViewIndex(int index);
    void loadPositionMetaForDiscontinuousFov(std::uint8_t fov, bool reloadLensStateNames);
    void loadPositionMetaForContinuousFov();

    // Focus. Positions are raw encoder values.
    uint minimumFocusPosition() const;
    uint maximumFocusPosition() const;
    uint nearFocusPosition() const { return m_nearFocusPosition; }
    uint farFocusPosition() const { return m_farFocusPosition; }
    void setNearFocusPosition(uint position);
    void setFarFocusPosition(uint position);
    int selectedFocusPosition() const { return int(m_selectedFocusPosition); }
    // A lens task.
    void setSelectedFocusPosition(uint position);
    int slowSpeedStep() const { return m_slowSpeedStep; }
    int mediumSpeedStep() const { return m_mediumSpeedStep; }
    int fastSpeedStep() const { return m_fastSpeedStep; }
    bool focusEncoderHasAscendingValuesNearToFar() const { return m_focusEncoderAscending; }
    uint fullRangeFocusMinimum() const { return m_fullRangeFocusMinimum; }
    uint fullRangeFocusMaximum() const { return m_fullRangeFocusMaximum; }
    int narrowNearFocusPosition() const { return m_narrowNearFocusPosition; }
    int narrowFarFocusPosition() const { return m_narrowFarFocusPosition; }
    int wideNearFocusPosition() const { return m_wideNearFocusPosition; }
    int wideFarFocusPosition() const { return m_wideFarFocusPosition; }
    Q_INVOKABLE void setNarrowWideNearFarPositions(uint narrowNear, uint narrowFar, uint wideNear,
                                                   uint wideFar);
    // A signed speed: negative toward near (closer), positive toward far, 0 stops.
    Q_INVOKABLE bool attemptMoveFocus(int speed);
    bool attemptMoveFocusWithSpeed(int speed);
    // A percentage from -100 to 100; below 1 in size it stops the focus.
    Q_INVOKABLE bool attemptMoveFocusPercent(float percent);
    Q_INVOKABLE void focusMoveTo(uint position);
    // Lens tasks.
    Q_INVOKABLE void focusMinimum();
    Q_INVOKABLE void focusMaximum();
    Q_INVOKABLE void autoFocus();
    Q_INVOKABLE void focusToDistance();

    // Zoom.
    uint selectedZoomPosition() const { return m_selectedZoomPosition; }
    // A lens task.
    void setSelectedZoomPosition(uint position);
    uint fullRangeZoomMinimum() const { return m_fullRangeZoomMinimum; }
    uint fullRangeZoomMaximum() const { return m_fullRangeZoomMaximum; }
    // A signed speed: negative toward wide, positive toward narrow, 0 stops.
    Q_INVOKABLE bool attemptMoveZoom(int speed);
    Q_INVOKABLE bool attemptMoveZoomPercent(float percent);
    Q_INVOKABLE void zoomMoveTo(uint position);
    // Lens tasks.
    Q_INVOKABLE void zoomWidest();
    Q_INVOKABLE void zoomNarrowest();

    // The reads and tasks, on any thread: they use only what they are given.
    static SetupSettingsResult Read(void* handle, const SCapabilities& caps);
    static DiscontinuousFovPositionMetaResult ReadDiscontinuousMeta(void* handle, std::uint8_t fov,
                                                                    bool reload);
    static ContinuousFovPositionMetaResult ReadContinuousMeta(void* handle);
    static tyx::TArray<kdwSDirEntry> ListLensStates(void* handle, bool hasLensStates);
    // Focuses at metres, then reads the position every interval until two reads agree, at most
    // reads times; answers the SDK's code, that of a failed read, or reserrTimeout for a lens
    // still moving after the last read.
    static std::uint32_t FocusToDistance(void* handle, float metres, int reads,
                                         std::chrono::milliseconds interval);
    // The autofocus region (x, y, width, height) of a square of size pixels at position (0 centre,
    // 1 top left, 2 top right, 3 bottom left, 4 bottom right) of a width x height image, clipped
    // to the image.
    static QRect AutoFocusRegion(std::uint8_t position, int size, int width, int height);

signals:
    void visibleChanged();
    void hsmAvailableChanged();
    void hsmEnabledChanged();
    void hflipImageChanged();
    void vflipImageChanged();
    void syncSourceChanged();
    void fpaGainLevelsChanged();
    void selectedFPAGainLevelChanged();
    void reduceNoiseChanged();
    void hasAtLeastOneLensStateChanged();
    void lensBasedControlsEnabledChanged();
    void lensStateNamesChanged();
    void selectedLensStateIndexChanged();
    void selectedLensStateComponentsModifiedNotSavedChanged();
    void selectedLensCoverStateIndexChanged();
    void selectedDiscontinuousFieldOfViewIndexChanged();
    void minimumFocusPositionChanged();
    void maximumFocusPositionChanged();
    void nearFocusPositionChanged();
    void farFocusPositionChanged();
    void selectedFocusPositionChanged();
    void speedStepValuesChanged();
    void focusEncoderHasAscendingValuesNearToFarChanged();
    void fullRangeFocusValuesChanged();
    void selectedZoomPositionChanged();
    void fullRangeZoomValuesChanged();
    void narrowNearFocusPositionChanged();
    void narrowFarFocusPositionChanged();
    void wideNearFocusPositionChanged();
    void wideFarFocusPositionChanged();
    void distanceToFocusChanged();
    void distanceRangeValuesChanged();
    void selectedAFRoiSizeIndexChanged();
    void selectedAFRoiPositionIndexChanged();
    void selectedAFRoiShowWhenIndexChanged();
    void fpaWindowSizeHasUnsavedValuesChanged();
    void athermalizationEnabledAvailableChanged();
    void athermalizationEnabledChanged();

private slots:
    void slowPositionalIncrementer();
    void connectedChangedCameraModel();
    void timeoutEventQueueTimer();
    void updateFocusPosition();
    void updateZoomPosition();
    void updateFocusToDistanceRange();
    void checkZooming();

private:
    // The results of the reads, applied on the GUI thread.
    void finishedWatcher(const SetupSettingsResult& result);
    void finishedDiscontinuousFovPositionMetaWatcher(const DiscontinuousFovPositionMetaResult& result);
    void finishedContinuousFovPositionMetaWatcher(const ContinuousFovPositionMetaResult& result);
    void finishedLoadingLensStatesWatcher(const tyx::TArray<kdwSDirEntry>& list);
    void finishedDelegateWatcher(const tyx::delegate<void()>& completion);

    SCapabilities capabilities() const;
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const;
    // Starts a lens task: task(handle) runs on the pool and answers the completion, which runs on
    // the GUI thread when no newer lens task has started meanwhile. The controls are held back from
    // the start until a completion has run.
    template <class Task> void startLensTask(Task task);
    // The lens controls held back or given back, signalled when the derived value changes.
    void setLensControlsAllowed(bool allowed);
    // Stores the names of a listing and selects the first (-1 without names), with the signals.
    void applyLensStateNames(const tyx::TArray<kdwSDirEntry>& list);
    void selectLensStateNamed(const QString& name);
    void setModifiedNotSaved(bool modified);
    void setNearFar(const Optional<std::uint32_t>& nearPosition, const Optional<std::uint32_t>& farPosition,
                    const Optional<std::uint32_t>& currentPosition);
    void setSpeedSteps();
    void setFocusRange(const std::pair<std::uint32_t, std::uint32_t>& range);
    void setEncoderDirection();
    void stopFocusPolls();

    CPoolRead<SetupSettingsResult> m_settingsRead;
    CNewestRead<DiscontinuousFovPositionMetaResult> m_discontinuousMetaRead;
    CPoolRead<ContinuousFovPositionMetaResult> m_continuousMetaRead;
    CNewestRead<tyx::TArray<kdwSDirEntry>> m_lensStatesRead;
    CNewestRead<tyx::delegate<void()>> m_lensTask;
    CPoolRead<std::uint32_t> m_eventRead;

    QTimer m_focusPositionTimer;
    QTimer m_slowFocusTimer;
    QTimer m_zoomPositionTimer;
    QTimer m_zoomSettleTimer;
    QTimer m_eventQueueTimer;

    bool m_visible = false;
    bool m_hsmAvailable = false;
    bool m_hsmEnabled = false;
    bool m_hflipImage = false;
    bool m_vflipImage = false;
    int m_syncSource = 0;
    QStringList m_fpaGainLevels;
    int m_selectedFPAGainLevel = 0;
    bool m_athermalizationEnabledAvailable = false;
    bool m_athermalizationEnabled = false;
    int m_selectedAFRoiSizeIndex = 0;
    int m_selectedAFRoiPositionIndex = 0;
    int m_selectedAFRoiShowWhenIndex = 0;
    float m_distanceToFocus = 0.0f;
    float m_distanceMinimum = 0.0f;
    float m_distanceMaximum = 0.0f;
    bool m_fpaWindowSizeHasUnsavedValues = false;

    bool m_lensControlsAllowed = true;
    bool m_focusManualMode = false;
    QStringList m_lensStateNames;
    int m_selectedLensStateIndex = 0;
    bool m_selectedLensStateComponentsModifiedNotSaved = false;
    int m_selectedLensCoverStateIndex = 2; // unknown
    int m_selectedDiscontinuousFieldOfViewIndex = 0;
    std::uint32_t m_nearFocusPosition = 0;
    std::uint32_t m_farFocusPosition = 0;
    std::uint32_t m_selectedFocusPosition = 0;
    int m_slowSpeedStep = 0;
    int m_mediumSpeedStep = 0;
    int m_fastSpeedStep = 0;
    bool m_focusEncoderAscending = true;
    std::uint32_t m_fullRangeFocusMinimum = 0;
    std::uint32_t m_fullRangeFocusMaximum = 0;
    std::uint32_t m_selectedZoomPosition = 0;
    std::uint32_t m_fullRangeZoomMinimum = 0;
    std::uint32_t m_fullRangeZoomMaximum = 0;
    int m_narrowNearFocusPosition = 0;
    int m_narrowFarFocusPosition = 0;
    int m_wideNearFocusPosition = 0;
    int m_wideFarFocusPosition = 0;

    // The emulated slow focus of a lens without slow control: steps of slowFocusIncrement counts
    // every 90 ms toward near (-1) or far (+1).
    bool m_slowFocusEmulated = false;
    std::uint32_t m_slowFocusIncrement = 90;
    int m_slowFocusDirection = 1;
    std::uint32_t m_lastZoomPosition = 0;
};
