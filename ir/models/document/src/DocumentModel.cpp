// The document's construction, signal wiring, destruction and the result slots of its own
// properties.
#include "tyxir/document/DocumentModel.h"

#include "tyxir/collections/QuickCollectionModel.h"
#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/FilePlayerModel.h"
#include "tyxir/document/FovModel.h"
#include "tyxir/document/ImageEnhancementModel.h"
#include "tyxir/document/ObjectParametersModel.h"
#include "tyxir/document/PaletteListModel.h"
#include "tyxir/document/SegmentationModel.h"
#include "tyxir/filters/FilterChainModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/rois/RoiListModel.h"

#include <QUrl>

DocumentModel::DocumentModel(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QList<DocumentModel::EUNIT>>("QList<DocumentModel::EUNIT>");
    qRegisterMetaType<GrabbedImage>("GrabbedImage");
    // Indexed by the scale's value.
    m_tempTypeStrings = {tr("C"), tr("F"), tr("K"), tr("R")};

    // The worker and the source-information list come before the other sub-models, which
    // connect to them in their constructors.
    m_worker = new DocumentModelWorker();
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::InheritPriority);

    // The order the sub-models connect to the worker and to each other in.
    m_sourceInfo = new NameValuePairListModel(this);
    m_frameInfo = new FrameInfoModel(this);
    m_frameInfoFilter = new FrameInfoModelFilter(this);
    m_frameInfoFilterBackup = new FrameInfoModelFilter(this);
    m_filePlayer = new FilePlayerModel(this);
    // After the worker and the source information, which its children connect to.
    m_record = new RecordModel(this);
    // After the worker, whose connection answers it follows.
    m_realtime = new RealtimeModel(this);
    m_rois = new RoiListModel(this);
    m_imageEnhancement = new ImageEnhancementModel(this);
    m_objectParameters = new ObjectParametersModel(this);
    m_segmentation = new SegmentationModel(this);
    m_frameInfoFilter->resetFilter();
    m_frameInfoFilter->setInput(m_frameInfo);
    m_filterChain = new FilterChainModel(this);
    connect(m_filterChain, &FilterChainModel::filtersActiveChanged, this,
            &DocumentModel::filtersActiveChanged);
    m_fovModel = new FovModel(this);

    if (PaletteListModel* catalogue = palettes())
        m_paletteIndex = catalogue->indexOf(QStringLiteral("Grayscale"));

    ConnectWorker();
}

DocumentModel::~DocumentModel() {
    // A render waiting for a bitmap that the GUI still holds, or an export in its frame loop,
    // would otherwise keep the wait below from returning.
    m_worker->AbortRendering();
    m_worker->StopExport();
    m_thread.quit();
    m_thread.wait();
}

void DocumentModel::stashRoi(RoiModel* roi) {
    if (roi)
        stashRoi(roi->ref());
}

