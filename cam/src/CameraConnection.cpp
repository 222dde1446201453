// The camera object's connection: the devices and the controller, the handlers it keeps on the
// controller's events, the queue sized to the frame, the video stream and the geometry.
#include "CameraObjectData.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <algorithm>

namespace tyx::cam {

using namespace detail;

// ---- connection ----------------------------------------------------------------------------

bool CCamera::SizeQueue() {
    SData& d = *m_d;
    // A frame without bytes has no buffer and no budget share: refused, the queue as it was.
    const std::uint32_t frameBytes = d.rawFrameBytes();
    if (frameBytes == 0)
        return false;
    d.queue.SetBufferSize(frameBytes);
    const std::uint32_t perPacket =
        std::max<std::uint32_t>(kMinBuffersPerPacketFrame, std::uint32_t(kQueueBudgetBytes / frameBytes));
    d.acquireQueueSize = std::max<std::uint32_t>(1, d.framesPerPacket) * perPacket;
    return true;
}

void CCamera::Subscribe() {
    SData& d = *m_d;
    if (!d.controller)
        return;
    if (d.subscribed && d.subscribed.get() != d.controller.get())
        Unsubscribe();
    // The events ignore a delegate that is there already, so a repeated subscription is harmless.
    d.controller->FrameSizeChanged +=
        tyx::delegate<void()>::FromMember<CCamera, &CCamera::OnFrameSizeChangedController>(this);
    d.controller->AvailablePresetsChanged +=
        tyx::delegate<void()>::FromMember<CCamera, &CCamera::OnAvailablePresetsChangedController>(this);
    d.controller->ReduceObjectsChanged +=
        tyx::delegate<void(bool)>::FromMember<CCamera, &CCamera::OnReduceObjectsChangedController>(this);
    d.subscribed = d.controller;
}

void CCamera::Unsubscribe() {
    SData& d = *m_d;
    if (!d.subscribed)
        return;
    // The controller may outlive this object (a caller holds it): nothing of ours stays on it.
    d.subscribed->FrameSizeChanged -=
        tyx::delegate<void()>::FromMember<CCamera, &CCamera::OnFrameSizeChangedController>(this);
    d.subscribed->AvailablePresetsChanged -=
        tyx::delegate<void()>::FromMember<CCamera, &CCamera::OnAvailablePresetsChangedController>(this);
    d.subscribed->ReduceObjectsChanged -=
        tyx::delegate<void(bool)>::FromMember<CCamera, &CCamera::OnReduceObjectsChangedController>(this);
    d.subscribed.reset();
}

void CCamera::ReleaseConnection() {
    SData& d = *m_d;
    Unsubscribe();
    d.videoDevice.reset();
    d.commDevice.reset();
    d.controller.reset();
    d.frameUnpacker.reset();
}

bool CCamera::Connect(bool video, bool start) {
    Disconnect();
    SData& d = *m_d;
    d.closeDevicesOnDisconnect = true;
    const SCameraInfo info = d.cameraInfo;

    TSharedPtr<IInterface> commInterface = interfaces()->getByName(info.comm.interfaceName);
    if (!commInterface)
        return false;
    d.commDevice = commInterface->CreateDevice();
    if (!d.commDevice)
        return false;
    if (video) {
        if (info.comm.interfaceName.Equals(info.video.interfaceName)) {
            d.videoDevice = d.commDevice;
        } else {
            TSharedPtr<IInterface> videoInterface = interfaces()->getByName(info.video.interfaceName);
            if (videoInterface)
                d.videoDevice = videoInterface->CreateDevice();
            if (!d.videoDevice) {
                d.commDevice.reset();
                return false;
            }
        }
    }

    d.controller = controllerFactory()->Create(info.controller);
    if (!d.controller) {
        ReleaseConnection();
        return false;
    }
    return ConnectController(info, true, start);
}

bool CCamera::Connect(tyx::TSharedPtr<IDevice> comm, tyx::TSharedPtr<IDevice> video, bool closeOnDisconnect,
                      tyx::CString cameraType, bool start) {
    Disconnect();
    SData& d = *m_d;
    d.closeDevicesOnDisconnect = closeOnDisconnect;
    d.commDevice = comm;
    d.videoDevice = video;

    TSharedPtr<ICamera> type = cameras()->getByName(cameraType);
    if (!type)
        return false;
    if (d.videoDevice) {
        d.frameUnpacker = tyx::reduce::filterFactory().Create(type->filterName);
        if (!d.frameUnpacker) {
            d.videoDevice.reset();
            d.commDevice.reset();
            return false;
        }
    }
    d.controller = controllerFactory()->Create(type->controllerName);
    if (!d.controller) {
        ReleaseConnection();
        return false;
    }
    return ConnectController(type->defaultInfo, false, start);
}

bool CCamera::ConnectController(const SCameraInfo& info, bool ownDevices, bool start) {
    SData& d = *m_d;
    if (BeforeConnect)
        BeforeConnect(this);

    auto fail = [&]() {
        if (d.controller)
            d.controller->Disconnect();
        // Devices the caller handed over stay as the caller left them.
        if (ownDevices && d.videoDevice)
            d.videoDevice->Close();
        if (ownDevices && d.commDevice)
            d.commDevice->Close();
        ReleaseConnection();
        return false;
    };

    if (ownDevices && !d.commDevice->Open(SDeviceInfo(info.comm), IDevice::kCommChannel))
        return fail();
    if (!d.controller->Connect(d.commDevice, SCameraInfo(info)))
        return fail();
    if (d.videoDevice) {
        const bool opened =
            !ownDevices || d.videoDevice->Open(SDeviceInfo(info.video), IDevice::kVideoChannel);
        const bool setUp = opened && d.controller->SetupVideo(d.videoDevice);
        const bool perPacket = setUp && d.controller->GetNumFramesPerPacket(d.framesPerPacket);
        const bool sized =
            perPacket && d.videoDevice->GetFrameSize(d.frameWidth, d.frameHeight, d.pixelType, d.tapGeometry);
        if (!sized)
            return fail();
        d.controller->GetFrameSize(d.frameWidth, d.frameHeight);
        d.controller->GetPixelType(d.pixelType);
        if (!SizeQueue())
            return fail();
        d.queue.SetQueueSize(kIdleQueueSize);
        // Devices of this camera's own get the unpacker of the pixel type the controller reports
        // (the description's own filter where families share the type); the caller's devices
        // came with the camera type's.
        if (ownDevices)
            d.frameUnpacker = tyx::reduce::filterFactory().Create(d.pixelType, info.filter);
        if (!d.frameUnpacker)
            return fail();
    }

    d.controller->GetPixelType(d.pixelType);
    d.controller->GetImageSize(d.imageWidth, d.imageHeight);
    d.hasGrabbedFrame = false;
    Subscribe();
    d.ReadReduceObjects();
    d.ReadNumberOfPresets();
    d.ReadAvailablePresets();
    d.rois.SetImageSize(d.imageWidth, d.imageHeight);
    if (start && d.videoDevice)
        d.videoStarted = d.videoDevice->StartContinuous(&CCamera::staticGotFrame, this);
    return true;
}

void CCamera::Disconnect() {
    SData& d = *m_d;
    if (d.videoDevice)
        d.videoDevice->StopContinuous();
    // From here on the device thread no longer reads the unpacker or the geometry.
    Unsubscribe();
    if (d.closeDevicesOnDisconnect) {
        if (d.videoDevice)
            d.videoDevice->Close();
        if (d.commDevice)
            d.commDevice->Close();
    }
    ReleaseConnection();
    {
        tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
        d.reduceObjects.Reset();
    }
    d.unitSet = false;
    d.hasGrabbedFrame = false;
    d.videoStarted = false;
    d.acquiring = false;
}

bool CCamera::isConnected() const {
    return m_d->controller && m_d->controller->connected();
}

tyx::TSharedPtr<IController> CCamera::controller() const {
    return m_d->controller;
}

tyx::TSharedPtr<tyx::reduce::IFilter> CCamera::filter() const {
    return m_d->frameUnpacker;
}

tyx::TSharedPtr<IDevice> CCamera::commDevice() const {
    return m_d->commDevice;
}

tyx::TSharedPtr<IDevice> CCamera::videoDevice() const {
    return m_d->videoDevice;
}

std::uint32_t CCamera::commID() const {
    return m_d->commDevice ? static_cast<std::uint32_t>(m_d->commDevice->GetCommID()) : 0xFFFFFFFFu;
}

resSResTree* CCamera::resTree() const {
    return m_d->commDevice ? m_d->commDevice->GetResTree() : nullptr;
}

tyx::TSharedPtr<gic::IGenICam> CCamera::genICam() const {
    return m_d->commDevice ? m_d->commDevice->GetGenICam(false) : tyx::TSharedPtr<gic::IGenICam>();
}

tyx::reduce::CReduceObjectArray* CCamera::reduceObjects() {
    return &m_d->reduceObjects;
}

tyx::reduce::CConvertContext* CCamera::convertContext() {
    return &m_d->convertContext;
}

tyx::reduce::CRoiList* CCamera::rois() {
    return &m_d->rois;
}

std::uint32_t CCamera::acquireQueueSize() const {
    return m_d->acquireQueueSize;
}

std::uint32_t CCamera::queueSize() const {
    return m_d->queue.queueSize();
}
// ---- video and geometry --------------------------------------------------------------------

bool CCamera::StartVideo() {
    return StartVideo(&CCamera::staticGotFrame, this);
}

bool CCamera::StartVideo(FrameCallback callback, void* context) {
    SData& d = *m_d;
    if (!d.videoDevice)
        return false;
    d.videoDevice->StopContinuous();
    d.videoStarted = d.videoDevice->StartContinuous(callback, context);
    return d.videoStarted;
}

void CCamera::StopVideo() {
    if (m_d->videoDevice)
        m_d->videoDevice->StopContinuous();
}

bool CCamera::videoStarted() const {
    return m_d->videoStarted;
}

bool CCamera::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                           ETapGeometry tap) {
    return m_d->videoDevice && m_d->videoDevice->SetFrameSize(width, height, pixelType, tap);
}

