// The filter chain on the GUI thread: a new document's chain, the names it offers with and
// without the capability to use every filter, creating, adding, moving and removing models with
// what each edit posts to the worker, the rebuild from a reported chain and the active flags.
#include "tyx/ir/SpatialFilters.h"

#include "ChainFixture.h"

#include "tyxir/filters/FilterParameterModels.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <mutex>

namespace {

using Names = std::vector<std::string>;

// The full list straight from the filter library, in its own order, to hold against the names that
// the chain offers.
QStringList Registered() {
    tyx::TArray<tyx::CString> names;
    tyx::ir::GetImageFilterNames(names);
    QStringList list;
    for (const tyx::CString& name : names)
        list.push_back(QString::fromUtf8(name.c_str()));
    return list;
}

// What canMoveUp and canMoveDown should answer for one model.
struct SMoveFlags {
    bool up;
    bool down;
};

void ExpectFlags(const std::vector<FilterModel*>& models, const std::vector<SMoveFlags>& flags) {
    // The loop reads flags by the index of the model, so the sizes must agree first. A failed
    // assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(models.size(), flags.size());
    for (std::size_t i = 0; i < models.size(); ++i) {
        EXPECT_EQ(models[i]->canMoveUp(), flags[i].up) << i;
        EXPECT_EQ(models[i]->canMoveDown(), flags[i].down) << i;
    }
}

TEST_F(ChainTest, ANewDocumentsChain) {
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->parent(), document);
    EXPECT_EQ(chain->filters()->size(), 0);
    EXPECT_TRUE(chain->filters()->owning());
    // The switch starts on, yet both activity flags below are false, because an empty chain has no
    // filter that could be active.
    EXPECT_TRUE(chain->enabled());
    EXPECT_FALSE(chain->filtersActive());
    EXPECT_FALSE(chain->atLeastOneFilterInChainIsActive());
}

TEST_F(ChainTest, OfferedNamesFollowTheCapabilityWhileShown) {
    const QStringList subtraction{"Sliding Subtraction", "File Subtraction", "Reference Frame Subtraction"};
    EXPECT_EQ(chain->filterNames(), subtraction);
    // Created after the first read, so it counts only the two changes of the capability, one
    // signal each.
    QSignalSpy names(chain, &FilterChainModel::filterNamesChanged);
    root->setCanUseAllFilters(true);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(chain->filterNames(), Registered());
    EXPECT_EQ(chain->filterNames().size(), 19);
    root->setCanUseAllFilters(false);
    EXPECT_EQ(names.count(), 2);
    EXPECT_EQ(chain->filterNames(), subtraction);
    // A name that is registered but not offered creates nothing.
    EXPECT_EQ(chain->createFilter("Gain"), nullptr);
}

TEST_F(ChainTest, APlainParentOffersTheSubtractionFilters) {
    QObject parent;
    // The parent is a plain QObject and no root model, so there is no capability to ask. The chain
    // must then offer the limited list rather than the full one.
    auto* doc = new DocumentModel(&parent);
    EXPECT_EQ(doc->filterChain()->filterNames(),
              (QStringList{"Sliding Subtraction", "File Subtraction", "Reference Frame Subtraction"}));
}

