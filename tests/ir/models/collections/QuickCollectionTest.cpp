// The quick collection: the recent list and its setting, the watched folder against real inotify
// (full scan, merges, muting), the recorder's movies from the stand-in service and the failures.
// Qt's model tester watches the three lists throughout.
#include "CollectionsFixture.h"

#include "tyxir/collections/QuickCollectionModel.h"

#include "tyxmat/MatInterface.h"

#include <QAbstractItemModelTester>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// Each test starts from empty settings and a scratch folder of its own, and works on models built
// by make(). The base SetUp() has to run first: it creates the application whose names and home
// folder decide which store QSettings opens, so the clear() that follows empties the test store.
class QuickCollection : public CollectionsTest {
protected:
    void SetUp() override {
        CollectionsTest::SetUp();
        QSettings().clear();
        folder = QString::fromStdString(scratch.path());
    }
    // The testers go before the fixture's members are destroyed, and the second clear() keeps keys
    // from reaching whatever runs next in the same home.
    void TearDown() override {
        testers.clear();
        QSettings().clear();
    }
    // Every list gets its tester before the test touches the model, so a wrong begin/end pair or a
    // bad index during any later insertion or removal aborts the process at once instead of
    // showing up as a wrong list afterwards.
    std::unique_ptr<QuickCollectionModel> make() {
        auto model = std::make_unique<QuickCollectionModel>();
        for (QAbstractItemModel* list : {static_cast<QAbstractItemModel*>(model->recentItems()),
                                         static_cast<QAbstractItemModel*>(model->directoryItems()),
                                         static_cast<QAbstractItemModel*>(model->xvorItems())})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::Fatal));
        return model;
    }
    // For tests that destroy a model in mid-test: the testers can be released while the lists they
    // watch still exist.
    void dropTesters() { testers.clear(); }
    // A new QSettings object sees what the model has just written, since objects of one process on
    // the same store share their values without waiting for a sync to disk.
    QStringList stored() const { return QSettings().value("quickCollectionFiles").toStringList(); }
    QString url(const QString& name) const { return fileUrl(folder + "/" + name); }

    tyx::test::CTempDir scratch{"tyx-collections-folder"};
    QString folder;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// The steps build on each other: each row's items are the whole list expected after it, and the
