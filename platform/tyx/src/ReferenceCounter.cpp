#include "tyx/ReferenceCounter.h"

#include "tyx/Exceptions.h"

#include <new>

namespace tyx {

CReferenceCounter* CReferenceCounter::Create() {
    auto* counter = new (std::nothrow) CReferenceCounter();
    if (!counter)
        ThrowBadAllocException();
    return counter;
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
    if (m_weak.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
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
