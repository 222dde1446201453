#pragma once
// tyx::ir::CRecordMemoryLimit, the one record memory budget of the process: how much memory all
// recorders together may hold. Every recorder reserves memory before it allocates and gives it
// back on release. The budget also answers what the host has: total, in use, available, and what
// a recording may still take.
//
// Reservations are lock-free compare-and-swap loops and safe from any thread. The limit is set on
// the GUI thread; a reservation that races a change of it sees either value. The host figures are
// read afresh on every call. GiB figures are (bytes >> 10) × 2^-20, one GiB being 2^30 bytes.
#include "tyxir/Export.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tyx::ir {

class IHostMemory;

// The host's physical memory and the memory it can hand out now (free plus inactive), in bytes.
// False, with both outputs untouched, when a query fails.
TYXIR_EXPORT bool GetMemoryStatus(std::uint64_t& total, std::uint64_t& available);

class TYXIR_EXPORT CRecordMemoryLimit {
public:
    // Built on the first call from any thread, over the running host; never destroyed.
    static CRecordMemoryLimit& instance();

    // A budget over the given host (tests); the host must outlive the budget. When the host cannot
    // tell its figures, every count is 0 and every reservation of more than 0 bytes is refused.
    explicit CRecordMemoryLimit(const IHostMemory& host);
    CRecordMemoryLimit(const CRecordMemoryLimit&) = delete;
    CRecordMemoryLimit& operator=(const CRecordMemoryLimit&) = delete;

    std::uint64_t total() const noexcept { return m_total; }
    // Always left to the system: a quarter of total, at most 3 GiB.
    std::uint64_t safety() const noexcept { return m_safety; }
    std::uint64_t limit() const noexcept { return m_limit.load(std::memory_order_relaxed); }
    std::uint64_t reserved() const noexcept { return m_reserved.load(std::memory_order_relaxed); }
    double totalGiB() const noexcept { return GiB(total()); }
    double safetyGiB() const noexcept { return GiB(safety()); }
    double limitGiB() const noexcept { return GiB(limit()); }
    double reservedGiB() const noexcept { return GiB(reserved()); }

    // The host's memory in use and available now; 0 when a query fails.
    std::uint64_t inUse() const;
    double inUseGiB() const { return GiB(inUse()); }
    std::uint64_t free() const;
    double freeGiB() const { return GiB(free()); }

    // What a recording may still take: the room left in the budget, at most what is available.
    // The GiB form is a difference of GiB figures, negative when reserved exceeds the limit.
    std::uint64_t usable() const;
    double usableGiB() const;

    // The limit in whole MiB, cut to total − safety; reservations already held are not consulted,
    // so the limit may fall below reserved. A negative value counts as 0.
    void setLimitGiB(double gib);

    // Takes bytes from the budget, or refuses and changes nothing; reaching the limit exactly
    // succeeds.
    bool TryReserveMemory(std::size_t bytes);
    // Gives bytes back; returning more than is reserved leaves 0.
    void UnreserveMemory(std::size_t bytes);

    static double GiB(std::uint64_t bytes) noexcept {
        return static_cast<double>(static_cast<std::int64_t>(bytes >> 10)) * 9.5367431640625e-7;
    }

private:
    bool hostTotal(std::uint64_t& bytes) const;

    const IHostMemory& m_host;
    std::atomic<std::uint64_t> m_reserved{0};
    std::atomic<std::uint64_t> m_limit{0};
    std::uint64_t m_safety = 0;
    std::uint64_t m_total = 0;
};

} // namespace tyx::ir
