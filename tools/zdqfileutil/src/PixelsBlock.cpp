// Reading the pixels block of a movie. A damaged block is refused before anything is sized by
// it: its header must fit the block, the configurations must fit what follows the header and a
// stored frame must have a size.
#include "PixelsBlock.h"

#include "Commands.h"
#include "tyx/FileSystem.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdio>

namespace zdqfileutil {

// The division drops a partial frame at the end: 100 bytes left over for frames of 30 bytes give
// 3. header.totalFrameSize must not be zero, which holds once ReadPixelsBlock has answered true.
// The comparison comes first because the unsigned subtraction would wrap in a block smaller than
// its own header and configurations.
std::uint64_t SPixelsBlock::storedFrames() const {
    const std::uint64_t used = tyx::file::kPixelsHeaderSize + std::uint64_t(header.totalFrameBlockConfigSize);
    return block.size > used ? (block.size - used) / header.totalFrameSize : 0;
}

// The frame number is 64 bits wide, so the product is too: frame 3000 of 2000000 bytes each lies
// 6000000000 bytes after firstFrame. The number is not compared with storedFrames() here.
std::int64_t SPixelsBlock::framePosition(std::uint64_t frame) const {
    return firstFrame + static_cast<std::int64_t>(frame * header.totalFrameSize);
}

// A count of zero succeeds without touching the file, so the data pointer of an empty array may be
// passed.
bool ReadExactly(tyx::IFile& file, void* buffer, std::size_t count) {
    return count == 0 || file.ReadBytes(buffer, count);
}

bool WriteExactly(tyx::IFile& file, const void* data, std::size_t count) {
    return count == 0 || file.WriteBytes(data, count);
}

// The members are filled step by step, so after a false answer some of them are already set; use
// pixels only when the answer is true.
bool ReadPixelsBlock(const char* path, SPixelsBlock& pixels) {
    pixels.file = tyx::fileSystem()->OpenFile(path, kOpenRead);
    if (!pixels.file) {
        std::fprintf(stderr, "Can't open input file.\n");
        return false;
    }
    if (!tyx::file::LoadInfoFile(*pixels.file, pixels.objects, pixels.blocks)) {
        std::fprintf(stderr, "Can't load input file.\n");
        return false;
    }
    // This has to come before the block is copied below, or the copy would keep the unresolved
    // size of an open-ended block.
    FixLastBlock(pixels.file, pixels.blocks);
    const tyx::file::SInfoFileBlock* found = nullptr;
    // The first pixels block in file order is taken and later ones are ignored.
    for (const auto& block : pixels.blocks)
        if (block.typeID == tyx::file::kPixelsBlockID) {
            found = &block;
            break;
        }
    if (!found) {
        std::fprintf(stderr, "No pixels block found.\n");
        return false;
    }
    if (!pixels.objects.HasObjectOfType(tyx::reduce::CSourceInfoReduceObject::classTypeID(), true)) {
        std::fprintf(stderr, "No source info block found.\n");
        return false;
    }
    pixels.block = *found;
    auto& header = pixels.header;
    tyx::IFile& file = *pixels.file;
    // The order of the tests matters: the size test comes first so that the subtraction in the
    // last one cannot wrap, and the header fields are looked at only after the header has been
    // read. A zero frame size is refused because storedFrames() divides by it.
    const bool read =
        pixels.block.size >= tyx::file::kPixelsHeaderSize &&
        file.Seek(pixels.block.payloadPosition(), tyx::SEEK_FROM_BEGIN) == pixels.block.payloadPosition() &&
        tyx::file::ReadPixelsHeader(file, pixels.block.version, header) && header.totalFrameSize != 0 &&
        header.totalFrameBlockConfigSize <= pixels.block.size - tyx::file::kPixelsHeaderSize;
    if (!read) {
        std::fprintf(stderr, "Damaged pixels block.\n");
        return false;
    }
    pixels.configs.resize(header.totalFrameBlockConfigSize);
    if (!ReadExactly(file, pixels.configs.data(), header.totalFrameBlockConfigSize)) {
        std::fprintf(stderr, "Damaged pixels block.\n");
        return false;
    }
    // The file stands just behind the configurations now; a seek between that read and this line
    // would shift every frame position.
    pixels.firstFrame = file.GetPosition();
    return true;
}

} // namespace zdqfileutil
