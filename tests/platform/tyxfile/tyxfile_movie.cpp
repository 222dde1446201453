// Fixture writer and dumper for the movie tests:
//   tyxfile_movie write <file> <data type name> <presets> <superframing 0|1> [frames]
//   tyxfile_movie dump <file>
// "write" makes a movie (the format follows the extension) with calibration and NUC records and
// per-frame records; "dump" prints what the library reads: one line per block, then the frame
// count, size, and the first frame's preset and samples in hex.
#include "tyx/FileSystem.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/test/MovieFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 6 && std::strcmp(argv[1], "write") == 0) {
        tyx::test::SMovieSpec spec;
        if (!tyx::ParseDataType(argv[3], spec.type))
            return 2;
        spec.presets = static_cast<unsigned>(std::atoi(argv[4]));
        spec.superframing = std::atoi(argv[5]) != 0;
        if (argc >= 7)
            spec.frames = static_cast<unsigned>(std::atoi(argv[6]));
        if (spec.presets < 1 || spec.presets > 8)
            return 2;
        auto header = tyx::test::MakeHeader(spec);
        auto file = tyx::file::imagerFileFactory().Create(tyx::fileSystem(), argv[2], header, 0);
        if (!file || !tyx::test::WriteFrames(*file, header, spec) || !file->Close())
            return 1;
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) {
        tyx::file::CZDQImagerFile movie;
        if (!movie.Open(tyx::fileSystem(), argv[2], 2))
            return 1;
        for (const auto& block : movie.blocks())
            std::printf("block %lld %s %llu 0x%08X %d %u\n", static_cast<long long>(block.position),
                        tyx::CGUID::ToString(block.typeID).c_str(),
                        static_cast<unsigned long long>(block.size), block.crc, block.preset, block.frame);
        std::printf("frames %u\nsize %u %u\ntype %s\n", movie.nFrames(), movie.xPixels(), movie.yPixels(),
                    tyx::DataTypeToString(movie.GetDaType()).c_str());
        if (movie.nFrames()) {
            std::vector<std::uint8_t> samples(movie.xPixels() * movie.yPixels() *
                                              tyx::DataTypeSize(movie.GetDaType()));
            unsigned char preset = 0;
            tyx::reduce::CReduceObjectArray objects;
            if (!movie.GetFrame(samples.data(), 0, preset, objects))
                return 1;
            std::printf("preset0 %u\npixels0 ", preset);
            for (auto b : samples)
                std::printf("%02x", b);
            std::printf("\n");
        }
        return 0;
    }
    std::fprintf(
        stderr, "usage: tyxfile_movie write <file> <type> <presets> <superframing> [frames] | dump <file>\n");
    return 2;
}
