/*
 * Keeps the open documents and the plot models in lists and decides which document is active. A
 * new document goes through the plain createDocument(), which lists it, tells the measurement
 * functions and activates it; the overloads then connect a camera or open a file on it.
 * deleteDocument() runs the other way: out of the list, another document activated if needed,
 * closed emitted, deletion left to the event loop. Documents and plot models are QObject children
 * of the root model, so the lists only refer to them and release them by detaching.
 */
#include "tyxir/root/PyrroxModel.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/ui/CameraFinderModel.h"

#include "tyxir/collections/QuickCollectionModel.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FilePlayerModel.h"
#include "tyxir/document/PaletteListModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordMemoryLimitModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordStatusModel.h"
#include "tyxir/live/SerialRemoteStartModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/plots/HistogramModel.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/plots/TemporalPlotModel.h"

#include "tyx/file/ImagerFile.h"

#include <QJSEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

// What the record memory model considers of the documents, in list order.
std::vector<RecordMemoryLimitModel::SCamera> RecordingCameras(const ObjectListModel& documents) {
    std::vector<RecordMemoryLimitModel::SCamera> cameras;
    for (QObject* object : documents.objects()) {
        // The cast gives null for an object of another type, which the check below skips before
        // anything is called on it.
        auto* doc = qobject_cast<DocumentModel*>(object);
        // A live document counts while its live camera model reports the connection.
        if (!doc || !doc->isLive() || !doc->realtime()->connected())
            continue;
        const RecordStatusModel* status = doc->record()->status();
        cameras.push_back({status->enoughMemoryToRecord(), status->expectedMemoryUsageGiB()});
    }
    return cameras;
}

} // namespace

PyrroxModel::PyrroxModel(QObject* parent) : DocumentHost(parent) {
    m_cameraFinder = new tyx::cam::ui::CameraFinderModel(this);
    m_cameraFinder->setCommOnly(false);
    // The finder has already read its own variable; either one turns the emulators on.
    if (!qEnvironmentVariableIsEmpty(kEnableEmulatorsVariable))
        m_cameraFinder->setEnableEmulators(true);
    m_remoteStart = new SerialRemoteStartModel(this);
    m_palettes = new PaletteListModel(this);
    m_recordMemoryLimit = new RecordMemoryLimitModel(this);
    m_quickCollection = new QuickCollectionModel(this);
    m_measurementFunctions = new MeasurementFunctionsModel(this);
    // The lambda reads the document list anew on each call, so documents opened or closed later
    // are taken into account without registering again.
    m_recordMemoryLimit->setCameraSource([this] { return RecordingCameras(m_documents); });
    // These lists are members, not heap objects. Explicit C++ ownership keeps the QML engine's
    // garbage collector from ever deleting one of them.
    QJSEngine::setObjectOwnership(&m_documents, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_lineProfiles, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_histograms, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_temporalPlots, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_functionViewListModel, QJSEngine::CppOwnership);

    QSettings settings;
    // Without a stored value the count starts at 1; a stored text that is not a number gives 0.
    m_globalRecordCount = settings.value(QStringLiteral("recordCount"), 1u).toUInt();
    tyx::file::CImagerFileFactory& factory = tyx::file::imagerFileFactory();
    // The factory's current preference is the default, so a missing setting leaves it unchanged.
    factory.setPreferZdqFormat(
        settings.value(QStringLiteral("preferZdqFormat"), factory.preferZdqFormat()).toBool());
}

PyrroxModel::~PyrroxModel() {
    // The documents are children and go with the QObject base; the list only lets them go.
    m_documents.detachAll();
    // The plot models are children as well, so they are released the same way. The function views
    // are left out: they have no parent, and their list owns them.
    m_lineProfiles.detachAll();
    m_histograms.detachAll();
    m_temporalPlots.detachAll();
}

// Gives a file URL as text, not a plain path, so a caller that needs a path has to convert it
// back.
QString PyrroxModel::configDir() const {
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .toString();
}

void PyrroxModel::setActiveDocument(DocumentModel* doc) {
    if (doc == m_activeDocument)
        return;
    DocumentModel* previous = m_activeDocument;
    // Stored before either document is told, so code reacting to setIsActive() already reads the
    // new active document. The old one is switched off before the new one is switched on, and the
    // signal comes last, when all three agree.
    m_activeDocument = doc;
    if (previous != nullptr)
        previous->setIsActive(false);
    if (doc != nullptr)
        doc->setIsActive(true);
    emit activeDocumentChanged(doc);
}

// As in the setters below, an equal value returns early, so the signal means a real change and a
// two-way binding can't loop.
void PyrroxModel::setCanSuperframe(bool value) {
    if (value == m_canSuperframe)
        return;
    m_canSuperframe = value;
    emit canSuperframeChanged();
}

void PyrroxModel::setCanUseAllFilters(bool value) {
    if (value == m_canUseAllFilters)
        return;
    m_canUseAllFilters = value;
    emit canUseAllFiltersChanged();
}

void PyrroxModel::setCanExportDataMovie(bool value) {
    if (value == m_canExportDataMovie)
        return;
    m_canExportDataMovie = value;
    emit canExportDataMovieChanged();
}

