// The registry of SDK back-ends: entries of a handle token and a shared back-end, appended in order
// of registration and scanned linearly (one entry per open camera).
#include "genicam/KDWSDKGenICam.h"
#include "kdw/IKDWSDK.h"
#include "kdw/SDKArray.h"
#include "rtree/KDWSDKRTree.h"

#include "tyx/Array.h"
#include "tyx/Sync.h"

#include <cstdint>
#include <new>

namespace {

struct SEntry {
    void* handle = nullptr;
    tyx::TSharedPtr<IKDWSDK> sdk;
};

} // namespace

struct CKDWSDKArray::SData {
    // Guards entries and nextToken. Held only for scans and reference counts: no back-end
    // operation, creation or deletion runs under it.
    tyx::CCriticalSection lock;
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
    tyx::CAutoLock lock(&m_d->lock);
    SEntry entry{reinterpret_cast<void*>(m_d->nextToken), sdk};
    if (!m_d->entries.Add(entry))
        return nullptr; // entry and sdk, the last holders, delete the object; after the lock is left
    ++m_d->nextToken;
    return entry.handle;
}

tyx::TSharedPtr<IKDWSDK> CKDWSDKArray::Find(void* handle) {
    tyx::CAutoLock lock(&m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    return i < 0 ? tyx::TSharedPtr<IKDWSDK>() : m_d->entries.data()[i].sdk;
}

tyx::TSharedPtr<IKDWSDK> CKDWSDKArray::Take(void* handle) {
    tyx::CAutoLock lock(&m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    if (i < 0)
        return {};
    tyx::TSharedPtr<IKDWSDK> sdk = m_d->entries.data()[i].sdk;
    m_d->entries.remove(static_cast<std::uint64_t>(i));
    return sdk;
}

void* CKDWSDKArray::FromResTree(resSResTree* tree) {
    tyx::CAutoLock lock(&m_d->lock);
    for (const SEntry& entry : m_d->entries) {
        auto* rtree = dynamic_cast<CKDWSDKRTree*>(entry.sdk.get());
        if (rtree && rtree->h() == tree)
            return entry.handle;
    }
    return nullptr;
}

resSResTree* CKDWSDKArray::GetResTree(void* handle) {
    tyx::CAutoLock lock(&m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    if (i < 0)
        return nullptr;
    auto* rtree = dynamic_cast<CKDWSDKRTree*>(m_d->entries.data()[i].sdk.get());
    return rtree ? rtree->h() : nullptr;
}

void* CKDWSDKArray::FromGenICam(const tyx::TSharedPtr<tyx::cam::gic::IGenICam>& gic) {
    tyx::CAutoLock lock(&m_d->lock);
    for (const SEntry& entry : m_d->entries) {
        auto* genicam = dynamic_cast<CKDWSDKGenICam*>(entry.sdk.get());
        // The node-map objects are compared, not their counters.
        if (genicam && genicam->gic().get() == gic.get())
            return entry.handle;
    }
    return nullptr;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> CKDWSDKArray::GetGenICam(void* handle) {
    tyx::CAutoLock lock(&m_d->lock);
    const std::int64_t i = m_d->IndexOf(handle);
    if (i < 0)
        return {};
    auto* genicam = dynamic_cast<CKDWSDKGenICam*>(m_d->entries.data()[i].sdk.get());
    return genicam ? genicam->gic() : tyx::TSharedPtr<tyx::cam::gic::IGenICam>();
}

std::size_t CKDWSDKArray::Count() {
    tyx::CAutoLock lock(&m_d->lock);
    return static_cast<std::size_t>(m_d->entries.size());
}

CKDWSDKArray& sdks() {
    // Made on first use (thread-safe) and never destroyed: see the header.
    static CKDWSDKArray* const registry = new CKDWSDKArray();
    return *registry;
}
