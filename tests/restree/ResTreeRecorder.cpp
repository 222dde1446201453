#include "ResTreeRecorder.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace tyx::res::test {

namespace {

std::atomic<CResTreeRecorder*> g_current{nullptr};

std::string Text(bool v) {
    return v ? "true" : "false";
}
std::string Text(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}
std::string Text(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
std::string Text(const char* v) {
    return v ? v : "(null)";
}
std::string Text(char* v) {
    return Text(static_cast<const char*>(v));
}
template <class T> std::string Text(T v) {
    return std::to_string(v);
}

SResCall Call(const char* function, const char* path) {
    SResCall call;
    call.function = function;
    call.path = path ? path : "";
    return call;
}

template <class T>
int Get(const char* function, int (*real)(resSResTree*, const char*, T*), resSResTree* tree, const char* path,
        T* value) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call(function, path);
    r.Stamp(call);
    if (!r.Injected(function, path, &call.code))
        call.code = real(tree, path, value);
    else
        *value = T{};
    if (call.code == reserrOk)
        call.value = Text(*value);
    r.Log(call);
    return call.code;
}

template <class T>
int Set(const char* function, int (*real)(resSResTree*, const char*, T, bool), resSResTree* tree,
        const char* path, T value, bool notify) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call(function, path);
    r.Stamp(call);
    call.value = Text(value);
    call.notify = notify;
    if (!r.Injected(function, path, &call.code))
        call.code = real(tree, path, value, notify);
    r.Log(call);
    return call.code;
}

#define KDW_RECORDED_GET(name, T)                                                                            \
    int name##Recorded(resSResTree* tree, const char* path, T* value) {                                      \
        return Get<T>(#name, name, tree, path, value);                                                       \
    }
#define KDW_RECORDED_SET(name, T)                                                                            \
    int name##Recorded(resSResTree* tree, const char* path, T value, bool notify) {                          \
        return Set<T>(#name, name, tree, path, value, notify);                                               \
    }

KDW_RECORDED_GET(resGetBool, bool)
KDW_RECORDED_GET(resGetUInt8, std::uint8_t)
KDW_RECORDED_GET(resGetInt8, std::int8_t)
KDW_RECORDED_GET(resGetUInt16, std::uint16_t)
KDW_RECORDED_GET(resGetInt16, std::int16_t)
KDW_RECORDED_GET(resGetUInt32, std::uint32_t)
KDW_RECORDED_GET(resGetInt32, std::int32_t)
KDW_RECORDED_GET(resGetFlt32, float)
KDW_RECORDED_GET(resGetFlt64, double)
KDW_RECORDED_SET(resSetBool, bool)
KDW_RECORDED_SET(resSetUInt8, std::uint8_t)
KDW_RECORDED_SET(resSetInt8, std::int8_t)
KDW_RECORDED_SET(resSetUInt16, std::uint16_t)
KDW_RECORDED_SET(resSetInt16, std::int16_t)
KDW_RECORDED_SET(resSetUInt32, std::uint32_t)
KDW_RECORDED_SET(resSetInt32, std::int32_t)
KDW_RECORDED_SET(resSetFlt64, double)
KDW_RECORDED_SET(resSetString, const char*)

int resSetFlt32Recorded(resSResTree* tree, const char* path, bool notify, float value) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resSetFlt32", path);
    r.Stamp(call);
    call.value = Text(value);
    call.notify = notify;
    if (!r.Injected("resSetFlt32", path, &call.code))
        call.code = resSetFlt32(tree, path, notify, value);
    r.Log(call);
    return call.code;
}

int resVerifyRecorded(resSResTree* tree, const char* path) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resVerify", path);
    r.Stamp(call);
    if (!r.Injected("resVerify", path, &call.code))
        call.code = resVerify(tree, path);
    r.Log(call);
    return call.code;
}

int resGetStringRecorded(resSResTree* tree, const char* path, char** value) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resGetString", path);
    r.Stamp(call);
    if (!r.Injected("resGetString", path, &call.code))
        call.code = resGetString(tree, path, value);
    else
        *value = nullptr;
    if (call.code == reserrOk)
        call.value = Text(*value);
    r.Log(call);
    return call.code;
}

int resSetTimeoutRecorded(resSResTree* tree, std::uint32_t ms) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resSetTimeout", nullptr);
    call.value = Text(ms);
    call.code = resSetTimeout(tree, ms);
    if (call.code == reserrOk)
        r.NoteTimeout(ms);
    r.Stamp(call);
    r.Log(call);
    return call.code;
}

// resAcquire and resRelease: the depth they leave is logged with them.
int Hold(const char* function, int (*real)(resSResTree*), int delta, resSResTree* tree) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call(function, nullptr);
    call.code = real(tree);
    if (call.code == reserrOk)
        r.NoteAcquire(delta);
    r.Stamp(call);
    r.Log(call);
    return call.code;
}

