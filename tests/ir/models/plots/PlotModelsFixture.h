#pragma once
// A document without a source and its real worker, its ROI list, and the helpers of the plot
// model tests: draining the worker's results onto the GUI thread and handing a plot a result of
// the test's own through the document's re-emitted signal.
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <vector>

namespace plotfixture {

inline QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "test_ir_plots_models";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// Runs the worker's queue and delivers what it emitted, then runs scheduled deletions.
inline void Drain(DocumentModel& doc) {
    doc.worker()->run([] {}).waitForFinished();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <typename F> bool Until(F&& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Takes every ROI list the worker has sent (the whole-image ROI, as after loading a file) before a
// test begins, so that none replaces the test's ROI models later.
inline void SettleRois(DocumentModel& doc) {
    auto sent = std::make_shared<std::atomic<int>>(0);
    QObject::connect(
        doc.worker(), &DocumentModelWorker::initRois, doc.worker(),
        [sent](QList<RoiPair>, uint32_t) { ++*sent; }, Qt::DirectConnection);
    QSignalSpy taken(doc.rois(), &RoiListModel::imageRoiChanged);
    doc.worker()->LoadRois(QStringLiteral("/nonexistent/none.roi"));
    doc.worker()->run([] {}).waitForFinished();
    ASSERT_TRUE(Until([&] { return taken.count() >= sent->load(); }));
}

inline QList<float> Floats(const std::vector<float>& v) {
    return QList<float>(v.begin(), v.end());
}

class PlotModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        doc = std::make_unique<DocumentModel>();
        other = std::make_unique<DocumentModel>();
        SettleRois(*doc);
        SettleRois(*other);
    }
    void TearDown() override {
        Drain(*doc);
        Drain(*other);
        other.reset();
        doc.reset();
    }
    RoiModel* Roi(DocumentModel& d, RoiModel::ETYPE type = RoiModel::RECT) {
        return d.rois()->createRoi(type);
    }

    std::unique_ptr<DocumentModel> doc;
    std::unique_ptr<DocumentModel> other;
};

// The fixture with a plot list model of the tested kind, whose items Qt's model tester watches.
template <class Model> class PlotListTest : public PlotModelsTest {
protected:
    void SetUp() override {
        PlotModelsTest::SetUp();
        model = std::make_unique<Model>();
        tester = std::make_unique<QAbstractItemModelTester>(
            model->items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        tester.reset();
        model.reset();
        PlotModelsTest::TearDown();
    }

    std::unique_ptr<Model> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace plotfixture
