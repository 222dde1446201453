// Fuzzer of the core library's readers of outside bytes: XML documents, XML and INI stores,
// radiometric JPEG segments, zip modules and length-prefixed strings. None may crash, hang or
// allocate by what the input claims alone.
#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"
#include "tyx/INIStore.h"
#include "tyx/Log.h"
#include "tyx/XMLFile.h"
#include "tyx/XMLStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A file system of one memory file, so that path-based readers read the fuzz input.
class COneFileSystem : public tyx::CFlatFileSystem {
public:
    COneFileSystem(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString&, std::uint32_t) override {
        auto* file = new tyx::CMemFile();
        file->Attach(static_cast<const void*>(m_data), m_size);
        return tyx::TSharedPtr<tyx::IFile>(file);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every refused input logs a line: the log stays out of the fuzzer's output.
    static const bool quiet = [] {
        tyx::logger().setEcho(false);
        return true;
    }();
    (void)quiet;
    // The input as text in an allocation of exactly its length and the terminating zero, so that
    // a read past the zero leaves the allocation and AddressSanitizer reports it on the first run.
    const std::unique_ptr<char[]> exact(new char[size + 1]);
    std::memcpy(exact.get(), data, size);
    exact[size] = '\0';
    const tyx::CString text(exact.get(), static_cast<long long>(size));
    tyx::CXMLFile xml;
    if (xml.LoadFromString(text)) {
        xml.FindFirst("a");
        xml.SaveToString();
    }
    tyx::CXMLStore store;
    store.LoadFromString(text);
    tyx::CINIStore ini;
    ini.LoadFromString(text);

    COneFileSystem fs(data, size);
    tyx::RadiometricJPEG(&fs, "/in.jpg", tyx::TSharedPtr<tyx::IFile>(tyx::CMemFile::Create()));

    tyx::CRFSFileSystem rfs;
    if (rfs.AddModule(data, size)) {
        for (const auto& entry : rfs.GetDirectoryListing("/", ""))
            rfs.OpenFile(entry.fullPath, 0x12);
    }

    tyx::CMemFile file;
    file.Attach(static_cast<const void*>(data), size);
    tyx::CString s;
    while (file.GetString(s))
        ;
    return 0;
}
