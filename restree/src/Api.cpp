// The C functions on a handle: each checks the handle, takes its lock for the one request and
// calls the transport.
#include "Handle.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

using namespace tyx::res;

namespace {

// A list of NUL-terminated texts closed by an empty one, allocated for the caller.
char* MakeList(const std::vector<std::string>& names) {
    std::size_t bytes = 1;
    for (const std::string& name : names)
        bytes += name.size() + 1;
    auto* list = static_cast<char*>(resAlloc(static_cast<std::uint32_t>(bytes)));
    char* p = list;
    for (const std::string& name : names) {
        std::memcpy(p, name.c_str(), name.size() + 1);
        p += name.size() + 1;
    }
    *p = 0;
    return list;
}

void AppendUTF8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string UTF16ToUTF8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            unit = 0xFFFD; // a lone surrogate
        }
        AppendUTF8(out, unit);
    }
    return out;
}

// A call refused before it reaches the tree: code on a registered handle, reserrFailed on any other.
int Refuse(resSResTree* tree, int code) {
    return FindHandle(tree) ? code : reserrFailed;
}

// Runs f on the tree with the normalised path; a path that does not normalise is refused with
// code.
template <class F>
int WithPath(resSResTree* tree, const char* path, bool (*normalise)(const char*, std::string&), int code,
             F&& f) {
    std::string normalised;
    if (!normalise(path, normalised))
        return Refuse(tree, code);
    return WithTree(tree, [&](CTree& t) { return f(t, normalised); });
}

template <class F> int WithNode(resSResTree* tree, const char* path, F&& f) {
    return WithPath(tree, path, NormaliseNodePath, reserrPathNotFound, f);
}

template <class F> int WithFile(resSResTree* tree, const char* path, F&& f) {
    return WithPath(tree, path, NormaliseFilePath, reserrInvalidOperation, f);
}

int ReadValue(resSResTree* tree, const char* path, SValue& value) {
    return WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.Get(node, value); });
}

int WriteValue(resSResTree* tree, const char* path, const SValue& value, bool notify) {
    return WithNode(tree, path,
                    [&](CTree& t, const std::string& node) { return t.Set(node, value, notify); });
}

// Reads a node into *out through take, which answers false for a node of a type it does not
// convert. *out holds its zero value until the conversion succeeds.
template <class T, class Take> int GetAs(resSResTree* tree, const char* path, T* out, Take&& take) {
    if (out)
        *out = T();
    SValue value;
    int rc = ReadValue(tree, path, value);
    if (rc != reserrOk)
        return rc;
    if (!out)
        return reserrFailed;
    return take(value, *out) ? reserrOk : reserrTypeMismatch;
}

// Integer outputs take int32 and bool nodes, cut to their width; floating outputs take double
// and int32 nodes.
template <class T> bool TakeNumber(const SValue& value, T& out) {
    if (value.type == resTypeInt32) {
        out = static_cast<T>(value.int32Value);
        return true;
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (value.type == resTypeDouble) {
            out = static_cast<T>(value.doubleValue);
            return true;
        }
    } else if (value.type == resTypeBool) {
        out = static_cast<T>(value.boolValue ? 1 : 0);
        return true;
    }
    return false;
}

template <class T> int GetNumber(resSResTree* tree, const char* path, T* out) {
    return GetAs(tree, path, out, TakeNumber<T>);
}

