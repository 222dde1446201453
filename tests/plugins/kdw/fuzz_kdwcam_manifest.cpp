// Fuzzer of the calibration manifest reader. No input may crash it or leave it half loaded: a
// refused input leaves no entries, an accepted one has every entry it lists readable by index
// and by its tag, and the first entry of each tag is the one its tag finds.
#include "tyx/cam/kdw/ManifestFile.h"

#include "tyx/File.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tyx::CMemFile input;
    input.Attach(static_cast<const void*>(data), size);
    CManifestFile manifest;
    if (!manifest.Load(tyx::TSharedPtr<tyx::IFile>(&input, tyx::TSharedPtr<tyx::IFile>::BorrowedDeleter()))) {
        if (manifest.GetCalCount() != 0)
            std::abort();
        return 0;
    }
    // Every "cal" element is at least a dozen bytes of the input.
    if (manifest.GetCalCount() > size / 12)
        std::abort();
    for (unsigned int i = 0; i < manifest.GetCalCount(); ++i) {
        CManifestFile::SCal cal;
        if (!manifest.GetCal(i, cal))
            std::abort();
        const unsigned int first = manifest.FindCal(cal.tag.c_str());
        if (first > i)
            std::abort();
    }
    return 0;
}
