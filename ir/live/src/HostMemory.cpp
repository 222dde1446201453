#include "tyx/ir/internal/HostMemory.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tyx::ir {

namespace {

class CSystemHostMemory final : public IHostMemory {
public:
    long pageSize() const override { return ::sysconf(_SC_PAGESIZE); }
    long physicalPages() const override { return ::sysconf(_SC_PHYS_PAGES); }

    bool available(std::uint64_t& bytes) const override {
        std::FILE* file = std::fopen("/proc/meminfo", "r");
        if (!file)
            return false;
        // Lines read "MemFree:  123456 kB"; both figures must be present.
        unsigned long long freeKiB = 0, inactiveKiB = 0;
        bool haveFree = false, haveInactive = false;
        char line[256];
        while (std::fgets(line, sizeof line, file)) {
            unsigned long long value = 0;
            if (!haveFree && std::sscanf(line, "MemFree: %llu kB", &value) == 1) {
                freeKiB = value;
                haveFree = true;
            } else if (!haveInactive && std::sscanf(line, "Inactive: %llu kB", &value) == 1) {
                inactiveKiB = value;
                haveInactive = true;
            }
        }
        std::fclose(file);
        if (!haveFree || !haveInactive)
            return false;
        bytes = (freeKiB + inactiveKiB) * 1024;
        return true;
    }
};

} // namespace

const IHostMemory& systemHostMemory() {
    static const CSystemHostMemory host;
    return host;
}

} // namespace tyx::ir
