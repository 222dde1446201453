#pragma once
// The registry of open handles. A handle given to callers is a token, never the address of the
// record behind it, so a destroyed handle can neither be dereferenced nor alias a later one.
#include "Tree.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tyx::res {

// A recursive lock that knows its owner, so that a release by a thread that does not hold it is
// refused instead of corrupting the lock.
class CRecursiveLock {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(m_mutex);
        std::thread::id self = std::this_thread::get_id();
        if (m_depth > 0 && m_owner == self) {
            ++m_depth;
            return;
        }
        m_free.wait(guard, [&] { return m_depth == 0; });
        m_owner = self;
        m_depth = 1;
    }
    void unlock() { Release(); }
    bool Release() {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_depth == 0 || m_owner != std::this_thread::get_id())
            return false;
        if (--m_depth == 0) {
            m_owner = std::thread::id();
            m_free.notify_one();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_depth = 0;
};

class CHandle {
public:
    // Serialises requests on the handle; recursive so that resAcquire and callbacks that run
    // inside a call (the value-set callback) can call again on the same thread.
    CRecursiveLock lock;
    // Owned by the handle; reset by resDestroy once no call can reach it any more.
    std::unique_ptr<CTree> tree;
    std::atomic<bool> shutdown{false};
    // Set by resDestroy: the handle stays registered (so that a thread holding its lock can
    // still release it) but no call finds it any more.
    bool dying = false;
    resSResTree* token = nullptr;

    // The callbacks; guarded by callbackLock because the notification thread reads them
    // without the handle's lock.
    std::mutex callbackLock;
    resNotifyCallback notify = nullptr;
    void* notifyUser = nullptr;
    resValueSetCallback valueSet = nullptr;
    resValueSetCallbackVoid valueSetVoid = nullptr;
    void* valueSetUser = nullptr;
};

// Registers a new tree; answers its token.
resSResTree* RegisterTree(std::unique_ptr<CTree> tree);
// The handle of a registered token, or empty; a handle being destroyed only when includeDying.
std::shared_ptr<CHandle> FindHandle(resSResTree* token, bool includeDying = false);
// Marks the handle of token as being destroyed; empty when it is unknown or already dying.
std::shared_ptr<CHandle> BeginDestroy(resSResTree* token);
// Removes the token from the registry.
void EndDestroy(resSResTree* token);

// Runs f on the handle's tree under its lock; reserrFailed for an unknown or shut-down handle.
template <class F> int WithTree(resSResTree* token, F&& f) {
    std::shared_ptr<CHandle> handle = FindHandle(token);
    if (!handle)
        return reserrFailed;
    std::lock_guard<CRecursiveLock> guard(handle->lock);
    if (handle->shutdown.load() || !handle->tree)
        return reserrFailed;
    return f(*handle->tree);
}

} // namespace tyx::res
