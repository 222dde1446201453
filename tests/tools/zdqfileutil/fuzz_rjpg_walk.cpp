// The JPEG marker walk over arbitrary input: it must end on every input without reading or
// writing outside its buffers. The first byte chooses whether a radiometric file is inserted and
// how long it is.
#include "tyx/File.h"
#include "zdqfileutil/JpegWalk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t embeddedSize = (data[0] & 0x80) ? std::size_t(data[0] & 0x7F) * 1031 : 0;
    std::vector<std::uint8_t> embedded(embeddedSize, 0x5A);
    auto input = tyx::CMemFile::Create();
    input->Attach(data + 1, size - 1);
    auto output = tyx::CMemFile::Create();
    auto radiometric = tyx::CMemFile::Create();
    radiometric->Attach(embedded.data(), embedded.size());
    zdqfileutil::WalkJpeg(*input, *output, (data[0] & 0x80) ? radiometric.get() : nullptr, embedded.size());
    return 0;
}
