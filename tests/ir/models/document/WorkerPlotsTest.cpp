// The plot registry of a worker over a fixture movie: registration, the refresh after a frame and
// after an ROI edit, the settings commands, dirty temporal plots, records registered twice, the
// live rules of temporal samples (called directly, since no camera connects here), stale masks
// and stale own pixels, and a GUI reader copying under the record mutex while the worker
// refreshes every frame.
#include "tyx/ir/SpatialFilters.h"

#include "WorkerFixture.h"

#include "PipelineFixture.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;
using tyx::reduce::SRoi;
using tyx::reduce::SRoiPtr;

// What the worker emitted, counted per record; written on the worker thread, read after Sync.
// Standard vectors, since Qt 6.4 compares an empty QList with a cleared one through memcmp of a
// null pointer, which the sanitizer build reports.
struct SSignals {
    std::mutex mutex;
    std::vector<const void*> lineProfiles, histograms, temporalUpdated, temporalDirty;
    int plotsUpdated = 0;

    void Clear() {
        std::lock_guard lock(mutex);
        lineProfiles.clear();
        histograms.clear();
        temporalUpdated.clear();
        temporalDirty.clear();
        plotsUpdated = 0;
    }
};

SRoiPtr Rect(double x0, double y0, double x1, double y1) {
    SRoiPtr roi(new SRoi);
    roi->type = tyx::reduce::ROI_RECT;
    roi->points.push_back({x0, y0});
    roi->points.push_back({x1, y1});
    return roi;
}

SRoiPtr Line(double x0, double y0, double x1, double y1) {
    SRoiPtr roi = Rect(x0, y0, x1, y1);
    roi->type = tyx::reduce::ROI_LINE;
    return roi;
}

class WorkerPlots : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        ASSERT_FALSE(movie.path().empty());
        auto direct = Qt::DirectConnection;
        QObject::connect(
            worker, &DocumentModelWorker::lineProfileUpdated, worker,
            [this](LineProfileDataPtr d) { Record(emitted.lineProfiles, d.get()); }, direct);
        QObject::connect(
            worker, &DocumentModelWorker::histogramUpdated, worker,
            [this](HistogramDataPtr d) { Record(emitted.histograms, d.get()); }, direct);
        QObject::connect(
            worker, &DocumentModelWorker::temporalPlotUpdated, worker,
            [this](TemporalPlotDataPtr d) { Record(emitted.temporalUpdated, d.get()); }, direct);
        QObject::connect(
            worker, &DocumentModelWorker::temporalPlotDirty, worker,
            [this](TemporalPlotDataPtr d) { Record(emitted.temporalDirty, d.get()); }, direct);
        QObject::connect(
            worker, &DocumentModelWorker::plotsUpdated, worker,
            [this] {
                std::lock_guard lock(emitted.mutex);
                ++emitted.plotsUpdated;
            },
            direct);
        const std::string path = movie.path();
        bool opened = false;
        worker
            ->run([this, path, &opened] {
                tyx::ir::CPipeline& p = Probe::pipeline(*worker);
                opened = p.Open(tyx::CString(path)) && Frame(0);
            })
            .waitForFinished();
        ASSERT_TRUE(opened);
    }

    void Record(std::vector<const void*>& list, const void* record) {
        std::lock_guard lock(emitted.mutex);
        list.push_back(record);
    }

    // Worker thread: frame f read, converted and measured, as a tick does before the plots.
    bool Frame(unsigned f) {
        tyx::ir::CPipeline& p = Probe::pipeline(*worker);
        if (!p.GetFrame(f) || !p.Reduce())
            return false;
        p.UpdateSegmentation();
        p.UpdateStats();
        return true;
    }

    // Adds the ROIs to the document's list and measures them.
    void AddRois(std::initializer_list<SRoiPtr> rois) {
        worker
            ->run([this, rois = QList<SRoiPtr>(rois)] {
                for (const SRoiPtr& roi : rois)
                    Probe::pipeline(*worker).rois()->add(roi);
                Probe::pipeline(*worker).UpdateStats();
            })
            .waitForFinished();
    }

    template <class D> static QSharedPointer<D> Make(SRoiPtr roi) {
        QSharedPointer<D> data(new D);
        data->roi = roi;
        return data;
    }
    static HistogramDataPtr MakeHistogram(SRoiPtr roi, quint16 classes) {
        HistogramDataPtr data = Make<HistogramData>(roi);
        data->numClasses = classes;
        return data;
    }

    void OnWorker(std::function<void()> f) { worker->run(std::move(f)).waitForFinished(); }

    pipelinefixture::CTempMovie movie;
    SSignals emitted;
};

