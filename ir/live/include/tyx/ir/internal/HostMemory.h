#pragma once
// Where the record memory budget reads the host's memory figures. The system's own provider reads
// them afresh on every call; tests hand the budget a provider of their own.
#include <cstdint>

namespace tyx::ir {

class IHostMemory {
public:
    // Bytes of one page and the number of physical pages; -1 when the host cannot tell.
    virtual long pageSize() const = 0;
    virtual long physicalPages() const = 0;
    // The memory the host can hand out now (free plus inactive pages), in bytes; false when the
    // statistics cannot be read.
    virtual bool available(std::uint64_t& bytes) const = 0;

protected:
    ~IHostMemory() = default;
};

// The running host: sysconf for the page figures, /proc/meminfo (MemFree + Inactive) for what is
// available.
const IHostMemory& systemHostMemory();

} // namespace tyx::ir
