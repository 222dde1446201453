// The calibration's tag lists over the calibration's own arrays: searches with repeated names,
// replacement as one removal and one insertion, removal of everything, renames, the roles, and
// the dirty and has-cal marks on the owning model, with Qt's model tester watching.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationTagListModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class UserCalibrationTags : public ::testing::Test {
protected:
    void SetUp() override {
        usercaltest::FreshSettings();
        model = std::make_unique<UserCalibrationModel>();
        tags = model->tags();
        tester = std::make_unique<QAbstractItemModelTester>(
            tags, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        tester.reset();
        model.reset();
    }
    void Fill(const std::vector<std::pair<const char*, const char*>>& pairs) {
        for (const auto& [name, value] : pairs)
            tags->add(name, value);
        model->setDirty(false);
        model->setHasCal(false);
    }
    // The calibration's own array, as name=value texts.
    std::vector<std::string> Stored() const {
        std::vector<std::string> texts;
        for (const tyx::SNameValuePair& tag : model->cal().tags)
            texts.push_back(std::string(tag.name.c_str()) + "=" + tag.value.c_str());
        return texts;
    }

    std::unique_ptr<UserCalibrationModel> model;
    UserCalibrationTagListModel* tags = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(UserCalibrationTags, SearchesFindTheFirstOfTwoTagsOfOneName) {
    EXPECT_EQ(tags->add("A", "1"), 0);
    EXPECT_EQ(tags->add("A", "2"), 1);
    EXPECT_EQ(tags->size(), 2);
    EXPECT_EQ(tags->indexOf("A"), 0);
    EXPECT_EQ(tags->valueByName("A"), "1");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"A=1", "A=2"}));
    EXPECT_TRUE(model->dirty());
    EXPECT_TRUE(model->hasCal());
}

TEST_F(UserCalibrationTags, AddOrReplaceIsOneRemovalAndOneInsertionAtTheRow) {
    Fill({{"X", "0"}, {"A", "1"}, {"Y", "9"}});
    std::vector<std::string> events;
    // The connections end with the test, before the fixture empties the list.
    QObject context;
    QObject::connect(tags, &QAbstractItemModel::rowsRemoved, &context,
                     [&](const QModelIndex&, int first, int last) {
                         events.push_back("removed " + std::to_string(first) + "-" + std::to_string(last));
                     });
    QObject::connect(tags, &QAbstractItemModel::rowsInserted, &context,
                     [&](const QModelIndex&, int first, int last) {
                         events.push_back("inserted " + std::to_string(first) + "-" + std::to_string(last));
                     });
    QSignalSpy sizes(tags, &UserCalibrationTagListModel::sizeChanged);
    EXPECT_EQ(tags->addOrReplace("A", "2"), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"removed 1-1", "inserted 1-1"}));
    EXPECT_EQ(sizes.count(), 2);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"X=0", "A=2", "Y=9"}));
    EXPECT_TRUE(model->dirty());
    EXPECT_TRUE(model->hasCal());

    events.clear();
    EXPECT_EQ(tags->addOrReplace("B", "3"), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"inserted 3-3"}));
}

