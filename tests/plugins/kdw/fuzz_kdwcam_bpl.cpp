// Fuzzer of the Kdw bad-pixel list reader. No input may crash it, make it read or allocate by what
// its count claims alone, or load more entries than the input holds; what it accepts writes back
// and reads again as the same list.
#include "tyx/cam/kdw/BadPixelList.h"

#include "tyx/File.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tyx::cam::kdw::CBadPixelList;
    tyx::CMemFile input;
    input.Attach(static_cast<const void*>(data), size);
    CBadPixelList list;
    if (!list.Load(&input)) {
        std::uint16_t width = 1, height = 1;
        list.GetSize(width, height);
        if (list.GetCount() != 0 || width != 0 || height != 0)
            std::abort();
        return 0;
    }
    if (size < CBadPixelList::kHeaderSize ||
        list.GetCount() > (size - CBadPixelList::kHeaderSize) / CBadPixelList::kEntrySize)
        std::abort();

    auto copy = tyx::CMemFile::Create();
    if (!list.Save(copy.get()))
        std::abort();
    copy->SeekToBegin();
    CBadPixelList again;
    if (!again.Load(copy.get()) || again.GetCount() != list.GetCount())
        std::abort();
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        std::uint16_t x = 0, y = 0, x2 = 0, y2 = 0;
        list.GetAt(i, x, y);
        again.GetAt(i, x2, y2);
        if (x != x2 || y != y2)
            std::abort();
    }
    return 0;
}