bool CCamera::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                           ETapGeometry& tap) const {
    width = m_d->frameWidth;
    height = m_d->frameHeight;
    pixelType = m_d->pixelType;
    tap = m_d->tapGeometry;
    return true;
}

bool CCamera::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType) const {
    width = m_d->frameWidth;
    height = m_d->frameHeight;
    pixelType = m_d->pixelType;
    return true;
}

bool CCamera::GetImageSize(std::uint16_t& width, std::uint16_t& height) const {
    width = m_d->imageWidth;
    height = m_d->imageHeight;
    return true;
}

void CCamera::GetAvailablePresets(bool* flags, int n) const {
    if (!flags)
        return;
    for (int i = 0; i < n; ++i)
        flags[i] = i < kPresets ? m_d->availablePresets[i] : false;
}

signed char CCamera::GetInitialPreset() const {
    for (signed char p = 0; p < 4; ++p)
        if (m_d->availablePresets[p])
            return p;
    return -1;
}
// ---- notifications -------------------------------------------------------------------------

void CCamera::SetFrameSizeChangedCallbackC(void (*callback)(void*), void* context) {
    m_d->frameSizeChangedC = callback;
    m_d->frameSizeChangedContext = context;
}

void CCamera::SetReduceObjectsChangedCallbackC(void (*callback)(bool, void*), void* context) {
    m_d->reduceObjectsChangedC = callback;
    m_d->reduceObjectsChangedContext = context;
}

