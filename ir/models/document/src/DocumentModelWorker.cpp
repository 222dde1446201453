#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/document/ImageQueue.h"
#include "tyxir/export/QMTFileSystem.h"

#include "tyx/Path.h"
#include "tyx/cam/ui/IntegerAliases.h"

#include <QByteArray>
#include <QMetaType>
#include <QPicture>
#include <QStandardPaths>
#include <QVector>

namespace {

// One for the document's shown image, one for a frame still queued to the GUI, one to render in.
constexpr unsigned long kPooledImages = 3;

// A platform folder joined with name.
tyx::CString LocationFolder(QStandardPaths::StandardLocation location, const char* name) {
    const QByteArray folder = QStandardPaths::writableLocation(location).toUtf8();
    return tyx::path::MakePath(tyx::CString(folder.constData(), folder.size()), name, '/');
}

} // namespace

DocumentModelWorker::SPrivate::SPrivate(DocumentModelWorker* worker)
    : m_pipeline(worker, worker), m_imageQueue(new ImageQueue(kPooledImages)), m_package(new CQMTFileSystem),
      m_postGate(std::make_shared<DocumentModelWorkerPostGate>(worker)) {}

DocumentModelWorker::DocumentModelWorker(QObject* parent)
    : QObject(parent), d(std::make_unique<SPrivate>(this)) {
    RegisterMetaTypes();
    realtime()->setSettingsDir(LocationFolder(QStandardPaths::AppLocalDataLocation, "Cameras"));
    tyx::ir::SFileNameOptions names = recorder()->fileNameOptions();
    names.directory = LocationFolder(QStandardPaths::DocumentsLocation, "Quorvel Data");
    recorder()->setFileNameOptions(names);
}

DocumentModelWorker::~DocumentModelWorker() {
    // First, so that no other worker's thread posts to this one from now on; what it posted
    // before is dropped unrun with the worker's posted events.
    d->m_postGate->Close();
    // The source goes as Close or Disconnect would let it go, signal included.
    if (d->m_pipeline.isOpen())
        CloseSource(d->m_autoSaveWorkspace.load());
    else if (d->m_pipeline.isConnected())
        DisconnectSource(d->m_autoSaveWorkspace.load());
    // The pool goes when its last bitmap comes home: perhaps now, perhaps when the worker's own
    // image goes with the members, perhaps only when the GUI drops the image it shows.
    d->m_imageQueue->DestroyWhenIdle();
    d->m_imageQueue = nullptr;
}

void DocumentModelWorker::AbortRendering() {
    if (d->m_imageQueue != nullptr)
        d->m_imageQueue->Abort();
}

bool DocumentModelWorker::event(QEvent* event) {
    if (TryInvoke(event))
        return true;
    return QObject::event(event);
}

void DocumentModelWorker::RegisterMetaTypes() {
    qRegisterMetaType<tyx::reduce::CObjectParametersReduceObject>(
        "tyx::reduce::CObjectParametersReduceObject");
    qRegisterMetaType<tyx::reduce::CFOVReduceObject>("tyx::reduce::CFOVReduceObject");
    qRegisterMetaType<QPicture*>("QPicture *");
    qRegisterMetaType<QList<StatPair>>("QList<StatPair>");
    qRegisterMetaType<QList<RoiPair>>("QList<RoiPair>");
    qRegisterMetaType<QList<RoiIsoPair>>("QList<RoiIsoPair>");
    qRegisterMetaType<StringPair>("StringPair");
    qRegisterMetaType<QList<StringPair>>("QList<StringPair>");
    qRegisterMetaType<QVector<std::uint8_t>>("QVector<uint8_t>");
    qRegisterMetaType<QVector<double>>("QVector<double>");
    qRegisterMetaType<FrameInfoItem>("FrameInfoItem");
    qRegisterMetaType<QList<FrameInfoItem>>("QList<FrameInfoItem>");
    qRegisterMetaType<tyx::EUnit>("tyx::EUnit");
    qRegisterMetaType<QList<tyx::EUnit>>("QList<tyx::EUnit>");
    qRegisterMetaType<tyx::ETempType>("tyx::ETempType");
    qRegisterMetaType<tyx::ir::EScaleMode>("tyx::ir::EScaleMode");
    qRegisterMetaType<tyx::ir::ELevelAndSpan>("tyx::ir::ELevelAndSpan");
    qRegisterMetaType<QList<tyx::ir::EScaleMode>>("QList<tyx::ir::EScaleMode>");
    qRegisterMetaType<tyx::ir::EVbqFusionMode>("tyx::ir::EVbqFusionMode");
    qRegisterMetaType<QList<tyx::ir::EVbqFusionMode>>("QList<tyx::ir::EVbqFusionMode>");
    qRegisterMetaType<QList<QColor>>("QList<QColor>");
    qRegisterMetaType<QList<tyx::ir::IImageFilterPtr>>("QList<tyx::ir::IImageFilterPtr>");
    qRegisterMetaType<LineProfileDataPtr>("LineProfileDataPtr");
    qRegisterMetaType<HistogramDataPtr>("HistogramDataPtr");
    qRegisterMetaType<TemporalPlotDataPtr>("TemporalPlotDataPtr");
    tyx::cam::ui::RegisterIntegerAliases();
}

// The accessors of the state that the public header names only.
std::shared_ptr<DocumentModelWorkerPostGate> DocumentModelWorker::postGate() const {
    return d->m_postGate;
}

bool DocumentModelWorker::isLive() const {
    return d->m_isLive.load();
}

bool DocumentModelWorker::isExporting() const {
    return d->m_isExporting.load();
}

bool DocumentModelWorker::autoSaveWorkspace() const {
    return d->m_autoSaveWorkspace.load();
}

unsigned int DocumentModelWorker::numFrames() const {
    return d->m_numFrames.load();
}

tyx::TSharedPtr<tyx::cam::IController> DocumentModelWorker::controller() {
    return d->m_pipeline.realtime()->controller();
}

tyx::TSharedPtr<tyx::cam::IDevice> DocumentModelWorker::videoDevice() {
    return d->m_pipeline.realtime()->videoDevice();
}

tyx::TSharedPtr<tyx::cam::IDevice> DocumentModelWorker::commDevice() {
    return d->m_pipeline.realtime()->commDevice();
}

tyx::ir::CRealtime* DocumentModelWorker::realtime() {
    return d->m_pipeline.realtime();
}

bool DocumentModelWorker::linkLost() {
    return d->m_pipeline.realtime()->linkLost();
}

tyx::ir::CRecorder* DocumentModelWorker::recorder() {
    return d->m_pipeline.recorder();
}

tyx::reduce::CReduceObjectArray* DocumentModelWorker::reduceObjects() {
    return d->m_pipeline.reduceObjects();
}

void DocumentModelWorker::HoldCorrections(std::uint8_t presets) {
    d->m_pipeline.filePlayer()->HoldCorrections(presets);
}

void DocumentModelWorker::ReleaseCorrections(std::uint8_t presets) {
    d->m_pipeline.filePlayer()->ReleaseCorrections(presets);
}

std::uint8_t DocumentModelWorker::heldCorrections() {
    return d->m_pipeline.filePlayer()->heldCorrections();
}

tyx::ir::CReducer* DocumentModelWorker::reducer() {
    return d->m_pipeline.reducer();
}

tyx::reduce::CRoiList* DocumentModelWorker::rois() {
    return d->m_pipeline.rois();
}

void DocumentModelWorker::MirrorNumFrames() {
    d->m_numFrames.store(d->m_pipeline.numFrames());
}
