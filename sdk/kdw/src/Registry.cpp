// The registry of SDK back-ends: entries of a handle token and a shared back-end, appended in order
// of registration and scanned linearly (one entry per open camera). Every SDK call reads it; only
// opening and closing a handle write it, so it is guarded by a read-mostly lock under which calls
// from different threads never wait for each other.
#include "genicam/KDWSDKGenICam.h"
#include "kdw/IKDWSDK.h"
#include "kdw/SDKArray.h"
#include "rtree/KDWSDKRTree.h"

#include "tyx/Array.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

namespace {

// A reader/writer lock for data that is read on every call and written rarely. A reader counts
// itself in a slot on a cache line of its own (threads are spread over the slots), so readers on
// different threads write no shared word; a writer raises its flag, waits until every slot is
// empty and then works alone. A reader that finds the flag raised steps back and waits behind the
// writer. Not recursive: a thread holding the lock never takes it again.
class CReadMostlyLock {
public:
    // Answers the slot to hand back to UnlockShared.
    std::size_t LockShared() {
        const std::size_t slot = SlotOfThisThread();
        for (;;) {
            // Both orders are sequentially consistent: either this reader sees the writer's flag
            // or the writer sees this reader's count.
            m_slots[slot].readers.fetch_add(1, std::memory_order_seq_cst);
            if (!m_writing.load(std::memory_order_seq_cst))
                return slot;
            m_slots[slot].readers.fetch_sub(1, std::memory_order_release);
            const std::lock_guard<std::mutex> behindWriter(m_writer);
        }
    }
    void UnlockShared(std::size_t slot) { m_slots[slot].readers.fetch_sub(1, std::memory_order_release); }

    void lock() {
        m_writer.lock();
        m_writing.store(true, std::memory_order_seq_cst);
        // Readers hold the lock only for a scan and a reference count, so this wait is short.
        for (const SSlot& slot : m_slots)
            while (slot.readers.load(std::memory_order_acquire) != 0)
                std::this_thread::yield();
    }
    void unlock() {
        m_writing.store(false, std::memory_order_release);
        m_writer.unlock();
    }

private:
    static constexpr std::size_t kSlots = 64;
    struct alignas(64) SSlot {
        std::atomic<std::uint32_t> readers{0};
    };

    static std::size_t SlotOfThisThread() {
        static std::atomic<std::size_t> next{0};
        thread_local const std::size_t slot = next.fetch_add(1, std::memory_order_relaxed) % kSlots;
        return slot;
    }

    SSlot m_slots[kSlots];
    alignas(64) std::atomic<bool> m_writing{false};
    // One writer at a time; readers that met a writer wait on it.
    std::mutex m_writer;
};

class CReadGuard {
public:
    explicit CReadGuard(CReadMostlyLock& lock) : m_lock(lock), m_slot(lock.LockShared()) {}
    ~CReadGuard() { m_lock.UnlockShared(m_slot); }
    CReadGuard(const CReadGuard&) = delete;
    CReadGuard& operator=(const CReadGuard&) = delete;

private:
    CReadMostlyLock& m_lock;
    std::size_t m_slot;
};

using CWriteGuard = std::lock_guard<CReadMostlyLock>;

struct SEntry {
    void* handle = nullptr;
    tyx::TSharedPtr<IKDWSDK> sdk;
};

} // namespace

struct CKDWSDKArray::SData {
    // Guards entries and nextToken: read by every look-up, written by Add and Take. Held only for
    // scans and reference counts: no back-end operation, creation or deletion runs under it.
    CReadMostlyLock lock;
    tyx::TArray<SEntry> entries;
    // The token of the next registration; tokens are never reused, so a destroyed handle can never
    // name a later back-end.
    std::uintptr_t nextToken = 1;

    // Index of the handle's entry, or -1. NULL never names an entry.
    std::int64_t IndexOf(void* handle) const {
        if (!handle)
            return -1;
        for (std::uint64_t i = 0; i < entries.size(); ++i)
            if (entries.data()[i].handle == handle)
                return static_cast<std::int64_t>(i);
        return -1;
    }
};

CKDWSDKArray::CKDWSDKArray() : m_d(std::make_unique<SData>()) {}

CKDWSDKArray::~CKDWSDKArray() = default;

void* CKDWSDKArray::Add(IKDWSDK* object) {
    if (!object)
        return nullptr;
    tyx::TSharedPtr<IKDWSDK> sdk;
    try {
        sdk = tyx::TSharedPtr<IKDWSDK>(object);
    } catch (const std::bad_alloc&) {
        delete object;
        return nullptr;
    }
    const CWriteGuard lock(m_d->lock);
    SEntry entry{reinterpret_cast<void*>(m_d->nextToken), sdk};
    if (!m_d->entries.Add(entry))
        return nullptr; // entry and sdk, the last holders, delete the object; after the lock is left
    ++m_d->nextToken;
    return entry.handle;
}

tyx::TSharedPtr<IKDWSDK> CKDWSDKArray::Find(void* handle) {
    const CReadGuard lock(m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    return i < 0 ? tyx::TSharedPtr<IKDWSDK>() : m_d->entries.data()[i].sdk;
}

tyx::TSharedPtr<IKDWSDK> CKDWSDKArray::Take(void* handle) {
    const CWriteGuard lock(m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    if (i < 0)
        return {};
    tyx::TSharedPtr<IKDWSDK> sdk = m_d->entries.data()[i].sdk;
    m_d->entries.remove(static_cast<std::uint64_t>(i));
    return sdk;
}

void* CKDWSDKArray::FromResTree(resSResTree* tree) {
    const CReadGuard lock(m_d->lock);
    for (const SEntry& entry : m_d->entries) {
        auto* rtree = dynamic_cast<CKDWSDKRTree*>(entry.sdk.get());
        if (rtree && rtree->h() == tree)
            return entry.handle;
    }
    return nullptr;
}

resSResTree* CKDWSDKArray::GetResTree(void* handle) {
    const CReadGuard lock(m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    if (i < 0)
        return nullptr;
    auto* rtree = dynamic_cast<CKDWSDKRTree*>(m_d->entries.data()[i].sdk.get());
    return rtree ? rtree->h() : nullptr;
}

void* CKDWSDKArray::FromGenICam(const tyx::TSharedPtr<tyx::cam::gic::IGenICam>& gic) {
    const CReadGuard lock(m_d->lock);
    for (const SEntry& entry : m_d->entries) {
        auto* genicam = dynamic_cast<CKDWSDKGenICam*>(entry.sdk.get());
        // The node-map objects are compared, not their counters.
        if (genicam && genicam->gic().get() == gic.get())
            return entry.handle;
    }
    return nullptr;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> CKDWSDKArray::GetGenICam(void* handle) {
    const CReadGuard lock(m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    if (i < 0)
        return {};
    auto* genicam = dynamic_cast<CKDWSDKGenICam*>(m_d->entries.data()[i].sdk.get());
    return genicam ? genicam->gic() : tyx::TSharedPtr<tyx::cam::gic::IGenICam>();
}

std::size_t CKDWSDKArray::Count() {
    const CReadGuard lock(m_d->lock);
    return static_cast<std::size_t>(m_d->entries.size());
}

CKDWSDKArray& sdks() {
    // Made on first use (thread-safe) and never destroyed: see the header.
    static CKDWSDKArray* const registry = new CKDWSDKArray();
    return *registry;
}
