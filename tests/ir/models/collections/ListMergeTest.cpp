// The in-place list merge of the quick collection: the rows that stay are never moved or
// re-announced, new rows go after their predecessor, and the result is the new list whenever the
// staying rows already stand in its order. Beside the table, random pairs of folder listings are
// checked against a plain transcription of the merge walk over QStringList.
#include "tyxir/collections/internal/CollectionLists.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <random>

namespace {

using tyx::ir::collections::MergeStringList;

QStringList split(const char* text) {
    return QString(text).split(' ', Qt::SkipEmptyParts);
}

TEST(ListMerge, Table) {
    const struct {
        const char* before;
        const char* items;
        const char* after;
        int inserted, removed;
    } cases[] = {
        {"", "a b c", "a b c", 3, 0},
        {"a b c", "", "", 0, 3},
        {"a b c", "a b c", "a b c", 0, 0},
        {"a b c", "a c", "a c", 0, 1},
        {"a c", "a b c", "a b c", 1, 0},
        {"b c", "a b c d", "a b c d", 2, 0},
        {"x a y", "n a m", "n a m", 2, 2},
        // Staying rows out of the new order keep their places; new rows follow their predecessor.
        {"b a", "a b c", "b c a", 1, 0},
        {"c a", "a b c", "c a b", 1, 0},
        // A repeated new item is taken once.
        {"c a", "a b c b", "c a b", 1, 0},
        {"", "a a", "a", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.items);
        StringListModel model(split(c.before));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        MergeStringList(model, split(c.items));
        EXPECT_EQ(model.stringList(), split(c.after));
        EXPECT_EQ(inserted.count(), c.inserted);
        EXPECT_EQ(removed.count(), c.removed);
        EXPECT_EQ(reset.count(), 0);
    }
}

// The merge walk as written: linear searches over the list itself.
QStringList ReferenceMerge(QStringList model, const QStringList& items) {
    for (qsizetype i = 0; i < model.size();) {
        if (!items.contains(model[i]))
            model.removeAt(i);
        else
            ++i;
    }
    for (qsizetype j = 0; j < items.size(); ++j) {
        if (model.contains(items[j]))
            continue;
        if (j == 0) {
            model.push_front(items[j]);
            continue;
        }
        const qsizetype at = model.indexOf(items[j - 1]);
        if (at >= 0)
            model.insert(at + 1, items[j]);
    }
    return model;
}

TEST(ListMerge, AgreesWithTheWalkOnRandomLists) {
    std::mt19937 random(12345);
    auto pick = [&](int size) {
        QStringList list;
        for (int i = 0; i < size; ++i)
            list.push_back(QString::number(random() % 24));
        return list;
    };
    for (int round = 0; round < 500; ++round) {
        QStringList before = pick(int(random() % 12));
        QStringList items = pick(int(random() % 12));
        if (round % 2 == 0) {
            // Sorted, distinct listings, as two scans of one folder are.
            before.sort();
            before.removeDuplicates();
            items.sort();
            items.removeDuplicates();
        }
        StringListModel model(before);
        MergeStringList(model, items);
        ASSERT_EQ(model.stringList(), ReferenceMerge(before, items))
            << before.join(' ').toStdString() << " -> " << items.join(' ').toStdString();
        if (round % 2 == 0) {
            ASSERT_EQ(model.stringList(), items);
        }
    }
}

} // namespace