TEST_F(WorkerPlots, RegistrationComputesProfilesAndHistogramsAtOnceButNoTemporalSample) {
    // A rectangle of 5 columns and 3 rows.
    SRoiPtr roi = Rect(10, 20, 15, 23);
    AddRois({roi});
    LineProfileDataPtr profile = Make<LineProfileData>(roi);
    HistogramDataPtr histogram = MakeHistogram(roi, 16);
    TemporalPlotDataPtr temporal = Make<TemporalPlotData>(roi);
    worker->AddLineProfileData(profile);
    worker->AddHistogramData(histogram);
    worker->AddTemporalPlotData(temporal);
    Sync();
    EXPECT_EQ(emitted.lineProfiles, std::vector<const void*>({profile.get()}));
    EXPECT_EQ(emitted.histograms, std::vector<const void*>({histogram.get()}));
    EXPECT_TRUE(emitted.temporalUpdated.empty());
    EXPECT_EQ(emitted.plotsUpdated, 0);

    EXPECT_EQ(profile->values.size(), 5);
    EXPECT_EQ(profile->length, QList<float>({1, 2, 3, 4, 5}));
    // The mean of column 10 of the ROI: rows 20 to 22 of frame 0, in counts.
    const std::vector<std::uint16_t> frame = pipelinefixture::Frame(pipelinefixture::SMovie(), 0);
    const double mean = (double(frame[20 * 64 + 10]) + frame[21 * 64 + 10] + frame[22 * 64 + 10]) / 3.0;
    EXPECT_EQ(profile->values[0], float(mean));
    EXPECT_EQ(histogram->counts.size(), 16);
    EXPECT_EQ(histogram->values.size(), 16);
    EXPECT_EQ(std::accumulate(histogram->counts.begin(), histogram->counts.end(), 0u), 15u);
    EXPECT_TRUE(temporal->values.isEmpty());
}

TEST_F(WorkerPlots, RefreshOfAFileAddsNoTemporalSampleAndAnnouncesThePlots) {
    SRoiPtr roi = Rect(0, 0, 8, 8);
    AddRois({roi});
    LineProfileDataPtr a = Make<LineProfileData>(roi), b = Make<LineProfileData>(roi);
    HistogramDataPtr histogram = MakeHistogram(roi, 8);
    TemporalPlotDataPtr temporal = Make<TemporalPlotData>(roi);
    worker->AddLineProfileData(a);
    worker->AddLineProfileData(b);
    worker->AddHistogramData(histogram);
    worker->AddTemporalPlotData(temporal);
    Sync();
    emitted.Clear();
    OnWorker([this] {
        Frame(1);
        Probe::UpdatePlots(*worker);
    });
    EXPECT_EQ(emitted.lineProfiles, std::vector<const void*>({a.get(), b.get()}));
    EXPECT_EQ(emitted.histograms, std::vector<const void*>({histogram.get()}));
    EXPECT_TRUE(emitted.temporalUpdated.empty());
    EXPECT_EQ(emitted.plotsUpdated, 1);
    EXPECT_TRUE(temporal->values.isEmpty());
}