// Texts take ASCII and unicode nodes, the latter as UTF-8.
bool TakeText(SValue& value, char*& out) {
    std::string text;
    if (value.type == resTypeASCII)
        text = std::move(value.text);
    else if (value.type == resTypeUnicode)
        text = UTF16ToUTF8(value.unicode);
    else
        return false;
    out = static_cast<char*>(resAlloc(static_cast<std::uint32_t>(text.size() + 1)));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// Hands an entry's attribute, size and time to those of the caller's outputs that are given.
void PutEntry(const SFileEntry& entry, uint8_t* attribute, uint32_t* size, uint64_t* time) {
    if (attribute)
        *attribute = entry.attribute;
    if (size)
        *size = entry.size;
    if (time)
        *time = entry.time;
}

int SetInteger(resSResTree* tree, const char* path, std::int32_t number, bool notify) {
    SValue value;
    value.type = resTypeInt32;
    value.int32Value = number;
    return WriteValue(tree, path, value, notify);
}

int SetFloat(resSResTree* tree, const char* path, double number, bool notify) {
    SValue value;
    value.type = resTypeDouble;
    value.doubleValue = number;
    return WriteValue(tree, path, value, notify);
}

template <class T> int GetNumericLimits(resSResTree* tree, const char* path, T* min, T* max) {
    if (min)
        *min = 0;
    if (max)
        *max = 0;
    SLimits limits;
    int rc =
        WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.GetLimits(node, limits); });
    if (rc != reserrOk)
        return rc;
    T low, high;
    if (limits.kind == resLimitsDouble) {
        low = static_cast<T>(limits.minDouble);
        high = static_cast<T>(limits.maxDouble);
    } else if (limits.kind == resLimitsInt32) {
        low = static_cast<T>(limits.minInt32);
        high = static_cast<T>(limits.maxInt32);
    } else {
        return reserrGetNotSupported;
    }
    if (min)
        *min = low;
    if (max)
        *max = high;
    return reserrOk;
}

} // namespace

struct resSDir {
    std::vector<SFileEntry> entries;
    std::size_t next = 0;
};

extern "C" {

int resSetTimeout(resSResTree* tree, uint32_t milliseconds) {
    return WithTree(tree, [&](CTree& t) {
        t.SetTimeout(milliseconds);
        return reserrOk;
    });
}

int resAcquire(resSResTree* tree) {
    std::shared_ptr<CHandle> handle = FindHandle(tree);
    if (!handle)
        return reserrFailed;
    handle->lock.lock();
    return reserrOk;
}

int resRelease(resSResTree* tree) {
    std::shared_ptr<CHandle> handle = FindHandle(tree, true);
    if (!handle)
        return reserrFailed;
    return handle->lock.Release() ? reserrOk : reserrFailed;
}

int resShutdown(resSResTree* tree) {
    std::shared_ptr<CHandle> handle = FindHandle(tree);
    if (!handle)
        return reserrFailed;
    handle->shutdown.store(true);
    handle->tree->Shutdown();
    return reserrOk;
}

int resDestroy(resSResTree* tree) {
    std::shared_ptr<CHandle> handle = BeginDestroy(tree);
    if (!handle)
        return reserrFailed;
    // New calls can no longer find the handle; calls that already hold it see the flag once they
    // get the lock. Taking the lock once waits for the call in progress.
    handle->shutdown.store(true);
    handle->tree->Shutdown();
    { std::lock_guard<CRecursiveLock> guard(handle->lock); }
    // Closed outside the lock: a notification callback that calls in on this handle must not
    // block the join of the thread it runs on.
    // The tree itself goes with the last reference to the handle, so that a concurrent
    // resShutdown still finds it (closed).
    handle->tree->Close();
    EndDestroy(tree);
    return reserrOk;
}

int resClose(resSResTree* tree) {
    return resDestroy(tree);
}
int resDisconnect(resSResTree* tree) {
    return resDestroy(tree);
}

int resVerify(resSResTree* tree, const char* path) {
    return WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.Verify(node); });
}

int resGet(resSResTree* tree, const char* path, resSValue* value) {
    if (value)
        std::memset(value, 0, sizeof(*value));
    SValue read;
    int rc = ReadValue(tree, path, read);
    if (rc == reserrOk && value)
        FromSValue(read, *value);
    return rc;
}

int resSet(resSResTree* tree, const char* path, const resSValue* value, bool notify) {
    if (!value)
        return Refuse(tree, reserrInvalidOperation);
    SValue written;
    ToSValue(*value, written);
    return WriteValue(tree, path, written, notify);
}

int resGetBool(resSResTree* tree, const char* path, bool* value) {
    if (value)
        *value = false;
    std::int32_t number = 0;
    int rc = GetNumber(tree, path, &number);
    if (rc == reserrOk && value)
        *value = number != 0;
    return rc;
}

