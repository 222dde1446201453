#pragma once
// Events and locks of the core library.
//
// - CEvent: a manual- or auto-reset event. Wait answers true when the event is or becomes
//   signalled within the time; an auto-reset event is reset by the Wait that sees it.
// - CCriticalSection: a recursive lock within the process (the thread holding it may take it
//   again; it is free once left as often as entered). CAutoCriticalSection enters it for a scope.
// - CMutex: a recursive lock with a timed Lock, the type behind CAutoLock's first form.
// - CAutoLock: the scope guard for a CMutex or a CCriticalSection (by pointer or reference).
// - CSRWLock: a slim reader/writer lock: many readers or one writer, not recursive.
// - CProcessNamedMutex: a mutex shared by every process that opens the same name.
#include "tyx/Export.h"
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace tyx {

// Wait forever.
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

class TYX_EXPORT CEvent {
public:
    // initialState: signalled from the start; manualReset: stays signalled until Reset
    // (otherwise the one Wait that sees the signal consumes it). A cancel or stop event is
    // CEvent(false, true): not signalled, manual reset.
    explicit CEvent(bool initialState = false, bool manualReset = true);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Signal();
    void Set() { Signal(); }
    void Reset();
    // True when signalled within ms milliseconds (kInfinite: no time-out; 0: a test).
    bool Wait(std::uint32_t ms = kInfinite);
    bool signaled() const;
    bool manualReset() const noexcept { return m_manualReset; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    const bool m_manualReset;
    bool m_signaled; // guarded by m_mutex
};

class TYX_EXPORT CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    // The same under the standard names, so that std::lock_guard and std::unique_lock work.
    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return TryEnter(); }

private:
    std::recursive_mutex m_mutex;
};

class TYX_EXPORT CAutoCriticalSection {
public:
    explicit CAutoCriticalSection(CCriticalSection& section) : m_section(&section) { m_section->Enter(); }
    explicit CAutoCriticalSection(CCriticalSection* section) : m_section(section) {
        if (m_section)
            m_section->Enter();
    }
    ~CAutoCriticalSection() {
        if (m_section)
            m_section->Leave();
    }
    CAutoCriticalSection(const CAutoCriticalSection&) = delete;
    CAutoCriticalSection& operator=(const CAutoCriticalSection&) = delete;

private:
    CCriticalSection* m_section;
};

class TYX_EXPORT CMutex {
public:
    CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // True when owned within ms milliseconds (kInfinite: waits until owned; 0: a test).
    bool Lock(std::uint32_t ms = kInfinite);
    void Unlock();
    bool TryLock() { return Lock(0); }
    void lock() { Lock(kInfinite); }
    void unlock() { Unlock(); }
    bool try_lock() { return Lock(0); }

private:
    // A recursive lock with time-outs, built on a plain mutex and a condition so that every
    // hand-over is visible to the thread sanitizer.
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::thread::id m_owner; // guarded by m_mutex
    std::uint32_t m_depth = 0;
};

class TYX_EXPORT CAutoLock {
public:
    explicit CAutoLock(CMutex& mutex) : m_mutex(&mutex), m_section(nullptr) { m_mutex->lock(); }
    explicit CAutoLock(CMutex* mutex) : m_mutex(mutex), m_section(nullptr) {
        if (m_mutex)
            m_mutex->lock();
    }
    explicit CAutoLock(CCriticalSection& section) : m_mutex(nullptr), m_section(&section) {
        m_section->Enter();
    }
    explicit CAutoLock(CCriticalSection* section) : m_mutex(nullptr), m_section(section) {
        if (m_section)
            m_section->Enter();
    }
    ~CAutoLock() {
        if (m_mutex)
            m_mutex->unlock();
        if (m_section)
            m_section->Leave();
    }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CMutex* m_mutex;
    CCriticalSection* m_section;
};

class TYX_EXPORT CSRWLock {
public:
    CSRWLock() = default;
    CSRWLock(const CSRWLock&) = delete;
    CSRWLock& operator=(const CSRWLock&) = delete;

    void ReadLock() { m_lock.lock_shared(); }
    void ReadUnlock() { m_lock.unlock_shared(); }
    void WriteLock() { m_lock.lock(); }
    void WriteUnlock() { m_lock.unlock(); }
    bool TryReadLock() { return m_lock.try_lock_shared(); }
    bool TryWriteLock() { return m_lock.try_lock(); }
    // Standard names, for std::shared_lock and std::unique_lock.
    void lock_shared() { ReadLock(); }
    void unlock_shared() { ReadUnlock(); }
    void lock() { WriteLock(); }
    void unlock() { WriteUnlock(); }

private:
    std::shared_mutex m_lock;
};

// Scope guards of the reader/writer lock.
class TYX_EXPORT CAutoReadLock {
public:
    explicit CAutoReadLock(CSRWLock& lock) : m_lock(lock) { m_lock.ReadLock(); }
    ~CAutoReadLock() { m_lock.ReadUnlock(); }
    CAutoReadLock(const CAutoReadLock&) = delete;
    CAutoReadLock& operator=(const CAutoReadLock&) = delete;

private:
    CSRWLock& m_lock;
};

class TYX_EXPORT CAutoWriteLock {
public:
    explicit CAutoWriteLock(CSRWLock& lock) : m_lock(lock) { m_lock.WriteLock(); }
    ~CAutoWriteLock() { m_lock.WriteUnlock(); }
    CAutoWriteLock(const CAutoWriteLock&) = delete;
    CAutoWriteLock& operator=(const CAutoWriteLock&) = delete;

private:
    CSRWLock& m_lock;
};

// A mutex shared between processes by name. The name is reduced to a file name (characters
// other than letters, digits, '.', '-' and '_' become '_') of a lock file in the temporary
// directory; the lock is an advisory lock on that file, so it is released when the owning
// process ends, however it ends. Within one process the object is also a plain (non-recursive)
// mutex between threads (Unlock on the thread that locked). The destructor releases the lock
// and the handle.
class TYX_EXPORT CProcessNamedMutex {
public:
    explicit CProcessNamedMutex(const char* name);
    ~CProcessNamedMutex();
    CProcessNamedMutex(const CProcessNamedMutex&) = delete;
    CProcessNamedMutex& operator=(const CProcessNamedMutex&) = delete;

    // False when the lock file could not be opened.
    bool valid() const noexcept { return m_fd >= 0; }
    // Waits until owned; false when the handle is not valid.
    bool Lock();
    // True when owned at once.
    bool TryLock();
    void Unlock();

private:
    std::mutex m_threads; // keeps two threads of this process from both holding the file lock
    int m_fd;
    bool m_owned;
};

} // namespace tyx