TEST_F(ChainTest, CreatingByIndexAndByNameGivesDetachedModelsThatPostNothing) {
    root->setCanUseAllFilters(true);
    // With the worker held, a command posted by mistake would still be waiting when the count is
    // read at the end. A free worker might have run it already.
    HoldWorker();
    // A created model belongs to nobody until it is added to the chain, so the test has to delete
    // it.
    std::unique_ptr<FilterModel> first(chain->createFilterByIndex(0));
    EXPECT_NE(qobject_cast<GainFilterModel*>(first.get()), nullptr);
    // With 19 names the valid indexes are 0 to 18. The first one past the end and a negative one
    // both give null.
    EXPECT_EQ(chain->createFilterByIndex(19), nullptr);
    EXPECT_EQ(chain->createFilterByIndex(-1), nullptr);
    EXPECT_EQ(chain->createFilter("No Such Filter"), nullptr);

    // The lookup ignores case: "gain" finds the filter, and the model carries the registered
    // spelling "Gain".
    std::unique_ptr<FilterModel> gain(chain->createFilter("gain"));
    ASSERT_NE(qobject_cast<GainFilterModel*>(gain.get()), nullptr);
    EXPECT_EQ(gain->name(), "Gain");
    EXPECT_TRUE(gain->isDetached());
    EXPECT_FALSE(gain->canMoveUp());
    EXPECT_FALSE(gain->canMoveDown());
    EXPECT_EQ(gain->filterChain(), nullptr);
    EXPECT_EQ(gain->commands(), nullptr);
    // A detached model changes its filter at once and leaves the chain's flag alone.
    QSignalSpy check(chain, &FilterChainModel::atLeastOneFilterInChainIsActiveChanged);
    // The flag is flipped from whatever it was, so the check does not rest on the filter's default
    // and the call is a real change.
    const bool was = gain->active();
    gain->setActive(!was);
    EXPECT_EQ(gain->filter()->active(), !was);
    EXPECT_EQ(check.count(), 0);
    EXPECT_EQ(Waiting(), 0);
    EXPECT_EQ(chain->filters()->size(), 0);
}

// The model class for each filter class, and whether it has a page.
TEST_F(ChainTest, EachFilterGetsTheModelOfItsClass) {
    struct SRow {
        const char* filter;
        const char* model;
        const char* page;
    };
    // One row for each of the 19 registered filters. Those without settings get the plain
    // FilterModel and an empty page, and the two continuous filters share one model class.
    const SRow rows[] = {
        {"Gain", "GainFilterModel", "/filters/Gain.qml"},
        {"Offset", "OffsetFilterModel", "/filters/Offset.qml"},
        {"Absolute Value", "FilterModel", ""},
        {"Natural Log", "FilterModel", ""},
        {"Power", "PowerFilterModel", "/filters/Power.qml"},
        {"Square Root", "FilterModel", ""},
        {"Exponential", "FilterModel", ""},
        {"Gaussian", "GaussianFilterModel", "/filters/Gaussian.qml"},
        {"Window Average", "WindowAverageFilterModel", "/filters/WindowAverage.qml"},
        {"Median", "MedianFilterModel", "/filters/Median.qml"},
        {"Frame Average", "FrameAverageFilterModel", "/filters/FrameAverage.qml"},
        {"Min - Continuous", "ResetableFilterModel", "/filters/Resetable.qml"},
        {"Min - Frame Interval", "MinFrameIntervalFilterModel", "/filters/FrameInterval.qml"},
        {"Max - Continuous", "ResetableFilterModel", "/filters/Resetable.qml"},
        {"Max - Frame Interval", "MaxFrameIntervalFilterModel", "/filters/FrameInterval.qml"},
        {"Sliding Subtraction", "SlidingSubtractionFilterModel", "/filters/SlidingSubtraction.qml"},
        {"File Subtraction", "FileSubtractionFilterModel", "/filters/FileSubtraction.qml"},
        {"Reference Frame Subtraction", "ReferenceFrameSubtractionFilterModel",
         "/filters/ReferenceFrameSubtraction.qml"},
        {"High Sensitivity Mode (HSM)", "HighSensitivityModeFilterModel", "/filters/HighSensitivityMode.qml"},
    };
    for (const SRow& row : rows) {
        std::unique_ptr<FilterModel> model(
            FilterChainModel::CreateFilterModelForFilter(tyx::ir::CreateImageFilterByName(row.filter)));
        ASSERT_NE(model, nullptr) << row.filter;
        // Compares the exact class name. A qobject_cast would also accept a subclass, and every
        // row would pass as a plain FilterModel.
        EXPECT_STREQ(model->metaObject()->className(), row.model) << row.filter;
        EXPECT_EQ(model->configQml(), QString::fromUtf8(row.page)) << row.filter;
        // A model can be configured exactly when it has a page.
        EXPECT_EQ(model->canConfigure(), *row.page != '\0') << row.filter;
    }
}

