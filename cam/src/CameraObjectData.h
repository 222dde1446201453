#pragma once
// The camera object's private record and the helpers its source files share: the connection,
// the raw-frame acquisition, the frame conversion and the regions each live in a file of their
// own and meet here.
#include "tyx/Thread.h"
#include "tyx/TypedBuffer.h"
#include "tyx/cam/BufferQueue.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/IsothermCarryOver.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Units.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <shared_mutex>

namespace tyx::cam {
namespace detail {

inline constexpr int kPresets = IController::kMaxPresets;
// The queue budget of one acquisition: small frames get many buffers, large frames few.
inline constexpr std::uint64_t kQueueBudgetBytes = 2u * 1024u * 1024u;
inline constexpr std::uint32_t kMinBuffersPerPacketFrame = 4;
inline constexpr tyx::EUnit kNoUnit = tyx::unitError;
inline constexpr tyx::ETempType kNoScale = static_cast<tyx::ETempType>(4);

// 32-bit tick arithmetic stays right across the wrap-around.
inline std::uint32_t Elapsed(std::uint32_t since) {
    return tyx::CThread::GetTick() - since;
}

inline tyx::STypedData TypedDataOf(const tyx::TSharedPtr<tyx::ITypedBuffer>& buffer) {
    return buffer ? buffer->typedData() : tyx::STypedData();
}

inline std::uint8_t* BytesOf(const tyx::TSharedPtr<tyx::ITypedBuffer>& buffer) {
    return buffer ? buffer->uint8() : nullptr;
}

} // namespace detail

struct CCamera::SData {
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
    tyx::reduce::CReduceObjectArray reduceObjects;
    std::uint8_t numberOfPresets = 0;
    bool availablePresets[detail::kPresets] = {};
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
    tyx::reduce::CObjectParametersReduceObject savedObjectParameters;
    tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> userObjectParameters;
    bool userObjectParametersSet = false;
    tyx::EUnit unit = detail::kNoUnit;
    tyx::ETempType tempType = detail::kNoScale;
    bool unitSet = false;
    tyx::CBufferQueue queue;
    bool acquiring = false;
    std::uint16_t framesPerPacket = 0;
    // Held shared by the acquisition thread while it stores a packet, and exclusively while a
    // frame-size change replaces the geometry (frame and image size, pixel type, tap geometry,
    // frames per packet) and the queue's buffer size.
    std::shared_mutex geometryLock;
    std::uint32_t acquireQueueSize = kIdleQueueSize;
    std::uint32_t timeoutMs = 3000;
    bool videoStarted = false;

    tyx::TSharedPtr<tyx::ITypedBuffer> original;
    tyx::TSharedPtr<tyx::ITypedBuffer> corrected;
    tyx::TSharedPtr<tyx::ITypedBuffer> adjusted;
    tyx::TSharedPtr<tyx::ITypedBuffer> converted;
    tyx::TSharedPtr<tyx::ITypedBuffer> final;
    tyx::TSharedPtr<tyx::ITypedBuffer> subframes[detail::kPresets];
    bool presentPresets[detail::kPresets] = {};
    tyx::TSharedPtr<tyx::ITypedBuffer> presetMap;
    tyx::TSharedPtr<tyx::ITypedBuffer> status;
    std::uint8_t preset = 0;
    tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> activeObjectParameters;
    tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> frameObjectParameters;
    Allocator allocator = &tyx::AllocTypedBuffer;
    AllocatorC allocatorC = nullptr;

    void (*frameSizeChangedC)(void*) = nullptr;
    void* frameSizeChangedContext = nullptr;
    void (*reduceObjectsChangedC)(bool, void*) = nullptr;
    void* reduceObjectsChangedContext = nullptr;
    void (*availablePresetsChangedC)(void*) = nullptr;
    void* availablePresetsChangedContext = nullptr;

    tyx::reduce::CRoiList rois;
    // The value isotherms' limits across a unit change, from PreChangeUnit to PostChangeUnit.
    tyx::reduce::CIsothermCarryOver isotherms;

    SData() { convertContext.setReduceObjs(reduceObjects); }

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
        bool flags[detail::kPresets] = {};
        if (!controller->GetAvailablePresets(flags, detail::kPresets))
            std::fill(flags, flags + detail::kPresets, false);
        std::copy(flags, flags + detail::kPresets, availablePresets);
    }

    void ReadNumberOfPresets() {
        std::uint8_t count = 0;
        if (!controller || !controller->GetNumberOfPresets(count))
            count = 0;
        // The camera keeps eight sub-frame buffers and availability flags.
        numberOfPresets = std::min<std::uint8_t>(count, detail::kPresets);
    }
};

} // namespace tyx::cam
