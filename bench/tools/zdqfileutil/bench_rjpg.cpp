// "rjpgembed" of a 10 MB radiometric file into a small JPEG, in MB/s of the embedded bytes,
// beside a plain read-and-write copy of the same bytes in 64 KiB chunks on the same disk, in the
// same run, as a ratio. A walk that read the JPEG byte by byte through the file would fall far
// behind the copy.
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/bench/FileRates.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBytes = 10 * 1000 * 1000;
constexpr std::size_t kChunk = 65536;

using tyx::bench::MBps;
using tyx::bench::Path;

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    auto file =
        tyx::fileSystem()->OpenFile(path.c_str(), tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE);
    return file && file->WriteBytes(bytes.data(), bytes.size()) && file->Flush();
}

// A JPEG's marker structure: start of image, JFIF header, a table, a scan of entropy-coded bytes
// (with stuffed 0xFF bytes) and the end of image; the walk never decodes it.
std::vector<std::uint8_t> Jpeg() {
    const std::uint8_t header[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F',
                                   0,    1,    1,    0,    0,    1,    0,   1,   0,   0};
    // Room for the whole image up front: the appends below then never move what is written.
    std::vector<std::uint8_t> jpeg;
    jpeg.reserve(std::size_t(1) << 19);
    jpeg.assign(header, header + sizeof header);
    const std::uint8_t table[] = {0xFF, 0xDB, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), table, table + sizeof table);
    jpeg.resize(jpeg.size() + 64, 1);
    const std::uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    jpeg.insert(jpeg.end(), scan, scan + sizeof scan);
    for (int i = 0; i < 200000; ++i) {
        jpeg.push_back(static_cast<std::uint8_t>(i * 31));
        if (jpeg.back() == 0xFF)
            jpeg.push_back(0x00);
    }
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}

double Embed(const std::string& data, const std::string& jpeg, const std::string& out) {
    std::string args[] = {"zdqfileutil", "rjpgembed", data, jpeg, out};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
    const auto start = std::chrono::steady_clock::now();
    if (zdqfileutil::Main(5, argv) != 0)
        return 0;
    return MBps(kBytes, start);
}

double PlainCopy(const std::string& from, const std::string& to) {
    std::vector<std::uint8_t> chunk(kChunk);
    const auto start = std::chrono::steady_clock::now();
    auto in = tyx::fileSystem()->OpenFile(from.c_str(), tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    auto out = tyx::fileSystem()->OpenFile(to.c_str(), tyx::FILE_CREATE | tyx::FILE_WRITE);
    if (!in || !out)
        return 0;
    for (std::size_t done = 0; done < kBytes;) {
        const std::size_t n = std::min(kChunk, kBytes - done);
        if (!in->ReadBytes(chunk.data(), n) || !out->WriteBytes(chunk.data(), n))
            return 0;
        done += n;
    }
    // The command ends by flushing its output to the disk; so does the copy.
    if (!out->Flush())
        return 0;
    out->Close();
    return MBps(kBytes, start);
}

void BM_ZdqFileUtilRjpgEmbed(benchmark::State& state) {
    const std::string data = Path("bench_rjpg_data.zdq"), jpeg = Path("bench_rjpg_in.jpg"),
                      out = Path("bench_rjpg_out.jpg"), plain = Path("bench_rjpg.plain");
    std::vector<std::uint8_t> bytes(kBytes);
    for (std::size_t i = 0; i < kBytes; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    if (!Write(data, bytes) || !Write(jpeg, Jpeg())) {
        state.SkipWithError("the inputs could not be written");
        return;
    }
    double embed = 0, copy = 0;
    for (auto _ : state) {
        copy = std::max(copy, PlainCopy(data, plain));
        embed = std::max(embed, Embed(data, jpeg, out));
    }
    for (const auto& p : {data, jpeg, out, plain})
        std::remove(p.c_str());
    if (!embed || !copy) {
        state.SkipWithError("the command or the copy failed");
        return;
    }
    state.counters["embed_MBps"] = embed;
    state.counters["copy_MBps"] = copy;
    state.counters["embed_vs_copy"] = embed / copy;
}

} // namespace

BENCHMARK(BM_ZdqFileUtilRjpgEmbed)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