TEST_F(ChainTest, MovingTheMiddleFilterUp) {
    root->setCanUseAllFilters(true);
    const std::vector<FilterModel*> abc = Add({"Gain", "Offset", "Power"});
    // Runs the commands that adding the three filters posted, so that Waiting counts only what the
    // move posts.
    Sync();
    HoldWorker();
    QSignalSpy changed(chain, &FilterChainModel::filtersChanged);
    chain->moveFilter(abc[1], -1);
    EXPECT_EQ(ListNames(), (Names{"Offset", "Gain", "Power"}));
    // The models are listed in their new order. The first cannot go up and the last cannot go
    // down, so Offset and Gain, which have changed places, must both have new flags.
    ExpectFlags({abc[1], abc[0], abc[2]}, {{false, true}, {true, true}, {true, false}});
    EXPECT_EQ(changed.count(), 1);
    // A move is one command to the worker, not a removal followed by an insertion.
    EXPECT_EQ(Waiting(), 1);
    OpenGate();
    Sync();
    EXPECT_EQ(PipelineNames(), (Names{"Offset", "Gain", "Power"}));
}

TEST_F(ChainTest, RefusedMovesChangeAndPostNothing) {
    root->setCanUseAllFilters(true);
    const std::vector<FilterModel*> abc = Add({"Gain", "Offset", "Power"});
    Sync();
    HoldWorker();
    QSignalSpy changed(chain, &FilterChainModel::filtersChanged);
    struct SMove {
        int index;
        int dir;
    };
    // In turn: the first filter up, the last one down, a step of two and a step of zero. Only a
    // step of one that stays inside the list is carried out.
    for (const SMove& move : {SMove{0, -1}, SMove{2, +1}, SMove{1, 2}, SMove{1, 0}})
        chain->moveFilter(abc[std::size_t(move.index)], move.dir);
    // This model was created but never added. Neither the chain's moveFilter nor the model's own
    // moveUp may touch the list for it.
    std::unique_ptr<FilterModel> outside(chain->createFilter("Median"));
    chain->moveFilter(outside.get(), -1);
    outside->moveUp();
    EXPECT_EQ(ListNames(), (Names{"Gain", "Offset", "Power"}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Waiting(), 0);
}

TEST_F(ChainTest, RemovingTheFirstOfTwo) {
    root->setCanUseAllFilters(true);
    const std::vector<FilterModel*> ab = Add({"Gain", "Offset"});
    Sync();
    HoldWorker();
    chain->removeFilter(ab[0]);
    EXPECT_EQ(ListNames(), Names{"Offset"});
    // The one filter left is first and last at the same time, so it can move neither way.
    ExpectFlags({ab[1]}, {{false, false}});
    EXPECT_EQ(Waiting(), 1);
    OpenGate();
    Sync();
    EXPECT_EQ(PipelineNames(), Names{"Offset"});
}

// A median filter that notes when it goes, so that the order of the posted removals shows.
class CNotedMedian : public tyx::ir::CMedianImageFilter {
public:
    // The log and the mutex are held by reference, so both must outlive the filter.
    CNotedMedian(std::string label, std::vector<std::string>& log, std::mutex& mutex)
        : m_label(std::move(label)), m_log(log), m_mutex(mutex) {}
    ~CNotedMedian() override {
        // The last reference may be dropped on the worker's thread while the test uses the log on
        // its own, hence the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.push_back(m_label);
    }

private:
    std::string m_label;
    std::vector<std::string>& m_log;
    std::mutex& m_mutex;
};

TEST_F(ChainTest, RemovingAllPostsTheLastFirst) {
    std::vector<std::string> gone;
    std::mutex mutex;
    QList<tyx::ir::IImageFilterPtr> filters;
    for (const char* label : {"A", "B", "C"})
        filters.push_back(tyx::ir::IImageFilterPtr(new CNotedMedian(label, gone, mutex)));
    // Hands the chain its filters through the slot that takes a reported chain. Such a report
    // posts nothing, so these filters are held by the models and not by the pipeline.
    ASSERT_TRUE(QMetaObject::invokeMethod(chain, "initFilterChainWorker", Q_ARG(bool, true),
                                          Q_ARG(QList<tyx::ir::IImageFilterPtr>, filters)));
    // Drops the test's own references. With them still held, no filter would go when its removal
    // runs and the log would stay empty.
    filters.clear();
    ASSERT_EQ(chain->filters()->size(), 3);
    HoldWorker();
    QSignalSpy check(chain, &FilterChainModel::atLeastOneFilterInChainIsActiveChanged);
    chain->removeAllFilters();
    EXPECT_EQ(chain->filters()->size(), 0);
    // One removal for each filter, while the flag's signal below comes once for the whole call.
    EXPECT_EQ(Waiting(), 3);
    EXPECT_EQ(check.count(), 1);
    EXPECT_FALSE(chain->atLeastOneFilterInChainIsActive());
    // The models go first; then each posted removal holds the last reference to its filter.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The models are deleted by now, but the removals still wait in the held worker and keep the
    // filters alive. An entry here would mean that a filter went before its command ran.
    EXPECT_TRUE(gone.empty());
    OpenGate();
    Sync();
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(gone, (Names{"C", "B", "A"}));
}

TEST_F(ChainTest, AReportedChainRebuildsTheModels) {
    root->setCanUseAllFilters(true);
    const std::vector<FilterModel*> old = Add({"Gain"});
    Sync();
    // Turns null by itself when the old model is deleted, which makes the deletion visible at the
    // end.
    QPointer<FilterModel> before(old[0]);
    tyx::TSharedPtr<tyx::ir::CMedianImageFilter> median(new tyx::ir::CMedianImageFilter);
    // The kernel size and the inactive flag are set on the filters before the report, so the new
    // models can only have them by reading their filters.
    median->setKernelSize(5);
    tyx::ir::IImageFilterPtr offset = tyx::ir::CreateImageFilterByName("Offset");
    offset->setActive(false);
    QSignalSpy enabled(chain, &FilterChainModel::enabledChanged);
    QSignalSpy changed(chain, &FilterChainModel::filtersChanged);
    HoldWorker();
    // The extra parentheses around the list keep its comma from splitting the macro's argument in
    // two.
    ASSERT_TRUE(QMetaObject::invokeMethod(
        chain, "initFilterChainWorker", Q_ARG(bool, false),
        Q_ARG(QList<tyx::ir::IImageFilterPtr>, (QList<tyx::ir::IImageFilterPtr>{median, offset}))));
    EXPECT_FALSE(chain->enabled());
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    // The report tells the chain what the worker already has. Posting it back would apply the same
    // filters to the pipeline again.
    EXPECT_EQ(Waiting(), 0);
    EXPECT_EQ(ListNames(), (Names{"Median", "Offset"}));
    auto* medianModel = qobject_cast<MedianFilterModel*>(chain->filters()->at(0));
    ASSERT_NE(medianModel, nullptr);
    EXPECT_EQ(medianModel->kernelSize(), 5);
    EXPECT_FALSE(medianModel->isDetached());
    EXPECT_FALSE(static_cast<FilterModel*>(chain->filters()->at(1))->active());
    ExpectFlags({medianModel, static_cast<FilterModel*>(chain->filters()->at(1))},
                {{false, true}, {true, false}});
    OpenGate();
    Sync();
    // The old model is not deleted within the report but by a deferred deletion, which Sync
    // delivers.
    EXPECT_TRUE(before.isNull());
}

TEST_F(ChainTest, TheActiveCheckEmitsOnEveryAttachedChange) {
    root->setCanUseAllFilters(true);
    QSignalSpy check(chain, &FilterChainModel::atLeastOneFilterInChainIsActiveChanged);
    const std::vector<FilterModel*> ab = Add({"Gain", "Offset"});
    // One signal for each filter added, although the second addition leaves the flag true.
    EXPECT_EQ(check.count(), 2);
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive());
    Sync();
    HoldWorker();
    ab[0]->setActive(false);
    // The signal comes even though Offset is still active and the flag keeps its value. A listener
    // has to read the flag and cannot take the signal as a change of it.
    EXPECT_EQ(check.count(), 3);
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive());
    // Setting the value that the model already has neither emits nor posts: the count stays at 3
    // and one command waits.
    ab[0]->setActive(false);
    EXPECT_EQ(check.count(), 3);
    EXPECT_EQ(Waiting(), 1);
    ab[1]->setActive(false);
    EXPECT_EQ(check.count(), 4);
    EXPECT_FALSE(chain->atLeastOneFilterInChainIsActive());
    EXPECT_EQ(Waiting(), 2);
    OpenGate();
    Sync();
    // The filters of attached models are changed by the posted commands, so they are read only
    // after the worker has run them. A detached model changes its filter at once.
    EXPECT_FALSE(ab[0]->filter()->active());
    EXPECT_FALSE(ab[1]->filter()->active());
}