DocumentModel* PyrroxModel::createDocument() {
    auto* doc = new DocumentModel(this);
    m_documents.push_back(doc);
    m_measurementFunctions->documentAdded(doc);
    setActiveDocument(doc);
    return doc;
}

// The document is already listed and active when the connection starts, and it is returned
// whatever comes of connect().
DocumentModel* PyrroxModel::createDocument(tyx::cam::ui::CameraInfo* info) {
    DocumentModel* doc = createDocument();
    doc->realtime()->connect(info);
    return doc;
}

DocumentModel* PyrroxModel::createDocument(QString url) {
    // The first call to the registry runs the camera plug-in loader; later calls return at once.
    tyx::cam::cameras();
    DocumentModel* doc = createDocument();
    doc->filePlayer()->open(url);
    return doc;
}

void PyrroxModel::deleteDocument(DocumentModel* doc) {
    if (doc == nullptr)
        return;
    // Taken before the list changes, so the comparison below uses the document that was active
    // when the call began.
    DocumentModel* active = m_activeDocument;
    // Detaching doubles as the membership test: a document that is not in the list, such as one
    // already deleted here, is left alone and closed is not emitted again.
    if (!m_documents.detach(doc))
        return;
    if (doc == active) {
        if (!m_documents.isEmpty()) {
            // The deleted document has left the list, so the first entry is another one: with A
            // and B open and A active, deleting A activates B. The static cast checks nothing at
            // run time and relies on the list holding only documents.
            setActiveDocument(static_cast<DocumentModel*>(m_documents.at(0)));
        } else {
            m_activeDocument = nullptr;
            doc->setIsActive(false);
            emit activeDocumentChanged(nullptr);
        }
    }
    // The document is still whole while closed is delivered. deleteLater() frees it only once
    // control returns to the event loop, so callers further up the stack may finish using it.
    emit doc->closed(doc);
    doc->deleteLater();
}

DocumentModel* PyrroxModel::documentFromUuid(QUuid uuid) const {
    for (DocumentModel* doc : m_documents.toList<DocumentModel>())
        if (doc->uuid() == uuid)
            return doc;
    return nullptr;
}

// When several documents share a module name, the first in the list wins; no match gives null.
DocumentModel* PyrroxModel::documentFromModuleName(QString name) const {
    for (DocumentModel* doc : m_documents.toList<DocumentModel>())
        if (doc->moduleName() == name)
            return doc;
    return nullptr;
}

// Only the value in memory is updated here and the signal is sent even for an equal value; the
// stored setting is not written.
void PyrroxModel::someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint value) {
    m_globalRecordCount = value;
    emit globalRecordCountChanged();
}

LineProfileModel* PyrroxModel::createLineProfile(DocumentModel* doc, RoiModel* roi, int profileType,
                                                 int profileStat) {
    auto* model = new LineProfileModel(this);
    // Any non-zero type becomes 1. The unsigned cast checks both ends of the range at once: 4 is
    // kept, 5 falls back to 2, and -1 turns into a huge number and also gives 2. Without a
    // document or an ROI the model is still listed, just empty.
    if (doc != nullptr && roi != nullptr)
        model->addPlot(doc, roi, profileType != 0 ? 1 : 0,
                       static_cast<unsigned>(profileStat) < 5u ? profileStat : 2);
    m_lineProfiles.append(model);
    return model;
}

// Returns true only when the list held the model. The plots are removed before that is known, so
// they go in either case.
bool PyrroxModel::deleteLineProfile(LineProfileModel* plot) {
    if (plot == nullptr)
        return false;
    plot->removeAllPlots();
    // Taken out without disposing: the model stays a child of the root model.
    return m_lineProfiles.detach(plot);
}

HistogramModel* PyrroxModel::createHistogram(DocumentModel* doc, RoiModel* roi) {
    auto* model = new HistogramModel(this);
    // The histogram model's addPlot creates nothing without a document or an ROI.
    model->addPlot(doc, roi);
    m_histograms.append(model);
    return model;
}

void PyrroxModel::deleteHistogram(HistogramModel* plot) {
    if (plot == nullptr)
        return;
    plot->removeAllPlots();
    m_histograms.detach(plot);
}

TemporalPlotModel* PyrroxModel::createTemporalPlot(DocumentModel* doc, RoiModel* roi, int stat) {
    auto* model = new TemporalPlotModel(this);
    // Same range check as for line profiles but with one value fewer: 3 is kept, while 4 and -1
    // become 2.
    if (doc != nullptr && roi != nullptr)
        model->addPlot(doc, roi, static_cast<unsigned>(stat) < 4u ? stat : 2);
    m_temporalPlots.append(model);
    return model;
}

TemporalPlotModel* PyrroxModel::createTemporalPlotForFunction(MeasurementFunctionModel* func, int align) {
    auto* model = new TemporalPlotModel(this);
    // A null function still gives a listed model, without plots.
    if (func != nullptr)
        model->addPlotForFunction(func, TemporalPlotItemModel::EALIGN(align));
    m_temporalPlots.append(model);
    return model;
}

void PyrroxModel::deleteTemporalPlot(TemporalPlotModel* plot) {
    if (plot == nullptr)
        return;
    plot->removeAllPlots();
    // Taken out without disposing: the model stays a child of the root model.
    m_temporalPlots.detach(plot);
}
