// The root model: the active-document rule through creation and deletion, closing, the look-ups,
// the shared record count, the two settings it reads and its camera finder.
#include "DocumentTestApp.h"

#include "tyxir/collections/QuickCollectionModel.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/root/PyrroxModel.h"

#include "tyx/cam/ui/CameraFinderModel.h"

#include "tyx/file/ImagerFile.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>

namespace {

// Drives the root model through its public calls and watches the effects with signal spies and
// guarded pointers. Documents are created and deleted through the root, which keeps the list,
// moves the active mark and announces the change, while the objects themselves go later through
// Qt's deferred deletion. Settings and environment variables are inputs read while the root is
// constructed, so the tests set them first. The fixture clears the stored settings on both sides
// of each test, since they outlast a single root model.
class RootModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentTestApplication();
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }
};

TEST_F(RootModelTest, DocumentsBecomeActiveInTurnAndDeletionActivatesTheFirst) {
    PyrroxModel root;
    QSignalSpy active(&root, &PyrroxModel::activeDocumentChanged);
    DocumentModel* docs[3];
    for (int i = 0; i < 3; ++i) {
        docs[i] = root.createDocument();
        EXPECT_EQ(root.activeDocument(), docs[i]);
        EXPECT_TRUE(docs[i]->isActive());
        // Exactly one document may be active, so each creation must also take the mark from the
        // earlier ones.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(docs[j]->isActive());
    }
    EXPECT_EQ(active.count(), 3);
    EXPECT_EQ(root.documents()->size(), 3);

    // A QPointer turns null when its object is destroyed, which lets the test tell a closed
    // document from a deleted one.
    QPointer<DocumentModel> third = docs[2];
    QSignalSpy thirdClosed(docs[2], &DocumentModel::closed);
    root.deleteDocument(docs[2]);
    // The first document takes over, not the neighbour docs[1].
    EXPECT_EQ(root.activeDocument(), docs[0]);
    EXPECT_TRUE(docs[0]->isActive());
    EXPECT_FALSE(docs[1]->isActive());
    ASSERT_EQ(thirdClosed.count(), 1);
    EXPECT_EQ(thirdClosed.at(0).at(0).value<DocumentModel*>(), docs[2]);
    // Deleted later, not at once.
    EXPECT_FALSE(third.isNull());
    // No event loop runs here and processEvents does not deliver deferred deletions, so they are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(third.isNull());

    // A document that is not active: closed and deleted, the active one stays.
    QSignalSpy secondClosed(docs[1], &DocumentModel::closed);
    // Drops the signal from the previous deletion, so the count of 0 below belongs to docs[1]
    // alone.
    active.clear();
    root.deleteDocument(docs[1]);
    EXPECT_EQ(root.activeDocument(), docs[0]);
    EXPECT_EQ(secondClosed.count(), 1);
    EXPECT_EQ(active.count(), 0);

    // The last one: the active document becomes null, announced as such.
    root.deleteDocument(docs[0]);
    EXPECT_EQ(root.activeDocument(), nullptr);
    // The spy was cleared before docs[1] went and stayed at 0, so this one signal comes from the
    // last deletion.
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.at(0).at(0).value<DocumentModel*>(), nullptr);
    EXPECT_EQ(root.documents()->size(), 0);
    // Delivers the deletions still pending while the root exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(RootModelTest, NullAndUnlistedDocumentsAreIgnored) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    // Not made by the root, so it is not in its list. It lives on the stack, so the root must not
    // schedule it for deletion either.
    DocumentModel stranger(nullptr);
    QSignalSpy closed(&stranger, &DocumentModel::closed);
    QSignalSpy active(&root, &PyrroxModel::activeDocumentChanged);
    root.deleteDocument(nullptr);
    root.deleteDocument(&stranger);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(active.count(), 0);
    EXPECT_EQ(root.activeDocument(), doc);
    // Writing the current value emits nothing.
    root.setActiveDocument(doc);
    EXPECT_EQ(active.count(), 0);
}