TEST_F(ChainTest, TheSwitchAndThePipelinesFlag) {
    root->setCanUseAllFilters(true);
    QSignalSpy active(chain, &FilterChainModel::filtersActiveChanged);
    Add({"Gain"});
    // filtersActive follows the pipeline's report and not the models, so the report has to be
    // delivered before the flag is read.
    Sync();
    EXPECT_TRUE(chain->filtersActive());
    EXPECT_EQ(active.count(), 1);
    QSignalSpy enabled(chain, &FilterChainModel::enabledChanged);
    // The switch is on already, so this changes nothing and emits nothing.
    chain->setEnabled(true);
    EXPECT_EQ(enabled.count(), 0);
    chain->setEnabled(false);
    EXPECT_EQ(enabled.count(), 1);
    Sync();
    // Gain itself is still active. The pipeline's flag turns false because the switch is off.
    EXPECT_FALSE(chain->filtersActive());
    EXPECT_EQ(active.count(), 2);
    // The models' flag leaves the switch out.
    EXPECT_TRUE(chain->atLeastOneFilterInChainIsActive());
}

// A QML binding on the document's flag follows the pipeline through the chain, both ways.
TEST_F(ChainTest, TheDocumentsFlagDrivesAQmlBinding) {
    root->setCanUseAllFilters(true);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("doc", document);
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property bool shown: doc.filtersActive }", QUrl());
    // Declared after the engine, so the item is destroyed before the engine it runs in.
    std::unique_ptr<QObject> item(component.create());
    ASSERT_NE(item, nullptr) << component.errorString().toStdString();
    EXPECT_FALSE(item->property("shown").toBool());
    Add({"Gain"});
    // Sync delivers the pipeline's report. The binding is evaluated again only when the property's
    // change signal arrives, so a flag that changed without it would leave shown at false.
    Sync();
    EXPECT_TRUE(document->filtersActive());
    EXPECT_TRUE(item->property("shown").toBool());
    chain->setEnabled(false);
    Sync();
    EXPECT_FALSE(item->property("shown").toBool());
}

TEST_F(ChainTest, NumbersWithoutGroupSeparatorsInTheSystemLocale) {
    FilterModel* model =
        FilterChainModel::CreateFilterModelForFilter(tyx::ir::CreateImageFilterByName("Gain"));
    std::unique_ptr<FilterModel> owner(model);
    // The program runs in an English locale, which groups thousands by default.
    ASSERT_EQ(QLocale::system().toString(1234.0, 'f', 0), "1,234");
    // The second argument is the number of decimals, padded with zeros: 2.5 with 2 gives "2.50"
    // and 3.0 with 0 gives no decimal point. The assertion above makes sure that the locale does
    // group, without which the missing separators in "1234567.0" would prove nothing.
    EXPECT_EQ(model->safeConvertFloatToLocaleString(2.5, 2), "2.50");
    EXPECT_EQ(model->safeConvertFloatToLocaleString(1234567.0, 1), "1234567.0");
    EXPECT_EQ(model->safeConvertFloatToLocaleString(3.0, 0), "3");
}

} // namespace
