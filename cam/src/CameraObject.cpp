#include "tyx/cam/CameraObject.h"

#include "tyx/FileSystem.h"
#include "tyx/Math.h"
#include "tyx/Thread.h"
#include "tyx/cam/BufferQueue.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <unordered_map>

namespace tyx::cam {

using tyx::reduce::CObjectParametersReduceObject;
using tyx::reduce::CReduceObjectArray;
using tyx::reduce::EIsothermUnit;
using tyx::reduce::SRoi;
using tyx::reduce::SRoiPtr;

namespace {

constexpr int kPresets = IController::kMaxPresets;
// The queue budget of one acquisition: small frames get many buffers, large frames few.
constexpr std::uint64_t kQueueBudgetBytes = 2u * 1024u * 1024u;
constexpr std::uint32_t kMinBuffersPerPacketFrame = 4;
constexpr tyx::EUnit kNoUnit = tyx::unitError;
constexpr tyx::ETempType kNoScale = static_cast<tyx::ETempType>(4);

// 32-bit tick arithmetic stays right across the wrap-around.
std::uint32_t Elapsed(std::uint32_t since) {
    return tyx::CThread::GetTick() - since;
}

tyx::STypedData TypedDataOf(const tyx::TSharedPtr<tyx::ITypedBuffer>& buffer) {
    return buffer ? buffer->typedData() : tyx::STypedData();
}

std::uint8_t* BytesOf(const tyx::TSharedPtr<tyx::ITypedBuffer>& buffer) {
    return buffer ? buffer->uint8() : nullptr;
}

} // namespace

struct CCamera::SData {
    struct SIsothermData {
        std::uint8_t lowerPreset = 0;
        std::uint8_t upperPreset = 0;
        float lowerSignal = 0.0f;
        float upperSignal = 0.0f;
    };

    SCameraInfo cameraInfo;
    tyx::TSharedPtr<IDevice> commDevice;
    tyx::TSharedPtr<IDevice> videoDevice;
    bool closeDevicesOnDisconnect = true;
    tyx::TSharedPtr<IController> controller;
    // The controller whose events carry this camera's handlers (kept apart from controller so
    // that the handlers come off exactly the object they were added to).
    tyx::TSharedPtr<IController> subscribed;
    tyx::TSharedPtr<tyx::reduce::IFilter> frameUnpacker;
    tyx::reduce::CConvertContext convertContext;
    CReduceObjectArray reduceObjects;
    std::uint8_t numberOfPresets = 0;
    bool availablePresets[kPresets] = {};
    std::uint16_t imageWidth = 0;
    std::uint16_t imageHeight = 0;
    std::uint16_t frameWidth = 0;
    std::uint16_t frameHeight = 0;
    std::uint16_t grabbedWidth = 0;
    std::uint16_t grabbedHeight = 0;
    bool hasGrabbedFrame = false;
    bool isSuperframe = false;
    tyx::SGuid pixelType = tyx::pixelGrayscale;
    ETapGeometry tapGeometry = tap1X_1Y;
    CObjectParametersReduceObject savedObjectParameters;
    tyx::TSharedPtr<CObjectParametersReduceObject> userObjectParameters;
    bool userObjectParametersSet = false;
    tyx::EUnit unit = kNoUnit;
    tyx::ETempType tempType = kNoScale;
    bool unitSet = false;
    tyx::CBufferQueue queue;
    bool acquiring = false;
    std::uint16_t framesPerPacket = 0;
    std::uint32_t acquireQueueSize = kIdleQueueSize;
    std::uint32_t timeoutMs = 3000;
    bool videoStarted = false;

    tyx::TSharedPtr<tyx::ITypedBuffer> original;
    tyx::TSharedPtr<tyx::ITypedBuffer> corrected;
    tyx::TSharedPtr<tyx::ITypedBuffer> adjusted;
    tyx::TSharedPtr<tyx::ITypedBuffer> converted;
    tyx::TSharedPtr<tyx::ITypedBuffer> final;
    tyx::TSharedPtr<tyx::ITypedBuffer> subframes[kPresets];
    bool presentPresets[kPresets] = {};
    tyx::TSharedPtr<tyx::ITypedBuffer> presetMap;
    tyx::TSharedPtr<tyx::ITypedBuffer> status;
    std::uint8_t preset = 0;
    tyx::TSharedPtr<CObjectParametersReduceObject> activeObjectParameters;
    tyx::TSharedPtr<CObjectParametersReduceObject> frameObjectParameters;
    Allocator allocator = &tyx::AllocTypedBuffer;
    AllocatorC allocatorC = nullptr;

    void (*frameSizeChangedC)(void*) = nullptr;
    void* frameSizeChangedContext = nullptr;
    void (*reduceObjectsChangedC)(bool, void*) = nullptr;
    void* reduceObjectsChangedContext = nullptr;
    void (*availablePresetsChangedC)(void*) = nullptr;
    void* availablePresetsChangedContext = nullptr;

    tyx::reduce::CRoiList rois;
    std::unordered_map<SRoi*, SIsothermData> isotherms;

    SData() {
        convertContext.setReduceObjs(reduceObjects);
        isotherms.max_load_factor(1.0f);
    }

    tyx::TSharedPtr<tyx::ITypedBuffer> AllocTypedBuffer(tyx::EDataType type, std::uint32_t count) {
        if (allocator)
            return allocator(type, count);
        if (allocatorC) {
            tyx::TSharedPtr<tyx::ITypedBuffer>* box = allocatorC(type, count);
            if (!box)
                return {};
            tyx::TSharedPtr<tyx::ITypedBuffer> result = *box;
            delete box;
            return result;
        }
        return tyx::AllocTypedBuffer(type, count);
    }

