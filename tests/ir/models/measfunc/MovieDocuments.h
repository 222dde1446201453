#pragma once
// Real documents over movies written at test time, each with an ROI "R" over the whole frame, for
// the tests of function plots and plot series against the documents' workers.
#include "MeasFuncFixture.h"
#include "TemporalBuildFixture.h"

#include <QFuture>
#include <QPointF>

#include <string>
#include <vector>

class MovieDocuments : public MeasFunc {
protected:
    void SetUp() override {
        MeasFunc::SetUp();
        ASSERT_TRUE(dir.valid());
    }

    // A file document of the frames under the module name, with an ROI "R" over the whole frame.
    DocumentModel* File(const QString& module, const std::vector<temporalbuild::SFrame>& frames) {
        const std::string path =
            temporalbuild::WriteFrames(dir, module.toStdString() + std::to_string(files++) + ".zdq", frames);
        if (path.empty())
            return nullptr;
        DocumentModel* doc = Doc(module);
        DocumentModelWorker* worker = doc->worker();
        log.Watch(worker);
        worker->Open(QString::fromStdString(path));
        worker->SetActivePreset(-1);
        // The open hands the document the file's own ROIs first.
        Sync(doc);
        Roi(doc, QStringLiteral("R"))->setPoints({QPointF(0, 0), QPointF(8, 6)});
        Sync(doc);
        return doc;
    }
    // Waits for the commands posted so far, taking the GUI's events meanwhile: a shown frame is
    // rendered into an image that only the document on this thread hands back.
    static void Sync(DocumentModel* doc) {
        const QFuture<void> done = doc->worker()->run([] {});
        ASSERT_TRUE(ProcessEventsUntil([&] { return done.isFinished(); }));
        // And what the worker told the document meanwhile.
        QCoreApplication::sendPostedEvents();
    }
    // Shows the file's frames one by one, in order, and extends the plots by each as the worker
    // extends them per processed frame of a camera.
    static void Step(DocumentModel* doc, unsigned frames, const QList<TemporalPlotDataPtr>& plots) {
        DocumentModelWorker* worker = doc->worker();
        for (unsigned f = 0; f < frames; ++f) {
            worker->JumpTo(f);
            worker->run([worker, plots] {
                for (const TemporalPlotDataPtr& plot : plots)
                    DocumentModelWorkerProbe::UpdateTemporalPlotData(*worker, plot);
            });
            Sync(doc);
        }
    }
    // A plot of the mean of the document's ROI "R", extended by its worker.
    static TemporalPlotDataPtr MeanPlot(DocumentModel* doc) {
        TemporalPlotDataPtr plot(new TemporalPlotData);
        plot->roi = doc->rois()->getByName(QStringLiteral("R"))->ref();
        plot->stat = eTemporalPlotMean;
        doc->worker()->AddTemporalPlotData(plot);
        return plot;
    }
    static std::vector<float> Scaled(std::vector<float> values, float factor) {
        for (float& v : values)
            v *= factor;
        return values;
    }

    tyx::test::CTempDir dir{"tyx_movie_documents"};
    int files = 0;
    temporalbuild::CBuildLog log;
};
