// The registry's temporal plots of functions against real documents and their workers: where each
// plot is routed, re-targeting and removal, the plots the registry extends itself on the GUI
// thread, and documents that close under their plots.
#include "MeasFuncFixture.h"

#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/live/RealtimeModel.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <numeric>

namespace {

using Probe = DocumentModelWorkerProbe;

class PlotRouting : public MeasFunc {
protected:
    // Marks the worker as live through the probe, so no camera is needed, and clears the pause,
    // because a paused document counts differently when the registry extends a plot.
    DocumentModel* LiveLike(const QString& module) {
        DocumentModel* doc = Doc(module);
        Probe::SetLive(*doc->worker(), true);
        doc->realtime()->setIsPaused(false);
        return doc;
    }
    // Whether the document's worker extends the plot after every command posted so far.
    static bool OnWorker(DocumentModel* doc, const TemporalPlotDataPtr& plot) {
        DocumentModelWorker* worker = doc->worker();
        // The list is read on the worker itself, and result() blocks until that has happened.
        return worker->run([worker, plot] { return Probe::temporalPlots(*worker).contains(plot); }).result();
    }
    bool OnRegistry(const TemporalPlotDataPtr& plot) const { return reg->functionPlots().contains(plot); }
    // The emissivity of the frame's object parameters, which the worker's pipeline holds.
    static void SetEmissivity(DocumentModel* doc, float value) {
        DocumentModelWorker* worker = doc->worker();
        worker
            ->run([worker, value] {
                Probe::pipeline(*worker).reduceObjects()->GetObjectParameters(true)->emissivity = value;
            })
            .waitForFinished();
    }
    static std::vector<float> Values(const TemporalPlotDataPtr& plot) {
        // A worker may be extending the plot at the same time, so the copy is made under the
        // plot's own lock.
        QMutexLocker lock(&plot->mutex);
        return {plot->values.begin(), plot->values.end()};
    }
    static std::vector<quint64> Frames(const TemporalPlotDataPtr& plot) {
        QMutexLocker lock(&plot->mutex);
        return {plot->frameNumbers.begin(), plot->frameNumbers.end()};
    }
};

TEST_F(PlotRouting, RoutesEachPlotByTheDocumentsItReadsAndRemovalUndoesIt) {
    struct Case {
        const char* name;
        bool aLive, bLive;
        const char* expression;
        bool onA, onRegistry;
    };
    // A plot that reads one document goes to that document's worker, live or not. With no
    // document, or with several of which one is live, the registry keeps it. A plot over files
    // only is on neither list and gets its values from a rebuild.
    const Case cases[] = {
        {"no document", false, false, "1 + 2", false, true},
        {"one live document", true, false, "doc[\"A\"].objPar.dist", true, false},
        {"one file", false, false, "doc[\"A\"].objPar.dist", true, false},
        {"two files", false, false, "doc[\"A\"].objPar.dist + doc[\"B\"].objPar.dist", false, false},
        {"a live and a file document", true, false, "doc[\"A\"].objPar.dist + doc[\"B\"].objPar.dist", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModel* a = c.aLive ? LiveLike("A") : Doc("A");
        DocumentModel* b = c.bLive ? LiveLike("B") : Doc("B");
        // The functions of earlier rounds stay in the registry, so each round asks for a name not
        // yet taken.
        MeasurementFunctionModel* f = Make(reg->newName(), QString::fromUtf8(c.expression));
        ASSERT_TRUE(f->valid());
        TemporalPlotDataPtr plot = f->CreateTemporalPlotData(eMeasFuncAlignFrame);
        ASSERT_TRUE(plot && plot->funcData);
        EXPECT_EQ(plot->stat, eTemporalPlotMean);
        EXPECT_TRUE(plot->funcData->live);
        EXPECT_EQ(OnWorker(a, plot), c.onA);
        EXPECT_FALSE(OnWorker(b, plot));
        EXPECT_EQ(OnRegistry(plot), c.onRegistry);

        // An invalid function leaves the plot as it is.
        MeasurementFunctionModel* bad = Make(reg->newName(), QStringLiteral("doc[\"none\"].objPar.dist"));
        ASSERT_FALSE(bad->valid());
        // Holding the old data keeps its address in use, so the later check for new data cannot be
        // misled by a reused address.
        const QSharedPointer<MeasFuncWorkerData> before = plot->funcData;
        // Passes another alignment on purpose: the data must stay the very same object, not be
        // remade with the new setting.
        reg->UpdateTemporalPlotData(plot, bad, eMeasFuncAlignAbsTime);
        EXPECT_EQ(plot->funcData, before);
        EXPECT_EQ(OnWorker(a, plot), c.onA);
        EXPECT_EQ(OnRegistry(plot), c.onRegistry);

        // A valid one gets new data, routed the same way.
        reg->UpdateTemporalPlotData(plot, f, eMeasFuncAlignRelTime);
        EXPECT_NE(plot->funcData, before);
        EXPECT_EQ(plot->funcData->align, eMeasFuncAlignRelTime);
        EXPECT_EQ(OnWorker(a, plot), c.onA);
        // Counts instead of asking for presence, since a re-target that added the plot twice would
        // extend it twice per evaluation.
        EXPECT_EQ(reg->functionPlots().count(plot), c.onRegistry ? 1 : 0);

        reg->RemoveTemporalPlotData(plot);
        EXPECT_FALSE(OnWorker(a, plot));
        EXPECT_FALSE(OnRegistry(plot));
        root->deleteDocument(a);
        root->deleteDocument(b);
        // No event loop runs here, so deferred deletions are sent by hand before the next round
        // creates documents under the same names.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PlotRouting, TheWorkerDataListsFunctionsInDependencyOrderAndIndexesTheirReferences) {
    Doc("A");
    Make("a", "2");
    Make("b", "meas[\"a\"] * doc[\"A\"].objPar.dist");
    MeasurementFunctionModel* c = Make("c", "meas[\"b\"] + meas[\"a\"]");
    ASSERT_TRUE(c->valid());
    // The records come with dependencies first, so that by the time "c" is computed "a" and "b"
    // are known. The document "A" is listed once.
    const QSharedPointer<MeasFuncWorkerData> data = reg->CreateMeasFuncWorkerData(c, eMeasFuncAlignFrame);
    std::vector<QString> names;
    for (const SFunction& f : data->functions)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<QString>{"a", "b", "c"}));
    ASSERT_EQ(data->documents.size(), 1u);
    // The only document read is not live.
    EXPECT_TRUE(data->allFiles);
    std::vector<std::uint64_t> indexes;
    for (const SFunction& f : data->functions)
        for (const SSymbol& s : f.symbols)
            if (s.kind == SSymbol::FunctionValue)
                indexes.push_back(s.functionIndex);
    // In the order of the symbols: "b" reads "a" at 0, then "c" reads "b" at 1 and "a" at 0.
    EXPECT_EQ(indexes, (std::vector<std::uint64_t>{0, 1, 0}));
}

TEST_F(PlotRouting, TheRegistryExtendsPlotsOfSeveralLiveDocumentsByTheirFrames) {
    DocumentModel* a = LiveLike("A");
    DocumentModel* b = LiveLike("B");
    MeasurementFunctionModel* f = Make("F", "doc[\"A\"].objPar.emiss + doc[\"B\"].objPar.emiss");
    ASSERT_TRUE(f->valid());
    TemporalPlotDataPtr plot = f->CreateTemporalPlotData(eMeasFuncAlignFrame);
    ASSERT_TRUE(OnRegistry(plot));
    struct Step {
        const char* name;
        bool aPaused, bPaused;
        quint64 aFrame, bFrame;
        float emissivity; // of A; B stays 0.5
        std::vector<float> values;
    };
    // A point is added once every running document has passed its frame at the last added point;
    // otherwise the last point is replaced. At "both advanced again" A still shows frame 2, but
    // the last added point had it at 1, so 1.0 is appended. With all paused each evaluation adds a
    // point, while one paused document leaves the decision to the running one.
    const Step steps[] = {
        {"both advanced", false, false, 1, 1, 0.25f, {0.75f}},
        {"both stale", false, false, 1, 1, 0.5f, {1.0f}},
        {"one stale", false, false, 2, 1, 0.25f, {0.75f}},
        {"both advanced again", false, false, 2, 2, 0.5f, {0.75f, 1.0f}},
        {"both paused", true, true, 2, 2, 0.25f, {0.75f, 1.0f, 0.75f}},
        {"one paused, the other stale", true, false, 2, 2, 0.5f, {0.75f, 1.0f, 1.0f}},
    };
    // B stays at 0.5, so A's 0.25 gives 0.75 and A's 0.5 gives 1.0.
    SetEmissivity(b, 0.5f);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        a->realtime()->setIsPaused(s.aPaused);
        b->realtime()->setIsPaused(s.bPaused);
        a->frameInfo()->Update({}, s.aFrame, 0, 0);
        b->frameInfo()->Update({}, s.bFrame, 0, 0);
        SetEmissivity(a, s.emissivity);
        // Evaluating the function is what makes the registry extend the plot, so frames and
        // emissivities must be set before it.
        ASSERT_TRUE(f->evaluate());
        EXPECT_EQ(Values(plot), s.values);
    }
    // Across several documents the stored frame numbers are a running count from 0, here 0, 1, 2,
    // and not the frame number of either document.
    std::vector<quint64> counters(steps[std::size(steps) - 1].values.size());
    std::iota(counters.begin(), counters.end(), 0);
    EXPECT_EQ(Frames(plot), counters);
}