TEST_F(RootModelTest, LookUpsTakeTheEarlierMatchAndCountLetterCase) {
    PyrroxModel root;
    DocumentModel* first = root.createDocument();
    DocumentModel* second = root.createDocument();
    DocumentModel* third = root.createDocument();
    const QUuid shared = QUuid::createUuid();
    first->setModuleName("Cam");
    second->setModuleName("Cam");
    third->setModuleName("cam");
    // Second and third share one identity as first and second share one name, so both look-ups
    // have two candidates and must return the one created earlier.
    second->setUuid(shared);
    third->setUuid(shared);
    struct SCase {
        QString name;
        DocumentModel* expected;
    };
    // The whole name has to match, letter case included: "Ca" is a mere prefix of "Cam" and finds
    // nothing, and "cam" passes over the first two documents.
    const SCase cases[] = {{"Cam", first}, {"cam", third}, {"CAM", nullptr}, {"Ca", nullptr}, {"", nullptr}};
    for (const SCase& c : cases)
        EXPECT_EQ(root.documentFromModuleName(c.name), c.expected) << c.name.toStdString();
    EXPECT_EQ(root.documentFromUuid(shared), second);
    EXPECT_EQ(root.documentFromUuid(QUuid::createUuid()), nullptr);
    // Null identities compare equal: the first document has none.
    EXPECT_EQ(root.documentFromUuid(QUuid()), first);
}

TEST_F(RootModelTest, EveryRecordCountReportIsAnnounced) {
    PyrroxModel root;
    DocumentModel* doc = root.createDocument();
    QSignalSpy count(&root, &PyrroxModel::globalRecordCountChanged);
    // The same value twice still gives two signals, unlike the capability flags, which stay silent
    // when nothing changes.
    root.someDocumentModelWorkerUpdatedTheGlobalRecordCount(5);
    root.someDocumentModelWorkerUpdatedTheGlobalRecordCount(5);
    EXPECT_EQ(count.count(), 2);
    // From a worker's thread, as the recorder reports it.
    doc->worker()->run([w = doc->worker()] { emit w->recordCountChanged(9); }).waitForFinished();
    // The report comes from another thread and is queued for the root's thread. waitForFinished
    // ends the emitting task but does not deliver it, so without this call the count would still
    // be 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(count.count(), 3);
    EXPECT_EQ(root.globalRecordCount(), 9u);
}

TEST_F(RootModelTest, ReadsRecordCountAndZdqPreferenceFromTheSettings) {
    struct SCase {
        // An invalid QVariant stands for a key that is left out of the settings.
        QVariant recordCount;
        QVariant preferZdq;
        // What the file factory holds before the root is made. Without a stored preference it must
        // survive, as in the first two rows. The last two rows store the opposite value, so the
        // setting has to win. A missing record count reads as 1.
        bool factoryBefore;
        unsigned int expectedCount;
        bool expectedPrefer;
    };
    const SCase cases[] = {
        {QVariant(), QVariant(), true, 1, true},
        {QVariant(), QVariant(), false, 1, false},
        {7u, false, true, 7, false},
        {12u, true, false, 12, true},
    };
    for (const SCase& c : cases) {
        {
            QSettings settings;
            settings.clear();
            if (c.recordCount.isValid())
                settings.setValue("recordCount", c.recordCount);
            if (c.preferZdq.isValid())
                settings.setValue("preferZdqFormat", c.preferZdq);
        }
        // The factory's preference is shared state that outlives each root, so every row sets it
        // again before constructing one.
        tyx::file::imagerFileFactory().setPreferZdqFormat(c.factoryBefore);
        PyrroxModel root;
        EXPECT_EQ(root.globalRecordCount(), c.expectedCount);
        EXPECT_EQ(tyx::file::imagerFileFactory().preferZdqFormat(), c.expectedPrefer);
        // The root model writes neither key.
        EXPECT_EQ(QSettings().contains("preferZdqFormat"), c.preferZdq.isValid());
        EXPECT_EQ(QSettings().contains("recordCount"), c.recordCount.isValid());
    }
}

