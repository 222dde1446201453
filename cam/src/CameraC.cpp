// The flat C functions over the camera object. Each is a thin forwarder; nothing may escape into
// a C caller, so every body runs inside Guarded, which logs an exception and answers the
// function's failure value.
#include "tyx/cam/CameraC.h"

#include "GuardedC.h"
#include "tyx/File.h"
#include "tyx/Memory.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

using tyx::TSharedPtr;
using tyx::cam::CCamera;
using tyx::cam::internal::Guarded;
using tyx::cam::internal::GuardedVoid;
using BufferPtr = TSharedPtr<tyx::ITypedBuffer>;
using ParametersPtr = TSharedPtr<tyx::reduce::CObjectParametersReduceObject>;

// A null handle is a caller's fault: it is refused (and logged) rather than followed.
CCamera* Cam(tyxcamCamera* camera) {
    if (!camera)
        throw std::invalid_argument("null camera handle");
    return reinterpret_cast<CCamera*>(camera);
}

template <class Box, class T> Box* MakeBox(const TSharedPtr<T>& object) {
    return reinterpret_cast<Box*>(new TSharedPtr<T>(object));
}

tyxcamBuffer* BufferBox(const BufferPtr& buffer) {
    return MakeBox<tyxcamBuffer>(buffer);
}

const BufferPtr* Buffer(const tyxcamBuffer* box) {
    return reinterpret_cast<const BufferPtr*>(box);
}

} // namespace