    // Keeps a buffer of the wanted type and size, else replaces it.
    bool Alloc(tyx::TSharedPtr<tyx::ITypedBuffer>& buffer, tyx::EDataType type, std::uint32_t count) {
        if (buffer && buffer->dataType() == type && buffer->size() == count)
            return true;
        buffer.reset();
        buffer = AllocTypedBuffer(type, count);
        return static_cast<bool>(buffer);
    }

    std::uint32_t grabbedPixels() const { return std::uint32_t(grabbedWidth) * grabbedHeight; }
    std::uint32_t rawFrameBytes() const {
        const std::uint64_t bytes = std::uint64_t(tyx::PixelWidth(pixelType)) * frameWidth * frameHeight;
        return bytes > std::numeric_limits<std::uint32_t>::max() ? 0 : std::uint32_t(bytes);
    }
    std::uint32_t imageBytes() const {
        const std::uint64_t bytes = std::uint64_t(tyx::PixelWidth(pixelType)) * imageWidth * imageHeight;
        return bytes > std::numeric_limits<std::uint32_t>::max() ? 0 : std::uint32_t(bytes);
    }

    tyx::reduce::EIsothermUnit isothermUnit() const {
        return tyx::reduce::DataUnitToIsothermUnit(unit, tempType);
    }

    void ReadReduceObjects() {
        if (!controller)
            return;
        tyx::reduce::CReduceObjectsWriteLock lock(reduceObjects);
        controller->GetReduceObjects(reduceObjects);
    }

    void ReadAvailablePresets() {
        if (!controller)
            return;
        // A controller that cannot tell offers none (rather than what an earlier camera offered).
        bool flags[kPresets] = {};
        if (!controller->GetAvailablePresets(flags, kPresets))
            std::fill(flags, flags + kPresets, false);
        std::copy(flags, flags + kPresets, availablePresets);
    }

    void ReadNumberOfPresets() {
        std::uint8_t count = 0;
        if (!controller || !controller->GetNumberOfPresets(count))
            count = 0;
        // The camera keeps eight sub-frame buffers and availability flags.
        numberOfPresets = std::min<std::uint8_t>(count, kPresets);
    }
};

CCamera::CCamera() : m_d(new SData) {}

CCamera::~CCamera() {
    try {
        Disconnect();
    } catch (...) {
        std::terminate();
    }
    delete m_d;
}

SCameraInfo CCamera::cameraInfo() const {
    return m_d->cameraInfo;
}

SCameraInfo CCamera::setCameraInfo(const SCameraInfo& info) {
    m_d->cameraInfo = info;
    return m_d->cameraInfo;
}

bool CCamera::SaveCameraInfo(tyx::IFileSystem* fileSystem, tyx::CString path) {
    return m_d->cameraInfo.Save(fileSystem, path);
}

bool CCamera::LoadCameraInfo(tyx::IFileSystem* fileSystem, tyx::CString path) {
    return m_d->cameraInfo.Load(fileSystem, path);
}

bool CCamera::SaveCameraInfo(tyx::CString path) {
    return SaveCameraInfo(tyx::fileSystem(), path);
}

bool CCamera::LoadCameraInfo(tyx::CString path) {
    return LoadCameraInfo(tyx::fileSystem(), path);
}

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
    if (BeforeConnect)
        BeforeConnect(this);

    auto fail = [&]() {
        if (d.controller)
            d.controller->Disconnect();
        if (d.videoDevice)
            d.videoDevice->Close();
        if (d.commDevice)
            d.commDevice->Close();
        ReleaseConnection();
        return false;
    };

