#pragma once
// The shared count behind tyx::TSharedPtr. Strong references keep the object; the counter itself
// lives while any strong or weak reference remains (all strong references together hold one weak
// reference), and frees itself when the last one goes. Counts are atomic.
#include "tyx/Export.h"
#include <atomic>
#include <cstdint>

namespace tyx {

class TYX_EXPORT CReferenceCounter {
public:
    // A new counter holding one strong reference. Raises the allocation failure when out of memory.
    static CReferenceCounter* Create();

    void AddRef() noexcept;
    // Drops one strong reference; true when it was the last (the holder then disposes of the object).
    bool Release() noexcept;
    void AddWeakRef() noexcept;
    // Drops one weak reference; the counter frees itself when none remain.
    void WeakRelease() noexcept;

    std::int32_t strongCount() const noexcept { return m_strong.load(std::memory_order_acquire); }
    std::int32_t weakCount() const noexcept { return m_weak.load(std::memory_order_acquire); }

    // Takes a strong reference only while the object is still alive (for weak holders).
    bool TryAddRef() noexcept;

private:
    CReferenceCounter() = default;
    ~CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    std::atomic<std::int32_t> m_strong{1};
    std::atomic<std::int32_t> m_weak{1};
};

} // namespace tyx
