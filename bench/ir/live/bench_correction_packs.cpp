// Correction packs of 8 presets at 1280x1024 with every table: written and read through the live
// source's ZIP file callbacks (NewZip, OpenZip over the core library's local file system), as a
// ratio to minizip's own stdio file functions writing and reading the same members to the same
// folder. The members are the pack's own, serialised once.
#include "TestCorrections.h"
#include "ZipMembers.h"

#include "tyx/NormFile.h"
#include "tyx/ir/Zip.h"
#include "tyx/test/TempDir.h"

#include <benchmark/benchmark.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <chrono>
#include <string>
#include <vector>

namespace tyx::ir {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kWidth = 1280;
constexpr std::uint16_t kHeight = 1024;

struct SMember {
    std::string name;
    tyx::TSharedPtr<tyx::CMemFile> bytes;
};

std::vector<SMember> PackMembers() {
    std::vector<SMember> members;
    for (int p = 0; p < 8; ++p) {
        const auto c = test::MakeCorrection(kWidth, kHeight, std::uint8_t(p), 7, p);
        const std::string prefix = "ps" + std::to_string(p);
        SMember gain{prefix + ".scg", tyx::CMemFile::Create()};
        SMember offset{prefix + ".sco", tyx::CMemFile::Create()};
        SMember bad{prefix + ".sbp", tyx::CMemFile::Create()};
        tyx::CNormFile::SaveGainTable(gain.bytes, kWidth, kHeight, p, c->gain());
        tyx::CNormFile::SaveOffsetTable(offset.bytes, kWidth, kHeight, p, c->offset());
        tyx::CNormFile::SaveBadPixelTable(bad.bytes, kWidth, kHeight, p, c->badPixelMap(),
                                          c->substitutions());
        members.push_back(gain);
        members.push_back(offset);
        members.push_back(bad);
    }
    return members;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool WriteAll(void* zip, const std::vector<SMember>& members) {
    bool ok = zip != nullptr;
    for (const SMember& m : members)
        ok = ok && WriteMember(zip, m.name.c_str(), m.bytes->data(), m.bytes->size());
    return zip && zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool ReadAll(void* unz, const std::vector<SMember>& members) {
    bool ok = unz != nullptr;
    for (const SMember& m : members) {
        tyx::TSharedPtr<tyx::CMemFile> file;
        ok = ok && ReadMember(unz, m.name.c_str(), m.bytes->size(), file) == EMemberRead::Read &&
             file->size() == m.bytes->size();
    }
    return unz && unzClose(unz) == UNZ_OK && ok;
}

void BM_CorrectionPack(benchmark::State& state) {
    tyx::test::CTempDir dir("tyxir-bench-packs");
    const std::vector<SMember> members = PackMembers();
    const std::string ours = dir.file("ours.zip"), theirs = dir.file("theirs.zip");
    double bytes = 0;
    for (const SMember& m : members)
        bytes += double(m.bytes->size());
    double oursWrite = 0, oursRead = 0, peerWrite = 0, peerRead = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const bool wrote = WriteAll(NewZip(tyx::fileSystem(), ours.c_str()), members);
        oursWrite += Seconds(start);
        start = Clock::now();
        const bool peerWrote = WriteAll(zipOpen64(theirs.c_str(), APPEND_STATUS_CREATE), members);
        peerWrite += Seconds(start);
        start = Clock::now();
        const bool read = ReadAll(OpenZip(tyx::fileSystem(), ours.c_str()), members);
        oursRead += Seconds(start);
        start = Clock::now();
        const bool peerRead_ = ReadAll(unzOpen64(theirs.c_str()), members);
        peerRead += Seconds(start);
        if (!wrote || !peerWrote || !read || !peerRead_) {
            state.SkipWithError("a pack did not round-trip");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["write_MB_per_s"] = n * bytes / oursWrite / 1e6;
    state.counters["read_MB_per_s"] = n * bytes / oursRead / 1e6;
    // Above 1: the callbacks are slower than minizip's own file functions by that factor.
    state.counters["write_time_ratio_to_minizip_stdio"] = oursWrite / peerWrite;
    state.counters["read_time_ratio_to_minizip_stdio"] = oursRead / peerRead;
}
BENCHMARK(BM_CorrectionPack)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tyx::ir

BENCHMARK_MAIN();