int resGetUInt8(resSResTree* tree, const char* path, uint8_t* value) {
    return GetNumber(tree, path, value);
}
int resGetInt8(resSResTree* tree, const char* path, int8_t* value) {
    return GetNumber(tree, path, value);
}
int resGetUInt16(resSResTree* tree, const char* path, uint16_t* value) {
    return GetNumber(tree, path, value);
}
int resGetInt16(resSResTree* tree, const char* path, int16_t* value) {
    return GetNumber(tree, path, value);
}
int resGetUInt32(resSResTree* tree, const char* path, uint32_t* value) {
    return GetNumber(tree, path, value);
}
int resGetInt32(resSResTree* tree, const char* path, int32_t* value) {
    return GetNumber(tree, path, value);
}
int resGetInt(resSResTree* tree, const char* path, int* value) {
    return GetNumber(tree, path, value);
}
int resGetFlt32(resSResTree* tree, const char* path, float* value) {
    return GetNumber(tree, path, value);
}
int resGetFlt64(resSResTree* tree, const char* path, double* value) {
    return GetNumber(tree, path, value);
}
int resGetDouble(resSResTree* tree, const char* path, double* value) {
    return GetNumber(tree, path, value);
}

int resGetString(resSResTree* tree, const char* path, char** value) {
    return GetAs(tree, path, value, TakeText);
}

int resSetBool(resSResTree* tree, const char* path, bool value, bool notify) {
    SValue written;
    written.type = resTypeBool;
    written.boolValue = value;
    return WriteValue(tree, path, written, notify);
}

int resSetUInt8(resSResTree* tree, const char* path, uint8_t value, bool notify) {
    return SetInteger(tree, path, value, notify);
}
int resSetInt8(resSResTree* tree, const char* path, int8_t value, bool notify) {
    return SetInteger(tree, path, value, notify);
}
int resSetUInt16(resSResTree* tree, const char* path, uint16_t value, bool notify) {
    return SetInteger(tree, path, value, notify);
}
int resSetInt16(resSResTree* tree, const char* path, int16_t value, bool notify) {
    return SetInteger(tree, path, value, notify);
}
int resSetUInt32(resSResTree* tree, const char* path, uint32_t value, bool notify) {
    return SetInteger(tree, path, static_cast<std::int32_t>(value), notify);
}
int resSetInt32(resSResTree* tree, const char* path, int32_t value, bool notify) {
    return SetInteger(tree, path, value, notify);
}
int resSetInt(resSResTree* tree, const char* path, int value, bool notify) {
    return SetInteger(tree, path, value, notify);
}
int resSetFlt32(resSResTree* tree, const char* path, bool notify, float value) {
    return SetFloat(tree, path, value, notify);
}
int resSetFlt64(resSResTree* tree, const char* path, double value, bool notify) {
    return SetFloat(tree, path, value, notify);
}
int resSetDouble(resSResTree* tree, const char* path, double value, bool notify) {
    return SetFloat(tree, path, value, notify);
}

int resSetString(resSResTree* tree, const char* path, const char* value, bool notify) {
    if (!value)
        return Refuse(tree, reserrInvalidOperation);
    SValue written;
    written.type = resTypeASCII;
    written.text = value;
    return WriteValue(tree, path, written, notify);
}

int resGetAttributes(resSResTree* tree, const char* path, resSAttributes* attributes) {
    if (attributes)
        std::memset(attributes, 0, sizeof(*attributes));
    resSAttributes read{};
    int rc =
        WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.GetAttributes(node, read); });
    if (rc == reserrOk && attributes)
        *attributes = read;
    return rc;
}

int resGetLimits(resSResTree* tree, const char* path, resSLimits* limits) {
    if (limits)
        std::memset(limits, 0, sizeof(*limits));
    SLimits read;
    int rc = WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.GetLimits(node, read); });
    if (rc != reserrOk || !limits)
        return rc;
    limits->kind = read.kind;
    limits->minInt32 = read.minInt32;
    limits->maxInt32 = read.maxInt32;
    limits->minDouble = read.minDouble;
    limits->maxDouble = read.maxDouble;
    if (read.kind == resLimitsASCII)
        limits->allowedValues = MakeList(read.allowed);
    return rc;
}

int resGetLimitsFlt32Ex(resSResTree* tree, const char* path, float* min, float* max) {
    return GetNumericLimits(tree, path, min, max);
}
int resGetLimitsFlt64Ex(resSResTree* tree, const char* path, double* min, double* max) {
    return GetNumericLimits(tree, path, min, max);
}
int resGetLimitsInt32Ex(resSResTree* tree, const char* path, int32_t* min, int32_t* max) {
    return GetNumericLimits(tree, path, min, max);
}