// next row starts from there. New items go to the front, a known item is not moved, and only the
// lower-case spellings of the two service schemes are refused.
TEST_F(QuickCollection, RecentItemsFollowTheirRules) {
    auto model = make();
    const QString a = url("a.png"), b = url("b.png");
    struct Step {
        const char* what;
        // A member pointer lets additions and removals share one table and one loop.
        void (QuickCollectionModel::*op)(QString);
        QString argument;
        QStringList items;
    };
    const Step steps[] = {
        {"add a", &QuickCollectionModel::addRecentItem, a, {a}},
        {"add b first", &QuickCollectionModel::addRecentItem, b, {b, a}},
        {"a again keeps its place", &QuickCollectionModel::addRecentItem, a, {b, a}},
        {"recorder scheme", &QuickCollectionModel::addRecentItem, "xvor://movie", {b, a}},
        {"movie-service scheme", &QuickCollectionModel::addRecentItem, "mat://12-run", {b, a}},
        {"recorder scheme in capitals",
         &QuickCollectionModel::addRecentItem,
         "XVOR://movie",
         {"XVOR://movie", b, a}},
        {"service scheme in capitals",
         &QuickCollectionModel::addRecentItem,
         "MAT://12-run",
         {"MAT://12-run", "XVOR://movie", b, a}},
        {"remove b", &QuickCollectionModel::removeRecentItem, b, {"MAT://12-run", "XVOR://movie", a}},
        {"remove an absent item",
         &QuickCollectionModel::removeRecentItem,
         b,
         {"MAT://12-run", "XVOR://movie", a}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A step that changes nothing must not write: the marker stays.
        const bool changes = model->recentItems()->stringList() != step.items;
        // For example, adding a again expects {b, a}, which the list already is, so the marker is
        // stored and has to survive the call. Were it gone, the model would have written the
        // setting without need.
        if (!changes)
            QSettings().setValue("quickCollectionFiles", QStringList{"marker"});
        (model.get()->*step.op)(step.argument);
        EXPECT_EQ(model->recentItems()->stringList(), step.items);
        EXPECT_EQ(stored(), changes ? step.items : QStringList{"marker"});
        // Replaces a marker that survived with the true list, so that the next step starts with
        // setting and model in agreement.
        QSettings().setValue("quickCollectionFiles", model->recentItems()->stringList());
    }
    model->removeAllRecentItems();
    EXPECT_TRUE(model->recentItems()->stringList().isEmpty());
    // An emptied list is stored as an empty value; the key is not removed. The check for the key
    // is needed because toStringList() yields an empty list in both cases.
    EXPECT_TRUE(QSettings().contains("quickCollectionFiles"));
    EXPECT_TRUE(stored().isEmpty());
}

// The inner scope ends the first model, and the second one stands for the restart. Loading leaves
// out a.png, whose file is gone, but does not write the shortened list back: the setting still
// holds b.png and a.png, newest first.
TEST_F(QuickCollection, AnItemWhoseFileWentIsGoneAfterARestartButStillStored) {
    touch(folder + "/a.png");
    touch(folder + "/b.png");
    {
        auto model = make();
        model->addRecentItem(url("a.png"));
        model->addRecentItem(url("b.png"));
        // The testers must let go here, as the model and its lists end with this scope.
        dropTesters();
    }
    ASSERT_TRUE(QFile::remove(folder + "/a.png"));
    auto model = make();
    EXPECT_EQ(model->recentItems()->stringList(), QStringList{url("b.png")});
    EXPECT_EQ(stored(), (QStringList{url("b.png"), url("a.png")}));
}

// The first setDirectory() has to scan, store the URL and signal once each; the second, with the
// same URL, has to do none of this.
TEST_F(QuickCollection, FullScanListsThePatternsAndTheSameUrlDoesNothing) {
    const QStringList extensions = {"png",   "bmp",   "jpg",   "jpeg", "tif", "tiff", "qfmov",
                                    "qfimg", "abmov", "abimg", "seq",  "img", "fts",  "ptw",
                                    "qjx",   "zdq",   "zjv",   "cqv",  "qmt"};
    QStringList expected;
    // The two-digit number fixes the expected order as f00.png, F01.bmp, f02.jpg and so on up to
    // f18.qmt. A sort that minds case would list all the capital F names before f00.png and fail
    // the comparison.
    for (int i = 0; i < extensions.size(); ++i) {
        // Alternating capitals: the listing's order ignores case.
        const QString name =
            QString(i % 2 ? "F%1.%2" : "f%1.%2").arg(i, 2, 10, QChar('0')).arg(extensions[i]);
        touch(folder + "/" + name);
        expected.push_back(url(name));
    }
    // Neither name may be listed: the second contains a known extension, but does not end in it.
    touch(folder + "/notes.txt");
    touch(folder + "/movie.qmt.bak");
    auto model = make();
    QSignalSpy changed(model.get(), &QuickCollectionModel::directoryChanged);
    QSignalSpy items(model.get(), &QuickCollectionModel::directoryItemsChanged);
    model->setDirectory(fileUrl(folder));
    EXPECT_EQ(model->directory(), fileUrl(folder));
    EXPECT_EQ(QSettings().value("quickCollectionDirectory").toString(), fileUrl(folder));
    // No event loop has run since setDirectory(), so the scan must be complete when the call
    // returns.
    EXPECT_EQ(model->directoryItems()->stringList(), expected);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(items.count(), 1);

    // The marker shows whether the repeated call writes the setting, and late.png shows whether it
    // scans.
    QSettings().setValue("quickCollectionDirectory", "marker");
    touch(folder + "/late.png");
    model->setDirectory(fileUrl(folder));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(QSettings().value("quickCollectionDirectory").toString(), "marker");
    // No scan either (the watcher's notification has not been delivered yet).
    EXPECT_FALSE(model->directoryItems()->contains(url("late.png")));
}

// Waits until a watcher of the test's own has seen the folder change, so that the model's watcher
// has had its notification too, then lets the event loop deliver it.
class CFolderProbe {
public:
    explicit CFolderProbe(const QString& folder) : m_spy(&m_watcher, &QFileSystemWatcher::directoryChanged) {
        m_watcher.addPath(folder);
    }
    // Returns false if no change was seen within the 10 s of Until(). The spin afterwards gives
    // the model's own watcher time to be served, and clearing the spy makes the next call wait for
    // a new change rather than count a second notification of this one.
    bool Settle() {
        const bool seen = Until([&] { return m_spy.count() > 0; });
        Spin(200);
        m_spy.clear();
        return seen;
    }

private:
    // Must stay declared before m_spy, which connects to it in the constructor's initializer list.
    QFileSystemWatcher m_watcher;
    QSignalSpy m_spy;
};

// The model lists the folder once in setDirectory(); from then on the changes arrive through its
// watcher alone. The steps are cumulative, and each one gives the list and the number of row
// signals expected after it.
TEST_F(QuickCollection, RescansMergeRealFolderChanges) {
    touch(folder + "/b.png");
    touch(folder + "/d.png");
    auto model = make();
    model->setDirectory(fileUrl(folder));
    StringListModel* items = model->directoryItems();
    QSignalSpy inserted(items, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(items, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(items, &QAbstractItemModel::modelReset);
    QSignalSpy itemsChanged(model.get(), &QuickCollectionModel::directoryItemsChanged);
    // Created after the first files and the scan, so that its first notification belongs to the
    // first step.
    CFolderProbe probe(folder);

    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList expected;
        int inserted, removed;
    };
    const Step steps[] = {
        {"a package file appears",
         [&] { touch(folder + "/c.qmt"); },
         {url("b.png"), url("c.qmt"), url("d.png")},
         1,
         0},
        {"a text file never shows",
         [&] { touch(folder + "/e.txt"); },
         {url("b.png"), url("c.qmt"), url("d.png")},
         0,
         0},
        {"a first file goes in front",
         [&] { touch(folder + "/a.jpg"); },
         {url("a.jpg"), url("b.png"), url("c.qmt"), url("d.png")},
         1,
         0},
        {"a rename is a removal and an insertion",
         [&] { ASSERT_TRUE(QFile::rename(folder + "/b.png", folder + "/z.png")); },
         {url("a.jpg"), url("c.qmt"), url("d.png"), url("z.png")},
         1,
         1},
        {"a removal",
         [&] { ASSERT_TRUE(QFile::remove(folder + "/c.qmt")); },
         {url("a.jpg"), url("d.png"), url("z.png")},
         0,
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The counts are per step. The rename, for instance, takes b.png out and puts z.png after
        // d.png: one removal and one insertion, while the rows of the other files stay untouched.
        inserted.clear();
        removed.clear();
        step.change();
        ASSERT_TRUE(probe.Settle());
        EXPECT_EQ(items->stringList(), step.expected);
        EXPECT_EQ(inserted.count(), step.inserted);
        EXPECT_EQ(removed.count(), step.removed);
    }
    // Views keep their selection and scroll position only if rescans edit the rows in place, so
    // there is no reset. The signal directoryItemsChanged, which setDirectory() does emit, stays
    // silent as well.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(itemsChanged.count(), 0);
}

// Mutes of the watched folder are counted: after two of them the first unmute changes nothing and
// the second rescans. The checks placed directly after an unmute, with no event loop between, tell
// a rescan by the unmute itself from one by the watcher.
TEST_F(QuickCollection, EachMuteNeedsItsUnmuteAndOtherFoldersDoNotCount) {
    auto model = make();
    const QString watched = fileUrl(folder);
    const QString other = fileUrl(folder + "/elsewhere");
    model->setDirectory(watched);
    StringListModel* items = model->directoryItems();
    QSignalSpy inserted(items, &QAbstractItemModel::rowsInserted);
    CFolderProbe probe(folder);

    model->muteDirectory(watched);
    model->muteDirectory(watched);
    touch(folder + "/one.png");
    // The notification for one.png is used up here while the folder is muted, so the file can only
    // show up later through the rescan of the last unmute.
    ASSERT_TRUE(probe.Settle());
    EXPECT_FALSE(items->contains(url("one.png")));
    model->unmuteDirectory(watched);
    EXPECT_FALSE(items->contains(url("one.png")));
    EXPECT_EQ(inserted.count(), 0);
    model->unmuteDirectory(watched);
    EXPECT_EQ(items->stringList(), QStringList{url("one.png")});
    EXPECT_EQ(inserted.count(), 1);
    // A further unmute of a folder no longer muted rescans nothing.
    touch(folder + "/two.png");
    model->unmuteDirectory(watched);
    EXPECT_FALSE(items->contains(url("two.png")));
    // With the surplus unmute ignored, the watcher is still in force and brings two.png in as
    // usual.
    ASSERT_TRUE(probe.Settle());
    EXPECT_TRUE(items->contains(url("two.png")));

    // Muting another folder leaves the rescans alone; unmuting it never rescans.
    model->muteDirectory(other);
    touch(folder + "/three.png");
    ASSERT_TRUE(probe.Settle());
    EXPECT_TRUE(items->contains(url("three.png")));
    model->muteDirectory(watched);
    touch(folder + "/four.png");
    // Again the notification passes while the folder is muted. The unmute of the other folder must
    // not fetch four.png; the one of the watched folder must.
    ASSERT_TRUE(probe.Settle());
    model->unmuteDirectory(other);
    EXPECT_FALSE(items->contains(url("four.png")));
    model->unmuteDirectory(watched);
    EXPECT_TRUE(items->contains(url("four.png")));
}

// Going back to the readable folder between the cases matters: each empty result then replaces a
// list of one item, and a model that merely kept its old list would fail.
TEST_F(QuickCollection, UnreadableOrMissingFoldersGiveEmptyLists) {
    touch(folder + "/a.png");
    auto model = make();
    model->setDirectory(fileUrl(folder));
    ASSERT_EQ(model->directoryItems()->size(), 1);
    model->setDirectory(fileUrl(folder + "/missing"));
    EXPECT_EQ(model->directoryItems()->size(), 0);
    model->setDirectory(fileUrl(folder));
    ASSERT_EQ(model->directoryItems()->size(), 1);
    // A path that exists but is a file gives an empty list too.
    model->setDirectory(fileUrl(folder + "/a.png"));
    EXPECT_EQ(model->directoryItems()->size(), 0);
    if (::geteuid() != 0) {
        // Permissions bind everyone but the superuser.
        const QString locked = folder + "/locked";
        ASSERT_TRUE(QDir().mkpath(locked));
        touch(locked + "/x.png");
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
        model->setDirectory(fileUrl(locked));
        EXPECT_EQ(model->directoryItems()->size(), 0);
        // Without its owner's rights the folder could not be listed, nor x.png in it deleted, when
        // the scratch folder is cleaned up.
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// The fallback is the Documents folder that CollectionsApplication() creates in the scratch home.
// The model also stores it in place of the missing folder, so the next start finds a valid one.
TEST_F(QuickCollection, AStoredFolderThatWentFallsBackToTheDocumentsFolder) {
    QSettings().setValue("quickCollectionDirectory", fileUrl(folder + "/gone"));
    auto model = make();
    const QString documents = fileUrl(QString::fromStdString(TestHome().path()) + "/Documents");
    EXPECT_EQ(model->directory(), documents);
    EXPECT_EQ(QSettings().value("quickCollectionDirectory").toString(), documents);
}

// Atomic because the client calls the handler from another thread: the test waits for the count
// without running its event loop.
struct SCallCounter {
    std::atomic<int> calls{0};
    void Changed() { ++calls; }
};

// Follows one model from the service's two initial movies through an addition, removals and the
// loss of the service. Changes reach the list only through the event loop of the thread that owns
// the model.
TEST_F(QuickCollection, RecorderItemsFollowTheServiceOnTheGuiThread) {
    startService();
    auto model = make();
    QSignalSpy xvorPresent(model.get(), &QuickCollectionModel::xvorPresentChanged);
    EXPECT_TRUE(model->ssdPresent());
    EXPECT_FALSE(model->xvorPresent());
    EXPECT_EQ(model->xvorItems()->stringList(), (QStringList{"mat://12-run", "mat://7-cal"}));

    // The client's own handler sees the change first; the model's list changes only once the
    // event loop has run the posted refresh.
    SCallCounter counter;
    const auto handler = tyx::delegate<void()>::FromMember<SCallCounter, &SCallCounter::Changed>(&counter);
    // The client outlives this test body while the counter is on its stack, so the handler has to
    // be removed again before the test ends.
    tyx::mat::instance()->AddFilesChangedHandler(handler);
    ASSERT_TRUE(service.AddMovie());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeps instead of using Until(): running events here would also run the model's refresh, and
    // the check for two items below would fail.
    while (counter.calls.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(counter.calls.load(), 0);
    EXPECT_EQ(model->xvorItems()->size(), 2);
    ASSERT_TRUE(Until([&] { return model->xvorItems()->size() == 3; }));
    EXPECT_EQ(model->xvorItems()->stringList(), (QStringList{"mat://12-run", "mat://7-cal", "mat://30-new"}));
    tyx::mat::instance()->RemoveFilesChangedHandler(handler);

    // The scheme has to match in lower case and the movie has to exist. Only the last row meets
    // both, and only it may report success.
    const struct {
        const char* url;
        bool removed;
    } removals[] = {{"MAT://12-run", false},
                    {"file:///tmp/12-run", false},
                    {"mat://99-none", false},
                    {"mat://7-cal", true}};
    for (const auto& c : removals)
        EXPECT_EQ(model->removeXvorItem(c.url), c.removed) << c.url;
    // A successful removal does not edit the list itself; the entry goes when the service's
    // notification has come through the event loop.
    ASSERT_TRUE(Until([&] { return !model->xvorItems()->contains("mat://7-cal"); }));
    EXPECT_EQ(model->xvorItems()->stringList(), (QStringList{"mat://12-run", "mat://30-new"}));

    // Everything deleted: the list empties at the notification.
    EXPECT_TRUE(model->removeXvorItem("mat://12-run"));
    EXPECT_TRUE(model->removeXvorItem("mat://30-new"));
    ASSERT_TRUE(Until([&] { return model->xvorItems()->size() == 0; }));

    // The drive's presence is read again at each refresh.
    QSignalSpy ssd(model.get(), &QuickCollectionModel::ssdPresentChanged);
    QSignalSpy enabled(model.get(), &QuickCollectionModel::xvorEnabledChanged);
    service.Stop();
    // Switching the recorder off serves as the trigger for a refresh. With the service stopped
    // that refresh finds no drive, so ssdPresent drops to false with one signal, within the call.
    model->setXvorEnabled(false);
    EXPECT_FALSE(model->xvorEnabled());
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_FALSE(model->ssdPresent());
    EXPECT_EQ(ssd.count(), 1);
    EXPECT_FALSE(model->xvorPresent());
    EXPECT_EQ(xvorPresent.count(), 0);
}

// A second thread adds 60 movies about 10 ms apart while models are created and destroyed here.
// Between the start of the thread and join() nothing may leave the test early, as destroying a
// thread that is still joinable ends the process.
TEST_F(QuickCollection, ModelsComeAndGoWhileTheServiceReportsChanges) {
    startService();
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        for (int i = 0; i < 60; ++i) {
            service.AddMovie();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        done.store(true);
    });
    // Runs until the reporter is done, but for at least 20 models. Each fourth model gets 20 ms of
    // event loop; for the others Spin(0) returns without processing anything, so they die with
    // their events still queued.
    for (int i = 0; !done.load() || i < 20; ++i) {
        auto model = std::make_unique<QuickCollectionModel>();
        Spin(i % 4 == 0 ? 20 : 0);
        // Destroyed with notifications in flight and events perhaps still queued.
    }
    reporter.join();
    // The last reports reach no model.
    Spin(200);
    auto model = make();
    EXPECT_TRUE(model->ssdPresent());
    // The service began with two movies, so more than two proves that a model created after all
    // this still reads the current list.
    EXPECT_GT(model->xvorItems()->size(), 2);
}

// The service accepts the test's start but hangs on every request, so each exchange has to end by
// the client's own time-out and count as no drive, no items and no removal.
TEST_F(QuickCollection, AServiceThatDoesNotAnswerGivesNoDriveAndNoItems) {
    startService({"--misbehave", "hang", "--on", "all"});
    // Taken before the model is made, as its constructor already talks to the service.
    const auto begin = std::chrono::steady_clock::now();
    auto model = make();
    EXPECT_FALSE(model->ssdPresent());
    EXPECT_EQ(model->xvorItems()->size(), 0);
    EXPECT_FALSE(model->removeXvorItem("mat://12-run"));
    // Bounded by the client's exchange time-out, not by the service.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
}

} // namespace
