// libFuzzer target: Open over arbitrary bytes, then every packed file and the settings block of
// what opens, read whole. Each input is tried twice: as the stored file, and as the plain image of
// one (scrambled here before Open), so that the fuzzer steers the stored numbers directly; only a
// matching checksum lets an input of either kind open.
//
// The seeds in corpus/qmt are accepted packages that tests/ir/models/export/qmt_package.py crafts
// ("craft FOLDER CASE").
#include "tyxir/export/QMTFileSystem.h"
#include "tyxir/export/internal/ScrambleQmtFile.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// A file system of one read-only file held in memory.
class CMemoryFileSystem : public tyx::CFlatFileSystem {
public:
    CMemoryFileSystem(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString&, std::uint32_t) override {
        tyx::TSharedPtr<tyx::CMemFile> file(new tyx::CMemFile);
        file->Attach(m_data, m_size);
        return tyx::TSharedPtr<tyx::IFile>(file);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

void check(bool condition) {
    if (!condition)
        std::abort();
}

void openAndRead(const std::uint8_t* data, std::size_t size) {
    CMemoryFileSystem memory(data, size);
    CQMTFileSystem fs;
    if (!fs.Open(&memory, "fuzz.qmt")) {
        check(!fs.isOpen() && fs.entries().empty());
        return;
    }
    std::vector<std::uint8_t> buffer(4096);
    for (const auto& entry : fs.entries()) {
        auto file = fs.OpenFile(entry.name, 0);
        check(static_cast<bool>(file));
        check(entry.size >= 0 && entry.size <= static_cast<std::int64_t>(size));
        std::int64_t read = 0;
        while (std::uint32_t got = file->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size())))
            read += got;
        check(read == entry.size);
    }
    auto settings = fs.OpenSettings();
    check(settings && settings->GetSize() >= 0 &&
          fs.dataEnd() + settings->GetSize() == static_cast<std::int64_t>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    openAndRead(data, size);
    // The plain image, scrambled from offset 6 to its end as a writer stores it.
    tyx::TSharedPtr<tyx::CMemFile> stored(new tyx::CMemFile);
    {
        CScrambleQmtFile scrambler(tyx::TSharedPtr<tyx::IFile>(stored), 6,
                                   std::numeric_limits<std::int64_t>::max());
        if (size > 0)
            check(scrambler.Write(data, static_cast<std::uint32_t>(size)) == size);
    }
    openAndRead(stored->data(), stored->size());
    return 0;
}