int resAcquireRecorded(resSResTree* tree) {
    return Hold("resAcquire", resAcquire, 1, tree);
}

int resReleaseRecorded(resSResTree* tree) {
    return Hold("resRelease", resRelease, -1, tree);
}

// Requests that carry paths only (file-system requests, subscriptions): the first path is logged,
// a second one as the value.
template <class F> int FileRequest(const char* function, const char* path, const char* second, F&& real) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call(function, path);
    r.Stamp(call);
    if (second)
        call.value = second;
    if (!r.Injected(function, path, &call.code))
        call.code = real();
    r.Log(call);
    return call.code;
}

int resFileExistsRecorded(resSResTree* tree, const char* path) {
    return FileRequest("resFileExists", path, nullptr, [&] { return resFileExists(tree, path); });
}

int resDeleteFileRecorded(resSResTree* tree, const char* path) {
    return FileRequest("resDeleteFile", path, nullptr, [&] { return resDeleteFile(tree, path); });
}

int resRenameFileRecorded(resSResTree* tree, const char* from, const char* to) {
    return FileRequest("resRenameFile", from, to, [&] { return resRenameFile(tree, from, to); });
}

int resDirOpenRecorded(resSResTree* tree, resSDir** dir, const char* directory, const char* pattern) {
    return FileRequest("resDirOpen", directory, pattern,
                       [&] { return resDirOpen(tree, dir, directory, pattern); });
}

int resGetFileInfoRecorded(resSResTree* tree, const char* path, std::uint8_t* attribute, std::uint32_t* size,
                           std::uint64_t* time) {
    return FileRequest("resGetFileInfo", path, nullptr,
                       [&] { return resGetFileInfo(tree, path, attribute, size, time); });
}

int resCreateDirRecorded(resSResTree* tree, const char* path) {
    return FileRequest("resCreateDir", path, nullptr, [&] { return resCreateDir(tree, path); });
}

int resRemoveDirRecorded(resSResTree* tree, const char* path) {
    return FileRequest("resRemoveDir", path, nullptr, [&] { return resRemoveDir(tree, path); });
}

// Transfers log whether a progress callback was given, as the value.
int resRecvFileRecorded(resSResTree* tree, const char* path, resFileWriteCallback write, void* context,
                        resProgressCallback progress, void* progressContext) {
    return FileRequest("resRecvFile", path, progress ? "progress" : "no progress",
                       [&] { return resRecvFile(tree, path, write, context, progress, progressContext); });
}

int resSendFileRecorded(resSResTree* tree, const char* path, std::uint32_t size, resFileReadCallback read,
                        void* context, resProgressCallback progress, void* progressContext) {
    return FileRequest("resSendFile", path, progress ? "progress" : "no progress", [&] {
        return resSendFile(tree, path, size, read, context, progress, progressContext);
    });
}

int resGetChildrenRecorded(resSResTree* tree, const char* path, char** list) {
    *list = nullptr;
    return FileRequest("resGetChildren", path, nullptr, [&] { return resGetChildren(tree, path, list); });
}

// A value of any type logs its type code, and its text for the scalar and ascii types.
int resGetRecorded(resSResTree* tree, const char* path, resSValue* value) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resGet", path);
    r.Stamp(call);
    if (!r.Injected("resGet", path, &call.code)) {
        call.code = resGet(tree, path, value);
    } else {
        *value = resSValue{};
    }
    if (call.code == reserrOk) {
        call.value = std::to_string(value->type);
        if (value->type == resTypeBool)
            call.value.append(" ").append(Text(value->value.boolValue));
        else if (value->type == resTypeInt32)
            call.value.append(" ").append(Text(value->value.int32Value));
        else if (value->type == resTypeDouble)
            call.value.append(" ").append(Text(value->value.doubleValue));
        else if (value->type == resTypeASCII)
            call.value.append(" ").append(Text(value->value.asciiValue));
    }
    r.Log(call);
    return call.code;
}

int resGetAttributesRecorded(resSResTree* tree, const char* path, resSAttributes* attributes) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resGetAttributes", path);
    r.Stamp(call);
    if (!r.Injected("resGetAttributes", path, &call.code))
        call.code = resGetAttributes(tree, path, attributes);
    else
        *attributes = resSAttributes{};
    if (call.code == reserrOk)
        call.value = attributes->hintHex ? "hex" : "";
    r.Log(call);
    return call.code;
}

// The limits log as "minimum maximum".
int resGetLimitsFlt32ExRecorded(resSResTree* tree, const char* path, float* min, float* max) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resGetLimitsFlt32Ex", path);
    r.Stamp(call);
    if (!r.Injected("resGetLimitsFlt32Ex", path, &call.code)) {
        call.code = resGetLimitsFlt32Ex(tree, path, min, max);
    } else {
        *min = 0;
        *max = 0;
    }
    if (call.code == reserrOk)
        call.value = Text(*min).append(" ").append(Text(*max));
    r.Log(call);
    return call.code;
}