extern "C" {

tyxcamCamera* tyxcamCamera_Alloc(void) {
    return Guarded<tyxcamCamera*>(__func__, nullptr,
                                  [] { return reinterpret_cast<tyxcamCamera*>(new CCamera); });
}

void tyxcamCamera_Free(tyxcamCamera* camera) {
    GuardedVoid(__func__, [&] { delete reinterpret_cast<CCamera*>(camera); });
}

bool tyxcamCamera_Connect(tyxcamCamera* camera, bool video) {
    return Guarded(__func__, false, [&] { return Cam(camera)->Connect(video, true); });
}

void tyxcamCamera_Disconnect(tyxcamCamera* camera) {
    GuardedVoid(__func__, [&] { Cam(camera)->Disconnect(); });
}

bool tyxcamCamera_isConnected(tyxcamCamera* camera) {
    return Guarded(__func__, false, [&] { return Cam(camera)->isConnected(); });
}

tyxcamCameraInfo* tyxcamCamera_cameraInfo(tyxcamCamera* camera) {
    return Guarded<tyxcamCameraInfo*>(__func__, nullptr,
                                      [&] { return new tyx::cam::SCameraInfo(Cam(camera)->cameraInfo()); });
}

void tyxcamCamera_setCameraInfo(tyxcamCamera* camera, const tyxcamCameraInfo* info) {
    GuardedVoid(__func__, [&] {
        if (info)
            Cam(camera)->setCameraInfo(tyx::cam::SCameraInfo(*info));
    });
}

bool tyxcamCamera_SaveCameraInfo(tyxcamCamera* camera, const char* path) {
    return Guarded(__func__, false, [&] { return path && Cam(camera)->SaveCameraInfo(tyx::CString(path)); });
}

bool tyxcamCamera_LoadCameraInfo(tyxcamCamera* camera, const char* path) {
    return Guarded(__func__, false, [&] { return path && Cam(camera)->LoadCameraInfo(tyx::CString(path)); });
}

tyxcamController* tyxcamCamera_controller(tyxcamCamera* camera) {
    return Guarded<tyxcamController*>(__func__, nullptr,
                                      [&] { return MakeBox<tyxcamController>(Cam(camera)->controller()); });
}

tyxcamGenICam* tyxcamCamera_genICam(tyxcamCamera* camera) {
    return Guarded<tyxcamGenICam*>(__func__, nullptr,
                                   [&] { return MakeBox<tyxcamGenICam>(Cam(camera)->genICam()); });
}

uint32_t tyxcamCamera_commId(tyxcamCamera* camera) {
    return Guarded<uint32_t>(__func__, 0xFFFFFFFFu, [&] { return Cam(camera)->commID(); });
}

void* tyxcamCamera_resTree(tyxcamCamera* camera) {
    return Guarded<void*>(__func__, nullptr, [&] { return static_cast<void*>(Cam(camera)->resTree()); });
}

uint32_t tyxcamCamera_timeout(tyxcamCamera* camera) {
    return Guarded<uint32_t>(__func__, 0, [&] { return Cam(camera)->timeout(); });
}

void tyxcamCamera_setTimeout(tyxcamCamera* camera, uint32_t ms) {
    GuardedVoid(__func__, [&] { Cam(camera)->setTimeout(ms); });
}

bool tyxcamCamera_GetFrameSize(tyxcamCamera* camera, uint16_t* width, uint16_t* height, tyxcamGuid* pixelType,
                               uint32_t* tap) {
    static_assert(sizeof(tyxcamGuid) == sizeof(tyx::SGuid), "tyxcamGuid mirrors tyx::SGuid");
    return Guarded(__func__, false, [&] {
        std::uint16_t w = 0, h = 0;
        tyx::SGuid type;
        tyx::cam::ETapGeometry geometry = tyx::cam::tap1X_1Y;
        const bool result = Cam(camera)->GetFrameSize(w, h, type, geometry);
        if (width)
            *width = w;
        if (height)
            *height = h;
        if (pixelType)
            std::memcpy(pixelType, &type, sizeof(type));
        if (tap)
            *tap = static_cast<uint32_t>(geometry);
        return result;
    });
}

bool tyxcamCamera_GetImageSize(tyxcamCamera* camera, uint16_t* width, uint16_t* height) {
    return Guarded(__func__, false, [&] {
        std::uint16_t w = 0, h = 0;
        const bool result = Cam(camera)->GetImageSize(w, h);
        if (width)
            *width = w;
        if (height)
            *height = h;
        return result;
    });
}

tyxcamUnits* tyxcamCamera_units(tyxcamCamera* camera) {
    return Guarded<tyxcamUnits*>(__func__, nullptr, [&] {
        auto* units = new tyx::TArray<tyx::EUnit>();
        try {
            Cam(camera)->GetUnits(*units);
        } catch (...) {
            delete units;
            throw;
        }
        return reinterpret_cast<tyxcamUnits*>(units);
    });
}

uint32_t tyxcamCamera_UnitsSize(const tyxcamUnits* units) {
    const auto* array = reinterpret_cast<const tyx::TArray<tyx::EUnit>*>(units);
    return array ? static_cast<uint32_t>(array->size()) : 0;
}

int32_t tyxcamCamera_UnitsAt(const tyxcamUnits* units, uint32_t index) {
    const auto* array = reinterpret_cast<const tyx::TArray<tyx::EUnit>*>(units);
    if (!array || index >= array->size())
        return tyx::unitError;
    return (*array)[index];
}

void tyxcamCamera_UnitsFree(tyxcamUnits* units) {
    delete reinterpret_cast<tyx::TArray<tyx::EUnit>*>(units);
}

bool tyxcamCamera_SetUnit(tyxcamCamera* camera, int32_t unit, int32_t tempType) {
    return Guarded(__func__, false, [&] {
        return Cam(camera)->SetUnit(static_cast<tyx::EUnit>(unit), static_cast<tyx::ETempType>(tempType));
    });
}

void tyxcamCamera_GetUnit(tyxcamCamera* camera, int32_t* unit, int32_t* tempType) {
    GuardedVoid(__func__, [&] {
        tyx::EUnit u = tyx::unitError;
        tyx::ETempType t = tyx::eTempKelvin;
        Cam(camera)->GetUnit(u, t);
        if (unit)
            *unit = u;
        if (tempType)
            *tempType = t;
    });
}

bool tyxcamCamera_StartAcquire(tyxcamCamera* camera) {
    return Guarded(__func__, false, [&] { return Cam(camera)->StartAcquire(); });
}

void tyxcamCamera_EndAcquire(tyxcamCamera* camera) {
    GuardedVoid(__func__, [&] { Cam(camera)->EndAcquire(); });
}

void tyxcamCamera_Flush(tyxcamCamera* camera) {
    GuardedVoid(__func__, [&] { Cam(camera)->Flush(); });
}

bool tyxcamCamera_GrabFrameRaw(tyxcamCamera* camera, void* base, uint64_t offset, uint32_t size, int preset) {
    return Guarded(__func__, false, [&] {
        CCamera* c = Cam(camera);
        std::uint32_t bytes = 0;
        void* frame = c->GrabFrame(bytes, static_cast<signed char>(preset));
        if (!frame)
            return false;
        const bool fits = bytes == size && base;
        if (fits)
            std::memcpy(static_cast<std::uint8_t*>(base) + offset, frame, size);
        c->ReleaseFrame(frame);
        return fits;
    });
}

bool tyxcamCamera_GrabFrame(tyxcamCamera* camera, int preset) {
    return Guarded(__func__, false, [&] { return Cam(camera)->GrabFrame(static_cast<signed char>(preset)); });
}

bool tyxcamCamera_LoadFrame(tyxcamCamera* camera, void* base, uint64_t offset, uint32_t size) {
    return Guarded(__func__, false, [&] {
        return base && Cam(camera)->LoadFrame(static_cast<std::uint8_t*>(base) + offset, size);
    });
}

bool tyxcamCamera_UpdateFrame(tyxcamCamera* camera) {
    return Guarded(__func__, false, [&] { return Cam(camera)->UpdateFrame(); });
}

tyxcamBuffer* tyxcamCamera_original(tyxcamCamera* camera) {
    return Guarded<tyxcamBuffer*>(__func__, nullptr, [&] { return BufferBox(Cam(camera)->original()); });
}

tyxcamBuffer* tyxcamCamera_adjusted(tyxcamCamera* camera) {
    return Guarded<tyxcamBuffer*>(__func__, nullptr, [&] { return BufferBox(Cam(camera)->adjusted()); });
}

tyxcamBuffer* tyxcamCamera_final(tyxcamCamera* camera) {
    return Guarded<tyxcamBuffer*>(__func__, nullptr, [&] { return BufferBox(Cam(camera)->final()); });
}

tyxcamBuffer* tyxcamCamera_status(tyxcamCamera* camera) {
    return Guarded<tyxcamBuffer*>(__func__, nullptr, [&] { return BufferBox(Cam(camera)->status()); });
}

tyxcamBuffer* tyxcamCamera_subframeMap(tyxcamCamera* camera) {
    return Guarded<tyxcamBuffer*>(__func__, nullptr, [&] { return BufferBox(Cam(camera)->subframeMap()); });
}

tyxcamBuffer* tyxcamCamera_subframe(tyxcamCamera* camera, int n) {
    return Guarded<tyxcamBuffer*>(
        __func__, nullptr, [&] { return BufferBox(Cam(camera)->subframe(static_cast<std::uint8_t>(n))); });
}

void* tyxcamCamera_BufferData(tyxcamBuffer* buffer) {
    const BufferPtr* box = Buffer(buffer);
    return box && *box ? (*box)->data() : nullptr;
}

int32_t tyxcamCamera_BufferDataType(const tyxcamBuffer* buffer) {
    const BufferPtr* box = Buffer(buffer);
    return box && *box ? (*box)->dataType() : tyx::DataTypeError;
}

uint32_t tyxcamCamera_BufferSize(const tyxcamBuffer* buffer) {
    const BufferPtr* box = Buffer(buffer);
    return box && *box ? (*box)->size() : 0;
}

void tyxcamCamera_BufferFree(tyxcamBuffer* buffer) {
    delete reinterpret_cast<BufferPtr*>(buffer);
}

uint8_t tyxcamCamera_preset(tyxcamCamera* camera) {
    return Guarded<uint8_t>(__func__, 0, [&] { return Cam(camera)->preset(); });
}

uint16_t tyxcamCamera_width(tyxcamCamera* camera) {
    return Guarded<uint16_t>(__func__, 0, [&] { return Cam(camera)->width(); });
}

uint16_t tyxcamCamera_height(tyxcamCamera* camera) {
    return Guarded<uint16_t>(__func__, 0, [&] { return Cam(camera)->height(); });
}

uint32_t tyxcamCamera_numPixels(tyxcamCamera* camera) {
    return Guarded<uint32_t>(__func__, 0, [&] { return Cam(camera)->numPixels(); });
}

bool tyxcamCamera_hasGrabbedFrame(tyxcamCamera* camera) {
    return Guarded(__func__, false, [&] { return Cam(camera)->hasGrabbedFrame(); });
}

bool tyxcamCamera_isSuperframe(tyxcamCamera* camera) {
    return Guarded(__func__, false, [&] { return Cam(camera)->isSuperframe(); });
}

int32_t tyxcamCamera_dataType(tyxcamCamera* camera) {
    return Guarded<int32_t>(__func__, tyx::DataTypeError, [&] { return int32_t(Cam(camera)->dataType()); });
}

void tyxcamCamera_setAllocator(tyxcamCamera* camera, void* (*hook)(int32_t dataType, uint32_t count)) {
    // The C hook has the camera's C allocation signature: an int-sized sample type in, a heap box
    // of a typed-buffer pointer out.
    GuardedVoid(__func__, [&] { Cam(camera)->setAllocatorC(reinterpret_cast<CCamera::AllocatorC>(hook)); });
}

void* tyxcamCamera_reduceObjects(tyxcamCamera* camera) {
    return Guarded<void*>(__func__, nullptr,
                          [&] { return static_cast<void*>(Cam(camera)->reduceObjects()); });
}

void* tyxcamCamera_rois(tyxcamCamera* camera) {
    return Guarded<void*>(__func__, nullptr, [&] { return static_cast<void*>(Cam(camera)->rois()); });
}

bool tyxcamCamera_canChangeObjectParameters(tyxcamCamera* camera) {
    return Guarded(__func__, false,
                   [&] { return Cam(camera)->convertContext()->canChangeObjectParameters(); });
}

tyxcamObjectParameters* tyxcamCamera_objectParameters(tyxcamCamera* camera) {
    return Guarded<tyxcamObjectParameters*>(__func__, nullptr, [&]() -> tyxcamObjectParameters* {
        ParametersPtr parameters = Cam(camera)->objectParameters();
        if (!parameters)
            return nullptr;
        return MakeBox<tyxcamObjectParameters>(parameters);
    });
}

void tyxcamCamera_setObjectParameters(tyxcamCamera* camera, const tyxcamObjectParameters* parameters) {
    GuardedVoid(__func__, [&] {
        const auto* box = reinterpret_cast<const ParametersPtr*>(parameters);
        // A box without a record clears the user's parameters, as a clone of another kind does.
        ParametersPtr clone;
        if (box && *box)
            clone = ParametersPtr((*box)->Clone());
        Cam(camera)->setObjectParameters(clone);
    });
}

void tyxcamCamera_ObjectParametersFree(tyxcamObjectParameters* parameters) {
    delete reinterpret_cast<ParametersPtr*>(parameters);
}

void tyxcamCamera_ResetObjectParameters(tyxcamCamera* camera) {
    GuardedVoid(__func__, [&] { Cam(camera)->DefaultObjectParameters(); });
}

bool tyxcamCamera_SaveInfoFile(tyxcamCamera* camera, const char* path, uint32_t flags) {
    return Guarded(__func__, false,
                   [&] { return path && Cam(camera)->SaveInfoFile(tyx::CString(path), flags); });
}

bool tyxcamCamera_SaveInfoFileMem(tyxcamCamera* camera, void** data, uint32_t* size, uint32_t flags) {
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    return Guarded(__func__, false, [&] {
        if (!data || !size)
            return false;
        // The memory file lives on this stack frame; the shared pointer must not delete it.
        tyx::CMemFile memory;
        TSharedPtr<tyx::IFile> file(&memory, TSharedPtr<tyx::IFile>::BorrowedDeleter());
        if (!Cam(camera)->SaveInfoFile(file, flags))
            return false;
        const std::size_t bytes = memory.size();
        if (bytes > 0xFFFFFFFFu)
            return false;
        void* block = tyx::Alloc(bytes ? bytes : 1);
        if (!block)
            return false;
        if (bytes)
            std::memcpy(block, memory.data(), bytes);
        *data = block;
        *size = static_cast<uint32_t>(bytes);
        return true;
    });
}

void tyxcamCamera_SetFrameSizeChangedCallback(tyxcamCamera* camera, void (*callback)(void*), void* context) {
    GuardedVoid(__func__, [&] { Cam(camera)->SetFrameSizeChangedCallbackC(callback, context); });
}

void tyxcamCamera_SetReduceObjectsChangedCallback(tyxcamCamera* camera, void (*callback)(bool, void*),
                                                  void* context) {
    GuardedVoid(__func__, [&] { Cam(camera)->SetReduceObjectsChangedCallbackC(callback, context); });
}

void tyxcamCamera_SetAvailablePresetsChangedCallback(tyxcamCamera* camera, void (*callback)(void*),
                                                     void* context) {
    GuardedVoid(__func__, [&] { Cam(camera)->SetAvailablePresetsChangedCallbackC(callback, context); });
}

void tyxcamCamera_FireFrameSizeChanged(tyxcamCamera* camera) {
    GuardedVoid(__func__, [&] { Cam(camera)->FireFrameSizeChanged(); });
}

void tyxcamCamera_FireAvailablePresetsChanged(tyxcamCamera* camera) {
    GuardedVoid(__func__, [&] { Cam(camera)->FireAvailablePresetsChanged(); });
}

void tyxcamCamera_FireReduceObjectsChanged(tyxcamCamera* camera, bool flag) {
    GuardedVoid(__func__, [&] { Cam(camera)->FireReduceObjectsChanged(flag); });
}
}
