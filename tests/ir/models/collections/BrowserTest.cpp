// The recorder-file browser against the stand-in movie service (movies "12-run" and "7-cal"):
// the two levels and their breadcrumb, the node order and texts, filter, selection and deletion.
// Qt's model tester watches both lists throughout.
#include "CollectionsFixture.h"

#include "tyxir/collections/XvorFileBrowserModel.h"
#include "tyxir/collections/XvorFileBrowserNavItem.h"
#include "tyxir/collections/XvorFileBrowserNode.h"
#include "tyxir/collections/internal/BrowserOrder.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace {

using Model = XvorFileBrowserModel;
using Node = XvorFileBrowserNode;

// Tests create their model through make, which attaches a tester to each of its two lists, and
// read the lists through the static helpers. Those return the model's own objects, so a pointer is
// good only as long as the model keeps the object.
class Browser : public CollectionsTest {
protected:
    void TearDown() override { testers.clear(); }
    std::unique_ptr<Model> make() {
        auto model = std::make_unique<Model>();
        // In Fatal mode an inconsistent list change ends the test program at once, at the change
        // that caused it. The testers are attached after construction, so they see only later
        // changes.
        for (ObjectListModel* list : {model->navList(), model->nodeList()})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::Fatal));
        return model;
    }
    static QList<Node*> nodes(Model& model) { return model.nodeList()->toList<Node>(); }
    static QStringList names(Model& model) {
        QStringList out;
        for (Node* node : nodes(model))
            out.push_back(node->name());
        return out;
    }
    static QStringList navPaths(Model& model) {
        QStringList out;
        for (auto* item : model.navList()->toList<XvorFileBrowserNavItem>())
            out.push_back(item->path());
        return out;
    }
    // Objects given to deleteLater stay alive until the event loop handles their deletion. Tests
    // without a running loop call this before checking that an object is gone.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(Browser, TheRootShowsTheDriveFolderAndItsBreadcrumb) {
    // The service has to run before make, because the model reads the root folder while it is
    // constructed.
    startService();
    auto model = make();
    EXPECT_EQ(model->path(), "/");
    ASSERT_EQ(model->navList()->size(), 1);
    auto* root = static_cast<XvorFileBrowserNavItem*>(model->navList()->at(0));
    EXPECT_EQ(root->name(), "root");
    EXPECT_EQ(root->path(), "/");
    // The breadcrumb item offers the folders below it by name, here the single drive.
    EXPECT_EQ(root->subItems(), QStringList{"SSD"});
    ASSERT_EQ(model->nodeList()->size(), 1);
    Node* drive = nodes(*model)[0];
    EXPECT_EQ(drive->name(), "SSD");
    EXPECT_EQ(drive->path(), "/SSD");
    EXPECT_EQ(drive->url(), "/SSD");
    EXPECT_TRUE(drive->isDir());
    EXPECT_TRUE(drive->hasFilenameThatFitsFilter());
    EXPECT_EQ(drive->browser(), model.get());
    // Folders do not count as files, so the flag stays false although the list has a node.
    EXPECT_FALSE(model->atLeastOneFileInNodeList());
}