// Notifications: the callback logs whether it was set or cleared; subscriptions log their path.
int resSetNotifyCallbackRecorded(resSResTree* tree, resNotifyCallback callback, void* user) {
    CResTreeRecorder& r = CResTreeRecorder::Current();
    SResCall call = Call("resSetNotifyCallback", nullptr);
    r.Stamp(call);
    call.value = callback ? "set" : "cleared";
    if (!r.Injected("resSetNotifyCallback", "", &call.code))
        call.code = resSetNotifyCallback(tree, callback, user);
    r.Log(call);
    return call.code;
}

int resSubscribeRecorded(resSResTree* tree, const char* path) {
    return FileRequest("resSubscribe", path, nullptr, [&] { return resSubscribe(tree, path); });
}

int resUnsubscribeAllRecorded(resSResTree* tree) {
    return FileRequest("resUnsubscribeAll", nullptr, nullptr, [&] { return resUnsubscribeAll(tree); });
}

} // namespace

CResTreeRecorder::CResTreeRecorder() : m_timeoutMs(RES_DEFAULT_TIMEOUT_MS) {
    m_previous = g_current.exchange(this);
}

CResTreeRecorder::~CResTreeRecorder() {
    g_current.store(m_previous);
}

const tyx::res::SResApi& CResTreeRecorder::Api() {
    static const tyx::res::SResApi api = {
        resVerifyRecorded,
        resGetBoolRecorded,
        resGetUInt8Recorded,
        resGetInt8Recorded,
        resGetUInt16Recorded,
        resGetInt16Recorded,
        resGetUInt32Recorded,
        resGetInt32Recorded,
        resGetFlt32Recorded,
        resGetFlt64Recorded,
        resGetStringRecorded,
        resFreeString,
        resSetBoolRecorded,
        resSetUInt8Recorded,
        resSetInt8Recorded,
        resSetUInt16Recorded,
        resSetInt16Recorded,
        resSetUInt32Recorded,
        resSetInt32Recorded,
        resSetFlt32Recorded,
        resSetFlt64Recorded,
        resSetStringRecorded,
        resSetTimeoutRecorded,
        resAcquireRecorded,
        resReleaseRecorded,
        resFileExistsRecorded,
        resDeleteFileRecorded,
        resRenameFileRecorded,
        resDirOpenRecorded,
        resDirRead,
        resDirClose,
        resGetFileInfoRecorded,
        resCreateDirRecorded,
        resRemoveDirRecorded,
        resRecvFileRecorded,
        resSendFileRecorded,
        resGetChildrenRecorded,
        resGetRecorded,
        resFiniValue,
        resGetAttributesRecorded,
        resGetLimitsFlt32ExRecorded,
        resSetNotifyCallbackRecorded,
        resSubscribeRecorded,
        resUnsubscribeAllRecorded,
    };
    return api;
}

CResTreeRecorder& CResTreeRecorder::Current() {
    return *g_current.load();
}

void CResTreeRecorder::Inject(const std::string& path, int code) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (code == reserrOk)
        m_byPath.erase(path);
    else
        m_byPath[path] = code;
}

void CResTreeRecorder::Inject(const std::string& function, const std::string& path, int code) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (code == reserrOk)
        m_byFunction.erase({function, path});
    else
        m_byFunction[{function, path}] = code;
}

bool CResTreeRecorder::Injected(const char* function, const char* path, int* code) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::string p = path ? path : "";
    if (auto f = m_byFunction.find({function, p}); f != m_byFunction.end()) {
        *code = f->second;
        return true;
    }
    if (auto at = m_byPath.find(p); at != m_byPath.end()) {
        *code = at->second;
        return true;
    }
    return false;
}

void CResTreeRecorder::Log(SResCall call) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back(std::move(call));
}

void CResTreeRecorder::NoteTimeout(std::uint32_t ms) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_timeoutMs = ms;
}

void CResTreeRecorder::NoteAcquire(int delta) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_depth += delta;
}

void CResTreeRecorder::Stamp(SResCall& call) const {
    std::lock_guard<std::mutex> hold(m_lock);
    call.timeoutMs = m_timeoutMs;
    call.acquireDepth = m_depth;
}

std::vector<SResCall> CResTreeRecorder::Calls() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
}

std::vector<SResCall> CResTreeRecorder::CallsOn(const std::string& path) const {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<SResCall> on;
    for (const SResCall& call : m_calls)
        if (call.path == path)
            on.push_back(call);
    return on;
}

void CResTreeRecorder::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.clear();
}

std::uint32_t CResTreeRecorder::timeoutMs() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_timeoutMs;
}

} // namespace tyx::res::test