TEST_F(PlotRouting, AFunctionWithoutDocumentsGivesOnePointThenReplacesIt) {
    MeasurementFunctionModel* f = Make("F", "1 + 2");
    TemporalPlotDataPtr plot = f->CreateTemporalPlotData(eMeasFuncAlignFrame);
    QSignalSpy updated(reg, &MeasurementFunctionsModel::temporalPlotUpdated);
    ASSERT_TRUE(f->evaluate());
    ASSERT_TRUE(f->evaluate());
    EXPECT_EQ(Values(plot), std::vector<float>{3.0f});
    // The signal comes for the replacement too, although the plot still has one point.
    EXPECT_EQ(updated.count(), 2);
}

TEST_F(PlotRouting, ClosingADocumentRetargetsOrDropsThePlotsThatReadIt) {
    struct Case {
        const char* name;
        bool aLive, bLive;
        const char* expression;
    };
    // One case for each way a plot gets its values, as each keeps its documents in a different
    // place when one of them closes.
    const Case cases[] = {
        {"routed to the worker", true, false, "doc[\"A\"].objPar.dist"},
        {"rebuilt over two files", false, false, "doc[\"A\"].objPar.dist + doc[\"B\"].objPar.dist"},
        {"extended on the GUI thread", true, true, "doc[\"A\"].objPar.dist + doc[\"B\"].objPar.dist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModel* a = c.aLive ? LiveLike("A") : Doc("A");
        DocumentModel* b = c.bLive ? LiveLike("B") : Doc("B");
        MeasurementFunctionModel* f = Make(reg->newName(), QString::fromUtf8(c.expression));
        TemporalPlotDataPtr plot = f->CreateTemporalPlotData(eMeasFuncAlignFrame);
        // Both the evaluation and the rebuild are asked for whatever the route, so that either may
        // have work under way when the document goes.
        f->evaluate();
        reg->BuildTemporalPlot(plot);
        root->deleteDocument(a);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Whatever the plot holds now reads no closed document.
        for (const SMeasFuncDocumentContextInfo& entry : plot->funcData->documents)
            EXPECT_NE(entry.document, nullptr);
        // The same calls again after the close, now with only "B" left, must cope with a function
        // whose document is gone.
        f->evaluate();
        reg->BuildTemporalPlot(plot);
        reg->RemoveTemporalPlotData(plot);
        root->deleteDocument(b);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(OnRegistry(plot));
    }
}

} // namespace
