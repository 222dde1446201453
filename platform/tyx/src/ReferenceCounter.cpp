#include "tyx/ReferenceCounter.h"

#include "tyx/Exceptions.h"

#include <new>

namespace tyx {

namespace {

// Each counter starts a cache line of its own: the counters of objects made one after the other
// would otherwise share a line, and threads counting references to different objects would slow
// each other down.
constexpr std::align_val_t kCounterAlignment{64};

} // namespace

CReferenceCounter* CReferenceCounter::Create() {
    void* const memory = ::operator new(sizeof(CReferenceCounter), kCounterAlignment, std::nothrow);
    if (!memory)
        ThrowBadAllocException();
    return new (memory) CReferenceCounter();
}

void CReferenceCounter::AddRef() noexcept {
    m_strong.fetch_add(1, std::memory_order_relaxed);
}

bool CReferenceCounter::Release() noexcept {
    if (m_strong.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    // The last strong reference went: the caller disposes of the object, and the weak reference
    // that the strong ones held together is given up. The counter must not be touched after this.
    WeakRelease();
    return true;
}

void CReferenceCounter::AddWeakRef() noexcept {
    m_weak.fetch_add(1, std::memory_order_relaxed);
}

void CReferenceCounter::WeakRelease() noexcept {
    if (m_weak.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        this->~CReferenceCounter();
        ::operator delete(this, kCounterAlignment);
    }
}

bool CReferenceCounter::TryAddRef() noexcept {
    std::int32_t n = m_strong.load(std::memory_order_relaxed);
    while (n > 0) {
        if (m_strong.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return true;
    }
    return false;
}

} // namespace tyx
