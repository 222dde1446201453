// Fuzzer of the calibration editor's file readers: calibration files, NUC files, calibration
// packs and tag files. None may crash, hang or allocate by what the input claims alone; what a
// reader accepts must save again.
#include "tyx/CalPack.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/NucFile.h"
#include "tyx/RCalFile.h"
#include "tyx/SAFFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

tyx::TSharedPtr<tyx::IFile> Input(const std::uint8_t* data, std::size_t size) {
    auto* file = new tyx::CMemFile();
    file->Attach(static_cast<const void*>(data), size);
    return tyx::TSharedPtr<tyx::IFile>(file);
}

tyx::TSharedPtr<tyx::IFile> Output() {
    return tyx::TSharedPtr<tyx::IFile>(tyx::CMemFile::Create());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        tyx::logger().setEcho(false);
        return true;
    }();
    (void)quiet;
    tyx::CRCalFile cal;
    if (cal.Load(Input(data, size), 0))
        cal.Save(Output(), 0);
    tyx::CNucFile nuc;
    if (nuc.Load(Input(data, size)))
        nuc.Save(Output());
    tyx::CCalPack pack;
    if (pack.Load(Input(data, size)))
        pack.Save(Output());
    // The tag text in an allocation of exactly its length, so that a read past it is reported.
    const std::unique_ptr<char[]> exact(new char[size ? size : 1]);
    if (size)
        std::memcpy(exact.get(), data, size);
    tyx::CSAFFile saf;
    if (saf.Parse(exact.get(), size))
        saf.ToText();
    return 0;
}