    if (!d.commDevice->Open(SDeviceInfo(info.comm), IDevice::kCommChannel))
        return fail();
    if (!d.controller->Connect(d.commDevice, SCameraInfo(info)))
        return fail();
    if (video) {
        const bool opened = d.videoDevice->Open(SDeviceInfo(info.video), IDevice::kVideoChannel);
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
        d.frameUnpacker = tyx::reduce::filterFactory().Create(d.pixelType);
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
    if (video && start && d.videoDevice)
        d.videoStarted = d.videoDevice->StartContinuous(&CCamera::staticGotFrame, this);
    return true;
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
    if (BeforeConnect)
        BeforeConnect(this);

    auto fail = [&]() {
        if (d.controller)
            d.controller->Disconnect();
        ReleaseConnection();
        return false;
    };
    if (!d.controller->Connect(d.commDevice, SCameraInfo(type->defaultInfo)))
        return fail();
    if (d.videoDevice) {
        if (!d.controller->SetupVideo(d.videoDevice) ||
            !d.controller->GetNumFramesPerPacket(d.framesPerPacket) ||
            !d.videoDevice->GetFrameSize(d.frameWidth, d.frameHeight, d.pixelType, d.tapGeometry))
            return fail();
        d.controller->GetFrameSize(d.frameWidth, d.frameHeight);
        d.controller->GetPixelType(d.pixelType);
        if (!SizeQueue())
            return fail();
        d.queue.SetQueueSize(kIdleQueueSize);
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

// ---- raw frames ------------------------------------------------------------------------------

std::uint32_t CCamera::timeout() const {
    return m_d->timeoutMs;
}

void CCamera::setTimeout(std::uint32_t ms) {
    m_d->timeoutMs = ms;
}

bool CCamera::StartAcquire() {
    SData& d = *m_d;
    if (d.acquiring)
        return false;
    d.acquiring = true;
    d.queue.SetQueueSize(d.acquireQueueSize);
    return true;
}

void CCamera::EndAcquire() {
    m_d->acquiring = false;
    m_d->queue.SetQueueSize(kIdleQueueSize);
}

bool CCamera::Pending() const {
    return m_d->queue.HasReadBuffers();
}

void CCamera::Flush() {
    // Taken first and given back afterwards, so that frames arriving meanwhile cannot keep the
    // loop going.
    tyx::TArray<void*> taken;
    void* data = nullptr;
    std::uint32_t size = 0;
    while (m_d->queue.GetReadBuffer(&data, &size))
        taken.push_back(data);
    for (void* frame : taken)
        m_d->queue.ReleaseBuffer(frame, true);
}

bool CCamera::WaitForRawFrame(void*& data, std::uint32_t& size) {
    SData& d = *m_d;
    data = nullptr;
    size = 0;
    if (d.timeoutMs == 0)
        return d.queue.GetReadBuffer(&data, &size);
    const std::uint32_t start = tyx::CThread::GetTick();
    for (;;) {
        if (d.queue.GetReadBuffer(&data, &size))
            return true;
        if (Elapsed(start) >= d.timeoutMs)
            return false;
        tyx::CThread::Sleep(1);
    }
}

void* CCamera::GrabFrame(std::uint32_t& size) {
    void* data = nullptr;
    WaitForRawFrame(data, size);
    return data;
}

void* CCamera::GrabFrame(std::uint32_t& size, signed char preset) {
    SData& d = *m_d;
    size = 0;
    if (!d.videoDevice || !d.frameUnpacker)
        return nullptr;
    std::uint16_t width = 0, height = 0;
    tyx::SGuid pixelType;
    if (!d.videoDevice->GetFrameSize(width, height, pixelType, d.tapGeometry))
        return nullptr;
    if (preset == -1)
        return GrabFrame(size);
    const std::uint8_t wanted = static_cast<std::uint8_t>(preset);
    if (wanted > 3 || !d.availablePresets[wanted])
        return nullptr;
    const std::uint32_t entry = tyx::CThread::GetTick();
    for (;;) {
        void* data = nullptr;
        std::uint32_t bytes = 0;
        if (!WaitForRawFrame(data, bytes))
            return nullptr;
        std::uint8_t found = 0;
        if (!d.frameUnpacker->ParsePreset(data, d.pixelType, d.imageWidth, d.imageHeight, bytes, found)) {
            d.queue.ReleaseBuffer(data, false);
            return nullptr;
        }
        if (found == wanted) {
            size = bytes;
            return data;
        }
        d.queue.ReleaseBuffer(data, false);
        if (Elapsed(entry) >= kPresetSearchMs)
            return nullptr;
    }
}

void CCamera::ReleaseFrame(void* frame) {
    if (frame)
        m_d->queue.ReleaseBuffer(frame, false);
}

bool CCamera::GrabFrameRaw(void* destination, std::uint32_t size) {
    std::uint32_t bytes = 0;
    void* frame = GrabFrame(bytes);
    if (!frame)
        return false;
    const bool fits = bytes == size && destination;
    if (fits)
        std::memcpy(destination, frame, size);
    ReleaseFrame(frame);
    return fits;
}

bool CCamera::GrabFrameRaw(void* destination, std::uint32_t size, signed char preset) {
    std::uint32_t bytes = 0;
    void* frame = GrabFrame(bytes, preset);
    if (!frame)
        return false;
    const bool fits = bytes == size && destination;
    if (fits)
        std::memcpy(destination, frame, size);
    ReleaseFrame(frame);
    return fits;
}

void CCamera::staticGotFrame(void* context, void* data, std::uint32_t bytes) {
    if (context)
        static_cast<CCamera*>(context)->GotFrame(data, bytes);
}

void CCamera::GotFrame(void* data, std::uint32_t bytes) {
    SData& d = *m_d;
    const tyx::TSharedPtr<tyx::reduce::IFilter>& unpacker = d.frameUnpacker;
    if (!unpacker)
        return;
    const std::uint32_t frames = std::max<std::uint16_t>(1, d.framesPerPacket);
    for (std::uint32_t i = 0; i < frames; ++i) {
        void* buffer = nullptr;
        std::uint32_t size = 0;
        if (!d.queue.GetWriteBuffer(&buffer, &size, true))
            continue;
        const bool stored = unpacker->StoreFrame(data, bytes, d.pixelType, d.imageWidth, d.imageHeight,
                                                 d.framesPerPacket, i, buffer, size);
        d.queue.ReleaseBuffer(buffer, stored);
    }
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
    if (d.controller && d.videoDevice) {
        d.controller->SetupVideo(d.videoDevice);
        d.controller->GetNumFramesPerPacket(d.framesPerPacket);
        d.videoDevice->GetFrameSize(d.frameWidth, d.frameHeight, d.pixelType, d.tapGeometry);
        d.controller->GetFrameSize(d.frameWidth, d.frameHeight);
        d.controller->GetPixelType(d.pixelType);
        if (SizeQueue() && d.acquiring)
            d.queue.SetQueueSize(d.acquireQueueSize);
    }
    if (d.controller) {
        d.controller->GetPixelType(d.pixelType);
        d.controller->GetImageSize(d.imageWidth, d.imageHeight);
        d.rois.SetImageSize(d.imageWidth, d.imageHeight);
    }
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

// ---- frames --------------------------------------------------------------------------------

void CCamera::setAllocator(Allocator hook) {
    m_d->allocator = hook ? hook : &tyx::AllocTypedBuffer;
    m_d->allocatorC = nullptr;
}

void CCamera::setAllocatorC(AllocatorC hook) {
    if (hook) {
        m_d->allocatorC = hook;
        m_d->allocator = nullptr;
    } else {
        m_d->allocatorC = nullptr;
        m_d->allocator = &tyx::AllocTypedBuffer;
    }
}

bool CCamera::AllocOriginal(tyx::EDataType type, std::uint32_t count) {
    return m_d->Alloc(m_d->original, type, count);
}

bool CCamera::AllocStatus(std::uint32_t count) {
    return m_d->Alloc(m_d->status, tyx::UInt8, count);
}

bool CCamera::AllocAdjusted(tyx::EDataType type, std::uint32_t count) {
    return m_d->Alloc(m_d->corrected, type, count);
}

bool CCamera::AllocFinal(tyx::EDataType type, std::uint32_t count) {
    return m_d->Alloc(m_d->converted, type, count);
}

bool CCamera::AllocSubframes(tyx::EDataType type, std::uint32_t count) {
    SData& d = *m_d;
    bool all = true;
    for (int i = 0; i < kPresets; ++i) {
        if (i < d.numberOfPresets)
            all = d.Alloc(d.subframes[i], type, count) && all;
        else
            d.subframes[i].reset();
    }
    return all;
}

bool CCamera::AllocPresetMap(std::uint32_t count) {
    return m_d->Alloc(m_d->presetMap, tyx::UInt8, count);
}

// Steps shared by every frame path: user object parameters, the frame's own, and the
// conversion context prepared for the present presets; then, for an ordinary frame, the
// correction and the conversion.
void CCamera::Tail(bool runCorrection) {
    SData& d = *m_d;
    OverrideObjectParameters();
    d.frameObjectParameters = d.reduceObjects.GetObjectParameters(false);
    d.activeObjectParameters = d.frameObjectParameters;
    d.convertContext.Update(d.presentPresets, kPresets, 0);
    if (!runCorrection)
        return;

    const tyx::EDataType dt = tyx::PixelTypeToDataType(d.pixelType);
    const std::uint32_t n = d.grabbedPixels();
    if (d.convertContext.needToApplyNUC()) {
        AllocAdjusted(dt, n);
        d.convertContext.ApplyNUC(TypedDataOf(d.original), TypedDataOf(d.corrected), n);
        d.adjusted = d.corrected;
    } else {
        d.adjusted = d.original;
    }
    if (d.convertContext.needToConvert()) {
        AllocFinal(tyx::Flt32, n);
        d.final = d.converted;
        d.convertContext.Convert(TypedDataOf(d.adjusted), TypedDataOf(d.final), BytesOf(d.status), n);
    } else {
        d.final = d.adjusted;
        if (std::uint8_t* status = BytesOf(d.status))
            std::memset(status, 0, std::min<std::size_t>(n, d.status->size()));
    }
}

// The superframe's combination and conversion (its sub-frames are in place).
void CCamera::CombineSuperframe() {
    SData& d = *m_d;
    const std::uint32_t n = d.grabbedPixels();
    tyx::STypedData parts[kPresets];
    for (int i = 0; i < kPresets; ++i)
        parts[i] = TypedDataOf(d.subframes[i]);
    d.convertContext.Abate(parts, n, TypedDataOf(d.original), BytesOf(d.presetMap));
    d.adjusted = d.original;
    if (d.convertContext.needToConvert()) {
        AllocFinal(tyx::Flt32, n);
        d.final = d.converted;
        d.convertContext.Convert(TypedDataOf(d.adjusted), BytesOf(d.presetMap), TypedDataOf(d.final),
                                 BytesOf(d.status), n);
    } else {
        d.final = d.adjusted;
        if (std::uint8_t* status = BytesOf(d.status))
            std::memset(status, 0, std::min<std::size_t>(n, d.status->size()));
    }
}

bool CCamera::GrabFrame(signed char preset) {
    SData& d = *m_d;
    if (preset < -2 || preset >= kPresets)
        return false;
    d.grabbedWidth = d.imageWidth;
    d.grabbedHeight = d.imageHeight;
    const tyx::EDataType dt = tyx::PixelTypeToDataType(d.pixelType);
    const std::uint32_t n = d.grabbedPixels();

    if (preset != -2) {
        if (!d.frameUnpacker)
            return false;
        AllocOriginal(dt, n);
        AllocStatus(n);
        std::uint32_t size = 0;
        void* frame = GrabFrame(size, preset);
        if (!frame)
            return false;
        std::uint8_t found = 0;
        bool parsed = false;
        {
            tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
            parsed = d.frameUnpacker->ParseFrame(frame, d.pixelType, d.grabbedWidth, d.grabbedHeight, size,
                                                 TypedDataOf(d.original), d.reduceObjects, found);
        }
        ReleaseFrame(frame);
        // A preset past the eight has no place in the preset flags: the frame is refused.
        if (!parsed || found >= kPresets)
            return false;
        d.preset = found;
        std::fill(d.presentPresets, d.presentPresets + kPresets, false);
        d.presentPresets[found] = true;
        Tail(true);
        d.hasGrabbedFrame = true;
        d.isSuperframe = false;
        UpdateRois();
        return true;
    }

    // A superframe: one frame of every available preset, or what came within the time.
    if (!d.frameUnpacker)
        return false;
    bool done[kPresets];
    for (int i = 0; i < kPresets; ++i)
        done[i] = !d.availablePresets[i];
    const std::uint32_t entry = tyx::CThread::GetTick();
    AllocOriginal(dt, n);
    AllocSubframes(dt, n);
    AllocPresetMap(n);
    AllocStatus(n);
    for (;;) {
        void* frame = nullptr;
        std::uint32_t size = 0;
        if (WaitForRawFrame(frame, size)) {
            std::uint8_t p = 0;
            if (d.frameUnpacker->ParsePreset(frame, d.pixelType, d.grabbedWidth, d.grabbedHeight, size, p) &&
                p < kPresets && d.subframes[p]) {
                std::uint8_t found = 0;
                bool parsed = false;
                {
                    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
                    parsed =
                        d.frameUnpacker->ParseFrame(frame, d.pixelType, d.grabbedWidth, d.grabbedHeight, size,
                                                    TypedDataOf(d.subframes[p]), d.reduceObjects, found);
                }
                if (parsed) {
                    done[p] = true;
                    d.preset = found;
                }
            }
            ReleaseFrame(frame);
        }
        if (std::all_of(done, done + kPresets, [](bool b) { return b; }))
            break;
        if (Elapsed(entry) >= kSuperframeGatherMs)
            break;
    }
    for (int i = 0; i < kPresets; ++i)
        d.presentPresets[i] = d.availablePresets[i] && done[i];
    Tail(false);
    CombineSuperframe();
    d.hasGrabbedFrame = true;
    d.isSuperframe = true;
    UpdateRois();
    return true;
}

bool CCamera::LoadFrame(void* frame, std::uint32_t bytes) {
    SData& d = *m_d;
    const std::uint32_t needed = d.imageBytes();
    if (!frame || !d.frameUnpacker || needed == 0 || bytes < needed)
        return false;
    d.grabbedWidth = d.imageWidth;
    d.grabbedHeight = d.imageHeight;
    const tyx::EDataType dt = tyx::PixelTypeToDataType(d.pixelType);
    const std::uint32_t n = d.grabbedPixels();
    AllocOriginal(dt, n);
    AllocStatus(n);
    std::uint8_t found = 0;
    bool parsed = false;
    {
        tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
        parsed = d.frameUnpacker->ParseFrame(frame, d.pixelType, d.grabbedWidth, d.grabbedHeight, bytes,
                                             TypedDataOf(d.original), d.reduceObjects, found);
    }
    if (!parsed || found >= kPresets)
        return false;
    d.preset = found;
    std::fill(d.presentPresets, d.presentPresets + kPresets, false);
    d.presentPresets[found] = true;
    Tail(true);
    d.hasGrabbedFrame = true;
    d.isSuperframe = false;
    UpdateRois();
    return true;
}

bool CCamera::UpdateFrame() {
    SData& d = *m_d;
    if (!d.hasGrabbedFrame)
        return false;
    if (d.isSuperframe) {
        Tail(false);
        CombineSuperframe();
    } else {
        Tail(true);
    }
    UpdateRois();
    return true;
}

bool CCamera::GrabFrameOriginal(const tyx::STypedData& destination, std::uint32_t pixels,
                                std::uint8_t& preset, signed char wanted) {
    SData& d = *m_d;
    if (!d.videoDevice || !d.frameUnpacker || destination.type != tyx::PixelTypeToDataType(d.pixelType) ||
        pixels != std::uint32_t(d.imageWidth) * d.imageHeight)
        return false;
    void* frame = nullptr;
    std::uint32_t size = 0;
    if (wanted == -1) {
        if (!WaitForRawFrame(frame, size))
            return false;
    } else {
        const std::uint8_t want = static_cast<std::uint8_t>(wanted);
        if (want > 3 || !d.availablePresets[want])
            return false;
        const std::uint32_t entry = tyx::CThread::GetTick();
        for (;;) {
            if (!WaitForRawFrame(frame, size))
                return false;
            if (!d.frameUnpacker->ParsePreset(frame, d.pixelType, d.imageWidth, d.imageHeight, size,
                                              preset)) {
                ReleaseFrame(frame);
                return false;
            }
            if (preset == want)
                break;
            ReleaseFrame(frame);
            if (Elapsed(entry) >= kPresetSearchMs)
                return false;
        }
    }
    bool result = false;
    if (size == d.rawFrameBytes()) {
        tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
        result = d.frameUnpacker->ParseFrame(frame, d.pixelType, d.imageWidth, d.imageHeight, size,
                                             destination, d.reduceObjects, preset);
    }
    ReleaseFrame(frame);
    return result;
}

bool CCamera::RawToOriginal(void* frame, std::uint32_t bytes, const tyx::STypedData& destination,
                            std::uint32_t pixels, std::uint8_t& preset) {
    SData& d = *m_d;
    if (!d.frameUnpacker || !frame || bytes != d.rawFrameBytes() ||
        pixels != std::uint32_t(d.imageWidth) * d.imageHeight ||
        destination.type != tyx::PixelTypeToDataType(d.pixelType))
        return false;
    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
    return d.frameUnpacker->ParseFrame(frame, d.pixelType, d.imageWidth, d.imageHeight, bytes, destination,
                                       d.reduceObjects, preset);
}

bool CCamera::GetImageData(tyx::STypedData destination, std::uint8_t* destinationStatus,
                           const std::uint32_t* indices, std::uint32_t count,
                           tyx::TSharedPtr<CObjectParametersReduceObject> parameters) {
    SData& d = *m_d;
    const std::uint32_t n = d.grabbedPixels();
    if (!d.convertContext.canChangeObjectParameters() || !parameters ||
        (d.frameObjectParameters && parameters->Equals(*d.frameObjectParameters)))
        return tyx::reduce::GetImageData(TypedDataOf(d.final), BytesOf(d.status), destination,
                                         destinationStatus, indices, count, n);
    if (!d.activeObjectParameters || !parameters->Equals(*d.activeObjectParameters)) {
        d.convertContext.ChangeObjectParameters(parameters);
        d.activeObjectParameters = parameters;
    }
    if (d.isSuperframe)
        return d.convertContext.Convert(TypedDataOf(d.adjusted), BytesOf(d.presetMap), indices, count,
                                        destination, destinationStatus, n);
    return d.convertContext.Convert(TypedDataOf(d.adjusted), indices, count, destination, destinationStatus,
                                    n);
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::original() const {
    return m_d->original;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::adjusted() const {
    return m_d->adjusted;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::final() const {
    return m_d->final;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::status() const {
    return m_d->status;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::subframeMap() const {
    return m_d->presetMap;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::subframe(std::uint8_t n) const {
    if (n >= m_d->numberOfPresets)
        return {};
    return m_d->subframes[n];
}

std::uint8_t CCamera::preset() const {
    return m_d->preset;
}

bool CCamera::hasGrabbedFrame() const {
    return m_d->hasGrabbedFrame;
}

bool CCamera::isSuperframe() const {
    return m_d->isSuperframe;
}

std::uint16_t CCamera::width() const {
    return m_d->hasGrabbedFrame ? m_d->grabbedWidth : m_d->imageWidth;
}

std::uint16_t CCamera::height() const {
    return m_d->hasGrabbedFrame ? m_d->grabbedHeight : m_d->imageHeight;
}

std::uint32_t CCamera::numPixels() const {
    return std::uint32_t(width()) * height();
}

tyx::EDataType CCamera::dataType() const {
    return tyx::PixelTypeToDataType(m_d->pixelType);
}

// ---- units ---------------------------------------------------------------------------------

void CCamera::GetUnit(tyx::EUnit& unit, tyx::ETempType& scale) const {
    SData& d = *m_d;
    if (d.unitSet) {
        unit = d.unit;
        scale = d.tempType;
        return;
    }
    unit = kNoUnit;
    scale = kNoScale;
    if (auto source = d.reduceObjects.GetSourceInfo(false)) {
        unit = source->unit;
        scale = source->temperatureType;
    }
}

void CCamera::GetUnits(tyx::TArray<tyx::EUnit>& units) {
    m_d->convertContext.GetUnits(units);
}

bool CCamera::SetUnit(tyx::EUnit unit, tyx::ETempType scale) {
    SData& d = *m_d;
    tyx::EUnit oldUnit = kNoUnit;
    tyx::ETempType oldScale = kNoScale;
    GetUnit(oldUnit, oldScale);
    const bool changed = oldUnit != unit || oldScale != scale;
    if (changed) {
        if (d.frameObjectParameters && d.convertContext.canChangeObjectParameters())
            d.convertContext.ChangeObjectParameters(d.frameObjectParameters);
        PreChangeUnit(tyx::reduce::DataUnitToIsothermUnit(oldUnit, oldScale));
    }
    d.unit = unit;
    d.tempType = scale;
    d.unitSet = true;
    const bool result = d.convertContext.SetUnit(unit, scale);
    if (changed && result) {
        PostChangeUnit(tyx::reduce::DataUnitToIsothermUnit(unit, scale));
        return true;
    }
    return result;
}

void CCamera::PreChangeUnit(EIsothermUnit oldUnit) {
    SData& d = *m_d;
    d.isotherms.clear();
    if (oldUnit >= tyx::reduce::kIsothermUnitCount)
        return;
    for (const SRoiPtr& roi : d.rois) {
        if (!roi || roi->type != tyx::reduce::ROI_ISOTHERM || roi->isoKind != 1 ||
            !d.convertContext.isReversable())
            continue;
        double lower = 0.0, upper = 0.0;
        if (tyx::reduce::IsTemperatureIsothermUnit(oldUnit) && roi->isoDirty[oldUnit]) {
            bool found = false;
            for (unsigned k = tyx::reduce::IsoCelsius; k <= tyx::reduce::IsoRankine && !found; ++k) {
                if (roi->isoDirty[k])
                    continue;
                double values[2] = {roi->isoMin[k], roi->isoMax[k]};
                tyx::CMath::ConvertTemperature(values, 2,
                                               tyx::reduce::IsotherUnitToTempType(EIsothermUnit(k)),
                                               tyx::reduce::IsotherUnitToTempType(oldUnit));
                lower = values[0];
                upper = values[1];
                found = true;
            }
            if (!found)
                continue;
        } else if (!roi->isoDirty[oldUnit]) {
            lower = roi->isoMin[oldUnit];
            upper = roi->isoMax[oldUnit];
        } else {
            continue;
        }
        SData::SIsothermData entry;
        std::uint8_t used = 0;
        entry.lowerPreset = d.convertContext.GuessPresetFromOutput(float(lower));
        d.convertContext.ConvertBack(float(lower), entry.lowerSignal, used, entry.lowerPreset);
        entry.upperPreset = d.convertContext.GuessPresetFromOutput(float(upper));
        d.convertContext.ConvertBack(float(upper), entry.upperSignal, used, entry.upperPreset);
        d.isotherms[roi.get()] = entry;
    }
}

void CCamera::PostChangeUnit(EIsothermUnit newUnit) {
    SData& d = *m_d;
    if (newUnit < tyx::reduce::kIsothermUnitCount) {
        for (const SRoiPtr& roi : d.rois) {
            if (!roi || roi->type != tyx::reduce::ROI_ISOTHERM || roi->isoKind != 1 ||
                !roi->isoDirty[newUnit])
                continue;
            auto it = d.isotherms.find(roi.get());
            if (it == d.isotherms.end())
                continue;
            float lower = 0.0f, upper = 0.0f;
            std::uint8_t used = 0;
            d.convertContext.Convert(it->second.lowerSignal, lower, used, it->second.lowerPreset);
            d.convertContext.Convert(it->second.upperSignal, upper, used, it->second.upperPreset);
            roi->isoMin[newUnit] = lower;
            roi->isoMax[newUnit] = upper;
            roi->isoDirty[newUnit] = false;
        }
    }
    d.isotherms.clear();
}

// ---- object parameters -----------------------------------------------------------------------

void CCamera::setObjectParameters(tyx::TSharedPtr<CObjectParametersReduceObject> parameters) {
    m_d->userObjectParameters = parameters;
    m_d->userObjectParametersSet = static_cast<bool>(parameters);
}

tyx::TSharedPtr<CObjectParametersReduceObject> CCamera::objectParameters() const {
    SData& d = *m_d;
    tyx::TSharedPtr<CObjectParametersReduceObject> source =
        d.userObjectParametersSet ? d.userObjectParameters : d.reduceObjects.GetObjectParameters(false);
    if (!source)
        return {};
    return tyx::TSharedPtr<CObjectParametersReduceObject>(source->Clone());
}

void CCamera::DefaultObjectParameters() {
    SData& d = *m_d;
    d.userObjectParametersSet = false;
    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
    tyx::reduce::CConvertContext::RestoreObjectParameters(d.reduceObjects, d.savedObjectParameters);
}

void CCamera::OverrideObjectParameters() {
    SData& d = *m_d;
    if (!d.userObjectParametersSet)
        return;
    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
    tyx::reduce::CConvertContext::OverrideObjectParameters(d.reduceObjects, d.userObjectParameters,
                                                           d.savedObjectParameters);
}

// ---- ROIs ----------------------------------------------------------------------------------

void CCamera::UpdateRois() {
    for (std::uint32_t i = 1; i < m_d->rois.size(); ++i)
        UpdateRoiData(i);
    for (std::uint32_t i = 0; i < m_d->rois.size(); ++i)
        UpdateRoiStats(i);
}

void CCamera::UpdateRoiData(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    if (!roi)
        return;
    if (roi->type == tyx::reduce::ROI_ISOTHERM) {
        UpdateIsothermData(index);
        return;
    }
    roi->ownObjParApplied = false;
    if (roi->type == tyx::reduce::ROI_IMAGE || !(roi->useEmissivity || roi->useDistance) ||
        !d.convertContext.canChangeObjectParameters())
        return;
    roi->ownObjParApplied = true;
    const std::uint32_t w = width(), h = height();
    roi->GetIndicies(w, h, roi->roiIndices);
    roi->GetCenterIndicies(w, h);

    CObjectParametersReduceObject own;
    const CObjectParametersReduceObject frame =
        d.frameObjectParameters ? *d.frameObjectParameters : CObjectParametersReduceObject();
    own.emissivity = roi->useEmissivity ? float(roi->emissivity) : frame.emissivity;
    own.distance = roi->useDistance ? float(roi->distance) : frame.distance;
    own.reflectedTemp = frame.reflectedTemp;
    own.atmosphereTemp = frame.atmosphereTemp;
    own.extOpticsTemp = frame.extOpticsTemp;
    own.extOpticsTrans = frame.extOpticsTrans;
    own.estAtmTrans = frame.estAtmTrans;
    own.relativeHumidity = frame.relativeHumidity;
    own.valid = frame.valid;
    d.convertContext.ChangeObjectParameters(own);

    const std::uint32_t count = static_cast<std::uint32_t>(roi->roiIndices.size());
    roi->roiValues.resize(count);
    roi->roiStatus.resize(count);
    const tyx::STypedData samples(roi->roiValues.data(), tyx::Flt32);
    if (d.isSuperframe)
        d.convertContext.Convert(TypedDataOf(d.adjusted), BytesOf(d.presetMap), roi->roiIndices.data(), count,
                                 samples, roi->roiStatus.data(), d.grabbedPixels());
    else
        d.convertContext.Convert(TypedDataOf(d.adjusted), roi->roiIndices.data(), count, samples,
                                 roi->roiStatus.data(), d.grabbedPixels());
    roi->GetCenter();
}

void CCamera::UpdateIsothermData(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    SRoiPtr whole = d.rois.at(0);
    if (!roi || !whole)
        return;
    const EIsothermUnit u = d.isothermUnit();
    if (u >= tyx::reduce::kIsothermUnitCount)
        return;
    const double min = whole->stats.minValue;
    const double max = whole->stats.maxValue;
    const float range = float(max - min);
    if (roi->isoDirty[u]) {
        roi->isoMin[u] = min + roi->isoMinFraction * range;
        roi->isoMax[u] = min + roi->isoMaxFraction * range;
        roi->isoDirty[u] = false;
    }
    if (!roi->isoUseMin)
        roi->isoMin[u] = min;
    if (!roi->isoUseMax)
        roi->isoMax[u] = max;
    tyx::reduce::UpdateIsothermBitmask(TypedDataOf(d.final), width(), height(), roi->bitmask,
                                       roi->bitmaskStride, roi->isoMin[u], roi->isoMax[u], roi->isoInverted);
    // A flat image has no range to place the thresholds in: the fractions stay as they were.
    if (range != 0.0f) {
        roi->isoMinFraction = (roi->isoMin[u] - min) / range;
        roi->isoMaxFraction = (roi->isoMax[u] - min) / range;
    }
}

namespace {

// The size of one pixel in cm at the region's distance, when the field of view and the object
// parameters are known.
bool PixelSize(const CReduceObjectArray& objects, const SRoi& roi, double& s1, double& s2) {
    auto fov = objects.GetObjectByType<tyx::reduce::CFOVReduceObject>(tyx::reduce::IReduceObject::kNoPreset);
    auto op = objects.GetObjectByType<CObjectParametersReduceObject>(tyx::reduce::IReduceObject::kNoPreset);
    if (!fov || !op || !fov->valid || !op->valid)
        return false;
    const double first = fov->ihFov / 1000000.0;
    const double second = fov->ivFov / 1000000.0;
    const double distance = roi.useDistance ? roi.distance : double(op->distance);
    s1 = distance * 100.0 * first;
    s2 = distance * 100.0 * second;
    return true;
}

void ClearAreas(tyx::reduce::CStats& stats) {
    stats.pixelArea = 0.0;
    stats.area = 0.0;
    stats.intensity = 0.0;
    stats.length = 0.0;
    stats.fovValid = false;
}

void SetAreas(tyx::reduce::CStats& stats, double s1, double s2) {
    stats.pixelArea = s1 * s2;
    stats.area = double(stats.numPixels) * stats.pixelArea;
    stats.intensity = stats.pixelArea * stats.sum;
    stats.fovValid = true;
}

} // namespace

void CCamera::UpdateRoiStats(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    if (!roi)
        return;
    if (roi->type == tyx::reduce::ROI_ISOTHERM) {
        UpdateIsothermStats(index);
        return;
    }
    const std::uint32_t w = width(), h = height();
    if (!roi->ownObjParApplied) {
        tyx::reduce::GetStats(TypedDataOf(d.final), w, h, roi->bitmask, roi->bitmaskStride, BytesOf(d.status),
                              roi->stats);
    } else {
        const std::uint32_t count = std::min<std::uint32_t>(std::uint32_t(roi->roiValues.size()),
                                                            std::uint32_t(roi->roiIndices.size()));
        tyx::reduce::GetStats(tyx::STypedData(roi->roiValues.data(), tyx::Flt32), roi->roiStatus.data(),
                              roi->roiIndices.data(), count, BytesOf(d.status), w, h, roi->stats);
        roi->stats.centerValue = roi->centerValue;
        roi->stats.centerValid = roi->centerValid;
        roi->stats.centerX = float(roi->centerPos[0]);
        roi->stats.centerY = float(roi->centerPos[1]);
    }

    double s1 = 0.0, s2 = 0.0;
    if (!PixelSize(d.reduceObjects, *roi, s1, s2)) {
        ClearAreas(roi->stats);
        return;
    }
    SetAreas(roi->stats, s1, s2);
    roi->stats.length = 0.0;
    if (roi->type == tyx::reduce::ROI_LINE) {
        const double first = roi->lineExtent[0] == 1 ? 0.0 : double(roi->lineExtent[0]);
        const double second = roi->lineExtent[1] == 1 ? 0.0 : double(roi->lineExtent[1]);
        roi->stats.length = std::sqrt((s2 * first) * (s2 * first) + (s1 * second) * (s1 * second));
    } else if (roi->type == tyx::reduce::ROI_MULTI_LINE && roi->points.size() >= 2) {
        double length = 0.0;
        for (std::size_t i = 1; i < roi->points.size(); ++i) {
            float a = float((roi->points[i].x - roi->points[i - 1].x) + 1.0);
            float b = float((roi->points[i].y - roi->points[i - 1].y) + 1.0);
            // A step of one pixel (or none) spans no distance.
            if (!(a > 1.0001f))
                a = 0.0f;
            if (!(b > 1.0001f))
                b = 0.0f;
            length += std::sqrt((a * s2) * (a * s2) + (b * s1) * (b * s1));
        }
        roi->stats.length = length;
    }
}

void CCamera::UpdateIsothermStats(std::uint32_t index) {
    SData& d = *m_d;
    SRoiPtr roi = d.rois.at(index);
    if (!roi)
        return;
    tyx::reduce::GetStats(TypedDataOf(d.final), width(), height(), roi->bitmask, roi->bitmaskStride,
                          BytesOf(d.status), roi->stats);
    double s1 = 0.0, s2 = 0.0;
    if (!PixelSize(d.reduceObjects, *roi, s1, s2)) {
        ClearAreas(roi->stats);
        return;
    }
    SetAreas(roi->stats, s1, s2);
    roi->stats.length = 0.0;
}

// ---- info files ------------------------------------------------------------------------------

bool CCamera::SaveInfoFile(tyx::IFileSystem* fileSystem, tyx::CString path, std::uint32_t flags) {
    tyx::reduce::CReduceObjectsReadLock lock(m_d->reduceObjects);
    return tyx::reduce::SaveInfoFile(fileSystem, path, m_d->reduceObjects, flags);
}

bool CCamera::SaveInfoFile(tyx::CString path, std::uint32_t flags) {
    tyx::reduce::CReduceObjectsReadLock lock(m_d->reduceObjects);
    return tyx::reduce::SaveInfoFile(path, m_d->reduceObjects, flags);
}

bool CCamera::SaveInfoFile(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t flags) {
    tyx::reduce::CReduceObjectsReadLock lock(m_d->reduceObjects);
    return tyx::reduce::SaveInfoFile(file, m_d->reduceObjects, flags);
}

} // namespace tyx::cam
