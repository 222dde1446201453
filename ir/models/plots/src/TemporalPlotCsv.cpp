// TemporalPlotModel::save: the series of a temporal plot merged into one CSV file by their
// absolute sample times, one line per distinct time, with the frame and time columns and a group
// of columns per document (the function series in one group of their own).
#include "CsvFile.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/plots/TemporalPlotModel.h"
#include "tyxir/rois/RoiModel.h"

#include "tyx/DateTime.h"
#include "tyx/String.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using S = TemporalPlotItemModel;
constexpr quint64 kNone = std::numeric_limits<quint64>::max();

// One written series and the index of its next unwritten sample.
struct SPlotInfo {
    explicit SPlotInfo(const S* series)
        : item(series), values(series->valueList().constData()), times(series->timeList().constData()),
          frames(series->frameList().constData()), base(series->baseTime()),
          // The lists have one length; the shortest bounds the reads all the same.
          count(
              std::min({series->valueList().size(), series->timeList().size(), series->frameList().size()})) {
    }

    bool pending() const { return cursor < count; }
    // The absolute time of the sample at the cursor, in ticks.
    quint64 key() const { return base + times[cursor]; }
    quint64 frame() const { return frames[cursor]; }

    // The series' lists stay as they are while the file is written.
    const S* item;
    const float* values;
    const quint64* times;
    const quint64* frames;
    quint64 base;
    qsizetype count;
    qsizetype cursor = 0;
};

struct SGroup {
    DocumentModel* document;
    std::vector<SPlotInfo> plots;
};

const char* StatisticWord(int stat) {
    switch (stat) {
    case S::STAT_MIN:
        return "min";
    case S::STAT_MAX:
        return "max";
    case S::STAT_SUM:
        return "sum";
    default:
        return "mean";
    }
}

std::string PlotUtf8(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), utf8.size());
}

std::string Escaped(const QString& text) {
    const std::string utf8 = PlotUtf8(text);
    return tyx::ir::plots::EscapeCsvName(tyx::CString(utf8.data(), int(utf8.size()))).c_str();
}

// Whether the cell of a name stands between quotation marks as a whole.
bool NeedsQuotes(const std::string& escaped) {
    return escaped.find_first_of(":|,") != std::string::npos;
}

std::string SeriesName(const S& s) {
    if (s.roi() != nullptr)
        return Escaped(s.roi()->name());
    if (s.func() != nullptr)
        return Escaped(s.func()->name());
    return std::string();
}

// The series of the first group that has a sample at key, or null.
const SPlotInfo* AtKey(const SGroup& group, quint64 key) {
    for (const SPlotInfo& plot : group.plots)
        if (plot.pending() && plot.key() == key)
            return &plot;
    return nullptr;
}

// The absolute time of a key as "%Y-%m-%D %H:%M:%S.%T%U" gives it: the date and time of its
// second, formatted once per second, then the millisecond and the microsecond within it, three
// digits each. Rows are many more than their seconds.
class CAbsoluteTime {
public:
    void Write(tyx::ir::plots::CCsvFile& file, quint64 key) {
        const quint64 second = key / kTicks;
        if (second != m_second || m_prefix.empty()) {
            m_second = second;
            m_prefix = tyx::CDateTime::NewTimestamp(static_cast<long long>(second * kTicks), 0)
                           .Format("%Y-%m-%D %H:%M:%S.")
                           .c_str();
        }
        const quint64 micro = key % kTicks / 10;
        char digits[7];
        for (int i = 5; i >= 0; --i)
            digits[i] = char('0' + (micro / kPowers[5 - i]) % 10);
        digits[6] = 0;
        file.Raw(m_prefix);
        file.Raw(digits);
    }

private:
    static constexpr quint64 kTicks = 10000000;
    static constexpr quint64 kPowers[6] = {1, 10, 100, 1000, 10000, 100000};
    quint64 m_second = 0;
    std::string m_prefix;
};

} // namespace

bool TemporalPlotModel::save(const QString& fname) {
    std::vector<SGroup> groups;
    quint64 startKey = kNone, baseMin = kNone;
    qsizetype remaining = 0;
    for (const S* item : plots()) {
        const SPlotInfo plot(item);
        if (item->building() || plot.count == 0)
            continue;
        startKey = std::min(startKey, plot.key());
        baseMin = std::min<quint64>(baseMin, item->baseTime());
        remaining += plot.count;
        DocumentModel* doc = item->document();
        auto group =
            std::find_if(groups.begin(), groups.end(), [doc](const SGroup& g) { return g.document == doc; });
        if (group == groups.end())
            groups.push_back({doc, {plot}});
        else
            group->plots.push_back(plot);
    }
    const bool oneGroup = groups.size() <= 1;

    tyx::ir::plots::CCsvFile file;
    if (!file.Open(tyx::ir::plots::CompleteCsvPath(fname)))
        return false;
    file.Raw(oneGroup ? "frame,abstime,reltime" : "abstime,reltime");
    for (const SGroup& group : groups) {
        const QString docName =
            group.document != nullptr ? group.document->name() : QStringLiteral("Function");
        const std::string name = Escaped(docName.isEmpty() ? QStringLiteral("Unknown") : docName);
        if (!oneGroup) {
            file.Raw(',');
            file.Cell(name + ":frame", NeedsQuotes(name));
        }
        tyx::CString unit;
        GetUnits(group.document, unit);
        for (const SPlotInfo& plot : group.plots) {
            const std::string series = SeriesName(*plot.item);
            file.Raw(',');
            if (group.document == nullptr) {
                const MeasurementFunctionModel* func = plot.item->func();
                const std::string funcUnit = func != nullptr ? PlotUtf8(func->unitString()) : std::string();
                file.Cell(name + ":" + series + " [" + funcUnit + "]");
                continue;
            }
            file.Cell(name + ":" + series + " [" + unit.c_str() + "]:" + StatisticWord(plot.item->stat()),
                      NeedsQuotes(name) || NeedsQuotes(series));
        }
    }
    file.Raw("\r\n");

    CAbsoluteTime absolute;
    // Every row is the smallest key among the unwritten samples; each row writes at least one.
    for (quint64 key = startKey; remaining > 0;) {
        if (oneGroup) {
            if (const SPlotInfo* at = AtKey(groups.front(), key))
                file.Unsigned(at->frame());
            file.Raw(',');
        }
        absolute.Write(file, key);
        file.Raw(',');
        file.Fixed(double(key - baseMin) / kTicksPerSecond, 6);
        quint64 next = kNone;
        for (SGroup& group : groups) {
            if (!oneGroup) {
                file.Raw(',');
                if (const SPlotInfo* at = AtKey(group, key))
                    file.Unsigned(at->frame() + 1);
            }
            for (SPlotInfo& plot : group.plots) {
                file.Raw(',');
                if (!plot.pending())
                    continue;
                if (plot.key() == key) {
                    file.Exponent(double(plot.values[plot.cursor]));
                    ++plot.cursor;
                    --remaining;
                    if (!plot.pending())
                        continue;
                }
                next = std::min(next, plot.key());
            }
        }
        file.Raw("\r\n");
        key = next;
    }
    return file.Close();
}