TEST_F(WorkerPlots, RefreshOfOneRoiTouchesOnlyItsRecords) {
    SRoiPtr plotted = Rect(0, 0, 8, 8), other = Rect(20, 20, 30, 30), bare = Rect(1, 1, 3, 3);
    AddRois({plotted, other, bare});
    LineProfileDataPtr mine = Make<LineProfileData>(plotted), theirs = Make<LineProfileData>(other);
    HistogramDataPtr histogram = MakeHistogram(plotted, 4);
    worker->AddLineProfileData(mine);
    worker->AddLineProfileData(theirs);
    worker->AddHistogramData(histogram);
    Sync();
    // The same ROI's record, not an equal copy, is what counts.
    SRoiPtr copy(new SRoi(*plotted));
    struct SCase {
        SRoiPtr roi;
        std::vector<const void*> profiles;
        std::vector<const void*> histograms;
    } cases[] = {
        {plotted, {mine.get()}, {histogram.get()}},
        {other, {theirs.get()}, {}},
        {bare, {}, {}},
        {copy, {}, {}},
    };
    for (const SCase& c : cases) {
        emitted.Clear();
        OnWorker([this, roi = c.roi] { Probe::UpdatePlots(*worker, roi); });
        EXPECT_EQ(emitted.lineProfiles, c.profiles);
        EXPECT_EQ(emitted.histograms, c.histograms);
        EXPECT_EQ(emitted.plotsUpdated, 0);
    }
}

TEST_F(WorkerPlots, TemporalStatisticSetToTheSameOrAnotherValue) {
    SRoiPtr roi = Rect(0, 0, 8, 8);
    AddRois({roi});
    TemporalPlotDataPtr temporal = Make<TemporalPlotData>(roi);
    worker->AddTemporalPlotData(temporal);
    Sync();
    auto fill = [&] {
        QMutexLocker lock(&temporal->mutex);
        temporal->values = {1.0f};
        temporal->times = {0};
        temporal->frameNumbers = {7};
        temporal->building = true;
    };
    fill();
    worker->SetTemporalPlotSettings(temporal, eTemporalPlotMean);
    Sync();
    EXPECT_TRUE(emitted.temporalDirty.empty());
    EXPECT_EQ(temporal->values.size(), 1);
    EXPECT_TRUE(temporal->building);

    worker->SetTemporalPlotSettings(temporal, eTemporalPlotMax);
    Sync();
    EXPECT_EQ(emitted.temporalDirty, std::vector<const void*>({temporal.get()}));
    EXPECT_EQ(temporal->stat, eTemporalPlotMax);
    EXPECT_TRUE(temporal->values.isEmpty());
    EXPECT_TRUE(temporal->times.isEmpty());
    EXPECT_TRUE(temporal->frameNumbers.isEmpty());
    EXPECT_FALSE(temporal->building);
    // A file document stores no sample for the new statistic.
    EXPECT_TRUE(emitted.temporalUpdated.empty());
}

TEST_F(WorkerPlots, DirtyTemporalPlotsOfAnRoiOnlyOnAFile) {
    SRoiPtr roi = Rect(0, 0, 8, 8), other = Rect(9, 9, 12, 12);
    AddRois({roi, other});
    TemporalPlotDataPtr a = Make<TemporalPlotData>(roi), b = Make<TemporalPlotData>(other);
    TemporalPlotDataPtr function(new TemporalPlotData);
    function->funcData.reset(new MeasFuncWorkerData);
    for (const TemporalPlotDataPtr& d : {a, b, function})
        worker->AddTemporalPlotData(d);
    Sync();
    OnWorker([this, roi] {
        Probe::SetLive(*worker, true);
        Probe::DirtyTemporalPlots(*worker, roi);
    });
    EXPECT_TRUE(emitted.temporalDirty.empty());
    OnWorker([this, roi] {
        Probe::SetLive(*worker, false);
        Probe::DirtyTemporalPlots(*worker, roi);
    });
    EXPECT_EQ(emitted.temporalDirty, std::vector<const void*>({a.get()}));
    emitted.Clear();
    OnWorker([this] { Probe::DirtyTemporalPlots(*worker); });
    EXPECT_EQ(emitted.temporalDirty, std::vector<const void*>({a.get(), b.get(), function.get()}));
    // Marking changes no record.
    EXPECT_TRUE(a->values.isEmpty());
}

