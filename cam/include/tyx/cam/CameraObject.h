#pragma once
// tyx::cam::CCamera, a self-contained connection to one camera for outside callers (scripts and
// programs that drive a camera through this class or through the flat C functions of
// CameraC.h): it connects the command and video devices and the controller that a camera
// description names, hands raw frames from the video device's acquisition thread to the caller
// through a buffer queue, turns them into typed frame buffers (original, adjusted after the
// correction, final in the chosen unit, per-pixel status, sub-frames and preset map of a
// superframe), and keeps the ROI list with its statistics.
//
// Threads: the video device's acquisition thread runs GotFrame; everything else runs on the
// caller's thread, and the controller's events on whatever thread the controller raises them.
// The queue's lock is the only lock; the object is not safe for several caller threads at once.
//
// Presets are 0 to 7; the grabs also take -1 (any preset) and -2 (a superframe).
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/Delegate.h"
#include "tyx/Event.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/ResTreeFwd.h"
#include "tyx/reduce/Units.h"

#include <cstdint>

namespace tyx {
class IFile;
class IFileSystem;
namespace reduce {
class IFilter;
class CConvertContext;
class CReduceObjectArray;
class CRoiList;
class CObjectParametersReduceObject;
} // namespace reduce
} // namespace tyx

namespace tyx::cam {

class TYXCAM_EXPORT CCamera {
public:
    struct SData;

    using Allocator = tyx::TSharedPtr<tyx::ITypedBuffer> (*)(tyx::EDataType type, std::uint32_t count);
    // For C hosts: answers a heap-allocated pointer that the camera takes over and deletes.
    using AllocatorC = tyx::TSharedPtr<tyx::ITypedBuffer>* (*)(tyx::EDataType type, std::uint32_t count);
    using FrameCallback = void (*)(void* context, void* data, std::uint32_t bytes);

    // Frames of another preset are skipped for at most this long by the single-preset grabs.
    static constexpr std::uint32_t kPresetSearchMs = 3000;
    // A superframe gathers its presets for at most this long.
    static constexpr std::uint32_t kSuperframeGatherMs = 1000;
    // Buffers of the queue while not acquiring.
    static constexpr std::uint32_t kIdleQueueSize = 2;

    CCamera();
    // Disconnects first.
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // The description that the first Connect overload connects.
    tyx::cam::SCameraInfo cameraInfo() const;
    tyx::cam::SCameraInfo setCameraInfo(const tyx::cam::SCameraInfo& info);
    bool SaveCameraInfo(tyx::IFileSystem* fileSystem, tyx::CString path);
    bool LoadCameraInfo(tyx::IFileSystem* fileSystem, tyx::CString path);
    bool SaveCameraInfo(tyx::CString path);
    bool LoadCameraInfo(tyx::CString path);

    // Connects the described camera: the controller by name, the comm device opened with the
    // command channel and connected, then (with video) the video device opened with the video
    // channel and prepared by the controller. start starts continuous acquisition at once; a
    // failed start does not fail the connection (videoStarted tells).
    bool Connect(bool video = true, bool start = true);
    // Connects over devices the caller created and opened, with the controller and unpacker of
    // the registered camera type cameraType. video may be empty.
    bool Connect(tyx::TSharedPtr<IDevice> comm, tyx::TSharedPtr<IDevice> video, bool closeOnDisconnect,
                 tyx::CString cameraType, bool start);
    // Stops acquisition, unsubscribes from the controller, closes the devices (when asked to at
    // connection) and releases devices, controller and unpacker.
    void Disconnect();
    bool isConnected() const;

    tyx::TSharedPtr<IController> controller() const;
    tyx::TSharedPtr<tyx::reduce::IFilter> filter() const;
    tyx::TSharedPtr<IDevice> commDevice() const;
    tyx::TSharedPtr<IDevice> videoDevice() const;
    // 0xFFFFFFFF without a comm device.
    std::uint32_t commID() const;
    resSResTree* resTree() const;
    tyx::TSharedPtr<gic::IGenICam> genICam() const;

