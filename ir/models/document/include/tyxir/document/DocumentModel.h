#pragma once
// DocumentModel, the GUI-thread half of one open document (a file or a live camera). It owns a
// thread and the DocumentModelWorker that runs on it, plus the sub-models QML binds to; it does
// no analysis itself. Setters store, notify and forward to the worker as a command; the private
// slots ending in `Worker` take the worker's queued results, store what changed and notify.
//
// The document reaches its host (DocumentHost, the root model) through its QObject parent for the
// palette catalogue and the capability flags. A document with any other parent (QML can create the type)
// has no catalogue (paletteIndex -1) and no capabilities (both false).
//
// Destruction ends any wait of the render path for a free bitmap and raises the export-abort
// flag before it stops the thread, so neither a GUI that holds every image nor a long export
// keeps the close waiting; the worker is deleted on its own thread before the destructor returns.
#include "tyxir/Export.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/FrameInfoModelFilter.h"
#include "tyxir/document/NameValuePairListModel.h"

#include <QImage>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QUuid>

#include <set>

class FilePlayerModel;
class FilterChainModel;
class FovModel;
class ImageEnhancementModel;
class ObjectParametersModel;
class RealtimeModel;
class SegmentationModel;
Q_MOC_INCLUDE("tyxir/document/FovModel.h")
Q_MOC_INCLUDE("tyxir/document/ImageEnhancementModel.h")
Q_MOC_INCLUDE("tyxir/document/ObjectParametersModel.h")
Q_MOC_INCLUDE("tyxir/document/SegmentationModel.h")
Q_MOC_INCLUDE("tyxir/live/RealtimeModel.h")
class PaletteListModel;
class DocumentHost;
class RecordMemoryLimitModel;
class RecordModel;
class SerialRemoteStartModel;
Q_MOC_INCLUDE("tyxir/document/FilePlayerModel.h")
Q_MOC_INCLUDE("tyxir/live/RecordModel.h")
class RoiListModel;
class RoiModel;
Q_MOC_INCLUDE("tyxir/document/PaletteListModel.h")
Q_MOC_INCLUDE("tyxir/filters/FilterChainModel.h")

