// The emissivity search of a document: a job in the worker's command order over the shown frame
// of a fixture movie, answered to a script callback on the GUI thread.
#include "DocumentStateFixture.h"
#include "PipelineFixture.h"

#include "tyx/test/Threads.h"
#include "tyxir/document/DocumentModel.h"

#include <QJSEngine>

#include <condition_variable>
#include <mutex>
#include <sys/syscall.h>
#include <thread>

namespace {

using D = DocumentModel;

struct SAnswer {
    QString tag;
    bool success = false;
    double emissivity = 0.0, meanTemp = 0.0;
};

class EmissivityTest : public DocumentStateTest {
protected:
    void SetUp() override {
        DocumentStateTest::SetUp();
        // After the application, which the engine needs.
        engine = std::make_unique<QJSEngine>();
        engine->globalObject().setProperty("calls", engine->newArray());
    }

    // A callback that records its tag and its three arguments.
    QJSValue Callback(const QString& tag) {
        return engine->evaluate(
            QStringLiteral("(function(s, e, m) { calls.push(['%1', s, e, m]); })").arg(tag));
    }
    // Every answer so far, once the worker has run what was posted before.
    std::vector<SAnswer> Answers() {
        worker->run([] {}).waitForFinished();
        QCoreApplication::processEvents();
        std::vector<SAnswer> answers;
        const QJSValue calls = engine->globalObject().property("calls");
        for (quint32 i = 0; i < calls.property("length").toUInt(); ++i) {
            const QJSValue c = calls.property(i);
            answers.push_back({c.property(0).toString(), c.property(1).isBool() && c.property(1).toBool(),
                               c.property(2).toNumber(), c.property(3).toNumber()});
        }
        return answers;
    }
    SAnswer Calculate(const tyx::reduce::SRoiPtr& roi, float known) {
        engine->globalObject().setProperty("calls", engine->newArray());
        doc->calculateEmissivityThen(roi, known, Callback("one"));
        std::vector<SAnswer> answers = Answers();
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? SAnswer() : answers.front();
    }

    // A movie of one frame, which the file player does not start playing: every search of a
    // test sees the same frame.
    void OpenShown() {
        movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{64, 48, 1});
        ASSERT_FALSE(movie->path().empty());
        worker->Open(QString::fromStdString(movie->path()));
        worker->JumpTo(0);
        worker->run([] {}).waitForFinished();
        QCoreApplication::processEvents();
    }
    tyx::reduce::SRoiPtr AddRoi(tyx::reduce::ERoiType type) {
        tyx::reduce::SRoiPtr roi = worker->CreateRoi(type);
        worker->UpdateRoi(roi, {QPointF(40, 10), QPointF(52, 22)});
        return roi;
    }

    std::unique_ptr<QJSEngine> engine;
    std::unique_ptr<pipelinefixture::CTempMovie> movie;
};

TEST_F(EmissivityTest, SearchesThatCannotRunAnswerFalse) {
    OpenShown();
    const tyx::reduce::SRoiPtr isotherm = AddRoi(tyx::reduce::ROI_ISOTHERM);
    const tyx::reduce::SRoiPtr removed = AddRoi(tyx::reduce::ROI_RECT);
    worker->RemoveRoi(removed);
    const tyx::reduce::SRoiPtr first = OnWorker([w = worker] { return w->rois()->at(0); });
    ASSERT_TRUE(first);
    const struct {
        const char* what;
        tyx::reduce::SRoiPtr roi;
    } cases[] = {{"no ROI", nullptr}, {"isotherm", isotherm}, {"removed", removed}, {"position 0", first}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SAnswer answer = Calculate(c.roi, 300.0f);
        EXPECT_FALSE(answer.success);
        if (!c.roi) {
            EXPECT_EQ(answer.emissivity, 0.0);
            EXPECT_EQ(answer.meanTemp, 0.0);
        }
    }
    // A null ROI model answers the same.
    engine->globalObject().setProperty("calls", engine->newArray());
    doc->calculateEmissivityThen(static_cast<RoiModel*>(nullptr), 300.0f, Callback("null"));
    const std::vector<SAnswer> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
}

