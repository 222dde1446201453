#pragma once
// What the tests of temporal-plot builds share: movies written at test time whose frames carry
// chosen presets, frame numbers and times and a flat sample value, document workers on threads of
// their own, and a log of the build signals that a test can wait on.
#include "WorkerFixture.h"

#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"

#include <QMutexLocker>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace temporalbuild {

constexpr std::int64_t kSecond = 10000000; // timestamp units
constexpr std::int64_t kEpoch = 637000000000000000LL;

// One frame of a test movie: its preset, frame number, time and the value of every sample.
struct SFrame {
    unsigned char preset = 0;
    std::uint64_t number = 0;
    std::int64_t time = 0; // timestamp units after kEpoch
    std::uint16_t value = 0;
};

// `count` frames of preset 0 at `fps` frames per second from `start`, numbered from 1 and valued
// 100 + 10 x index.
inline std::vector<SFrame> Evenly(unsigned count, std::int64_t fps, std::int64_t start = 0) {
    std::vector<SFrame> frames(count);
    for (unsigned f = 0; f < count; ++f)
        frames[f] = {0, 1 + f, start + f * kSecond / fps, std::uint16_t(100 + 10 * f)};
    return frames;
}

// Writes the frames as a UInt16 movie of width x height without calibration (so ROI statistics
// are the counts); "" when the library refused.
inline std::string WriteFrames(const tyx::test::CTempDir& dir, const std::string& name,
                               const std::vector<SFrame>& frames, unsigned presets = 1,
                               bool superframing = false, unsigned width = 8, unsigned height = 6) {
    tyx::test::SMovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.presets = presets;
    spec.superframing = superframing;
    spec.calibration = false;
    spec.frames = unsigned(frames.size());
    const tyx::reduce::CReduceObjectArray header = tyx::test::MakeHeader(spec);
    std::vector<tyx::test::SMovieFrame> written(frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        written[f].bytes =
            tyx::test::SampleBytes(std::vector<std::uint16_t>(width * height, frames[f].value));
        written[f].preset = frames[f].preset;
        written[f].objects = header;
        tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info(new tyx::reduce::CFrameInfoReduceObject);
        info->setPreset(frames[f].preset);
        info->valid = info->dataValid = true;
        info->frameNumber = frames[f].number;
        info->framePreset = frames[f].preset;
        info->time = tyx::CDateTime::NewTimestamp(kEpoch + frames[f].time, 0);
        written[f].objects.push_back(tyx::TSharedPtr<tyx::reduce::IReduceObject>(info));
    }
    return tyx::test::WriteMovie(dir.file(name), header, written);
}

// A rectangle over the whole 8 x 6 frame.
inline tyx::reduce::SRoiPtr WholeRect() {
    tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
    roi->type = tyx::reduce::ROI_RECT;
    roi->points.push_back({0, 0});
    roi->points.push_back({8, 6});
    return roi;
}

// The build signals of every worker, from whichever thread emitted them.
class CBuildLog {
public:
    void Watch(DocumentModelWorker* worker) {
        QObject::connect(
            worker, &DocumentModelWorker::temporalPlotBuilt, worker,
            [this](TemporalPlotDataPtr data, bool success) {
                std::lock_guard lock(m_mutex);
                m_built[data.get()].push_back(success);
                m_changed.notify_all();
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::temporalPlotUpdated, worker,
            [this](TemporalPlotDataPtr data) {
                std::lock_guard lock(m_mutex);
                ++m_updated[data.get()];
            },
            Qt::DirectConnection);
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_built.clear();
        m_updated.clear();
    }
    // Waits up to ten seconds until every plot of the list was told the end of its build.
    bool WaitBuilt(const QList<TemporalPlotDataPtr>& list) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const TemporalPlotDataPtr& data : list)
                if (m_built[data.get()].empty())
                    return false;
            return true;
        });
    }
    // The outcomes the plot was told, in order.
    std::vector<bool> built(const TemporalPlotDataPtr& data) {
        std::lock_guard lock(m_mutex);
        return m_built[data.get()];
    }
    int updated(const TemporalPlotDataPtr& data) {
        std::lock_guard lock(m_mutex);
        return m_updated[data.get()];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<const void*, std::vector<bool>> m_built;
    std::map<const void*, int> m_updated;
};

// A copy of a plot's samples and marks, taken under its mutex.
struct SSamples {
    std::vector<float> values;
    std::vector<quint64> times, frameNumbers;
    quint64 baseTime = 0;
    bool building = false;
};

inline SSamples Samples(const TemporalPlotDataPtr& data) {
    QMutexLocker lock(&data->mutex);
    SSamples s;
    s.values.assign(data->values.begin(), data->values.end());
    s.times.assign(data->times.begin(), data->times.end());
    s.frameNumbers.assign(data->frameNumbers.begin(), data->frameNumbers.end());
    s.baseTime = data->baseTime;
    s.building = data->building;
    return s;
}

} // namespace temporalbuild
