// The flat C functions over a controller box. The forwarders come from one table
// (TYX_CAM_CONTROLLER_C_FORWARDERS); each C argument is turned into the operation's parameter type
// (a pointer into a reference of the same size, a number into the enumeration). Nothing may escape
// into a C caller: an exception is logged and the function answers its failure value.
#include "tyx/cam/ControllerC.h"

#include "GuardedC.h"
#include "tyx/Array.h"
#include "tyx/Memory.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/Controller.h"

#include <stdexcept>
#include <type_traits>

namespace {

using tyx::TArray;
using tyx::TSharedPtr;
using tyx::cam::IController;
using ControllerPtr = TSharedPtr<IController>;
using tyx::cam::internal::Guarded;
using tyx::cam::internal::GuardedVoid;

// The boxed controller; a null box or an empty one is refused.
IController& Boxed(tyxcamController* box) {
    auto* pointer = reinterpret_cast<ControllerPtr*>(box);
    if (!pointer || !*pointer)
        throw std::invalid_argument("no controller in the box");
    return **pointer;
}

// One C argument as the operation's parameter P.
template <class P, class Q> decltype(auto) Adapt(Q q) {
    if constexpr (std::is_lvalue_reference_v<P>) {
        using V = std::remove_reference_t<P>;
        static_assert(std::is_pointer_v<Q> && sizeof(V) == sizeof(*q),
                      "a reference takes a pointer of its size");
        if (!q)
            throw std::invalid_argument("null output pointer");
        return *reinterpret_cast<V*>(q);
    } else if constexpr (std::is_pointer_v<P>) {
        return reinterpret_cast<P>(q);
    } else {
        return static_cast<P>(q);
    }
}

template <class... P, class... Q>
bool Forward(const char* function, bool (IController::*operation)(P...), tyxcamController* box, Q... q) {
    return Guarded(function, false, [&] { return (Boxed(box).*operation)(Adapt<P>(q)...); });
}

// A list operation: a new array that the caller owns on success, null on failure.
template <class T, class Handle, class Call>
bool ListWith(const char* function, tyxcamController* box, Handle** out, Call call) {
    if (out)
        *out = nullptr;
    return Guarded(function, false, [&] {
        if (!out)
            return false;
        auto* array = new TArray<T>();
        bool result = false;
        try {
            result = call(Boxed(box), *array);
        } catch (...) {
            delete array;
            throw;
        }
        if (!result) {
            delete array;
            return false;
        }
        *out = reinterpret_cast<Handle*>(array);
        return true;
    });
}

template <class Handle, class T>
bool List(const char* function, tyxcamController* box, Handle** out,
          bool (IController::*operation)(TArray<T>&)) {
    return ListWith<T>(function, box, out,
                       [operation](IController& c, TArray<T>& array) { return (c.*operation)(array); });
}

template <class T, class Handle> const TArray<T>* Array(const Handle* handle) {
    return reinterpret_cast<const TArray<T>*>(handle);
}

template <class T, class Handle> uint32_t Size(const Handle* handle) {
    const TArray<T>* array = Array<T>(handle);
    return array ? static_cast<uint32_t>(array->size()) : 0;
}

template <class T, class Handle> const T* At(const Handle* handle, uint32_t index) {
    const TArray<T>* array = Array<T>(handle);
    return array && index < array->size() ? &(*array)[index] : nullptr;
}

using SFactoryCalibration = IController::SFactoryCalibration;

char* CalibrationText(const tyxcamControllerFactoryCalibrationArray* array, uint32_t index,
                      tyx::CString SFactoryCalibration::*field) {
    const SFactoryCalibration* entry = At<SFactoryCalibration>(array, index);
    return tyxStrDup(entry ? (entry->*field).c_str() : "");
}

} // namespace

extern "C" {

#define TYX_CAM_CONTROLLER_C_STRIP(...) __VA_ARGS__
#define TYX_CAM_CONTROLLER_C_CALL(name, ...) Forward(__func__, &IController::name, __VA_ARGS__)
#define TYX_CAM_CONTROLLER_C_DEFINE(name, params, args)                                                      \
    bool tyxcamController_##name params {                                                                    \
        return TYX_CAM_CONTROLLER_C_CALL(name, TYX_CAM_CONTROLLER_C_STRIP args);                             \
    }
TYX_CAM_CONTROLLER_C_FORWARDERS(TYX_CAM_CONTROLLER_C_DEFINE)
#undef TYX_CAM_CONTROLLER_C_DEFINE
#undef TYX_CAM_CONTROLLER_C_CALL
#undef TYX_CAM_CONTROLLER_C_STRIP

void tyxcamController_Free(tyxcamController* c) {
    // The last reference disposes of the controller through the pointer's deleter (the plug-in's
    // destroy function).
    GuardedVoid(__func__, [&] { delete reinterpret_cast<ControllerPtr*>(c); });
}

char* tyxcamController_uniqueIdentity(tyxcamController* c) {
    return Guarded<char*>(__func__, nullptr, [&] { return tyxStrDup(Boxed(c).uniqueIdentity().c_str()); });
}

bool tyxcamController_GetTapGeometry(tyxcamController* c, const char* linkType, int32_t* geometry) {
    return Guarded(__func__, false, [&] {
        if (!geometry)
            return false;
        auto value = static_cast<tyx::cam::ETapGeometry>(*geometry);
        const bool result = Boxed(c).GetTapGeometry(tyx::CString(linkType ? linkType : ""), value);
        *geometry = value;
        return result;
    });
}

bool tyxcamController_GetDataModes(tyxcamController* c, tyxcamControllerDataModeArray** array) {
    return List(__func__, c, array, &IController::GetDataModes);
}