int resGetChildren(resSResTree* tree, const char* path, char** list) {
    if (list)
        *list = nullptr;
    std::vector<std::string> names;
    int rc =
        WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.GetChildren(node, names); });
    if (rc == reserrOk && list)
        *list = MakeList(names);
    return rc;
}

int resSetNotifyCallback(resSResTree* tree, resNotifyCallback callback, void* user) {
    std::shared_ptr<CHandle> handle = FindHandle(tree);
    if (!handle)
        return reserrFailed;
    std::lock_guard<std::mutex> guard(handle->callbackLock);
    handle->notify = callback;
    handle->notifyUser = user;
    return reserrOk;
}

int resSubscribe(resSResTree* tree, const char* path) {
    return WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.Subscribe(node); });
}

int resUnsubscribe(resSResTree* tree, const char* path) {
    return WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.Unsubscribe(node); });
}

int resUnsubscribeAll(resSResTree* tree) {
    return WithTree(tree, [&](CTree& t) { return t.UnsubscribeAll(); });
}

int resDirOpen(resSResTree* tree, resSDir** dir, const char* directory, const char* pattern) {
    if (dir)
        *dir = nullptr;
    std::vector<SFileEntry> entries;
    int rc = WithFile(tree, directory, [&](CTree& t, const std::string& path) {
        return t.ListDir(path, pattern ? pattern : "", entries);
    });
    if (rc != reserrOk)
        return rc;
    if (!dir)
        return reserrFailed;
    *dir = new resSDir{std::move(entries), 0};
    return reserrOk;
}

int resDirRead(resSDir* dir, const char** name, uint8_t* attribute, uint32_t* size, uint64_t* time) {
    if (!dir || dir->next >= dir->entries.size())
        return reserrFailed;
    const SFileEntry& entry = dir->entries[dir->next++];
    if (name)
        *name = entry.name.c_str();
    PutEntry(entry, attribute, size, time);
    return reserrOk;
}

int resDirClose(resSDir* dir) {
    delete dir;
    return reserrOk;
}

int resFileExists(resSResTree* tree, const char* path) {
    return WithFile(tree, path, [&](CTree& t, const std::string& file) {
        SFileEntry entry;
        return t.FileInfo(file, entry);
    });
}

int resGetFileInfo(resSResTree* tree, const char* path, uint8_t* attribute, uint32_t* size, uint64_t* time) {
    PutEntry(SFileEntry(), attribute, size, time);
    SFileEntry entry;
    int rc = WithFile(tree, path, [&](CTree& t, const std::string& file) { return t.FileInfo(file, entry); });
    if (rc == reserrOk)
        PutEntry(entry, attribute, size, time);
    return rc;
}

int resCreateFile(resSResTree* tree, const char* path, uint32_t flags) {
    return WithFile(tree, path, [&](CTree& t, const std::string& file) { return t.CreateFile(file, flags); });
}

int resDeleteFile(resSResTree* tree, const char* path) {
    return WithFile(tree, path, [&](CTree& t, const std::string& file) { return t.DeleteFile(file); });
}

int resRenameFile(resSResTree* tree, const char* oldPath, const char* newPath) {
    std::string to;
    if (!NormaliseFilePath(newPath, to))
        return Refuse(tree, reserrInvalidOperation);
    return WithFile(tree, oldPath, [&](CTree& t, const std::string& from) { return t.RenameFile(from, to); });
}

int resCreateDir(resSResTree* tree, const char* path) {
    return WithFile(tree, path, [&](CTree& t, const std::string& file) { return t.CreateDir(file); });
}

int resRemoveDir(resSResTree* tree, const char* path) {
    return WithFile(tree, path, [&](CTree& t, const std::string& file) { return t.RemoveDir(file); });
}

