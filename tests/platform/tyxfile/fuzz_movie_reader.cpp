// Feeds arbitrary bytes to the movie readers: every answer must be a refusal or a file whose
// frames can be read, never a crash, a hang or an allocation beyond the input's size.
#include "tyx/File.h"
#include "tyx/Log.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

template <class T> void Exercise(const std::uint8_t* data, std::size_t size) {
    auto* memory = new tyx::CMemFile;
    memory->Attach(static_cast<const void*>(data), size);
    T movie;
    if (!movie.Open(tyx::TSharedPtr<tyx::IFile>(memory), 2))
        return;
    // The reader has checked the sizes; a frame never needs more than the input holds.
    const std::size_t bytes =
        static_cast<std::size_t>(movie.xPixels()) * movie.yPixels() * tyx::DataTypeSize(movie.GetDaType());
    if (bytes > size)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        tyx::logger().setEcho(false);
        return true;
    }();
    (void)quiet;
    Exercise<tyx::file::CZDQImagerFile>(data, size);
    Exercise<tyx::file::CQFMOVImagerFile>(data, size);
    return 0;
}
