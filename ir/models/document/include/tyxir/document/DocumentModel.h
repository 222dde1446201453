#pragma once
// DocumentModel, the GUI-thread half of one open document (a file or a live camera). It owns a
// thread and the DocumentModelWorker that runs on it, plus the sub-models QML binds to; it does
// no analysis itself. Setters store, notify and forward to the worker as a command; the private
// slots ending in `Worker` take the worker's queued results, store what changed and notify.
//
// The document reaches its root model (PyrroxModel) through its QObject parent for the palette
// catalogue and the capability flags. A document with any other parent (QML can create the type)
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
#include <QList>
#include <QObject>
#include <QSize>
#include <QThread>
#include <QUuid>

class PaletteListModel;
class PyrroxModel;
class RoiListModel;
class RoiModel;
Q_MOC_INCLUDE("tyxir/document/PaletteListModel.h")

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
    Q_PROPERTY(RoiListModel* rois READ rois CONSTANT)
    Q_PROPERTY(int paletteIndex READ paletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(PaletteListModel* palettes READ palettes CONSTANT)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QSize renderedImageSize READ renderedImageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QList<double> scaleValues READ scaleValues NOTIFY scaleUpdated)
    Q_PROPERTY(EFILTERSTATUS filterStatus READ filterStatus NOTIFY filterStatusChanged)
    Q_PROPERTY(QUuid uuid READ uuid WRITE setUuid NOTIFY uuidChanged)
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName NOTIFY moduleNameChanged)

public:
    enum EFILTERSTATUS { FILTER_READY = 0, FILTER_BUSY = 1, FILTER_ERROR = 2 };
    Q_ENUM(EFILTERSTATUS)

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
    // Identity: measurement functions address a document by its module name (letter case counts).
    QUuid uuid() const { return m_uuid; }
    void setUuid(QUuid uuid);
    QString moduleName() const { return m_moduleName; }
    void setModuleName(QString name);

    DocumentModelWorker* worker() const { return m_worker; }
    NameValuePairListModel* sourceInfo() const { return m_sourceInfo; }
    FrameInfoModel* frameInfo() const { return m_frameInfo; }
    FrameInfoModelFilter* frameInfoFilter() const { return m_frameInfoFilter; }
    RoiListModel* rois() const { return m_rois; }
    // Posts StashRoi for the ROI; the text arrives with roiStashed.
    Q_INVOKABLE void stashRoi(RoiModel* roi);
    // Reached through the root model; null under any other parent.
    PaletteListModel* palettes() const;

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
    // Declared for QML; the frame number and the filters-active flag reach it through the file
    // player and the filter chain.
    void frameNumberChanged();
    void filtersActiveChanged();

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
    void scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status);
    void filterStatusChangedWorker(int value);
    void capabilitiesChangedPyrroxModel();
    void showAutoFocusRoiWorker(int x, int y, int width, int height);
    void hideAutoFocusRoiWorker();

private:
    PyrroxModel* root() const;
    void ConnectWorker();

    QThread m_thread;
    DocumentModelWorker* m_worker = nullptr;
    NameValuePairListModel* m_sourceInfo = nullptr;
    FrameInfoModel* m_frameInfo = nullptr;
    FrameInfoModelFilter* m_frameInfoFilter = nullptr;
    // Holds a selection of names while the user edits the shown filter; never exposed.
    FrameInfoModelFilter* m_frameInfoFilterBackup = nullptr;
    RoiListModel* m_rois = nullptr;

    bool m_isActive = false;
    QImage m_image;
    int m_paletteIndex = -1;
    QSize m_imageSize{-1, -1};
    QSize m_renderedImageSize{-1, -1};
    QList<double> m_scaleValues;
    EFILTERSTATUS m_filterStatus = FILTER_READY;
    QUuid m_uuid;
    QString m_moduleName;
};