TEST_F(Browser, TheDriveListsTheMoviesAndTheBreadcrumbKeepsItsPrefix) {
    startService();
    auto model = make();
    // The guarded pointer becomes null if the item is deleted, so it can show that the breadcrumb
    // reuses its first item and does not build it again.
    QPointer<QObject> first = model->navList()->at(0);
    QSignalSpy pathChanged(model.get(), &Model::pathChanged);
    model->setPath("/SSD");
    EXPECT_EQ(pathChanged.count(), 1);
    EXPECT_EQ(navPaths(*model), (QStringList{"/", "/SSD"}));
    EXPECT_EQ(model->navList()->at(0), first.data());
    auto* drive = static_cast<XvorFileBrowserNavItem*>(model->navList()->at(1));
    EXPECT_EQ(drive->name(), "SSD");
    // Sub-items are folders only; the drive holds movies and therefore has none.
    EXPECT_TRUE(drive->subItems().isEmpty());
    // Names compare numerically: 7 before 12.
    EXPECT_EQ(names(*model), (QStringList{"7-cal", "12-run"}));
    Node* run = nodes(*model)[1];
    EXPECT_EQ(run->path(), "/SSD/12-run");
    EXPECT_EQ(run->url(), "mat://12-run");
    EXPECT_TRUE(run->isFile());
    // The product is 320, which is below the step to KB and so appears as plain bytes.
    EXPECT_EQ(run->size(), 8 * 4 * 5 * 2);
    EXPECT_EQ(run->sizeString(), "320 B");
    // The comparison is made in UTC, so the time zone of the machine does not matter.
    EXPECT_EQ(run->date().toUTC(), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_EQ(run->index(), 1);
    EXPECT_TRUE(model->atLeastOneFileInNodeList());

    QPointer<QObject> second = model->navList()->at(1);
    // Going up drops the items beyond the common prefix. The dropped one is deleted later, hence
    // the call before the null check.
    model->setPath("/");
    runDeferredDeletes();
    EXPECT_EQ(navPaths(*model), QStringList{"/"});
    EXPECT_EQ(model->navList()->at(0), first.data());
    EXPECT_TRUE(second.isNull());
    // The root item kept its sub-items from when it was made.
    EXPECT_EQ(static_cast<XvorFileBrowserNavItem*>(first.data())->subItems(), QStringList{"SSD"});

    // Another path shows nothing, but the breadcrumb follows it.
    model->setPath("/SSD/deeper");
    EXPECT_EQ(navPaths(*model), (QStringList{"/", "/SSD", "/SSD/deeper"}));
    EXPECT_EQ(model->nodeList()->size(), 0);
}

TEST_F(Browser, SelectionFilterAndDeletion) {
    startService();
    auto model = make();
    model->setPath("/SSD");
    QSignalSpy counted(model.get(), &Model::numFilesSelectedChanged);

    model->setFilterText("zzz");
    // selectAll takes only files that fit the filter, so with no match it selects nothing.
    model->selectAll();
    EXPECT_EQ(model->numFilesSelected(), 0u);
    for (Node* node : nodes(*model))
        EXPECT_FALSE(node->selected());

    // The filter ignores case: "CAL" finds "7-cal".
    model->setFilterText("CAL");
    model->selectAll();
    EXPECT_EQ(model->numFilesSelected(), 1u);
    // The filter sets flags but removes no node, so the list still holds both movies and index 0
    // is "7-cal" by ascending name.
    Node* cal = nodes(*model)[0];
    EXPECT_TRUE(cal->selected());

    // Sorting keeps the nodes, their selections and their flags, and renumbers them.
    QSignalSpy sorted(model.get(), &Model::sortModeChanged);
    // The same node objects must be moved and not made again, or the pointer "cal" and its
    // selection would be lost.
    model->setSortMode(Model::SORT_BY_NAME_DESCENDING);
    EXPECT_EQ(sorted.count(), 1);
    EXPECT_EQ(names(*model), (QStringList{"12-run", "7-cal"}));
    EXPECT_EQ(nodes(*model)[1], cal);
    EXPECT_EQ(cal->index(), 1);
    EXPECT_TRUE(cal->selected());
    // Index 0 is now "12-run", which does not contain the filter text.
    EXPECT_FALSE(nodes(*model)[0]->hasFilenameThatFitsFilter());
    EXPECT_EQ(model->numFilesSelected(), 1u);

    model->setFilterText("");
    model->selectAll();
    EXPECT_EQ(model->numFilesSelected(), 2u);
    model->unselectAll();
    EXPECT_EQ(model->numFilesSelected(), 0u);
    // Selecting a node directly must reach the model's count too, not just a selection made
    // through selectAll.
    nodes(*model)[0]->setSelected(true);
    EXPECT_EQ(model->numFilesSelected(), 1u);
    model->refresh();
    EXPECT_EQ(model->numFilesSelected(), 0u);
    for (Node* node : nodes(*model))
        EXPECT_FALSE(node->selected());

    // deleteFile takes only exact "mat://" URLs and does not refresh.
    model->deleteFile("MAT://12-run");
    model->deleteFile("/SSD/12-run");
    // The list is read again to show that the service still has both movies, not just that the old
    // list was left alone.
    model->refresh();
    EXPECT_EQ(model->nodeList()->size(), 2);
    model->deleteFile("mat://12-run");
    // The deleted movie stays in the list until the refresh, so a caller of deleteFile has to
    // refresh by itself.
    EXPECT_EQ(model->nodeList()->size(), 2);
    model->refresh();
    EXPECT_EQ(names(*model), QStringList{"7-cal"});

    // deleteSelected removes in the service and refreshes.
    nodes(*model)[0]->setSelected(true);
    // Earlier selections also sent this signal; clearing the spy leaves only what the deletion
    // sends.
    counted.clear();
    model->deleteSelected();
    EXPECT_EQ(model->nodeList()->size(), 0);
    EXPECT_EQ(model->numFilesSelected(), 0u);
    // How many signals the deletion sends is left open; at least one is needed for the count going
    // from 1 to 0.
    EXPECT_GE(counted.count(), 1);
    EXPECT_FALSE(model->atLeastOneFileInNodeList());
}

TEST_F(Browser, TheFilterFlagsFilesAndLetsFoldersFit) {
    // A path without entries, filled by hand.
    auto model = make();
    // Only the root and the drive list anything, so this path leaves the list empty for the nodes
    // added below.
    model->setPath("/elsewhere");
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1600000000);
    auto* file = new Node(model.get(), 0, "/SSD/cam_01", "mat://cam_01", Node::TYPE_FILE, when, 10);
    auto* other = new Node(model.get(), 1, "/SSD/run", "mat://run", Node::TYPE_FILE, when, 10);
    auto* folder = new Node(model.get(), 2, "/cam", "/cam", Node::TYPE_DIR, when, 0);
    for (Node* node : {file, other, folder})
        model->nodeList()->push_back(node);
    QSignalSpy fileFlag(file, &Node::hasFilenameThatFitsFilterChanged);
    QSignalSpy folderFlag(folder, &Node::hasFilenameThatFitsFilterChanged);
    model->setFilterText("CAM");
    EXPECT_TRUE(file->fitsFilter());
    EXPECT_TRUE(file->hasFilenameThatFitsFilter());
    EXPECT_FALSE(other->hasFilenameThatFitsFilter());
    // The folder's name contains the text, yet fitsFilter is false for it. Its flag is true all
    // the same, so the two must not be used interchangeably for folders.
    EXPECT_FALSE(folder->fitsFilter());
    EXPECT_TRUE(folder->hasFilenameThatFitsFilter());
    // The file ends with a true flag and no signal; the folder ends with a true flag after one.
    EXPECT_EQ(fileFlag.count(), 0);
    EXPECT_EQ(folderFlag.count(), 1);
    model->selectAll();
    EXPECT_TRUE(file->selected());
    EXPECT_FALSE(other->selected());
    // A true flag is not enough to be selected: selectAll leaves folders out, so only "cam_01"
    // counts.
    EXPECT_FALSE(folder->selected());
    EXPECT_EQ(model->numFilesSelected(), 1u);
}