bool tyxcamController_GetFactoryCalibrations(tyxcamController* c,
                                             tyxcamControllerFactoryCalibrationArray** array) {
    return List(__func__, c, array, &IController::GetFactoryCalibrations);
}

bool tyxcamController_GetWindowSizes(tyxcamController* c, tyxcamControllerWindowSizeArray** array) {
    return List(__func__, c, array, &IController::GetWindowSizes);
}

bool tyxcamController_GetFrameRates(tyxcamController* c, uint8_t preset,
                                    tyxcamControllerDoubleArray** array) {
    return ListWith<double>(__func__, c, array, [preset](IController& controller, TArray<double>& rates) {
        return controller.GetFrameRates(preset, rates);
    });
}

bool tyxcamController_GetSequencingModes(tyxcamController* c, tyxcamControllerSequencingModeArray** array) {
    return List(__func__, c, array, &IController::GetSequencingModes);
}

bool tyxcamController_GetSuperframeRates(tyxcamController* c, tyxcamControllerDoubleArray** array) {
    return List(__func__, c, array, &IController::GetSuperframeRates);
}

bool tyxcamController_GetIntegrationTimes(tyxcamController* c, tyxcamControllerDoubleArray** array) {
    return List(__func__, c, array, &IController::GetIntegrationTimes);
}

uint32_t tyxcamControllerDataModeArray_size(const tyxcamControllerDataModeArray* array) {
    return Size<IController::EDataMode>(array);
}

int32_t tyxcamControllerDataModeArray_at(const tyxcamControllerDataModeArray* array, uint32_t index) {
    const IController::EDataMode* mode = At<IController::EDataMode>(array, index);
    return mode ? int32_t(*mode) : 0;
}

void tyxcamControllerDataModeArray_Free(tyxcamControllerDataModeArray* array) {
    delete Array<IController::EDataMode>(array);
}

uint32_t tyxcamControllerSequencingModeArray_size(const tyxcamControllerSequencingModeArray* array) {
    return Size<IController::ESequencingMode>(array);
}

int32_t tyxcamControllerSequencingModeArray_at(const tyxcamControllerSequencingModeArray* array,
                                               uint32_t index) {
    const IController::ESequencingMode* mode = At<IController::ESequencingMode>(array, index);
    return mode ? int32_t(*mode) : 0;
}

void tyxcamControllerSequencingModeArray_Free(tyxcamControllerSequencingModeArray* array) {
    delete Array<IController::ESequencingMode>(array);
}

uint32_t tyxcamControllerWindowSizeArray_size(const tyxcamControllerWindowSizeArray* array) {
    return Size<IController::SWindowSize>(array);
}

uint16_t tyxcamControllerWindowSizeArray_width(const tyxcamControllerWindowSizeArray* array, uint32_t index) {
    const IController::SWindowSize* size = At<IController::SWindowSize>(array, index);
    return size ? size->width : 0;
}

uint16_t tyxcamControllerWindowSizeArray_height(const tyxcamControllerWindowSizeArray* array,
                                                uint32_t index) {
    const IController::SWindowSize* size = At<IController::SWindowSize>(array, index);
    return size ? size->height : 0;
}

void tyxcamControllerWindowSizeArray_Free(tyxcamControllerWindowSizeArray* array) {
    delete Array<IController::SWindowSize>(array);
}

uint32_t tyxcamControllerFactoryCalibrationArray_size(const tyxcamControllerFactoryCalibrationArray* array) {
    return Size<SFactoryCalibration>(array);
}

char* tyxcamControllerFactoryCalibrationArray_name(const tyxcamControllerFactoryCalibrationArray* array,
                                                   uint32_t index) {
    return CalibrationText(array, index, &SFactoryCalibration::name);
}

char* tyxcamControllerFactoryCalibrationArray_lens(const tyxcamControllerFactoryCalibrationArray* array,
                                                   uint32_t index) {
    return CalibrationText(array, index, &SFactoryCalibration::lens);
}

char* tyxcamControllerFactoryCalibrationArray_filter(const tyxcamControllerFactoryCalibrationArray* array,
                                                     uint32_t index) {
    return CalibrationText(array, index, &SFactoryCalibration::filter);
}

char* tyxcamControllerFactoryCalibrationArray_lensFilter(const tyxcamControllerFactoryCalibrationArray* array,
                                                         uint32_t index) {
    return CalibrationText(array, index, &SFactoryCalibration::lensFilter);
}

float tyxcamControllerFactoryCalibrationArray_minTemp(const tyxcamControllerFactoryCalibrationArray* array,
                                                      uint32_t index) {
    const SFactoryCalibration* entry = At<SFactoryCalibration>(array, index);
    return entry ? entry->minTemp : 0.0f;
}

float tyxcamControllerFactoryCalibrationArray_maxTemp(const tyxcamControllerFactoryCalibrationArray* array,
                                                      uint32_t index) {
    const SFactoryCalibration* entry = At<SFactoryCalibration>(array, index);
    return entry ? entry->maxTemp : 0.0f;
}

void tyxcamControllerFactoryCalibrationArray_Free(tyxcamControllerFactoryCalibrationArray* array) {
    delete Array<SFactoryCalibration>(array);
}

uint32_t tyxcamControllerDoubleArray_size(const tyxcamControllerDoubleArray* array) {
    return Size<double>(array);
}

double tyxcamControllerDoubleArray_at(const tyxcamControllerDoubleArray* array, uint32_t index) {
    const double* value = At<double>(array, index);
    return value ? *value : 0.0;
}

void tyxcamControllerDoubleArray_Free(tyxcamControllerDoubleArray* array) {
    delete Array<double>(array);
}
}
