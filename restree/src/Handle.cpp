#include "Handle.h"

#include <cstdint>
#include <unordered_map>

namespace tyx::res {

namespace {

struct SRegistry {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<CHandle>> handles;
    // Tokens step by 16 so that they look like aligned pointers in a debugger; they are never
    // reused within a process.
    std::uintptr_t next = 0x7e5000;
};

SRegistry& registry() {
    static SRegistry* instance = new SRegistry; // outlives every static destructor that may call in
    return *instance;
}

void CallValueSet(const std::weak_ptr<CHandle>& weak, const std::string& path, const SValue& value) {
    std::shared_ptr<CHandle> handle = weak.lock();
    if (!handle)
        return;
    resValueSetCallback callback;
    resValueSetCallbackVoid callbackVoid;
    void* user;
    {
        std::lock_guard<std::mutex> guard(handle->callbackLock);
        callback = handle->valueSet;
        callbackVoid = handle->valueSetVoid;
        user = handle->valueSetUser;
    }
    resSValue view = ViewSValue(value);
    if (callback)
        callback(handle->token, path.c_str(), &view, user);
    else if (callbackVoid)
        callbackVoid(handle->token, path.c_str(), &view, user);
}

void CallNotify(const std::weak_ptr<CHandle>& weak, const std::string& path, const SValue& value) {
    std::shared_ptr<CHandle> handle = weak.lock();
    if (!handle || handle->shutdown.load())
        return;
    resNotifyCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> guard(handle->callbackLock);
        callback = handle->notify;
        user = handle->notifyUser;
    }
    resSValue view = ViewSValue(value);
    if (callback)
        callback(handle->token, path.c_str(), &view, user);
}

} // namespace

resSResTree* RegisterTree(std::unique_ptr<CTree> tree) {
    auto handle = std::make_shared<CHandle>();
    std::weak_ptr<CHandle> weak = handle;
    tree->onValueSet = [weak](const std::string& path, const SValue& value) {
        CallValueSet(weak, path, value);
    };
    tree->onNotify = [weak](const std::string& path, const SValue& value) { CallNotify(weak, path, value); };
    handle->tree = std::move(tree);
    SRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.next += 16;
    handle->token = reinterpret_cast<resSResTree*>(r.next);
    r.handles.emplace(r.next, handle);
    return handle->token;
}

std::shared_ptr<CHandle> FindHandle(resSResTree* token, bool includeDying) {
    if (!token)
        return {};
    SRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.handles.find(reinterpret_cast<std::uintptr_t>(token));
    if (it == r.handles.end() || (it->second->dying && !includeDying))
        return {};
    return it->second;
}

std::shared_ptr<CHandle> BeginDestroy(resSResTree* token) {
    if (!token)
        return {};
    SRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.handles.find(reinterpret_cast<std::uintptr_t>(token));
    if (it == r.handles.end() || it->second->dying)
        return {};
    it->second->dying = true;
    return it->second;
}

void EndDestroy(resSResTree* token) {
    SRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.handles.erase(reinterpret_cast<std::uintptr_t>(token));
}

} // namespace tyx::res
