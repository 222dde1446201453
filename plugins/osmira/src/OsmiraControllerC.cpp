// The flat C functions over the Osmira controller. The forwarders come from one table
// (TYX_CAM_OSMIRA_CONTROLLER_C_FUNCTIONS) and call the operation of their name; each C argument
// stands in for the operation's parameter through a small adapter whose conversion accepts only the
// parameter's own type (a pointer for a reference of its type, a 32-bit integer for an enumeration
// of 32 bits, a char** for a text output), so overload resolution picks the overload the C types
// describe and a C type that does not match its parameter does not compile. Nothing may escape into
// a C caller: an exception is logged and the function answers false.
#include "tyx/cam/osmira/OsmiraControllerC.h"

#include "tyx/Log.h"
#include "tyx/Memory.h"
#include "tyx/String.h"
#include "tyx/cam/osmira/IOsmiraController.h"

#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>

namespace {

using tyx::TSharedPtr;
using tyx::cam::IController;
using tyx::cam::IOsmiraController;

// The handle's record.
struct SOsmiraHandle {
    TSharedPtr<IOsmiraController> controller;
};

// An enumeration whose values are 32-bit integers.
template <class T, bool = std::is_enum_v<T>> struct TInt32Enumeration : std::false_type {};
template <class T>
struct TInt32Enumeration<T, true>
    : std::bool_constant<std::is_same_v<std::underlying_type_t<T>, std::int32_t>> {};

// T is the C type Q itself, or an enumeration that travels as the 32-bit integer Q.
template <class T, class Q>
constexpr bool kSameInC = std::is_same_v<T, Q> ||
                          (std::is_same_v<Q, std::int32_t> && TInt32Enumeration<T>::value);

// A C pointer standing in for a reference parameter.
template <class Q> struct TOutput {
    Q* pointer;
    template <class T>
    requires kSameInC<T, Q>
    operator T&() const {
        static_assert(sizeof(T) == sizeof(Q), "a reference takes a pointer of its size");
        return *reinterpret_cast<T*>(pointer);
    }
};

// A char** standing in for a text output: the operation writes a string of the adapter's own,
// copied out on success.
struct STextOutput {
    char** pointer;
    tyx::CString text;
    operator tyx::CString&() { return text; }
};

// A 32-bit integer standing in for an enumeration (or an int) passed by value.
struct SInt32 {
    std::int32_t value;
    template <class T>
    requires kSameInC<T, std::int32_t>
    operator T() const { return static_cast<T>(value); }
};

template <class Q> TOutput<Q> Adapt(Q* pointer) {
    return {pointer};
}
inline STextOutput Adapt(char** pointer) {
    return {pointer, {}};
}
inline const char* Adapt(const char* text) {
    return text;
}
inline SInt32 Adapt(std::int32_t value) {
    return {value};
}
template <class Q>
requires std::is_arithmetic_v<Q> Q Adapt(Q value) {
    return value;
}

// Output pointers must not be null; other arguments are always usable.
template <class A> bool Usable(const A&) {
    return true;
}
template <class Q> bool Usable(const TOutput<Q>& output) {
    return output.pointer != nullptr;
}
inline bool Usable(const STextOutput& output) {
    return output.pointer != nullptr;
}

// Hands a text output its copy after true and null otherwise.
template <class A> void Finish(A&, bool) {}
inline void Finish(STextOutput& output, bool done) {
    if (output.pointer)
        *output.pointer = done ? tyxStrDup(output.text.c_str()) : nullptr;
}

IOsmiraController* Controller(void* handle) {
    auto* record = static_cast<SOsmiraHandle*>(handle);
    return record ? record->controller.get() : nullptr;
}

template <class C, class... A> bool Call(const char* function, void* handle, C call, A... arguments) {
    const auto finish = [&](bool done) {
        (Finish(arguments, done), ...);
        return done;
    };
    IOsmiraController* controller = Controller(handle);
    if (!controller || !(Usable(arguments) && ...))
        return finish(false);
    try {
        return finish(call(*controller, arguments...));
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("%s: %s", function, e.what());
    } catch (...) {
        tyx::logger().WriteLine("%s: Caught an unknown exception.", function);
    }
    return finish(false);
}

// A forwarder: the C arguments after the handle, each through its adapter.
template <class C, class... Q> bool Forward(const char* function, void* handle, C call, Q... arguments) {
    return Call(function, handle, call, Adapt(arguments)...);
}

} // namespace

extern "C" {

TYXCAM_PLUGIN_ENTRY bool tyxcamosmiraIsOsmiraController(const tyxcamosmiraControllerBox* controller) {
    return controller && dynamic_cast<IOsmiraController*>(controller->get()) != nullptr;
}

TYXCAM_PLUGIN_ENTRY void*
tyxcamosmiraOsmiraController_FromController(const tyxcamosmiraControllerBox* controller) {
    auto* record = new SOsmiraHandle;
    if (controller)
        record->controller = TSharedPtr<IOsmiraController>(*controller);
    return record;
}

TYXCAM_PLUGIN_ENTRY void tyxcamosmiraOsmiraController_Free(void* handle) {
    // The record's pointer releases its reference: the last one runs the destroy function.
    delete static_cast<SOsmiraHandle*>(handle);
}

#define TYX_CAM_OSMIRA_C_STRIP(...) __VA_ARGS__
#define TYX_CAM_OSMIRA_C_FORWARD(name, handle, ...)                                                          \
    Forward(__func__, handle,                                                                                \
            [](IOsmiraController& c, auto&... a) { return c.name(a...); } __VA_OPT__(, ) __VA_ARGS__)
// Expands the stripped argument list before the forwarder's arguments are told apart.
#define TYX_CAM_OSMIRA_C_EXPAND(...) TYX_CAM_OSMIRA_C_FORWARD(__VA_ARGS__)
#define TYX_CAM_OSMIRA_C_DEFINE(name, params, args)                                                          \
    TYXCAM_PLUGIN_ENTRY bool tyxcamosmiraOsmiraController_##name params {                                    \
        return TYX_CAM_OSMIRA_C_EXPAND(name, TYX_CAM_OSMIRA_C_STRIP args);                                   \
    }
TYX_CAM_OSMIRA_CONTROLLER_C_FUNCTIONS(TYX_CAM_OSMIRA_C_DEFINE)
#undef TYX_CAM_OSMIRA_C_DEFINE
#undef TYX_CAM_OSMIRA_C_EXPAND
#undef TYX_CAM_OSMIRA_C_FORWARD
#undef TYX_CAM_OSMIRA_C_STRIP
}
