// The camera model table's text filter, which runs on every keystroke of the search field: one
// two-word filter over every row of the SDK's table (KdwModelTable::setTextFilter, which empties
// and refills the filtered list and signals it), beside a plain case-blind search of the same
// cached texts that only counts the passing rows, alternating in every iteration. "ratio" is the
// filter's time over the plain search's: what the list and its signals add to the search itself.
#include "KdwModelTable.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

template <class F> double Seconds(F&& f) {
    const auto before = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

// The rows whose texts hold every word, without regard to case.
int PlainSearch(const QList<const KdwModelModel*>& rows, const QStringList& words) {
    int passing = 0;
    for (const KdwModelModel* row : rows) {
        bool all = true;
        for (const QString& word : words) {
            const auto& texts = row->texts();
            if (std::none_of(texts.begin(), texts.end(), [&word](const QString& text) {
                    return text.contains(word, Qt::CaseInsensitive);
                })) {
                all = false;
                break;
            }
        }
        passing += all ? 1 : 0;
    }
    return passing;
}

void BM_ModelTableTwoWordFilter(benchmark::State& state) {
    KdwModelTable table;
    QList<const KdwModelModel*> rows;
    for (QObject* object : table.models()->objects())
        rows.push_back(static_cast<const KdwModelModel*>(object));
    // Two texts that differ, so that each setting filters again; both pass some rows.
    const QString texts[2] = {QStringLiteral("mollox t2sls"), QStringLiteral("ntx-gige coaxpress")};
    const QStringList words[2] = {texts[0].split(QLatin1Char(' ')), texts[1].split(QLatin1Char(' '))};
    double ours = std::numeric_limits<double>::infinity(), plain = ours;
    int turn = 0;
    for (auto _ : state) {
        ours = std::min(ours, Seconds([&] { table.setTextFilter(texts[turn]); }));
        int passing = 0;
        plain = std::min(plain, Seconds([&] { passing = PlainSearch(rows, words[turn]); }));
        benchmark::DoNotOptimize(passing);
        turn = 1 - turn;
    }
    state.counters["rows"] = double(rows.size());
    state.counters["filter_us"] = ours * 1e6;
    state.counters["plain_search_us"] = plain * 1e6;
    state.counters["ratio"] = ours / plain;
}

BENCHMARK(BM_ModelTableTwoWordFilter)->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