void CCamera::SetAvailablePresetsChangedCallbackC(void (*callback)(void*), void* context) {
    m_d->availablePresetsChangedC = callback;
    m_d->availablePresetsChangedContext = context;
}

void CCamera::FireFrameSizeChanged() {
    if (TSharedPtr<IController> c = m_d->controller)
        c->FrameSizeChanged();
}

void CCamera::FireAvailablePresetsChanged() {
    if (TSharedPtr<IController> c = m_d->controller)
        c->AvailablePresetsChanged();
}

void CCamera::FireReduceObjectsChanged(bool flag) {
    if (TSharedPtr<IController> c = m_d->controller)
        c->ReduceObjectsChanged(flag);
}

void CCamera::OnFrameSizeChangedController() {
    SData& d = *m_d;
    // The new geometry is asked for first and put in place at once under the geometry lock, which
    // the acquisition thread holds shared for each packet: no call into the controller or the
    // device runs under it, so a device that delivers while it is being set up cannot deadlock.
    std::uint16_t framesPerPacket = d.framesPerPacket;
    std::uint16_t frameWidth = d.frameWidth, frameHeight = d.frameHeight;
    std::uint16_t imageWidth = d.imageWidth, imageHeight = d.imageHeight;
    tyx::SGuid pixelType = d.pixelType;
    ETapGeometry tapGeometry = d.tapGeometry;
    const bool video = d.controller && d.videoDevice;
    if (video) {
        d.controller->SetupVideo(d.videoDevice);
        d.controller->GetNumFramesPerPacket(framesPerPacket);
        d.videoDevice->GetFrameSize(frameWidth, frameHeight, pixelType, tapGeometry);
        d.controller->GetFrameSize(frameWidth, frameHeight);
    }
    if (d.controller) {
        d.controller->GetPixelType(pixelType);
        d.controller->GetImageSize(imageWidth, imageHeight);
    }
    {
        std::unique_lock<std::shared_mutex> guard(d.geometryLock);
        d.framesPerPacket = framesPerPacket;
        d.frameWidth = frameWidth;
        d.frameHeight = frameHeight;
        d.pixelType = pixelType;
        d.tapGeometry = tapGeometry;
        d.imageWidth = imageWidth;
        d.imageHeight = imageHeight;
        if (video && SizeQueue() && d.acquiring)
            d.queue.SetQueueSize(d.acquireQueueSize);
    }
    if (d.controller)
        d.rois.SetImageSize(d.imageWidth, d.imageHeight);
    FrameSizeChanged();
    if (d.frameSizeChangedC)
        d.frameSizeChangedC(d.frameSizeChangedContext);
}

void CCamera::OnAvailablePresetsChangedController() {
    SData& d = *m_d;
    d.ReadAvailablePresets();
    AvailablePresetsChanged();
    if (d.availablePresetsChangedC)
        d.availablePresetsChangedC(d.availablePresetsChangedContext);
}

void CCamera::OnReduceObjectsChangedController(bool flag) {
    SData& d = *m_d;
    if (d.controller) {
        d.ReadReduceObjects();
        if (d.unitSet && !flag)
            SetUnit(d.unit, d.tempType);
    }
    ReduceObjectsChanged(flag);
    if (d.reduceObjectsChangedC)
        d.reduceObjectsChangedC(flag, d.reduceObjectsChangedContext);
}

} // namespace tyx::cam