// A larger unit starts only above 1024 of the smaller one: 1024 stays "1024 B", and 1025 / 1024 is
// shown as "1.00 KB". Bytes have no decimals, larger units have two. The last case is 5 GB plus
// half of one, hence "5.50 GB".
TEST(BrowserTexts, SizesInBinaryUnits) {
    const struct {
        qint64 size;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1024, "1024 B"},
        {1025, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {1073741824, "1024.00 MB"},
        {1073741825, "1.00 GB"},
        {5LL * 1073741824 + 536870912, "5.50 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tyx::ir::collections::SizeText(c.size), c.text) << c.size;
}

// The name is what follows the last slash, so a path that ends in a slash has an empty one and a
// path without a slash is its own name. "/" alone is the exception and gives "root".
TEST(BrowserTexts, NamesAndDates) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/", "root"}, {"/SSD", "SSD"}, {"/SSD/12-run", "12-run"}, {"plain", "plain"}, {"/SSD/", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(tyx::ir::collections::NameOfPath(c.path), c.name) << c.path;
    // A node can be made without a browser, which is enough for its texts. The hour 14 becomes 2
    // pm; the month is not padded, but the day is.
    const Node node(nullptr, 0, "/SSD/x", "mat://x", Node::TYPE_FILE,
                    QDateTime(QDate(2024, 3, 5), QTime(14, 7)), 1);
    // Qt writes the "a" of the format in lower case.
    EXPECT_EQ(node.dateString(), "3/05/2024 2:07 pm");
}

// The names mix upper and lower case and numbers of different length, and the two "b" files differ
// only in their minute, so that each rule of the order decides at least one pair.
struct SNodeSpec {
    const char* name;
    qint64 size;
    int minute; // of one fixed day
    bool folder;
};

// Folders come first in both directions; only the order within the folders and within the files is
// reversed.
TEST(BrowserOrder, ModesOrderFoldersFirstThenByTheirKeys) {
    using tyx::ir::collections::SortNodes;
    const std::vector<SNodeSpec> nodes = {
        {"a10", 100, 1, false}, {"A9", 100, 2, false}, {"b", 50, 3, false},  {"b", 50, 9, false},
        {"dir", 0, 5, true},    {"c", 300, 0, false},  {"Dir2", 0, 4, true},
    };
    // By name, case is ignored and digits compare as numbers, so "A9" precedes "a10", and the
    // equal "b" files follow their dates, minute 3 before 9. By size, the two files of 100 are
    // ordered by name. Each descending order is the exact reverse of the ascending one within its
    // group, tie-breaks included.
    const struct {
        Model::SORT_MODE mode;
        std::vector<int> order; // indexes into nodes
    } cases[] = {
        {Model::SORT_BY_NAME_ASCENDING, {4, 6, 1, 0, 2, 3, 5}},
        {Model::SORT_BY_NAME_DESCENDING, {6, 4, 5, 3, 2, 0, 1}},
        {Model::SORT_BY_SIZE_ASCENDING, {4, 6, 2, 3, 1, 0, 5}},
        // Equal size and name: the later date first.
        {Model::SORT_BY_SIZE_DESCENDING, {6, 4, 5, 0, 1, 3, 2}},
        {Model::SORT_BY_DATE_ASCENDING, {6, 4, 5, 0, 1, 2, 3}},
        {Model::SORT_BY_DATE_DESCENDING, {4, 6, 3, 2, 1, 0, 5}},
    };
    const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // This vector owns the nodes and keeps them in the order of the table, so the expected
        // indexes still refer to the right node after the separate list has been sorted.
        std::vector<std::unique_ptr<Node>> owned;
        QList<Node*> list;
        for (const SNodeSpec& spec : nodes) {
            owned.push_back(std::make_unique<Node>(nullptr, 0, QString("/SSD/") + spec.name, QString(),
                                                   spec.folder ? Node::TYPE_DIR : Node::TYPE_FILE,
                                                   day.addSecs(spec.minute * 60), spec.size));
            list.push_back(owned.back().get());
        }
        SortNodes(list, c.mode);
        // The sizes have to agree before the loop uses the position as an index into the expected
        // order.
        ASSERT_EQ(list.size(), qsizetype(c.order.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i], owned[c.order[i]].get())
                << "position " << i << ": " << list[i]->name().toStdString();
            // All nodes were made with index 0, so the right numbers can only come from the sort.
            EXPECT_EQ(list[i]->index(), int(i));
        }
    }
}

TEST_F(Browser, AServiceThatDoesNotAnswerGivesNoDriveAndNoMovies) {
    startService({"--misbehave", "hang", "--on", "all"});
    // The clock starts before make, because constructing the model already waits for the service.
    const auto begin = std::chrono::steady_clock::now();
    auto model = make();
    EXPECT_EQ(model->nodeList()->size(), 0);
    ASSERT_EQ(model->navList()->size(), 1);
    // The root item is there without the service; only its sub-items depend on an answer.
    EXPECT_TRUE(static_cast<XvorFileBrowserNavItem*>(model->navList()->at(0))->subItems().isEmpty());
    model->setPath("/SSD");
    EXPECT_EQ(model->nodeList()->size(), 0);
    // The breadcrumb is built from the path, so it follows even when the folder's content cannot
    // be read.
    EXPECT_EQ(navPaths(*model), (QStringList{"/", "/SSD"}));
    // Bounded by the client's exchange time-out, not by the service.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
}

} // namespace
