// Fuzzes the region-file reader with arbitrary text. It must not crash, hang or read outside
// the text; a damaged text leaves the list as it was, and a text that loads saves and loads back
// to the same number of regions.
#include "tyx/reduce/Roi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tyx::CString text(reinterpret_cast<const char*>(data), static_cast<long long>(size));
    tyx::reduce::CRoiList list;
    list.SetImageSize(16, 12);
    if (!list.LoadFromString(text)) {
        if (list.size() != 1)
            std::abort();
        return 0;
    }
    tyx::reduce::CRoiList again;
    again.SetImageSize(16, 12);
    if (!again.LoadFromString(list.SaveToString()) || again.size() != list.size())
        std::abort();
    return 0;
}