TEST_F(UserCalibrationTags, RemoveAllRemovesRowZeroOncePerTag) {
    Fill({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    std::vector<int> removed;
    QObject context;
    QObject::connect(tags, &QAbstractItemModel::rowsAboutToBeRemoved, &context,
                     [&](const QModelIndex&, int first, int last) { removed.push_back(first * 10 + last); });
    QSignalSpy sizes(tags, &UserCalibrationTagListModel::sizeChanged);
    QSignalSpy dirty(model.get(), &UserCalibrationModel::dirtyChanged);
    tags->removeAll();
    EXPECT_EQ(removed, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(sizes.count(), 3);
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_TRUE(Stored().empty());
    EXPECT_FALSE(model->hasCal());
}

TEST_F(UserCalibrationTags, OperationsAnswerAndChangeByTheirRules) {
    struct SCase {
        const char* what;
        std::function<QVariant(UserCalibrationTagListModel&)> act;
        QVariant answer;
        std::vector<std::string> stored;
        bool dirty;
    };
    const SCase cases[] = {
        {"rename to an existing name leaves two of it",
         [](auto& t) { return QVariant(t.rename("B", "A")); },
         true,
         {"A=1", "A=2", "C=3"},
         true},
        {"rename of an absent name",
         [](auto& t) { return QVariant(t.rename("Z", "A")); },
         false,
         {"A=1", "B=2", "C=3"},
         false},
        {"value at an index",
         [](auto& t) { return QVariant(t.valueAt(2)); },
         "3",
         {"A=1", "B=2", "C=3"},
         false},
        {"value outside is null",
         [](auto& t) { return QVariant(t.valueAt(3).isNull()); },
         true,
         {"A=1", "B=2", "C=3"},
         false},
        {"name outside is null",
         [](auto& t) { return QVariant(t.nameAt(-1).isNull()); },
         true,
         {"A=1", "B=2", "C=3"},
         false},
        {"value of an absent name is null",
         [](auto& t) { return QVariant(t.valueByName("Z").isNull()); },
         true,
         {"A=1", "B=2", "C=3"},
         false},
        {"index of an absent name",
         [](auto& t) { return QVariant(t.indexOf("Z")); },
         -1,
         {"A=1", "B=2", "C=3"},
         false},
        {"set value by name",
         [](auto& t) { return QVariant(t.setValueByName("C", "7")); },
         true,
         {"A=1", "B=2", "C=7"},
         true},
        {"set value by absent name",
         [](auto& t) { return QVariant(t.setValueByName("Z", "7")); },
         false,
         {"A=1", "B=2", "C=3"},
         false},
        {"set name at",
         [](auto& t) { return QVariant(t.setNameAt(0, "N")); },
         true,
         {"N=1", "B=2", "C=3"},
         true},
        {"set value outside",
         [](auto& t) { return QVariant(t.setValueAt(3, "x")); },
         false,
         {"A=1", "B=2", "C=3"},
         false},
        {"remove by name", [](auto& t) { return QVariant(t.removeByName("B")); }, true, {"A=1", "C=3"}, true},
        {"remove by absent name",
         [](auto& t) { return QVariant(t.removeByName("Z")); },
         false,
         {"A=1", "B=2", "C=3"},
         false},
        {"remove outside",
         [](auto& t) { return QVariant(t.removeAt(3)); },
         false,
         {"A=1", "B=2", "C=3"},
         false},
        {"setData with another role",
         [](auto& t) { return QVariant(t.setData(t.index(0), "x", Qt::DisplayRole)); },
         false,
         {"A=1", "B=2", "C=3"},
         false},
        {"setData of the value role",
         [](auto& t) {
             return QVariant(t.setData(t.index(1), "é", UserCalibrationTagListModel::ROLE_VALUE));
         },
         true,
         {"A=1", "B=\xC3\xA9", "C=3"},
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        tags->removeAll();
        Fill({{"A", "1"}, {"B", "2"}, {"C", "3"}});
        EXPECT_EQ(c.act(*tags), c.answer);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(model->dirty(), c.dirty);
        EXPECT_FALSE(model->hasCal());
    }
}

TEST_F(UserCalibrationTags, RolesGiveNameValueAndTheValueAsToolTip) {
    Fill({{"Lens", "25 mm"}});
    const QModelIndex row = tags->index(0);
    EXPECT_EQ(tags->data(row, UserCalibrationTagListModel::ROLE_NAME).toString(), "Lens");
    EXPECT_EQ(tags->data(row, UserCalibrationTagListModel::ROLE_VALUE).toString(), "25 mm");
    EXPECT_EQ(tags->data(row, Qt::ToolTipRole).toString(), "25 mm");
    EXPECT_FALSE(tags->data(row, Qt::DisplayRole).isValid());
    EXPECT_FALSE(
        tags->data(tags->index(0).siblingAtRow(1), UserCalibrationTagListModel::ROLE_NAME).isValid());
    EXPECT_EQ(tags->roleNames().value(257), "name");
    EXPECT_EQ(tags->roleNames().value(258), "value");
    QSignalSpy changed(tags, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(tags->setData(row, "Optic", UserCalibrationTagListModel::ROLE_NAME));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{UserCalibrationTagListModel::ROLE_NAME});
}

TEST_F(UserCalibrationTags, APagesListMarksTheOwningModel) {
    model->addPage();
    model->setDirty(false);
    UserCalibrationTagListModel* page = model->pages()->toList<UserCalibrationPageModel>()[0]->tags();
    QAbstractItemModelTester pageTester(page, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page->add("Preset", "0"), 0);
    EXPECT_TRUE(model->dirty());
    EXPECT_TRUE(model->hasCal());
    EXPECT_EQ(std::string(model->cal().page(0)->tags[0].value.c_str()), "0");
    model->setDirty(false);
    EXPECT_TRUE(page->setValueAt(0, "1"));
    EXPECT_TRUE(model->dirty());
    // The calibration-wide list is another array.
    EXPECT_EQ(tags->size(), 0);
}

} // namespace