    // Valid for the life of the object.
    tyx::reduce::CReduceObjectArray* reduceObjects();
    tyx::reduce::CConvertContext* convertContext();
    tyx::reduce::CRoiList* rois();
    // The queue's buffer count while acquiring, and its present buffer count.
    std::uint32_t acquireQueueSize() const;
    std::uint32_t queueSize() const;

    // Video. The second form hands the device's packets to the caller's callback (they bypass
    // the queue).
    bool StartVideo();
    bool StartVideo(FrameCallback callback, void* context);
    void StopVideo();
    bool videoStarted() const;

    // The video device's SetFrameSize; the camera's own geometry follows the controller's
    // FrameSizeChanged event.
    bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType, ETapGeometry tap);
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                      ETapGeometry& tap) const;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType) const;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) const;
    // Copies min(n, 8) flags and writes false into flags 8 to n - 1.
    void GetAvailablePresets(bool* flags, int n) const;
    // The first available of presets 0 to 3; -1 when none of them is.
    signed char GetInitialPreset() const;

    // Raw frames. timeout: how long a grab waits for a raw frame, ms (0: no waiting).
    std::uint32_t timeout() const;
    void setTimeout(std::uint32_t ms);
    bool StartAcquire();
    void EndAcquire();
    bool Pending() const;
    void Flush();
    // The oldest queued raw frame (any preset), or of that preset (-1: any); null when none
    // comes. The frame stays in the queue's memory until ReleaseFrame.
    void* GrabFrame(std::uint32_t& size);
    void* GrabFrame(std::uint32_t& size, signed char preset);
    void ReleaseFrame(void* frame);
    // Copy the next raw frame into the caller's memory; false without a frame or when its size
    // differs from size (the frame is dropped then).
    bool GrabFrameRaw(void* destination, std::uint32_t size);
    bool GrabFrameRaw(void* destination, std::uint32_t size, signed char preset);

    // C notifications (null removes).
    void SetFrameSizeChangedCallbackC(void (*callback)(void*), void* context);
    void SetReduceObjectsChangedCallbackC(void (*callback)(bool, void*), void* context);
    void SetAvailablePresetsChangedCallbackC(void (*callback)(void*), void* context);
    // Raise the controller's event of that name (every subscriber, this camera's handler among
    // them); nothing without a controller.
    void FireFrameSizeChanged();
    void FireAvailablePresetsChanged();
    void FireReduceObjectsChanged(bool flag);

    // Handlers subscribed to the controller's events while connected.
    void OnFrameSizeChangedController();
    void OnAvailablePresetsChangedController();
    void OnReduceObjectsChangedController(bool flag);

    // The device thread's entry; context is the camera.
    static void staticGotFrame(void* context, void* data, std::uint32_t bytes);
    void GotFrame(void* data, std::uint32_t bytes);

    // Frames. preset 0 to 7 (only 0 to 3 can succeed), -1 any, -2 a superframe.
    bool GrabFrame(signed char preset);
    // Processes a raw frame the caller holds; it is not given back to the queue.
    bool LoadFrame(void* frame, std::uint32_t bytes);
    // Correction and conversion of the current frame again (after a unit, object-parameter or
    // correction change); false before the first grab.
    bool UpdateFrame();
    bool GrabFrameOriginal(const tyx::STypedData& destination, std::uint32_t pixels, std::uint8_t& preset,
                           signed char wanted);
    bool RawToOriginal(void* frame, std::uint32_t bytes, const tyx::STypedData& destination,
                       std::uint32_t pixels, std::uint8_t& preset);
    // Values of the listed pixels of the current frame in the current unit, under other object
    // parameters when given.
    bool GetImageData(tyx::STypedData destination, std::uint8_t* destinationStatus,
                      const std::uint32_t* indices, std::uint32_t count,
                      tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> parameters);

    tyx::TSharedPtr<tyx::ITypedBuffer> original() const;
    tyx::TSharedPtr<tyx::ITypedBuffer> adjusted() const;
    tyx::TSharedPtr<tyx::ITypedBuffer> final() const;
    tyx::TSharedPtr<tyx::ITypedBuffer> status() const;
    tyx::TSharedPtr<tyx::ITypedBuffer> subframeMap() const;
    // Empty when n is not below the number of presets.
    tyx::TSharedPtr<tyx::ITypedBuffer> subframe(std::uint8_t n) const;
    std::uint8_t preset() const;
    bool hasGrabbedFrame() const;
    bool isSuperframe() const;
    // The grabbed geometry once a frame was grabbed, the image geometry before.
    std::uint16_t width() const;
    std::uint16_t height() const;
    std::uint32_t numPixels() const;
    tyx::EDataType dataType() const;

    // Buffer allocation hooks; null restores tyx::AllocTypedBuffer.
    void setAllocator(Allocator hook);
    void setAllocatorC(AllocatorC hook);
    bool AllocOriginal(tyx::EDataType type, std::uint32_t count);
    bool AllocStatus(std::uint32_t count);
    bool AllocAdjusted(tyx::EDataType type, std::uint32_t count);
    bool AllocFinal(tyx::EDataType type, std::uint32_t count);
    bool AllocSubframes(tyx::EDataType type, std::uint32_t count);
    bool AllocPresetMap(std::uint32_t count);

    // Units. Before a choice GetUnit answers the source information's unit, or (12, 4) when
    // there is none.
    bool SetUnit(tyx::EUnit unit, tyx::ETempType scale);
    void GetUnit(tyx::EUnit& unit, tyx::ETempType& scale) const;
    void GetUnits(tyx::TArray<tyx::EUnit>& units);
    void PreChangeUnit(tyx::reduce::EIsothermUnit oldUnit);
    void PostChangeUnit(tyx::reduce::EIsothermUnit newUnit);

    // Object parameters imposed by the caller from the next grab or UpdateFrame on (empty:
    // the camera's own again).
    void setObjectParameters(tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> parameters);
    // A copy of the parameters in force; empty when there are none.
    tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> objectParameters() const;
    void DefaultObjectParameters();
    void OverrideObjectParameters();

    // ROI updates after every frame: data of ROIs 1 … n - 1, then statistics of every ROI.
    void UpdateRois();
    void UpdateRoiData(std::uint32_t index);
    void UpdateRoiStats(std::uint32_t index);
    void UpdateIsothermData(std::uint32_t index);
    void UpdateIsothermStats(std::uint32_t index);

    // The reduce objects as an info file.
    bool SaveInfoFile(tyx::IFileSystem* fileSystem, tyx::CString path, std::uint32_t flags);
    bool SaveInfoFile(tyx::CString path, std::uint32_t flags);
    bool SaveInfoFile(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t flags);