int resRecvFile(resSResTree* tree, const char* path, resFileWriteCallback write, void* context,
                resProgressCallback progress, void* progressContext) {
    return WithFile(tree, path, [&](CTree& t, const std::string& file) {
        if (!write)
            return static_cast<int>(reserrInvalidOperation);
        SFileEntry entry;
        int rc = t.FileInfo(file, entry);
        if (rc != reserrOk)
            return rc;
        if (entry.attribute & resFileDirectory)
            return static_cast<int>(reserrInvalidOperation);
        std::uint32_t id = 0;
        rc = t.GetFileID(file, id);
        if (rc != reserrOk)
            return rc;
        if (entry.size == 0 && progress && progress(0, 0, progressContext) != 0)
            return static_cast<int>(reserrOperationFailed);
        return t.ReadFileChunks(
            id, 0, entry.size, [&](std::uint32_t offset, unsigned char* data, std::uint32_t count) {
                if (write(offset, data, count, context) != 0)
                    return 1;
                return progress && progress(offset + count, entry.size, progressContext) != 0 ? 1 : 0;
            });
    });
}

int resSendFile(resSResTree* tree, const char* path, uint32_t size, resFileReadCallback read, void* context,
                resProgressCallback progress, void* progressContext) {
    return WithFile(tree, path, [&](CTree& t, const std::string& file) {
        if (!read)
            return static_cast<int>(reserrInvalidOperation);
        return t.SendFile(file, size, read, context, progress, progressContext);
    });
}

int resGetFileID(resSResTree* tree, const char* path, uint32_t* id) {
    if (id)
        *id = 0;
    std::uint32_t read = 0;
    int rc = WithFile(tree, path, [&](CTree& t, const std::string& file) { return t.GetFileID(file, read); });
    if (rc == reserrOk && id)
        *id = read;
    return rc;
}

int resReadFile(resSResTree* tree, uint32_t id, void* data, uint32_t offset, uint32_t size) {
    return WithTree(tree, [&](CTree& t) {
        if (!data && size)
            return static_cast<int>(reserrInvalidOperation);
        // Large reads go in chunks so that no single request is sized by the caller alone.
        std::uint32_t done = 0;
        while (done < size) {
            std::uint32_t count = std::min(kFileChunk, size - done);
            int rc = t.ReadFile(id, offset + done, count, static_cast<unsigned char*>(data) + done);
            if (rc != reserrOk)
                return rc;
            done += count;
        }
        return static_cast<int>(reserrOk);
    });
}

int resAddResource(resSResTree* tree, const char* path, const resSAttributes* attributes,
                   const resSLimits* limits, const resSValue* value) {
    return WithNode(tree, path, [&](CTree& t, const std::string& node) {
        if (!attributes)
            return static_cast<int>(reserrInvalidOperation);
        SLimits ownLimits;
        if (limits) {
            ownLimits.kind = limits->kind;
            ownLimits.minInt32 = limits->minInt32;
            ownLimits.maxInt32 = limits->maxInt32;
            ownLimits.minDouble = limits->minDouble;
            ownLimits.maxDouble = limits->maxDouble;
            for (const char* v = resGetFirstASCIIAllowedValue(limits->allowedValues); v;
                 v = resGetNextASCIIAllowedValue(v))
                ownLimits.allowed.emplace_back(v);
        }
        SValue ownValue;
        if (value)
            ToSValue(*value, ownValue);
        return t.AddResource(node, *attributes, limits ? &ownLimits : nullptr, value ? &ownValue : nullptr);
    });
}

int resUnlinkResource(resSResTree* tree, const char* path) {
    return WithNode(tree, path, [&](CTree& t, const std::string& node) { return t.UnlinkResource(node); });
}

static int InstallValueSet(resSResTree* tree, resValueSetCallback callback,
                           resValueSetCallbackVoid callbackVoid, void* user) {
    std::shared_ptr<CHandle> handle = FindHandle(tree);
    if (!handle)
        return reserrFailed;
    {
        std::lock_guard<CRecursiveLock> guard(handle->lock);
        if (!handle->tree || !handle->tree->IsDatabase())
            return reserrNotSupported;
    }
    std::lock_guard<std::mutex> guard(handle->callbackLock);
    handle->valueSet = callback;
    handle->valueSetVoid = callbackVoid;
    handle->valueSetUser = user;
    return reserrOk;
}

int resSetValueSetCallback(resSResTree* tree, resValueSetCallback callback, void* user) {
    return InstallValueSet(tree, callback, nullptr, user);
}

int resSetValueSetCallbackVoid(resSResTree* tree, resValueSetCallbackVoid callback, void* user) {
    return InstallValueSet(tree, nullptr, callback, user);
}

} // extern "C"