TEST_F(WorkerPlots, ARecordRegisteredTwiceIsRefreshedTwiceAndRemovedByOneCommand) {
    SRoiPtr roi = Rect(0, 0, 8, 8);
    AddRois({roi});
    LineProfileDataPtr profile = Make<LineProfileData>(roi);
    HistogramDataPtr histogram = MakeHistogram(roi, 4);
    worker->AddLineProfileData(profile);
    worker->AddLineProfileData(profile);
    worker->AddHistogramData(histogram);
    worker->AddHistogramData(histogram);
    Sync();
    EXPECT_EQ(emitted.lineProfiles.size(), 2u);
    EXPECT_EQ(emitted.histograms.size(), 2u);
    emitted.Clear();
    OnWorker([this] { Probe::UpdatePlots(*worker); });
    EXPECT_EQ(emitted.lineProfiles, std::vector<const void*>({profile.get(), profile.get()}));
    EXPECT_EQ(emitted.histograms, std::vector<const void*>({histogram.get(), histogram.get()}));
    worker->RemoveLineProfileData(profile);
    worker->RemoveHistogramData(histogram);
    // Removing what is not registered changes nothing.
    worker->RemoveHistogramData(MakeHistogram(roi, 4));
    Sync();
    emitted.Clear();
    OnWorker([this] { Probe::UpdatePlots(*worker); });
    EXPECT_TRUE(emitted.lineProfiles.empty());
    EXPECT_TRUE(emitted.histograms.empty());
    EXPECT_EQ(emitted.plotsUpdated, 1);
    // The records live on with their holders.
    EXPECT_FALSE(profile->values.isEmpty());
}

TEST_F(WorkerPlots, ClassesFrom1024To10AndNone) {
    SRoiPtr roi = Rect(0, 0, 16, 16);
    AddRois({roi});
    HistogramDataPtr histogram = MakeHistogram(roi, 1024);
    worker->AddHistogramData(histogram);
    Sync();
    EXPECT_EQ(histogram->counts.size(), 1024);
    EXPECT_EQ(std::accumulate(histogram->counts.begin(), histogram->counts.end(), 0u), 256u);
    // The ROI's maximum lies in the last class.
    EXPECT_GT(histogram->counts.last(), 0u);
    worker->SetHistogramSettings(histogram, 10);
    Sync();
    EXPECT_EQ(histogram->counts.size(), 10);
    EXPECT_EQ(histogram->values.size(), 10);
    EXPECT_EQ(std::accumulate(histogram->counts.begin(), histogram->counts.end(), 0u), 256u);
    EXPECT_LT(histogram->values.first(), histogram->values.last());
    worker->SetHistogramSettings(histogram, 0);
    Sync();
    EXPECT_TRUE(histogram->counts.isEmpty());
    EXPECT_TRUE(histogram->values.isEmpty());
    EXPECT_EQ(emitted.histograms.size(), 3u);
}

TEST_F(WorkerPlots, LineProfileOfTheMovieWithAndWithoutTheFieldOfView) {
    SRoiPtr roi = Line(5, 7, 25, 7);
    AddRois({roi});
    LineProfileDataPtr profile = Make<LineProfileData>(roi);
    worker->AddLineProfileData(profile);
    Sync();
    const std::vector<std::uint16_t> frame = pipelinefixture::Frame(pipelinefixture::SMovie(), 0);
    ASSERT_EQ(profile->values.size(), 21);
    for (qsizetype i = 0; i < 21; ++i)
        EXPECT_EQ(profile->values[i], float(frame[7 * 64 + 5 + i]));
    EXPECT_FALSE(profile->lengthValid);
    EXPECT_EQ(profile->length.last(), 21.0f);

    // 2 mrad across, 3 mrad down, the ROI at its own 4 m: pixels of 0.8 x 1.2 cm.
    double expected = 0.0;
    OnWorker([this, roi, &expected] {
        auto fov = Probe::pipeline(*worker).reduceObjects()->GetFOV(true);
        fov->ihFov = 2000.0;
        fov->ivFov = 3000.0;
        fov->valid = true;
        roi->useDistance = true;
        roi->distance = 4.0;
        Probe::pipeline(*worker).UpdateStats();
        expected = roi->stats.length;
    });
    worker->SetLineProfileSettings(profile, eThickProfileVertical, eThickProfileSum);
    Sync();
    EXPECT_TRUE(profile->lengthValid);
    EXPECT_NEAR(expected, 21 * 0.8, 1e-9);
    EXPECT_FLOAT_EQ(profile->length.last(), float(expected * 20.0 / 21.0));
}