void DocumentModel::ConnectWorker() {
    DocumentModelWorker* w = m_worker;
    using D = DocumentModel;
    using W = DocumentModelWorker;
    connect(w, &W::renderedImage, this, &D::renderedImageWorker);
    connect(w, &W::temporalPlotUpdated, this, &D::temporalPlotUpdatedWorker);
    connect(w, &W::histogramUpdated, this, &D::histogramUpdatedWorker);
    connect(w, &W::lineProfileUpdated, this, &D::lineProfileUpdatedWorker);
    connect(w, &W::cursorValueChanged, this, &D::cursorValueChangedWorker);
    connect(w, &W::updateFrameInfo, this, &D::updateFrameInfoWorker);
    connect(w, &W::updateSourceInfo, this, &D::updateSourceInfoWorker);
    connect(w, &W::availablePresetsUpdated, this, &D::availablePresetsUpdatedWorker);
    connect(w, &W::sequencingUpdated, this, &D::sequencingUpdatedWorker);
    connect(w, &W::availableUnitsChanged, this, &D::availableUnitsChangedWorker);
    connect(w, &W::imageSizeChanged, this, &D::imageSizeChangedWorker);
    connect(w, &W::initUnit, this, &D::initUnitWorker);
    connect(w, &W::initNucConfig, this, &D::initNucConfigWorker);
    connect(w, &W::updateNucMask, this, &D::updateNucMaskWorker);
    connect(w, &W::updateHasUserCal, this, &D::updateHasUserCalWorker);
    connect(w, &W::isLiveChanged, this, &D::isLiveChangedWorker);
    connect(w, &W::didDiscardIncompleteSuperframesChanged, this,
            &D::didDiscardIncompleteSuperframesChangedWorker);
    connect(w, &W::exportDone, this, &D::exportDoneWorker);
    connect(w, &W::exportProgress, this, &D::exportProgressWorker);
    connect(w, &W::isExportingChanged, this, &D::isExportingChangedWorker);
    connect(w, &W::snapshotFailed, this, &D::snapshotFailed);
    connect(w, &W::snapshotSaved, this, &D::snapshotSavedWorker);
    connect(w, &W::fileRecorded, this, &D::fileRecordedWorker);
    connect(w, &W::recordStarted, this, &D::recordStartedWorker);
    connect(w, &W::recordFinished, this, &D::recordFinishedWorker);
    connect(w, &W::scaleUpdated, this, &D::scaleUpdatedWorker);
    connect(w, &W::initPalette, this, &D::initPaletteWorker);
    connect(w, &W::initShowSaturationColors, this, &D::initShowSaturationColorsWorker);
    connect(w, &W::workspaceDirtyChanged, this, &D::workspaceDirtyChangedWorker);
    connect(w, &W::autoSaveWorkspaceChanged, this, &D::autoSaveWorkspaceChangedWorker);
    connect(w, &W::initImageViewSettings, this, &D::initImageViewSettingsWorker);
    connect(w, &W::initActivePreset, this, &D::initActivePresetWorker);
    connect(w, &W::filterStatusChanged, this, &D::filterStatusChangedWorker);
    connect(w, &W::tickChanged, this, &D::tickChanged);
    connect(w, &W::syncTokenOut, this, &D::syncTokenOut);
    connect(w, &W::imageGrabbed, this, &D::imageGrabbed);
    connect(w, &W::roiStashed, this, &D::roiStashed);

    DocumentHost* rootModel = host();
    w->Init(rootModel != nullptr && rootModel->canSuperframe(),
            rootModel != nullptr && rootModel->canUseAllFilters());
    if (rootModel != nullptr) {
        connect(rootModel, &DocumentHost::canSuperframeChanged, this,
                &DocumentModel::capabilitiesChangedHost);
        connect(rootModel, &DocumentHost::canUseAllFiltersChanged, this,
                &DocumentModel::capabilitiesChangedHost);
        connect(w, &DocumentModelWorker::recordCountChanged, rootModel,
                &DocumentHost::someDocumentModelWorkerUpdatedTheGlobalRecordCount);
    }
    connect(w, &DocumentModelWorker::showAutoFocusRoi, this, &DocumentModel::showAutoFocusRoiWorker);
    connect(w, &DocumentModelWorker::hideAutoFocusRoi, this, &DocumentModel::hideAutoFocusRoiWorker);
}

DocumentHost* DocumentModel::host() const {
    return DocumentHost::of(this);
}

PaletteListModel* DocumentModel::palettes() const {
    DocumentHost* rootModel = host();
    return rootModel != nullptr ? rootModel->palettes() : nullptr;
}

SerialRemoteStartModel* DocumentModel::remoteStart() const {
    DocumentHost* rootModel = host();
    return rootModel != nullptr ? rootModel->remoteStart() : nullptr;
}

RecordMemoryLimitModel* DocumentModel::recordMemoryLimit() const {
    DocumentHost* rootModel = host();
    return rootModel != nullptr ? rootModel->recordMemoryLimit() : nullptr;
}

void DocumentModel::setIsActive(bool active) {
    if (active == m_isActive)
        return;
    m_isActive = active;
    emit isActiveChanged();
}

void DocumentModel::setUuid(QUuid uuid) {
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
}

void DocumentModel::setModuleName(QString name) {
    // Exact comparison: a null and an empty name are the same text.
    if (name == m_moduleName)
        return;
    m_moduleName = std::move(name);
    emit moduleNameChanged();
}

void DocumentModel::renderedImageWorker(QImage image) {
    // A shallow copy: the pooled bitmap stays out of the pool until the last copy goes.
    m_image = image;
    emit imageChanged();
    if (m_image.size() != m_renderedImageSize) {
        m_renderedImageSize = m_image.size();
        emit imageSizeChanged();
    }
}

