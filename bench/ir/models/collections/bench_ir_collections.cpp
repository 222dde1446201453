// The rescan of a watched folder of 10,000 matching files after 1 % of them changed (50 gone, 50
// new): the scan (listing, canonical paths, URLs) and the in-place merge into the folder items,
// beside a plain QDir listing of the same folder with the same name filters. Two folders that
// differ by that 1 % take turns, so every rescan merges a real change. The counter "time_ratio"
// is the rescan's least time over the listing's; "limit" is the most it may be (the scan asks the
// file system for each entry's canonical path); "merge_ms" is the merge alone.
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"
#include "tyxir/collections/internal/CollectionLists.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <string>

namespace {

constexpr int kFiles = 10000;
constexpr int kChanged = kFiles / 100 / 2;

void fill(const QString& folder, bool changed) {
    QDir().mkpath(folder);
    for (int i = 0; i < kFiles; ++i) {
        // The changed folder lacks every 200th file and has as many others instead.
        const bool gone = changed && i % (kFiles / kChanged) == 0;
        const QString name = gone ? QString("g%1.png").arg(i, 5, 10, QChar('0'))
                                  : QString("f%1.png").arg(i, 5, 10, QChar('0'));
        QFile(folder + "/" + name).open(QIODevice::WriteOnly);
    }
}

void BM_FolderRescan(benchmark::State& state) {
    using namespace tyx::ir::collections;
    tyx::test::CTempDir scratch("tyx-bench-collections");
    const QString base = QString::fromStdString(scratch.path());
    const QString urls[2] = {QUrl::fromLocalFile(base + "/a").toString(),
                             QUrl::fromLocalFile(base + "/b").toString()};
    fill(base + "/a", false);
    fill(base + "/b", true);
    StringListModel items(ScanFolder(urls[0]));
    int turn = 0;
    auto rescan = [&] {
        turn ^= 1;
        MergeStringList(items, ScanFolder(urls[turn]));
    };
    auto listing = [&] {
        const QDir dir(base + "/b", QString());
        benchmark::DoNotOptimize(dir.entryList(FolderPatterns()).size());
    };
    for (auto _ : state)
        rescan();
    const auto [ours, plain] = tyx::test::LeastSecondsPerCall(rescan, listing);
    // The merge alone, over listings scanned beforehand.
    const QStringList scans[2] = {ScanFolder(urls[0]), ScanFolder(urls[1])};
    const double merge = tyx::test::LeastSecondsPerCall(
                             [&] {
                                 turn ^= 1;
                                 MergeStringList(items, scans[turn]);
                             },
                             [] {})
                             .first;
    if (items.size() != kFiles)
        state.SkipWithError("the merge lost rows");
    state.counters["rescan_ms"] = ours * 1e3;
    state.counters["qdir_listing_ms"] = plain * 1e3;
    state.counters["merge_ms"] = merge * 1e3;
    state.counters["time_ratio"] = ours / plain;
    state.counters["limit"] = 6.0;
}

BENCHMARK(BM_FolderRescan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