class TYXIR_EXPORT DocumentModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/rois/RoiListModel.h")
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY isLiveChanged)
    Q_PROPERTY(bool isFile READ isFile NOTIFY isFileChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(NameValuePairListModel* sourceInfo READ sourceInfo CONSTANT)
    Q_PROPERTY(FrameInfoModel* frameInfo READ frameInfo CONSTANT)
    Q_PROPERTY(FrameInfoModelFilter* frameInfoFilter READ frameInfoFilter CONSTANT)
    Q_PROPERTY(FilterChainModel* filterChain READ filterChain CONSTANT)
    Q_PROPERTY(RealtimeModel* realtime READ realtime CONSTANT)
    Q_PROPERTY(RoiListModel* rois READ rois CONSTANT)
    Q_PROPERTY(ImageEnhancementModel* imageEnhancement READ imageEnhancement CONSTANT)
    Q_PROPERTY(ObjectParametersModel* objectParameters READ objectParameters CONSTANT)
    Q_PROPERTY(SegmentationModel* segmentation READ segmentation CONSTANT)
    Q_PROPERTY(PaletteListModel* palettes READ palettes CONSTANT)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QSize renderedImageSize READ renderedImageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QList<double> scaleValues READ scaleValues NOTIFY scaleUpdated)
    Q_PROPERTY(EFILTERSTATUS filterStatus READ filterStatus NOTIFY filterStatusChanged)
    Q_PROPERTY(bool filtersActive READ filtersActive NOTIFY filtersActiveChanged)
    Q_PROPERTY(QUuid uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName NOTIFY moduleNameChanged)
    // Units and temperature scales (DocumentUnits.cpp).
    Q_PROPERTY(EUNIT unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(ETEMPTYPE tempType READ tempType WRITE setTempType NOTIFY unitChanged)
    Q_PROPERTY(int tempTypeIndex READ tempTypeIndex WRITE setTempTypeIndex NOTIFY unitChanged)
    Q_PROPERTY(int unitIndex READ unitIndex WRITE setUnitIndex NOTIFY unitChanged)
    Q_PROPERTY(QList<EUNIT> availableUnits READ availableUnits NOTIFY availableUnitsChanged)
    Q_PROPERTY(QStringList availableUnitStrings READ availableUnitStrings NOTIFY availableUnitsChanged)
    Q_PROPERTY(
        QStringList availableUnitShortStrings READ availableUnitShortStrings NOTIFY availableUnitsChanged)
    Q_PROPERTY(
        QStringList availableUnitCalIconStrings READ availableUnitCalIconStrings NOTIFY availableUnitsChanged)
    Q_PROPERTY(QStringList availableUnitCalDescriptionStrings READ availableUnitCalDescriptionStrings NOTIFY
                   availableUnitsChanged)
    Q_PROPERTY(QStringList tempTypeStrings READ tempTypeStrings CONSTANT)
    Q_PROPERTY(QString tempUnits READ tempUnits NOTIFY tempUnitsUpdated)
    // View and analysis state (DocumentView.cpp).
    Q_PROPERTY(int activePreset READ activePreset WRITE setActivePreset NOTIFY activePresetChanged)
    // The preset masks are ints for QML, which has no 8-bit type.
    Q_PROPERTY(int availablePresets READ availablePresets NOTIFY availablePresetsChanged)
    Q_PROPERTY(bool isSequencing READ isSequencing NOTIFY isSequencingChanged)
    Q_PROPERTY(bool isSuperframing READ isSuperframing NOTIFY isSuperframingChanged)
    Q_PROPERTY(bool discardIncompleteSuperframes READ discardIncompleteSuperframes WRITE
                   setDiscardIncompleteSuperframes NOTIFY discardIncompleteSuperframesChanged)
    Q_PROPERTY(bool okToDiscardFirstAndLastSuperframe READ okToDiscardFirstAndLastSuperframe WRITE
                   setOkToDiscardFirstAndLastSuperframe NOTIFY okToDiscardFirstAndLastSuperframeChanged)
    Q_PROPERTY(bool didDiscardIncompleteSuperframes READ didDiscardIncompleteSuperframes NOTIFY
                   didDiscardIncompleteSuperframesChanged)
    Q_PROPERTY(bool applyNuc READ applyNuc WRITE setApplyNuc NOTIFY applyNucChanged)
    Q_PROPERTY(bool applyBP READ applyBP WRITE setApplyBP NOTIFY applyBPChanged)
    Q_PROPERTY(int hasNucMask READ hasNucMask NOTIFY hasNucMaskChanged)
    Q_PROPERTY(int hasBPMask READ hasBPMask NOTIFY hasBPMaskChanged)
    Q_PROPERTY(bool hasUserCal READ hasUserCal NOTIFY hasUserCalChanged)
    Q_PROPERTY(QPoint cursorPos READ cursorPos WRITE setCursorPos NOTIFY cursorPosChanged)
    Q_PROPERTY(double cursorValue READ cursorValue NOTIFY cursorValueChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex WRITE setPaletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(bool showSaturationColors READ showSaturationColors WRITE setShowSaturationColors NOTIFY
                   showSaturationColorsChanged)
    Q_PROPERTY(bool showBadPixels READ showBadPixels WRITE setShowBadPixels NOTIFY showBadPixelsChanged)
    Q_PROPERTY(double imageViewZoom READ imageViewZoom WRITE setImageViewZoom NOTIFY imageViewZoomChanged)
    Q_PROPERTY(QPointF imageViewPan READ imageViewPan WRITE setImageViewPan NOTIFY imageViewPanChanged)
    Q_PROPERTY(bool imageViewHFlip READ imageViewHFlip WRITE setImageViewHFlip NOTIFY imageViewHFlipChanged)
    Q_PROPERTY(bool imageViewVFlip READ imageViewVFlip WRITE setImageViewVFlip NOTIFY imageViewVFlipChanged)
    Q_PROPERTY(int imageViewAngle READ imageViewAngle WRITE setImageViewAngle NOTIFY imageViewAngleChanged)
    // Identity, workspace flags and the file player (DocumentIdentity.cpp).
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(bool workspaceDirty READ workspaceDirty NOTIFY workspaceDirtyChanged)
    Q_PROPERTY(bool autoSaveWorkspace READ autoSaveWorkspace WRITE setAutoSaveWorkspace NOTIFY
                   autoSaveWorkspaceChanged)
    Q_PROPERTY(FilePlayerModel* filePlayer READ filePlayer CONSTANT)
    Q_PROPERTY(RecordModel* record READ record CONSTANT)

    Q_PROPERTY(FovModel* fovModel READ fovModel CONSTANT)
    // Snapshots (DocumentSnapshots.cpp).
    Q_PROPERTY(QString lastSnapshotFilename READ lastSnapshotFilename NOTIFY lastSnapshotFilenameChanged)

public:
    enum EFILTERSTATUS { FILTER_READY = 0, FILTER_BUSY = 1, FILTER_ERROR = 2 };
    Q_ENUM(EFILTERSTATUS)
    // Numbered as tyx::EUnit, so the two convert by value; 6 and 7 have no name.
    enum EUNIT {
        TEMPERATURE_FACTORY = 5,
        RADIANCE_FACTORY = 4,
        OBJECT_SIGNAL = 3,
        TEMPERATURE_USER = 2,
        RADIANCE_USER = 1,
        COUNTS = 0,
        RGB_AVERAGE = 11,
        RED_CHANNEL = 8,
        GREEN_CHANNEL = 9,
        BLUE_CHANNEL = 10,
        UNIT_ERROR = 12,
    };
    Q_ENUM(EUNIT)
    // Numbered as tyx::ETempType; tempTypeStrings is indexed by these values.
    enum ETEMPTYPE { CELSIUS = 0, KELVIN = 2, FAHRENHEIT = 1, RANKINE = 3 };
    Q_ENUM(ETEMPTYPE)
    enum EPRESET {
        PRESET_SUPERFRAME = -2,
        PRESET_ALL = -1,
        PRESET_0 = 0,
        PRESET_1,
        PRESET_2,
        PRESET_3,
        PRESET_4,
        PRESET_5,
        PRESET_6,
        PRESET_7,
    };
    Q_ENUM(EPRESET)

    // The namespace of the name-based identifiers of file and live documents (a live document's
    // is that of its camera identity); it never changes, so that identifiers derived earlier keep
    // matching.
    static const QUuid uuidNamespace;

    explicit DocumentModel(QObject* parent = nullptr);
    ~DocumentModel() override;

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    QImage image() const { return m_image; }
    bool isLive() const { return m_worker->isLive(); }
    bool isFile() const { return !isLive(); }
    bool isExporting() const { return m_worker->isExporting(); }
    int paletteIndex() const { return m_paletteIndex; }
    QSize imageSize() const { return m_imageSize; }
    // The size of the last rendered image.
    QSize renderedImageSize() const { return m_renderedImageSize; }
    QList<double> scaleValues() const { return m_scaleValues; }
    EFILTERSTATUS filterStatus() const { return m_filterStatus; }
    // The filter chain's copy of the pipeline's flag: filtering on and at least one active filter.
    bool filtersActive() const;
    // Identity: measurement functions address a document by its module name (letter case counts).
    QUuid uuid() const { return m_uuid; }
    void setUuid(QUuid uuid);
    QString moduleName() const { return m_moduleName; }
    void setModuleName(QString name);

    // The worker itself, for the document's own code and the tests of the document.
    DocumentModelWorker* worker() const { return m_worker; }
    // What the models built on the document may ask of its worker: commands, source jobs and
    // snapshots.
    IDocumentCommands* commands() const { return m_worker; }
    // The worker as the sender of its result signals, to connect them; const, so that nothing
    // but its signals and const snapshots is reached through it.
    const DocumentModelWorker* results() const { return m_worker; }
    NameValuePairListModel* sourceInfo() const { return m_sourceInfo; }
    FrameInfoModel* frameInfo() const { return m_frameInfo; }
    FrameInfoModelFilter* frameInfoFilter() const { return m_frameInfoFilter; }
    FilePlayerModel* filePlayer() const { return m_filePlayer; }
    FilterChainModel* filterChain() const { return m_filterChain; }
    RoiListModel* rois() const { return m_rois; }
    RealtimeModel* realtime() const { return m_realtime; }
    ImageEnhancementModel* imageEnhancement() const { return m_imageEnhancement; }
    ObjectParametersModel* objectParameters() const { return m_objectParameters; }
    SegmentationModel* segmentation() const { return m_segmentation; }
    FovModel* fovModel() const { return m_fovModel; }
    // Posts StashRoi for the ROI; the text arrives with roiStashed.
    Q_INVOKABLE void stashRoi(RoiModel* roi);
    // Reached through the root model; null under any other parent.
    PaletteListModel* palettes() const;
    RecordModel* record() const { return m_record; }
    // The root model's; null under any other parent.
    SerialRemoteStartModel* remoteStart() const;
    RecordMemoryLimitModel* recordMemoryLimit() const;

    // Units and temperature scales.
    EUNIT unit() const { return m_unit; }
    void setUnit(EUNIT unit);
    ETEMPTYPE tempType() const { return m_tempType; }
    // Values outside the four scales are ignored: tempTypeStrings has only those entries.
    void setTempType(ETEMPTYPE tempType);
    int tempTypeIndex() const { return m_tempType; }
    void setTempTypeIndex(int index);
    int unitIndex() const;
    void setUnitIndex(int index);
    QList<EUNIT> availableUnits() const { return m_availableUnits; }
    QStringList availableUnitStrings() const { return m_unitTexts.longTexts; }
    QStringList availableUnitShortStrings() const { return m_unitTexts.shortTexts; }
    QStringList availableUnitCalIconStrings() const { return m_unitTexts.icons; }
    QStringList availableUnitCalDescriptionStrings() const { return m_unitTexts.descriptions; }
    QStringList tempTypeStrings() const { return m_tempTypeStrings; }
    QString tempUnits() const;
    Q_INVOKABLE bool hasUnit(EUNIT unit) const { return m_availableUnits.contains(unit); }
    Q_INVOKABLE float tempKtoDoc(float kTemp) const;
    Q_INVOKABLE float tempDocToK(float temp) const;

    // View and analysis state.
    int activePreset() const { return m_activePreset; }
    void setActivePreset(int preset);
    uchar availablePresets() const { return m_availablePresets; }
    bool isSequencing() const { return m_isSequencing; }
    bool isSuperframing() const { return m_isSuperframing; }
    bool discardIncompleteSuperframes() const { return m_discardIncompleteSuperframes; }
    void setDiscardIncompleteSuperframes(bool discard);
    bool okToDiscardFirstAndLastSuperframe() const { return m_okToDiscardFirstAndLastSuperframe; }
    void setOkToDiscardFirstAndLastSuperframe(bool ok);
    bool didDiscardIncompleteSuperframes() const { return m_didDiscardIncompleteSuperframes; }
    Q_INVOKABLE void clearDidDiscardIncompleteSuperframeFlag();
    bool applyNuc() const { return m_applyNuc; }
    void setApplyNuc(bool apply);
    bool applyBP() const { return m_applyBP; }
    void setApplyBP(bool apply);
    uchar hasNucMask() const { return m_hasNucMask; }
    uchar hasBPMask() const { return m_hasBPMask; }
    bool hasUserCal() const { return m_hasUserCal; }
    QPoint cursorPos() const { return m_cursorPos; }
    void setCursorPos(QPoint pos);
    double cursorValue() const { return m_cursorValue; }
    void setPaletteIndex(int index);
    bool showSaturationColors() const { return m_showSaturationColors; }
    void setShowSaturationColors(bool show);
    bool showBadPixels() const { return m_showBadPixels; }
    void setShowBadPixels(bool show);
    double imageViewZoom() const { return m_view.zoom; }
    void setImageViewZoom(double zoom);
    QPointF imageViewPan() const { return m_view.pan; }
    void setImageViewPan(QPointF pan);
    bool imageViewHFlip() const { return m_view.hflip; }
    void setImageViewHFlip(bool flip);
    bool imageViewVFlip() const { return m_view.vflip; }
    void setImageViewVFlip(bool flip);
    int imageViewAngle() const { return m_view.angle; }
    void setImageViewAngle(int angle);

    // Identity, plot data, pass-through requests and the workspace flags. The plot objects are
    // registered with the worker, which recomputes them after every frame.
    QString name() const;
    LineProfileDataPtr CreateLineProfileData(tyx::reduce::SRoiPtr roi);
    HistogramDataPtr CreateHistogramData(tyx::reduce::SRoiPtr roi, unsigned short numClasses);
    TemporalPlotDataPtr CreateTemporalPlotData(tyx::reduce::SRoiPtr roi);
    Q_INVOKABLE void syncTokenIn(qulonglong value);
    Q_INVOKABLE void grabImage();
    // The ROI's shared record; a null one asks nothing.
    void stashRoi(tyx::reduce::SRoiPtr roi);
    Q_INVOKABLE void backupFrameInfoFilterBeforeEditing();
    Q_INVOKABLE void revertToBackupFrameInfoFilter();
    Q_INVOKABLE void clearBackupFrameInfoFilter();
    bool workspaceDirty() const { return m_workspaceDirty; }
    bool autoSaveWorkspace() const { return m_autoSaveWorkspace; }
    void setAutoSaveWorkspace(bool autoSave);
    Q_INVOKABLE void saveWorkspace();

    // Searches on the worker, in command order, the emissivity that makes the ROI's mean show
    // `knownTemp` (in the document's unit) and calls callback(success, emissivity, meanTemp) on
    // the GUI thread; without a ROI it calls back (false, 0, 0). A document destroyed before the
    // answer never calls.
    Q_INVOKABLE void calculateEmissivityThen(RoiModel* roi, float knownTemp, QJSValue callback);
    // The same with the ROI's shared record; a null one calls back (false, 0, 0).
    void calculateEmissivityThen(tyx::reduce::SRoiPtr roi, float knownTemp, QJSValue callback);

    // Snapshots and export requests. A snapshot never names a file that exists or that this
    // document has requested and not yet written.
    Q_INVOKABLE void saveSnapshot();
    Q_INVOKABLE void saveSnapshotZdq(QString url);
    Q_INVOKABLE void exportRadiometricJpeg(QString fname);
    Q_INVOKABLE void extract(QString fname, int preset, int range, int decimation);
    Q_INVOKABLE void exportRoiCSV(QString fname, bool wHeader);
    Q_INVOKABLE void stopExport();
    QString lastSnapshotFilename() const { return m_lastSnapshotFilename; }
    void setLastSnapshotFilename(QString name);
    // "N" → "N(1)", "N(k)" → "N(k+1)" with the folder kept and the extension dropped; a suffix
    // that is not a decimal number counts as none.
    static tyx::CString IncrementFilenameUniqueSuffix(tyx::CString path);

signals:
    void isActiveChanged();
    void imageChanged();
    void isLiveChanged();
    void isFileChanged();
    void isExportingChanged();
    void paletteIndexChanged();
    void imageSizeChanged();
    void scaleUpdated();
    void filterStatusChanged();
    void uuidChanged();
    void moduleNameChanged();
    void lineProfileUpdated(DocumentModel* document, LineProfileDataPtr data);
    void histogramUpdated(DocumentModel* document, HistogramDataPtr data);
    void temporalPlotUpdated(DocumentModel* document, TemporalPlotDataPtr data);
    // Emitted by the root model just before it schedules the document's deletion.
    void closed(DocumentModel* doc);
    void exportDone(bool success, QString msg);
    void exportProgress(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes,
                        bool useFrameNumbers, bool done);
    // The worker's signals of the same names, relayed signal to signal.
    void tickChanged(qulonglong value);
    void syncTokenOut(qulonglong value);
    void imageGrabbed(GrabbedImage image);
    void roiStashed(QString text);
    void snapshotFailed();
    void snapshotSaved();
    void showAutoFocusRoi(int x, int y, int width, int height);
    void hideAutoFocusRoi();
    void nameChanged();
    // Declared for QML; the frame number reaches it through the file player.
    void frameNumberChanged();
    // Relayed from the filter chain whenever its filtersActive changes.
    void filtersActiveChanged();
    void unitChanged();
    void tempUnitsUpdated();
    void availableUnitsChanged();
    void activePresetChanged();
    void availablePresetsChanged();
    void isSequencingChanged();
    void isSuperframingChanged();
    void discardIncompleteSuperframesChanged();
    void okToDiscardFirstAndLastSuperframeChanged();
    void didDiscardIncompleteSuperframesChanged();
    void applyNucChanged();
    void applyBPChanged();
    void hasNucMaskChanged();
    void hasBPMaskChanged();
    void hasUserCalChanged();
    void cursorPosChanged(QPoint pos);
    void cursorValueChanged(double value);
    void showSaturationColorsChanged();
    void showBadPixelsChanged();
    void imageViewZoomChanged();
    void imageViewPanChanged();
    void imageViewHFlipChanged();
    void imageViewVFlipChanged();
    void imageViewAngleChanged();
    void workspaceDirtyChanged();
    void autoSaveWorkspaceChanged();
    void lastSnapshotFilenameChanged();

private slots:
    void renderedImageWorker(QImage image);
    void lineProfileUpdatedWorker(LineProfileDataPtr data);
    void histogramUpdatedWorker(HistogramDataPtr data);
    void temporalPlotUpdatedWorker(TemporalPlotDataPtr data);
    void updateFrameInfoWorker(QList<FrameInfoItem> data, uint64_t frameNumber, uint64_t timestamp,
                               uint8_t preset);
    void updateSourceInfoWorker(QList<StringPair> data);
    void imageSizeChangedWorker(int width, int height);
    void isLiveChangedWorker();
    void exportDoneWorker(bool success, QString msg);
    void exportProgressWorker(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes,
                              bool useFrameNumbers, bool done);
    void isExportingChangedWorker();
    void snapshotSavedWorker(QString fname);
    // A recorded file joins the quick collection's recent items; while a recording runs, the
    // collection ignores changes of the record folder (one mute per start, one unmute per finish).
    void fileRecordedWorker(QString fname);
    void recordStartedWorker();
    void recordFinishedWorker();
    void scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status);
    void filterStatusChangedWorker(int value);
    void capabilitiesChangedHost();
    void showAutoFocusRoiWorker(int x, int y, int width, int height);
    void hideAutoFocusRoiWorker();
    void availableUnitsChangedWorker(QList<tyx::EUnit> units);
    void initUnitWorker(tyx::EUnit unit, tyx::ETempType tempType);
    void initActivePresetWorker(int value);
    void availablePresetsUpdatedWorker(uchar mask);
    void sequencingUpdatedWorker(bool sequencing, bool superframing);
    void didDiscardIncompleteSuperframesChangedWorker(bool value);
    void initNucConfigWorker(bool applyNuc, bool applyBP);
    void updateNucMaskWorker(uchar hasNucMask, uchar hasBPMask);
    void updateHasUserCalWorker(bool hasUserCal);
    void cursorValueChangedWorker(double value);
    void initPaletteWorker(QString name);
    void initShowSaturationColorsWorker(bool value);
    void initImageViewSettingsWorker(double zoom, QPointF pan, bool hflip, bool vflip, int angle);
    void workspaceDirtyChangedWorker(bool value);
    void autoSaveWorkspaceChangedWorker(bool value);

private:
    // The four texts a unit selector shows per offered unit, parallel to m_availableUnits.
    struct SUnitTexts {
        QStringList longTexts, shortTexts, icons, descriptions;
    };
    struct SImageView {
        double zoom = 0.0;
        QPointF pan;
        bool hflip = false;
        bool vflip = false;
        int angle = 0;
    };
    void SendUnit();
    void SendNucConfig();
    void SendImageView();
    void ResetActivePreset();

    DocumentHost* host() const;
    void ConnectWorker();
    // The snapshot path (without extension) that names no file of the folder and no pending
    // request of this document.
    tyx::CString UniqueSnapshotPath(const tyx::CString& path);

    QThread m_thread;
    DocumentModelWorker* m_worker = nullptr;
    NameValuePairListModel* m_sourceInfo = nullptr;
    FrameInfoModel* m_frameInfo = nullptr;
    FrameInfoModelFilter* m_frameInfoFilter = nullptr;
    // Holds a selection of names while the user edits the shown filter; never exposed.
    FrameInfoModelFilter* m_frameInfoFilterBackup = nullptr;
    FilterChainModel* m_filterChain = nullptr;
    RealtimeModel* m_realtime = nullptr;
    RoiListModel* m_rois = nullptr;
    ImageEnhancementModel* m_imageEnhancement = nullptr;
    ObjectParametersModel* m_objectParameters = nullptr;
    SegmentationModel* m_segmentation = nullptr;
    FovModel* m_fovModel = nullptr;

    bool m_isActive = false;
    QImage m_image;
    int m_paletteIndex = -1;
    QSize m_imageSize{-1, -1};
    QSize m_renderedImageSize{-1, -1};
    QList<double> m_scaleValues;
    EFILTERSTATUS m_filterStatus = FILTER_READY;
    QUuid m_uuid;
    QString m_moduleName;
    FilePlayerModel* m_filePlayer = nullptr;
    RecordModel* m_record = nullptr;
    // The record folders muted by recordings that have started and not yet finished, oldest first:
    // a finish unmutes the folder its start muted, even if the setting changed meanwhile.
    QStringList m_mutedRecordFolders;

    EUNIT m_unit = UNIT_ERROR;
    ETEMPTYPE m_tempType = CELSIUS;
    QList<EUNIT> m_availableUnits;
    SUnitTexts m_unitTexts;
    QStringList m_tempTypeStrings;

    int m_activePreset = PRESET_ALL;
    uchar m_availablePresets = 0;
    bool m_isSequencing = false;
    bool m_isSuperframing = false;
    bool m_discardIncompleteSuperframes = true;
    bool m_okToDiscardFirstAndLastSuperframe = true;
    bool m_didDiscardIncompleteSuperframes = false;
    bool m_applyNuc = true;
    bool m_applyBP = true;
    uchar m_hasNucMask = 0;
    uchar m_hasBPMask = 0;
    bool m_hasUserCal = false;
    QPoint m_cursorPos;
    double m_cursorValue = 0.0;
    bool m_showSaturationColors = true;
    bool m_showBadPixels = false;
    SImageView m_view;

    bool m_workspaceDirty = true;
    bool m_autoSaveWorkspace = false;

    QString m_lastSnapshotFilename;
    // Snapshot paths (with extension) requested and not yet seen on disk.
    std::set<QString> m_pendingSnapshots;
};