// The settings commands' steps for registered temporal plots: a unit or correction change empties a
// live document's samples and marks every plot, keeping a file's samples; an object-parameter
// change marks, on a file only, the plots whose ROI lacks its own emissivity or its own distance;
// a filter command marks every plot of a file and none of a live document.
TEST_F(WorkerPlots, SettingsCommandsMarkAndEmptyTemporalPlots) {
    SRoiPtr shared = Rect(0, 0, 8, 8), own = Rect(9, 9, 12, 12), emissivityOnly = Rect(2, 2, 6, 6);
    own->useEmissivity = true;
    own->useDistance = true;
    emissivityOnly->useEmissivity = true;
    AddRois({shared, own, emissivityOnly});
    TemporalPlotDataPtr a = Make<TemporalPlotData>(shared), b = Make<TemporalPlotData>(own),
                        c = Make<TemporalPlotData>(emissivityOnly);
    for (const TemporalPlotDataPtr& d : {a, b, c})
        worker->AddTemporalPlotData(d);
    Sync();

    tyx::reduce::CObjectParametersReduceObject parameters;
    parameters.valid = true;
    parameters.emissivity = 0.5f;
    parameters.distance = 2.0f;
    const tyx::TSharedPtr<tyx::ir::IImageFilter> filter(new tyx::ir::CWindowAverageImageFilter);
    using Command = std::function<void()>;
    const Command unit = [&] { worker->SetUnit(tyx::unitTemperatureFactory, tyx::eTempKelvin); };
    const Command corrections = [&] { worker->SetNucConfig(false, false); };
    const Command objectParameters = [&] { worker->SetObjectParameters(parameters); };
    const Command addFilter = [&] {
        worker->SetFiltersEnabled(true);
        worker->AddFilter(filter);
    };
    const Command removeFilter = [&] { worker->RemoveFilter(filter); };
    struct Case {
        const char* name;
        bool live;
        const Command* command;
        std::vector<const void*> dirty;
        bool emptied;
    };
    const Case cases[] = {
        {"unit, live", true, &unit, {a.get(), b.get(), c.get()}, true},
        {"unit, file", false, &unit, {a.get(), b.get(), c.get()}, false},
        {"corrections, live", true, &corrections, {a.get(), b.get(), c.get()}, true},
        {"corrections, file", false, &corrections, {a.get(), b.get(), c.get()}, false},
        {"object parameters, live", true, &objectParameters, {}, false},
        {"object parameters, file", false, &objectParameters, {a.get(), c.get()}, false},
        {"filter added, live", true, &addFilter, {}, false},
        {"filter added, file", false, &addFilter, {a.get(), b.get(), c.get()}, false},
        {"filter removed, file", false, &removeFilter, {a.get(), b.get(), c.get()}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OnWorker([this, k, a, b, c] {
            Probe::SetLive(*worker, k.live);
            for (const TemporalPlotDataPtr& d : {a, b, c}) {
                QMutexLocker lock(&d->mutex);
                d->values = {1.0f, 2.0f};
                d->times = {0, 40000};
                d->frameNumbers = {3, 4};
            }
        });
        emitted.Clear();
        (*k.command)();
        Sync();
        {
            std::lock_guard lock(emitted.mutex);
            // Each marked once; a filter command's several bodies mark as often as they run.
            std::vector<const void*> once = emitted.temporalDirty;
            std::sort(once.begin(), once.end());
            once.erase(std::unique(once.begin(), once.end()), once.end());
            std::vector<const void*> expected = k.dirty;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(once, expected);
        }
        for (const TemporalPlotDataPtr& d : {a, b, c}) {
            QMutexLocker lock(&d->mutex);
            if (k.emptied) {
                EXPECT_TRUE(d->values.isEmpty());
                EXPECT_TRUE(d->times.isEmpty());
                EXPECT_TRUE(d->frameNumbers.isEmpty());
            } else {
                EXPECT_EQ(d->values, QList<float>({1.0f, 2.0f}));
                EXPECT_EQ(d->frameNumbers, QList<quint64>({3, 4}));
            }
        }
    }
    OnWorker([this] { Probe::SetLive(*worker, false); });
}

TEST_F(WorkerPlots, LiveTemporalSamples) {
    SRoiPtr roi = Rect(0, 0, 8, 8);
    AddRois({roi});
    TemporalPlotDataPtr temporal = Make<TemporalPlotData>(roi);
    // Frame f of the "camera" at 2 s + f x 40 ms; the ROI's statistics set by hand.
    auto sample = [&](std::uint64_t frameNumber, double mean, bool withInfo = true) {
        OnWorker([=, this] {
            tyx::ir::CPipeline& p = Probe::pipeline(*worker);
            auto* objects = p.reduceObjects();
            if (withInfo) {
                auto info = objects->GetFrameInfo(p.preset(), true);
                info->frameNumber = frameNumber;
                info->time = tyx::CDateTime::NewTimestamp(20000000LL + 400000LL * (long long)frameNumber);
                info->valid = true;
            } else {
                objects->RemoveAllObjectsOfType(tyx::reduce::CFrameInfoReduceObject::classTypeID());
            }
            roi->stats.mean = mean;
            roi->stats.minValue = -1.0;
            roi->stats.maxValue = 1e9 + 1.0;
            roi->stats.sum = 3.0;
            Probe::UpdateTemporalPlotData(*worker, temporal);
        });
    };
    sample(10, 1.5);
    EXPECT_EQ(temporal->values, QList<float>({1.5f}));
    EXPECT_EQ(temporal->times, QList<quint64>({0}));
    EXPECT_EQ(temporal->frameNumbers, QList<quint64>({10}));
    EXPECT_EQ(temporal->baseTime, 20000000ull + 4000000ull);
    // The same frame again: its sample takes the new value, and the plot is still announced.
    sample(10, 2.5);
    EXPECT_EQ(temporal->values, QList<float>({2.5f}));
    EXPECT_EQ(temporal->times.size(), 1);
    EXPECT_EQ(emitted.temporalUpdated.size(), 2u);
    sample(12, 3.5);
    EXPECT_EQ(temporal->values, QList<float>({2.5f, 3.5f}));
    EXPECT_EQ(temporal->times, QList<quint64>({0, 800000}));
    EXPECT_EQ(temporal->frameNumbers, QList<quint64>({10, 12}));
    // No frame information: nothing stored, nothing announced.
    sample(13, 4.5, false);
    EXPECT_EQ(temporal->values.size(), 2);
    EXPECT_EQ(emitted.temporalUpdated.size(), 3u);

    // Each statistic, stored as float; values above 3 plot the mean.
    struct SCase {
        ETemporalPlotStat stat;
        float expected;
    } cases[] = {{eTemporalPlotMin, -1.0f},    {eTemporalPlotMax, float(1e9 + 1.0)},
                 {eTemporalPlotMean, 9.0f},    {eTemporalPlotSum, 3.0f},
                 {ETemporalPlotStat(4), 9.0f}, {ETemporalPlotStat(-3), 9.0f}};
    std::uint64_t f = 20;
    for (const SCase& c : cases) {
        temporal->stat = c.stat;
        sample(++f, 9.0);
        EXPECT_EQ(temporal->values.last(), c.expected) << c.stat;
    }

    // After the lists were emptied the next sample starts the times again.
    {
        QMutexLocker lock(&temporal->mutex);
        temporal->values.clear();
        temporal->times.clear();
        temporal->frameNumbers.clear();
    }
    sample(40, 1.0);
    EXPECT_EQ(temporal->times, QList<quint64>({0}));
    EXPECT_EQ(temporal->baseTime, 20000000ull + 400000ull * 40);
}

TEST_F(WorkerPlots, AFunctionWhoseValuesCannotBeReadAddsNoSample) {
    TemporalPlotDataPtr temporal(new TemporalPlotData);
    temporal->funcData.reset(new MeasFuncWorkerData);
    OnWorker([this, temporal] {
        auto* objects = Probe::pipeline(*worker).reduceObjects();
        temporal->funcData->documents.emplace_back(temporal->funcData->functions, QPointer<DocumentModel>(),
                                                   worker, *objects);
        Probe::UpdateTemporalPlotData(*worker, temporal);
        // An invalidated function is not evaluated at all.
        temporal->funcData->live = false;
        Probe::UpdateTemporalPlotData(*worker, temporal);
    });
    EXPECT_TRUE(temporal->values.isEmpty());
    EXPECT_TRUE(emitted.temporalUpdated.empty());
}

TEST_F(WorkerPlots, StaleMasksAndOwnPixelsAreNotRead) {
    SRoiPtr stale = Rect(0, 0, 8, 8), own = Rect(0, 0, 8, 8), empty = Rect(3, 3, 3, 3);
    AddRois({stale, own, empty});
    OnWorker([stale, own] {
        // A mask of another frame size, and own pixels indexed past the frame.
        stale->SetImageSize(16, 16);
        own->ownObjParApplied = true;
        own->roiIndices.clear();
        own->roiIndices.push_back(0u);
        own->roiIndices.push_back(64u * 48u);
        own->roiValues.clear();
        own->roiValues.push_back(1.0f);
        own->roiValues.push_back(2.0f);
    });
    struct SCase {
        const char* name;
        SRoiPtr roi;
        qsizetype classes;
    } cases[] = {{"stale mask", stale, 0}, {"stale own pixels", own, 4}, {"empty ROI", empty, 4}};
    for (const SCase& c : cases) {
        LineProfileDataPtr profile = Make<LineProfileData>(c.roi);
        profile->values = {1.0f};
        profile->length = {1.0f};
        HistogramDataPtr histogram = MakeHistogram(c.roi, 4);
        worker->AddLineProfileData(profile);
        worker->AddHistogramData(histogram);
        Sync();
        EXPECT_TRUE(profile->values.isEmpty()) << c.name;
        EXPECT_TRUE(profile->length.isEmpty()) << c.name;
        EXPECT_EQ(histogram->counts.size(), c.classes) << c.name;
    }
}

TEST_F(WorkerPlots, AReaderCopyingUnderTheMutexNeverSeesUnequalLists) {
    SRoiPtr roi = Rect(4, 6, 40, 20);
    AddRois({roi});
    LineProfileDataPtr profile = Make<LineProfileData>(roi);
    HistogramDataPtr histogram = MakeHistogram(roi, 64);
    worker->AddLineProfileData(profile);
    worker->AddHistogramData(histogram);
    Sync();
    // Every frame refreshes the plots; every other one turns the profile, whose size then
    // changes (36 columns, 14 rows).
    constexpr int kFrames = 300;
    std::atomic<int> done{0};
    for (int i = 0; i < kFrames; ++i) {
        worker->Post(DocumentModelWorker::eOrdered, [this, i, profile, &done] {
            profile->thickProfileType = i % 2 ? eThickProfileVertical : eThickProfileHorizontal;
            Frame(unsigned(i % 3));
            Probe::UpdatePlots(*worker);
            done.fetch_add(1);
        });
    }
    int unequal = 0, copies = 0;
    while (done.load() < kFrames) {
        QList<float> values, length;
        QList<float> centres;
        QList<unsigned int> counts;
        {
            QMutexLocker lock(&profile->mutex);
            values = profile->values;
            length = profile->length;
        }
        {
            QMutexLocker lock(&histogram->mutex);
            centres = histogram->values;
            counts = histogram->counts;
        }
        ++copies;
        if (values.size() != length.size() || (values.size() != 36 && values.size() != 14) ||
            centres.size() != counts.size() || counts.size() != 64)
            ++unequal;
    }
    Sync();
    EXPECT_GT(copies, 0);
    EXPECT_EQ(unequal, 0);
}

} // namespace