TEST_F(RootModelTest, CapabilityFlagsAnnounceOnlyChanges) {
    PyrroxModel root;
    QSignalSpy superframe(&root, &PyrroxModel::canSuperframeChanged);
    QSignalSpy filters(&root, &PyrroxModel::canUseAllFiltersChanged);
    QSignalSpy exports(&root, &PyrroxModel::canExportDataMovieChanged);
    // Starting from false, the four writes give two changes: false is silent, true is announced,
    // the repeated true is silent, and the last false is announced. A flag starting at true would
    // give three.
    for (bool value : {false, true, true, false}) {
        root.setCanSuperframe(value);
        root.setCanUseAllFilters(value);
        root.setCanExportDataMovie(value);
    }
    EXPECT_EQ(superframe.count(), 2);
    EXPECT_EQ(filters.count(), 2);
    EXPECT_EQ(exports.count(), 2);
    EXPECT_TRUE(root.configDir().startsWith("file:"));
}

TEST_F(RootModelTest, OwnsOneQuickCollection) {
    // Declared outside the block so that it outlives the root and can show that the collection
    // went with its parent.
    QPointer<QuickCollectionModel> collection;
    {
        PyrroxModel root;
        collection = root.quickCollection();
        ASSERT_FALSE(collection.isNull());
        EXPECT_EQ(collection->parent(), &root);
        EXPECT_EQ(root.property("quickCollection").value<QuickCollectionModel*>(), collection.data());
    }
    EXPECT_TRUE(collection.isNull());
}

// The finder's variable and the root model's, each set, empty or unset, before the model exists.
TEST_F(RootModelTest, OwnsOneCameraFinderWithEmulatorsFromEitherVariable) {
    struct SCase {
        const char* rootValue;   // null: unset
        const char* finderValue; // null: unset
        bool emulators;
    };
    // One variable with any text in it is enough, such as "1" or "yes". An empty value counts like
    // an unset one, so {"", "yes"} enables the emulators and {"", ""} does not.
    const SCase cases[] = {
        {nullptr, nullptr, false}, {"1", nullptr, true}, {"", nullptr, false},
        {nullptr, "1", true},      {"", "yes", true},    {"", "", false},
    };
    const QByteArray rootVariable = PyrroxModel::kEnableEmulatorsVariable;
    const QByteArray finderVariable = tyx::cam::ui::CameraFinderModel::kEnableEmulatorsVariable;
    // Null must remove the variable, not set it empty, because the table treats the two as
    // separate inputs. It also undoes the row before.
    const auto set = [](const QByteArray& name, const char* value) {
        if (value)
            qputenv(name.constData(), value);
        else
            qunsetenv(name.constData());
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rootValue ? c.rootValue : "(unset)") << " / "
                                        << (c.finderValue ? c.finderValue : "(unset)"));
        set(rootVariable, c.rootValue);
        set(finderVariable, c.finderValue);
        QPointer<tyx::cam::ui::CameraFinderModel> finder;
        {
            PyrroxModel root;
            finder = root.cameraFinder();
            ASSERT_FALSE(finder.isNull());
            EXPECT_EQ(finder->parent(), &root);
            // Searches the root's children at every depth, so a second finder created elsewhere
            // below the root would be noticed.
            EXPECT_EQ(root.findChildren<tyx::cam::ui::CameraFinderModel*>().size(), 1);
            EXPECT_EQ(root.property("cameraFinder").value<tyx::cam::ui::CameraFinderModel*>(), finder.data());
            EXPECT_FALSE(finder->commOnly());
            EXPECT_EQ(finder->enableEmulators(), c.emulators);
        }
        EXPECT_TRUE(finder.isNull());
    }
    // The environment belongs to the whole process, so a value left behind would reach root models
    // made by later tests.
    qunsetenv(rootVariable.constData());
    qunsetenv(finderVariable.constData());
}

} // namespace
