// The document's construction, signal wiring, destruction and the result slots of its own
// properties.
#include "tyxir/document/DocumentModel.h"

#include "tyxir/document/PaletteListModel.h"
#include "tyxir/document/PyrroxModel.h"
#include "tyxir/rois/RoiListModel.h"

DocumentModel::DocumentModel(QObject* parent) : QObject(parent) {
    qRegisterMetaType<GrabbedImage>("GrabbedImage");

    // The worker and the source-information list come before the other sub-models, which
    // connect to them in their constructors.
    m_worker = new DocumentModelWorker();
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::InheritPriority);

    m_sourceInfo = new NameValuePairListModel(this);
    m_frameInfo = new FrameInfoModel(this);
    m_frameInfoFilter = new FrameInfoModelFilter(this);
    m_frameInfoFilterBackup = new FrameInfoModelFilter(this);
    m_rois = new RoiListModel(this);

    m_frameInfoFilter->resetFilter();
    m_frameInfoFilter->setInput(m_frameInfo);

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
    if (roi && roi->ref())
        m_worker->StashRoi(roi->ref());
}

void DocumentModel::ConnectWorker() {
    DocumentModelWorker* w = m_worker;
    connect(w, &DocumentModelWorker::renderedImage, this, &DocumentModel::renderedImageWorker);
    connect(w, &DocumentModelWorker::temporalPlotUpdated, this, &DocumentModel::temporalPlotUpdatedWorker);
    connect(w, &DocumentModelWorker::histogramUpdated, this, &DocumentModel::histogramUpdatedWorker);
    connect(w, &DocumentModelWorker::lineProfileUpdated, this, &DocumentModel::lineProfileUpdatedWorker);
    connect(w, &DocumentModelWorker::updateFrameInfo, this, &DocumentModel::updateFrameInfoWorker);
    connect(w, &DocumentModelWorker::updateSourceInfo, this, &DocumentModel::updateSourceInfoWorker);
    connect(w, &DocumentModelWorker::imageSizeChanged, this, &DocumentModel::imageSizeChangedWorker);
    connect(w, &DocumentModelWorker::isLiveChanged, this, &DocumentModel::isLiveChangedWorker);
    connect(w, &DocumentModelWorker::exportDone, this, &DocumentModel::exportDoneWorker);
    connect(w, &DocumentModelWorker::exportProgress, this, &DocumentModel::exportProgressWorker);
    connect(w, &DocumentModelWorker::isExportingChanged, this, &DocumentModel::isExportingChangedWorker);
    connect(w, &DocumentModelWorker::snapshotFailed, this, &DocumentModel::snapshotFailed);
    connect(w, &DocumentModelWorker::snapshotSaved, this, &DocumentModel::snapshotSavedWorker);
    connect(w, &DocumentModelWorker::scaleUpdated, this, &DocumentModel::scaleUpdatedWorker);
    connect(w, &DocumentModelWorker::filterStatusChanged, this, &DocumentModel::filterStatusChangedWorker);
    connect(w, &DocumentModelWorker::tickChanged, this, &DocumentModel::tickChanged);
    connect(w, &DocumentModelWorker::syncTokenOut, this, &DocumentModel::syncTokenOut);
    connect(w, &DocumentModelWorker::imageGrabbed, this, &DocumentModel::imageGrabbed);
    connect(w, &DocumentModelWorker::roiStashed, this, &DocumentModel::roiStashed);

    PyrroxModel* rootModel = root();
    w->Init(rootModel != nullptr && rootModel->canSuperframe(),
            rootModel != nullptr && rootModel->canUseAllFilters());
    if (rootModel != nullptr) {
        connect(rootModel, &PyrroxModel::canSuperframeChanged, this,
                &DocumentModel::capabilitiesChangedPyrroxModel);
        connect(rootModel, &PyrroxModel::canUseAllFiltersChanged, this,
                &DocumentModel::capabilitiesChangedPyrroxModel);
        connect(w, &DocumentModelWorker::recordCountChanged, rootModel,
                &PyrroxModel::someDocumentModelWorkerUpdatedTheGlobalRecordCount);
    }
    connect(w, &DocumentModelWorker::showAutoFocusRoi, this, &DocumentModel::showAutoFocusRoiWorker);
    connect(w, &DocumentModelWorker::hideAutoFocusRoi, this, &DocumentModel::hideAutoFocusRoiWorker);
}

PyrroxModel* DocumentModel::root() const {
    return qobject_cast<PyrroxModel*>(parent());
}

PaletteListModel* DocumentModel::palettes() const {
    PyrroxModel* rootModel = root();
    return rootModel != nullptr ? rootModel->palettes() : nullptr;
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

void DocumentModel::snapshotSavedWorker(QString fname) {
    emit snapshotSaved();
}

void DocumentModel::scaleUpdatedWorker(QList<double> scale, QList<uint8_t> status) {
    if (scale == m_scaleValues)
        return;
    m_scaleValues = std::move(scale);
    emit scaleUpdated();
}

void DocumentModel::filterStatusChangedWorker(int value) {
    if (value == m_filterStatus)
        return;
    m_filterStatus = static_cast<EFILTERSTATUS>(value);
    emit filterStatusChanged();
}

void DocumentModel::capabilitiesChangedPyrroxModel() {
    if (PyrroxModel* rootModel = root())
        m_worker->SetCapabilities(rootModel->canSuperframe(), rootModel->canUseAllFilters());
}

void DocumentModel::showAutoFocusRoiWorker(int x, int y, int width, int height) {
    emit showAutoFocusRoi(x, y, width, height);
}

void DocumentModel::hideAutoFocusRoiWorker() {
    emit hideAutoFocusRoi();
}