private:
    bool WaitForRawFrame(void*& data, std::uint32_t& size);
    bool SizeQueue();
    void Subscribe();
    void Unsubscribe();
    void ReleaseConnection();
    // The rest of both Connect overloads once the devices and the controller exist: the command
    // channel (opened here when ownDevices), the video set-up when there is a video device, the
    // geometry, handlers, reduce objects and presets, and the stream when start. False, with the
    // connection released, at the first step that fails; devices that are not the camera's own
    // are neither opened nor closed.
    bool ConnectController(const SCameraInfo& info, bool ownDevices, bool start);
    // Unpacks a frame of one preset into the original buffer and runs the rest of the frame's road.
    bool TakeSingleFrame(void* frame, std::uint32_t bytes);
    bool ParseUnderLock(void* frame, std::uint32_t bytes, const tyx::STypedData& into, std::uint8_t& found);
    void Tail(bool runCorrection);
    void CombineSuperframe();

    SData* m_d;

public:
    tyx::event<void()> FrameSizeChanged;
    tyx::event<void()> AvailablePresetsChanged;
    tyx::event<void(bool)> ReduceObjectsChanged;
    // Called by Connect once the controller exists and before the connection is made.
    tyx::delegate<void(CCamera*)> BeforeConnect;
};

} // namespace tyx::cam