void DocumentModel::lineProfileUpdatedWorker(LineProfileDataPtr data) {
    emit lineProfileUpdated(this, data);
}

void DocumentModel::histogramUpdatedWorker(HistogramDataPtr data) {
    emit histogramUpdated(this, data);
}

void DocumentModel::temporalPlotUpdatedWorker(TemporalPlotDataPtr data) {
    // A measurement function's plot belongs to the measurement functions' listeners, never to
    // the document's ROI plots.
    if (data && data->funcData)
        return;
    emit temporalPlotUpdated(this, data);
}

void DocumentModel::updateFrameInfoWorker(QList<FrameInfoItem> data, uint64_t frameNumber, uint64_t timestamp,
                                          uint8_t preset) {
    m_frameInfo->Update(std::move(data), frameNumber, timestamp, preset);
}

void DocumentModel::updateSourceInfoWorker(QList<StringPair> data) {
    m_sourceInfo->Update(std::move(data));
}

void DocumentModel::imageSizeChangedWorker(int width, int height) {
    m_imageSize = QSize(width, height);
    emit imageSizeChanged();
}

void DocumentModel::isLiveChangedWorker() {
    emit isLiveChanged();
    emit isFileChanged();
}

void DocumentModel::exportDoneWorker(bool success, QString msg) {
    emit exportDone(success, msg);
}

void DocumentModel::exportProgressWorker(uint32_t current, uint32_t total, uint32_t pass, uint32_t passes,
                                         bool useFrameNumbers, bool done) {
    emit exportProgress(current, total, pass, passes, useFrameNumbers, done);
}

void DocumentModel::isExportingChangedWorker() {
    emit isExportingChanged();
}

namespace {

QuickCollectionModel* CollectionOf(DocumentHost* root) {
    return root != nullptr ? root->quickCollection() : nullptr;
}

} // namespace

void DocumentModel::snapshotSavedWorker(QString fname) {
    if (QuickCollectionModel* collection = CollectionOf(host()); collection && !fname.isEmpty())
        collection->addRecentItem(QUrl::fromLocalFile(fname).toString());
    emit snapshotSaved();
}

void DocumentModel::fileRecordedWorker(QString fname) {
    if (QuickCollectionModel* collection = CollectionOf(host()); collection && !fname.isEmpty())
        collection->addRecentItem(QUrl::fromLocalFile(fname).toString());
}

void DocumentModel::recordStartedWorker() {
    QuickCollectionModel* collection = CollectionOf(host());
    if (!collection)
        return;
    // The folder the recorder writes into: that of the applied settings, not of an edit not yet
    // applied.
    const QString directory = QString::fromUtf8(m_record->settings()->applied().fileName.directory.c_str());
    const QString folder = QUrl::fromLocalFile(directory).toString();
    m_mutedRecordFolders.push_back(folder);
    collection->muteDirectory(folder);
}

void DocumentModel::recordFinishedWorker() {
    QuickCollectionModel* collection = CollectionOf(host());
    if (!collection || m_mutedRecordFolders.isEmpty())
        return;
    collection->unmuteDirectory(m_mutedRecordFolders.takeFirst());
}

void DocumentModel::scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status) {
    if (scale == m_scaleValues)
        return;
    m_scaleValues = std::move(scale);
    emit scaleUpdated();
}

bool DocumentModel::filtersActive() const {
    return m_filterChain->filtersActive();
}

void DocumentModel::filterStatusChangedWorker(int value) {
    if (value == m_filterStatus)
        return;
    m_filterStatus = static_cast<EFILTERSTATUS>(value);
    emit filterStatusChanged();
}

void DocumentModel::capabilitiesChangedHost() {
    if (DocumentHost* rootModel = host())
        m_worker->SetCapabilities(rootModel->canSuperframe(), rootModel->canUseAllFilters());
}

void DocumentModel::showAutoFocusRoiWorker(int x, int y, int width, int height) {
    emit showAutoFocusRoi(x, y, width, height);
}

void DocumentModel::hideAutoFocusRoiWorker() {
    emit hideAutoFocusRoi();
}