TEST_F(EmissivityTest, NoCloserCandidateKeepsTheStart) {
    OpenShown();
    const tyx::reduce::SRoiPtr roi = AddRoi(tyx::reduce::ROI_RECT);
    const SAnswer found = Calculate(roi, 0.0f);
    ASSERT_TRUE(found.success);
    // With the found emissivity as the ROI's own, its mean is already the closest there is.
    worker->UpdateRoiObjPar(roi, true, found.emissivity, false, 0.0);
    const SAnswer again = Calculate(roi, float(found.meanTemp));
    ASSERT_TRUE(again.success);
    EXPECT_FLOAT_EQ(float(again.emissivity), float(found.emissivity));
    EXPECT_FLOAT_EQ(float(again.meanTemp), float(found.meanTemp));
}

TEST_F(EmissivityTest, AnswersComeInCallOrder) {
    OpenShown();
    const tyx::reduce::SRoiPtr roi = AddRoi(tyx::reduce::ROI_RECT);
    doc->calculateEmissivityThen(roi, 300.0f, Callback("first"));
    doc->calculateEmissivityThen(nullptr, 300.0f, Callback("second"));
    doc->calculateEmissivityThen(roi, 310.0f, Callback("third"));
    const std::vector<SAnswer> answers = Answers();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].tag, "first");
    EXPECT_EQ(answers[1].tag, "second");
    EXPECT_EQ(answers[2].tag, "third");
    EXPECT_FALSE(answers[1].success);
}

// The worker's answers reach the GUI thread as events in command order, also for commands that
// finished before the caller went on: an answer attached to a finished command would otherwise
// run at once, ahead of the answers still queued.
TEST_F(EmissivityTest, CommandAnswersAreEventsInCommandOrder) {
    QObject context;
    std::vector<int> order;
    for (int k = 1; k <= 3; ++k) {
        worker->runThen([k] { return k; }, &context, [&order](int v) { order.push_back(v); });
        worker->run([] {}).waitForFinished();
        EXPECT_TRUE(order.empty()) << "answer " << k << " ran before the events were processed";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(EmissivityTest, TheKnownTemperatureIsInTheDocumentsScale) {
    OpenShown();
    ASSERT_TRUE(doc->hasUnit(D::TEMPERATURE_FACTORY)) << "the fixture movie offers no temperatures";
    doc->setUnit(D::TEMPERATURE_FACTORY);
    const tyx::reduce::SRoiPtr roi = AddRoi(tyx::reduce::ROI_RECT);
    // A known temperature a little off the ROI's mean at its starting emissivity.
    doc->setTempType(D::KELVIN);
    const SAnswer start = Calculate(roi, 0.0f);
    ASSERT_TRUE(start.success);
    const double knownKelvin = start.meanTemp + 2.0;
    const SAnswer kelvin = Calculate(roi, float(knownKelvin));
    doc->setTempType(D::CELSIUS);
    const SAnswer celsius = Calculate(roi, float(knownKelvin - 273.15));
    ASSERT_TRUE(kelvin.success);
    ASSERT_TRUE(celsius.success);
    EXPECT_NEAR(celsius.emissivity, kelvin.emissivity, 1e-4);
    EXPECT_NEAR(celsius.meanTemp, kelvin.meanTemp - 273.15, 0.01);
}

TEST_F(EmissivityTest, ADestroyedDocumentIsNotCalled) {
    // A document of its own, outside the root model, that the test destroys.
    auto* own = new DocumentModel();
    DocumentModelWorker* w = own->worker();
    movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{64, 48, 1});
    w->Open(QString::fromStdString(movie->path()));
    w->JumpTo(0);
    tyx::reduce::SRoiPtr roi = w->CreateRoi(tyx::reduce::ROI_RECT);
    w->UpdateRoi(roi, {QPointF(40, 10), QPointF(52, 22)});
    w->run([] {}).waitForFinished();
    // The worker is held until the destruction has begun, so that the answer comes, if at all,
    // to a document that is going.
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    w->Post(DocumentModelWorker::eOrdered, [&] {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
    });
    own->calculateEmissivityThen(roi, 300.0f, Callback("gone"));
    own->calculateEmissivityThen(nullptr, 300.0f, Callback("gone too"));
    // The worker is let go once the destroying thread sleeps, waiting for the worker's thread.
    const pid_t destroyer = tyx::test::CurrentThreadId();
    std::thread releaser([&] {
        tyx::test::WaitInSystemCall(destroyer, {SYS_futex});
        std::lock_guard lock(mutex);
        release = true;
        cv.notify_all();
    });
    delete own;
    releaser.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->globalObject().property("calls").property("length").toUInt(), 0u);
}

} // namespace
