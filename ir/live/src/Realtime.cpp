#include "tyx/ir/Realtime.h"
#include "tyx/ir/internal/RealtimePrivate.h"

#include "RealtimeSettings.h"
#include "tyx/Path.h"
#include "tyx/XMLStore.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/ir/ImageData.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/WorkspaceReduceObject.h"

#include <utility>

namespace tyx::ir {
namespace {

tyx::reduce::CReduceObjectArray* ReduceObjectsOf(tyx::SImageData* imageData) {
    return imageData ? &imageData->reduceObjects : nullptr;
}

tyx::TSharedPtr<tyx::cam::IInterface> InterfaceNamed(const tyx::CString& name) {
    return tyx::cam::interfaces()->getByName(name);
}

tyx::TSharedPtr<tyx::cam::IDevice> CreateDevice(const tyx::TSharedPtr<tyx::cam::IInterface>& transport) {
    return transport ? transport->CreateDevice() : tyx::TSharedPtr<tyx::cam::IDevice>();
}

} // namespace

CRealtime::SPrivate::SPrivate(tyx::SImageData* imageData, IRecordListener* recordListener,
                              IRealtimeListener* realtimeListener)
    : m_imageData(imageData), m_recordListener(recordListener), m_realtimeListener(realtimeListener),
      m_recorder(ReduceObjectsOf(imageData), recordListener), m_fileSystem(tyx::fileSystem()) {}

CRealtime::CRealtime(tyx::SImageData* imageData, IRecordListener* recordListener,
                     IRealtimeListener* realtimeListener)
    : d(std::make_unique<SPrivate>(imageData, recordListener, realtimeListener)) {}

CRealtime::~CRealtime() {
    Disconnect();
}

// Handles --------------------------------------------------------------------------------------

void CRealtime::SetHandles(tyx::TSharedPtr<tyx::cam::IController> controller,
                           tyx::TSharedPtr<tyx::cam::IDevice> comm,
                           tyx::TSharedPtr<tyx::cam::IDevice> video) {
    // The old handles go after the lock is released: a device's destructor may join a thread.
    std::unique_lock<std::mutex> lock(d->m_handlesLock);
    std::swap(d->m_controller, controller);
    std::swap(d->m_commDevice, comm);
    std::swap(d->m_videoDevice, video);
    lock.unlock();
}

tyx::TSharedPtr<tyx::cam::IController> CRealtime::controller() const {
    std::lock_guard<std::mutex> lock(d->m_handlesLock);
    return d->m_controller;
}

tyx::TSharedPtr<tyx::cam::IDevice> CRealtime::videoDevice() const {
    std::lock_guard<std::mutex> lock(d->m_handlesLock);
    return d->m_videoDevice;
}

tyx::TSharedPtr<tyx::cam::IDevice> CRealtime::commDevice() const {
    std::lock_guard<std::mutex> lock(d->m_handlesLock);
    return d->m_commDevice;
}

CRealtime::StreamPtr CRealtime::LoadStream() const {
    while (d->m_streamLock.exchange(true, std::memory_order_acquire)) {
    }
    StreamPtr s = d->m_stream;
    d->m_streamLock.store(false, std::memory_order_release);
    return s;
}

void CRealtime::StoreStream(StreamPtr stream) {
    while (d->m_streamLock.exchange(true, std::memory_order_acquire)) {
    }
    d->m_stream.swap(stream);
    d->m_streamLock.store(false, std::memory_order_release);
    // The old record (and perhaps its filter) goes here, outside the flag.
}

std::uint16_t CRealtime::width() const {
    const StreamPtr s = LoadStream();
    return s ? s->width : 0;
}

std::uint16_t CRealtime::height() const {
    const StreamPtr s = LoadStream();
    return s ? s->height : 0;
}

std::uint32_t CRealtime::GetFrameSize() const {
    const StreamPtr s = LoadStream();
    return s ? s->frameSize : 0;
}

tyx::CString CRealtime::GetNUCName(std::uint8_t preset) const {
    return preset < kPresets ? d->m_nucNames[preset] : tyx::CString();
}

void CRealtime::SetNUCName(std::uint8_t preset, const tyx::CString& name) {
    if (preset < kPresets)
        d->m_nucNames[preset] = name;
}

void CRealtime::setFileSystem(tyx::IFileSystem* fileSystem) {
    d->m_fileSystem = fileSystem ? fileSystem : tyx::fileSystem();
}

tyx::CString CRealtime::cameraSettingsDir() const {
    const tyx::TSharedPtr<tyx::cam::IController> c = controller();
    if (!c)
        return tyx::CString();
    // One path component whatever the identity holds ("/", "..", control characters), so every
    // camera's files stay below the root.
    return tyx::path::MakePath(d->m_settingsDir, tyx::path::MakeSafeFilename(c->uniqueIdentity()), '/');
}

// Connecting -----------------------------------------------------------------------------------

bool CRealtime::QueryGeometry(SStream& s, const tyx::TSharedPtr<tyx::cam::IController>& c,
                              const tyx::TSharedPtr<tyx::cam::IDevice>& video, bool openVideo) {
    if (d->m_commOnly) {
        if (!c->GetPacketSize(s.packetWidth, s.packetHeight) ||
            !c->GetTapGeometry(video->secondInterfaceName, s.tap))
            return false;
    } else {
        tyx::cam::SDeviceInfo videoInfo = d->m_cameraInfo.video;
        if (openVideo && !video->Open(videoInfo, tyx::cam::IDevice::kVideoChannel))
            return false;
        if (!c->SetupVideo(video) || !video->GetFrameSize(s.packetWidth, s.packetHeight, s.pixelType, s.tap))
            return false;
    }
    if (!c->GetFrameSize(s.frameWidth, s.frameHeight) || !c->GetImageSize(s.width, s.height) ||
        !c->GetPixelType(s.pixelType) || !c->GetNumFramesPerPacket(s.framesPerPacket) ||
        !c->GetDataType(s.dataType))
        return false;
    s.frameSize = std::uint32_t(s.frameWidth) * s.frameHeight * tyx::PixelWidth(s.pixelType);
    return true;
}

void CRealtime::SizeQueue(const SStream& s) {
    // Two frames deep; each buffer leads with the generation of the record it was stored with.
    d->m_queue.SetQueueSize(2);
    d->m_queue.SetBufferSize(s.frameSize + kFrameTagBytes);
}

void CRealtime::CleanUpFailedConnect() {
    // Closing a device that is not open is harmless; a shared device is closed twice.
    d->m_controller->Disconnect();
    if (d->m_videoDevice)
        d->m_videoDevice->Close();
    if (d->m_commDevice)
        d->m_commDevice->Close();
    SetHandles({}, {}, {});
}

bool CRealtime::Connect(tyx::cam::SCameraInfo info) {
    Disconnect();
    d->m_cameraInfo = info;

    tyx::TSharedPtr<tyx::cam::IDevice> comm, video;
    const tyx::TSharedPtr<tyx::cam::IInterface> commInterface = InterfaceNamed(info.comm.interfaceName);
    const tyx::TSharedPtr<tyx::cam::IInterface> videoInterface =
        info.comm.interfaceName == info.video.interfaceName ? commInterface
                                                            : InterfaceNamed(info.video.interfaceName);
    comm = CreateDevice(commInterface);
    if (!comm)
        return false;
    video = commInterface == videoInterface ? comm : CreateDevice(videoInterface);
    if (!video)
        return false;
    d->m_commOnly = !videoInterface->video;

    tyx::TSharedPtr<tyx::cam::IController> c = tyx::cam::controllerFactory()->Create(info.controller);
    if (!c)
        return false;
    SetHandles(c, comm, video);

    tyx::cam::SDeviceInfo commInfo = info.comm;
    if (!comm->Open(commInfo, tyx::cam::IDevice::kCommChannel) || !c->Connect(comm, d->m_cameraInfo)) {
        CleanUpFailedConnect();
        return false;
    }
    auto s = std::make_shared<SStream>();
    if (!QueryGeometry(*s, c, video, true)) {
        CleanUpFailedConnect();
        return false;
    }
    s->unpacker = tyx::reduce::filterFactory().Create(s->pixelType, d->m_cameraInfo.filter);
    if (!s->unpacker) {
        Disconnect(); // not connected yet: writes no file
        return false;
    }
    s->generation = d->m_generation.fetch_add(1) + 1;
    SizeQueue(*s);
    StoreStream(s);

    const tyx::CString dir = cameraSettingsDir();
    ReadSettings(dir);
    OnReduceObjectsChangedCamPanel(true);
    // Not yet connected: these loads write nothing back.
    for (int p = 0; p < kPresets; ++p)
        LoadCorrection(d->m_fileSystem, PresetBase(p), static_cast<std::uint8_t>(p), true);
    LoadCalibration(d->m_fileSystem, tyx::path::MakePath(dir, kCalibrationFile, '/'));
    ReadNUCNames(d->m_fileSystem, dir, d->m_nucNames);
    d->m_connected.store(true);

    Subscribe(true);
    PublishAvailablePresets();
    if (!d->m_commOnly)
        video->StartContinuous(&CRealtime::staticGotFrame, this);
    d->m_recorder.Connect(s->width, s->height, s->framesPerPacket, s->pixelType, s->frameSize,
                          d->m_cameraInfo.filter);
    return true;
}

void CRealtime::ReadSettings(const tyx::CString& dir) {
    // Only the field of view and the workspace come back from the stored info file; everything
    // else is the controller's to say afresh.
    if (d->m_imageData) {
        tyx::reduce::CReduceObjectArray stored;
        if (tyx::reduce::LoadInfoFile(d->m_fileSystem, tyx::path::MakePath(dir, kInfoFile, '/'), stored, 8)) {
            const tyx::TSharedPtr<tyx::reduce::IReduceObject> fov =
                stored.GetObjectOfType(tyx::reduce::CFOVReduceObject::classTypeID(), -1);
            const tyx::TSharedPtr<tyx::reduce::IReduceObject> workspace =
                stored.GetObjectOfType(tyx::reduce::CWorkspaceReduceObject::classTypeID(), -1);
            tyx::reduce::CReduceObjectsWriteLock lock(d->m_imageData->reduceObjects);
            if (fov)
                d->m_imageData->reduceObjects.push_back(fov);
            if (workspace)
                d->m_imageData->reduceObjects.push_back(workspace);
        }
    }
    const tyx::CString controllerPath = tyx::path::MakePath(dir, kControllerFile, '/');
    if (d->m_fileSystem->OpenFile(controllerPath, tyx::FILE_OPEN_EXISTING | tyx::FILE_READ)) {
        tyx::CXMLStore store;
        store.Load(d->m_fileSystem, controllerPath); // a document that does not parse leaves it empty
        d->m_controller->LoadConfig(store);
    }
}

// Disconnecting --------------------------------------------------------------------------------

void CRealtime::SaveInfo(const tyx::CString& dir) {
    if (!d->m_imageData)
        return;
    // Written to a temporary file renamed over the old one: a failed write keeps the old file.
    tyx::reduce::CReduceObjectsReadLock lock(d->m_imageData->reduceObjects);
    tyx::reduce::SaveInfoFile(d->m_fileSystem, tyx::path::MakePath(dir, kInfoFile, '/'),
                              d->m_imageData->reduceObjects, 8);
}

void CRealtime::SaveSettings() {
    const tyx::CString dir = cameraSettingsDir();
    d->m_fileSystem->MakeDir(dir, true);
    SaveInfo(dir);
    tyx::CXMLStore store;
    d->m_controller->SaveConfig(store);
    store.Save(d->m_fileSystem, tyx::path::MakePath(dir, kControllerFile, '/'));
}

void CRealtime::DropDevices() {
    const tyx::TSharedPtr<tyx::cam::IDevice> comm = d->m_commDevice;
    const tyx::TSharedPtr<tyx::cam::IDevice> video = d->m_videoDevice;
    // StopContinuous joins the acquisition thread: no frame callback runs after it.
    if (video)
        video->StopContinuous();
    if (comm)
        comm->Close();
    if (video && video != comm)
        video->Close();
    std::lock_guard<std::mutex> lock(d->m_handlesLock);
    d->m_commDevice = tyx::TSharedPtr<tyx::cam::IDevice>();
    d->m_videoDevice = tyx::TSharedPtr<tyx::cam::IDevice>();
}

void CRealtime::Disconnect() {
    d->m_recorder.Disconnect();
    const tyx::TSharedPtr<tyx::cam::IController> c = d->m_controller;
    if (c && d->m_connected.load())
        SaveSettings();
    if (c)
        c->Disconnect();
    DropDevices();
    // The geometry stays for the getters; only the filter goes.
    if (const StreamPtr s = LoadStream(); s && s->unpacker) {
        auto kept = std::make_shared<SStream>(*s);
        kept->unpacker = tyx::reduce::IFilterPtr();
        StoreStream(kept);
    }
    // The corrections and the calibration are stored while the controller still names the
    // directory.
    if (d->m_connected.load()) {
        SaveNUC();
        d->m_connected.store(false);
    }
    if (c)
        Subscribe(false);
    SetHandles({}, {}, {});
}

void CRealtime::Subscribe(bool on) {
    tyx::cam::IController& c = *d->m_controller;
    const auto frameSize =
        tyx::delegate<void()>::FromMember<CRealtime, &CRealtime::OnFrameSizeChangedCamPanel>(this);
    const auto reduce =
        tyx::delegate<void(bool)>::FromMember<CRealtime, &CRealtime::OnReduceObjectsChangedCamPanel>(this);
    const auto presets =
        tyx::delegate<void()>::FromMember<CRealtime, &CRealtime::OnAvailablePresetsChangedCamPanel>(this);
    if (on) {
        // An event adds a subscriber only once.
        c.FrameSizeChanged += frameSize;
        c.ReduceObjectsChanged += reduce;
        c.AvailablePresetsChanged += presets;
    } else {
        c.FrameSizeChanged -= frameSize;
        c.ReduceObjectsChanged -= reduce;
        c.AvailablePresetsChanged -= presets;
    }
}

// The accessors of the state that the public header names only.
bool CRealtime::isConnected() const {
    return d->m_connected.load();
}

CRecorder* CRealtime::recorder() const {
    return &d->m_recorder;
}

const tyx::cam::SCameraInfo& CRealtime::cameraInfo() const {
    return d->m_cameraInfo;
}

tyx::CString CRealtime::settingsDir() const {
    return d->m_settingsDir;
}

void CRealtime::setSettingsDir(const tyx::CString& dir) {
    d->m_settingsDir = dir;
}

IRecordListener* CRealtime::recordListener() const {
    return d->m_recordListener;
}

IRealtimeListener* CRealtime::realtimeListener() const {
    return d->m_realtimeListener;
}

} // namespace tyx::ir
