#include "tyx/ir/RecordMemoryLimit.h"

#include "tyx/ir/internal/HostMemory.h"

#include <algorithm>

namespace tyx::ir {

namespace {
constexpr std::uint64_t kMaxSafety = 3221225472; // 3 GiB
} // namespace

bool GetMemoryStatus(std::uint64_t& total, std::uint64_t& available) {
    const IHostMemory& host = systemHostMemory();
    const long pageSize = host.pageSize();
    const long pages = host.physicalPages();
    std::uint64_t free = 0;
    if (pageSize == -1 || pages == -1 || !host.available(free))
        return false;
    total = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    available = free;
    return true;
}

CRecordMemoryLimit& CRecordMemoryLimit::instance() {
    static CRecordMemoryLimit* budget = new CRecordMemoryLimit(systemHostMemory());
    return *budget;
}

CRecordMemoryLimit::CRecordMemoryLimit(const IHostMemory& host) : m_host(host) {
    std::uint64_t total = 0, available = 0;
    // Only the success of the statistics matters here; the budget is sized by the physical pages.
    if (!hostTotal(total) || !m_host.available(available))
        return;
    m_total = total;
    const auto quarter = static_cast<std::uint64_t>(static_cast<double>(total) * 0.25);
    m_safety = quarter < kMaxSafety ? quarter : kMaxSafety;
    m_limit.store(m_total - m_safety, std::memory_order_relaxed);
}

bool CRecordMemoryLimit::hostTotal(std::uint64_t& bytes) const {
    const long pageSize = m_host.pageSize();
    const long pages = m_host.physicalPages();
    if (pageSize == -1 || pages == -1)
        return false;
    bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return true;
}

std::uint64_t CRecordMemoryLimit::inUse() const {
    std::uint64_t total = 0, available = 0;
    if (!hostTotal(total) || !m_host.available(available))
        return 0;
    return total > available ? total - available : 0;
}

std::uint64_t CRecordMemoryLimit::free() const {
    std::uint64_t available = 0;
    return m_host.available(available) ? available : 0;
}

std::uint64_t CRecordMemoryLimit::usable() const {
    const std::uint64_t l = limit();
    const std::uint64_t r = reserved();
    const std::uint64_t room = r > l ? 0 : l - r;
    return std::min(room, free());
}

double CRecordMemoryLimit::usableGiB() const {
    return std::min(limitGiB() - reservedGiB(), freeGiB());
}

void CRecordMemoryLimit::setLimitGiB(double gib) {
    const std::uint64_t most = m_total - m_safety;
    const double mib = gib * 1024.0;
    std::uint64_t bytes = 0;
    if (mib >= 17592186044416.0) // 2^44 MiB would overflow the shift to bytes
        bytes = most;
    else if (mib > 0.0) // a negative value, or not a number, counts as 0
        bytes = static_cast<std::uint64_t>(mib) << 20;
    m_limit.store(std::min(bytes, most), std::memory_order_relaxed);
}

bool CRecordMemoryLimit::TryReserveMemory(std::size_t bytes) {
    std::uint64_t r = m_reserved.load(std::memory_order_relaxed);
    for (;;) {
        // Unsigned, as the budget has it: a sum that wraps is refused like one above the limit.
        if (r + bytes > limit() || r + bytes < r)
            return false;
        if (m_reserved.compare_exchange_weak(r, r + bytes, std::memory_order_relaxed))
            return true;
    }
}

void CRecordMemoryLimit::UnreserveMemory(std::size_t bytes) {
    std::uint64_t r = m_reserved.load(std::memory_order_relaxed);
    while (!m_reserved.compare_exchange_weak(r, r < bytes ? 0 : r - bytes, std::memory_order_relaxed)) {
    }
}

} // namespace tyx::ir
