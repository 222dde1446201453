#pragma once
// What every exported function of the test producer shares: entering a call (counting it, the
// initialisation check, an injected failure) under the model's lock, handle checks, the two-call
// size protocol, and the stream helpers that the closing functions of other modules use.
#include "TestProducer.h"

#include <cstring>
#include <mutex>

#define TYX_PRODUCER_API extern "C" __attribute__((visibility("default")))

namespace tyx::gentl::test {

#ifdef TYX_TEST_PRODUCER_NO_INITLIB
inline constexpr bool kHasInitLib = false;
#else
inline constexpr bool kHasInitLib = true;
#endif
// Counts the call, refuses it before GCInitLib and answers an injected failure; 0 to go on.
inline GC_ERROR Enter(CProducer& p, const char* name, bool needsInit = true) {
    ++p.calls[name];
    if (!kHasInitLib && !p.initialised) {
        p.Configure();
        p.initialised = true;
    }
    if (needsInit && !p.initialised)
        return GC_ERR_NOT_INITIALIZED;
    auto failure = p.failures.find(name);
    if (failure == p.failures.end())
        return GC_ERR_SUCCESS;
    if (failure->second.skip > 0) {
        --failure->second.skip;
        return GC_ERR_SUCCESS;
    }
    if (failure->second.times == 0)
        return GC_ERR_SUCCESS;
    if (failure->second.times > 0)
        --failure->second.times;
    return failure->second.code;
}

#define TYX_ENTER(name, ...)                                                                                 \
    CProducer& p = CProducer::instance();                                                                    \
    std::unique_lock lock(p.mutex);                                                                          \
    if (const GC_ERROR entered = Enter(p, #name, ##__VA_ARGS__))                                             \
    return entered

template <class T> T* Handle(CProducer& p, void* handle, char kind) {
    auto it = p.handles.find(handle);
    return it != p.handles.end() && it->second == kind ? static_cast<T*>(handle) : nullptr;
}

// The two-call size protocol over bytes (a text's terminating NUL included in bytes).
inline GC_ERROR WriteBytes(CProducer& p, const char* name, const std::string& bytes, void* buffer,
                           size_t* size) {
    if (!size)
        return GC_ERR_INVALID_PARAMETER;
    if (!buffer) {
        auto forced = p.sizes.find(name);
        *size = forced != p.sizes.end() ? forced->second : bytes.size();
        return GC_ERR_SUCCESS;
    }
    if (*size < bytes.size())
        return GC_ERR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, bytes.data(), bytes.size());
    *size = bytes.size();
    return GC_ERR_SUCCESS;
}

inline GC_ERROR WriteText(CProducer& p, const char* name, const std::string& text, INFO_DATATYPE* type,
                          void* buffer, size_t* size) {
    if (type)
        *type = INFO_DATATYPE_STRING;
    return WriteBytes(p, name, text + '\0', buffer, size);
}

template <class T>
GC_ERROR WriteValue(T value, INFO_DATATYPE kind, INFO_DATATYPE* type, void* buffer, size_t* size) {
    if (!size)
        return GC_ERR_INVALID_PARAMETER;
    if (type)
        *type = kind;
    if (buffer) {
        if (*size < sizeof(T))
            return GC_ERR_BUFFER_TOO_SMALL;
        std::memcpy(buffer, &value, sizeof(T));
    }
    *size = sizeof(T);
    return GC_ERR_SUCCESS;
}

// Ends the stream's acquisition: its frame thread is told to stop and handed to p.retired, and a
// pending EventGetData is woken. Under the lock.
void StopFrames(CProducer& p, SStream& stream);
// Joins the retired frame threads; takes the lock itself, so never call it under the lock.
void JoinRetired();

} // namespace tyx::gentl::test
