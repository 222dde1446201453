// "extractdata" and "extractinfo": a movie taken apart without reading its frames. The raw file
// is the packed pixel data of every stored frame, as stored, one after the other; the info file
// holds the movie's reduce objects. The movie is only read: an open-ended last block gets its
// size in memory.
#include "Commands.h"
#include "PixelsBlock.h"
#include "tyx/FileSystem.h"
#include "tyx/reduce/InfoFile.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdio>
#include <vector>

namespace zdqfileutil {

int CommandExtractData(int, char** argv) {
    SPixelsBlock input;
    if (!ReadPixelsBlock(argv[2], input))
        return 1;
    const auto& header = input.header;
    const std::uint64_t frames = input.storedFrames();
    // A stored frame must hold its frame blocks and its packed data.
    if (std::uint64_t(header.totalFrameBlockSize) + header.packedSize > header.totalFrameSize) {
        std::fprintf(stderr, "Damaged pixels block.\n");
        return 1;
    }
    auto output = SameFile(argv[2], argv[3]) ? tyx::TSharedPtr<tyx::IFile>()
                                             : tyx::fileSystem()->OpenFile(argv[3], kOpenCreate);
    if (!output) {
        std::fprintf(stderr, "Can't create output file.\n");
        return 1;
    }
    // One buffer for the whole run; it exists only when a frame does, so its size is bounded by
    // the block.
    std::vector<std::uint8_t> buffer(frames ? header.packedSize : 0);
    tyx::IFile& source = *input.file;
    for (std::uint64_t i = 0; i < frames; ++i) {
        const std::int64_t position = input.framePosition(i) + header.totalFrameBlockSize;
        if (source.Seek(position, tyx::SEEK_FROM_BEGIN) != position ||
            !ReadExactly(source, buffer.data(), buffer.size())) {
            std::fprintf(stderr, "Failed to read frame %u.\n", static_cast<unsigned>(i));
            return 1;
        }
        if (!WriteExactly(*output, buffer.data(), buffer.size())) {
            std::fprintf(stderr, "Failed to write ZDQ file.\n");
            return 1;
        }
    }
    if (!output->Flush()) {
        std::fprintf(stderr, "Failed to write ZDQ file.\n");
        return 1;
    }
    return 0;
}

int CommandExtractInfo(int, char** argv) {
    auto file = tyx::fileSystem()->OpenFile(argv[2], kOpenRead);
    tyx::reduce::CReduceObjectArray objects;
    tyx::TArray<tyx::file::SInfoFileBlock> blocks;
    if (!file || !tyx::file::LoadInfoFile(*file, objects, blocks) || blocks.empty()) {
        std::fprintf(stderr, "Can't load input file.\n");
        return 1;
    }
    if (SameFile(argv[2], argv[3]) || !tyx::reduce::SaveInfoFile(tyx::CString(argv[3]), objects, 0)) {
        std::fprintf(stderr, "Can't save output file.\n");
        return 1;
    }
    return 0;
}

} // namespace zdqfileutil
