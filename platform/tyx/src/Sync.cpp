/*
 * Lets threads and processes wait for one another. CEvent holds a flag that Wait sleeps on, and
 * CMutex is a lock its owner may take repeatedly; both guard their state with an internal mutex
 * that is given up while a thread sleeps on the condition variable. CProcessNamedMutex instead
 * turns a name into a lock file path and uses flock on it, with an in-process lock taken first and
 * released last.
 */
#include "tyx/Sync.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace tyx {

CEvent::CEvent(bool initialState, bool manualReset) : m_manualReset(manualReset), m_signaled(initialState) {}

CEvent::~CEvent() = default;

void CEvent::Signal() {
    {
        std::lock_guard lock(m_mutex);
        m_signaled = true;
    }
    // An auto-reset signal is consumed by one Wait, so one woken thread is enough; a manual-reset
    // event stays set and lets all waiters through.
    if (m_manualReset)
        m_condition.notify_all();
    else
        m_condition.notify_one();
}

void CEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_signaled = false;
}

bool CEvent::Wait(std::uint32_t ms) {
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return m_signaled; };
    bool ok;
    if (ms == kInfinite) {
        m_condition.wait(lock, ready);
        ok = true;
    } else {
        // steady_clock: the wait is not stretched or cut by changes of the wall clock.
        ok = m_condition.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms),
                                    ready);
    }
    // Cleared under the same lock that saw the flag set, so two waiters cannot both take one
    // signal.
    if (ok && !m_manualReset)
        m_signaled = false;
    return ok;
}

bool CEvent::signaled() const {
    std::lock_guard lock(m_mutex);
    return m_signaled;
}

bool CMutex::Lock(std::uint32_t ms) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    // Re-entry only counts up; waiting for depth 0 here would block the owner on itself. Three
    // Locks need three Unlocks.
    if (m_depth > 0 && m_owner == self) {
        ++m_depth;
        return true;
    }
    const auto free = [this] { return m_depth == 0; };
    if (ms == kInfinite)
        m_released.wait(lock, free);
    else if (!m_released.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms),
                                    free))
        return false;
    m_owner = self;
    m_depth = 1;
    return true;
}

void CMutex::Unlock() {
    std::lock_guard lock(m_mutex);
    // Only the owner releases; a stray Unlock from another thread is ignored.
    if (m_depth == 0 || m_owner != std::this_thread::get_id())
        return;
    if (--m_depth == 0) {
        m_owner = std::thread::id();
        m_released.notify_one();
    }
}

namespace {

// Maps a name to one file: "a/b" becomes "tyx-mutex-a_b.lock", and a null or empty name becomes
// "_". Processes exclude each other only if they arrive at the same path, TMPDIR included.
std::string lockFilePath(const char* name) {
    std::string safe;
    for (const char* p = name ? name : ""; *p; ++p) {
        const char c = *p;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '-' || c == '_';
        safe.push_back(keep ? c : '_');
    }
    if (safe.empty() || safe == "." || safe == "..")
        safe = "_" + safe;
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/')
        path.push_back('/');
    return path + "tyx-mutex-" + safe + ".lock";
}

} // namespace

CProcessNamedMutex::CProcessNamedMutex(const char* name) : m_fd(-1), m_owned(false) {
    const std::string path = lockFilePath(name);
    // O_NOFOLLOW: a link planted under the lock name in a shared temporary directory is refused.
    // The file is only locked, never written, so it is opened for reading.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
}

CProcessNamedMutex::~CProcessNamedMutex() {
    if (m_owned)
        Unlock();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CProcessNamedMutex::Lock() {
    if (m_fd < 0)
        return false;
    // flock belongs to the open file, so threads sharing m_fd would all be granted it; m_threads
    // is what keeps them apart.
    m_threads.lock();
    int rc;
    do {
        rc = ::flock(m_fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        m_threads.unlock();
        return false;
    }
    m_owned = true;
    return true;
}

bool CProcessNamedMutex::TryLock() {
    if (m_fd < 0 || !m_threads.try_lock())
        return false;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_threads.unlock();
        return false;
    }
    m_owned = true;
    return true;
}

void CProcessNamedMutex::Unlock() {
    if (!m_owned)
        return;
    // The file lock goes before m_threads. In the other order, a second thread could lock in
    // between and then lose its file lock to this LOCK_UN.
    m_owned = false;
    ::flock(m_fd, LOCK_UN);
    m_threads.unlock();
}

} // namespace tyx
