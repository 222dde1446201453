// Feeds arbitrary bytes to the movie readers: every answer must be a refusal or a file whose
// frames can be read, never a crash, a hang or an allocation beyond the input's size.
#include "tyx/Bitmap.h"
#include "tyx/Crc.h"
#include "tyx/File.h"
#include "tyx/Log.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/RadiometricJpegImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/test/MovieFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

template <class T> void Exercise(const std::uint8_t* data, std::size_t size) {
    auto* memory = new tyx::CMemFile;
    memory->Attach(static_cast<const void*>(data), size);
    T movie;
    if (!movie.Open(tyx::TSharedPtr<tyx::IFile>(memory), 2))
        return;
    if (movie.nFrames() == 0)
        return;
    // A frame that the reader says is there fits in the input.
    const std::size_t bytes =
        static_cast<std::size_t>(movie.xPixels()) * movie.yPixels() * tyx::DataTypeSize(movie.GetDaType());
    if (bytes > size || movie.GetStoredFrameSize() > size)
        __builtin_trap();
    std::vector<std::uint8_t> samples(bytes), stored(movie.GetStoredFrameSize());
    const unsigned frames = movie.nFrames() < 4 ? movie.nFrames() : 4;
    for (unsigned f = 0; f < frames; ++f) {
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray objects;
        movie.GetFrame(samples.data(), f, preset, objects);
        movie.GetFrame(stored.data(), f);
        unsigned numbers[8];
        unsigned char count = 0;
        movie.GetSubframeNumbers(f, numbers, count, true);
    }
}

// A small written movie of each layout and its blocks.
struct SSeed {
    std::vector<std::uint8_t> bytes;
    tyx::TArray<tyx::file::SInfoFileBlock> blocks;
};

template <class T> SSeed MakeSeed(const char magic[4]) {
    tyx::test::SMovieSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.presets = 2;
    spec.superframing = true;
    spec.frames = 4;
    auto memory = tyx::CMemFile::Create();
    auto header = tyx::test::MakeHeader(spec);
    T writer;
    writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), header, 0);
    tyx::test::WriteFrames(writer, header, spec);
    writer.Close();
    SSeed seed;
    seed.bytes.assign(memory->data(), memory->data() + memory->size());
    tyx::file::ScanBlocks(*memory, magic, seed.blocks);
    return seed;
}

// A radiometric JPEG carrying a written movie; its picture has no checked blocks.
SSeed MakeJpegSeed(const SSeed& movie) {
    tyx::SBitmap bitmap;
    tyx::CreateBitmap(bitmap, 8, 4, 24);
    auto embedded = tyx::CMemFile::Create();
    embedded->WriteBytes(movie.bytes.data(), movie.bytes.size());
    embedded->Seek(0, tyx::SEEK_FROM_BEGIN);
    auto target = tyx::CMemFile::Create();
    tyx::SaveJPEG(bitmap, tyx::TSharedPtr<tyx::IFile>(target), tyx::TSharedPtr<tyx::IFile>(embedded));
    tyx::DestroyBitmap(bitmap);
    SSeed seed;
    seed.bytes.assign(target->data(), target->data() + target->size());
    return seed;
}

void PutCRC(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t crc) {
    std::memcpy(bytes.data() + at, &crc, 4);
}

// The input as edits of a written movie: a cut, then (offset, xor) pairs; with bit 0 of the first
// byte the checksums are made right again, so that the edits reach the fields behind them.
template <class T> void MutateSeed(const SSeed& seed, const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return;
    std::vector<std::uint8_t> bytes = seed.bytes;
    const std::size_t cut = (static_cast<std::size_t>(data[1]) << 8 | data[2]) % (bytes.size() + 64);
    if (cut < bytes.size() && (data[0] & 2))
        bytes.resize(bytes.size() - cut);
    for (std::size_t i = 3; i + 2 < size; i += 3) {
        if (bytes.empty())
            break;
        const std::size_t at = (static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % bytes.size();
        bytes[at] ^= data[i + 2];
    }
    if (data[0] & 1)
        for (const auto& block : seed.blocks) {
            const std::size_t h = static_cast<std::size_t>(block.position);
            const std::size_t p = h + tyx::file::kBlockHeaderSize;
            if ((block.flags & tyx::file::kBlockHasCRC) && p + block.size <= bytes.size())
                PutCRC(bytes, h + 65, tyx::CalcCRC32(bytes.data() + p, static_cast<std::size_t>(block.size)));
            if (h + tyx::file::kBlockHeaderSize <= bytes.size())
                PutCRC(bytes, h + 69, tyx::CalcCRC32(bytes.data() + h, 69));
        }
    Exercise<T>(bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        tyx::logger().setEcho(false);
        return true;
    }();
    (void)quiet;
    static const SSeed zdq = MakeSeed<tyx::file::CZDQImagerFile>(tyx::file::kZdqMagic);
    static const SSeed qfmov = MakeSeed<tyx::file::CQFMOVImagerFile>(tyx::file::kQfmovMagic);
    static const SSeed jpeg = MakeJpegSeed(zdq);
    Exercise<tyx::file::CZDQImagerFile>(data, size);
    Exercise<tyx::file::CQFMOVImagerFile>(data, size);
    Exercise<tyx::file::CRadiometricJpegImagerFile>(data, size);
    MutateSeed<tyx::file::CZDQImagerFile>(zdq, data, size);
    MutateSeed<tyx::file::CQFMOVImagerFile>(qfmov, data, size);
    MutateSeed<tyx::file::CRadiometricJpegImagerFile>(jpeg, data, size);
    return 0;
}
