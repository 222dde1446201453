// The source and frame information list models and their filters: row diffing as the signals a
// view sees, the invokables QML reads, and the filters' pending select-all, all under Qt's model
// tester.
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/FrameInfoModelFilter.h"
#include "tyxir/document/NameValuePairListModel.h"
#include "tyxir/document/NameValuePairListModelFilter.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// "A=1;B=2" as rows; a frame entry may add its type and unit: "A=1|int|C".
QList<StringPair> Pairs(const QString& text) {
    // Rows keep the order of the text, and repeated names stay as separate rows. SkipEmptyParts
    // matters for empty text: split would otherwise return one empty part and so one nameless row,
    // while the "from empty" and "to empty" cases need zero rows.
    QList<StringPair> rows;
    // The name ends at the first equals sign and the value is the whole rest, so "A=x=y" gives the
    // name A and the value "x=y". A part with no equals sign becomes a name with an empty value.
    for (const QString& row : text.split(';', Qt::SkipEmptyParts))
        rows.append({row.section('=', 0, 0), row.section('=', 1)});
    return rows;
}

// Builds on Pairs and cuts its value again at the bars: "A=1|int|C" becomes name A, value 1, type
// int, unit C. A missing section comes back as an empty string, so "A=1" gives an entry with empty
// type and unit.
QList<FrameInfoItem> Items(const QString& text) {
    QList<FrameInfoItem> items;
    for (const StringPair& pair : Pairs(text))
        items.append({pair.first, pair.second.section('|', 0, 0), pair.second.section('|', 1, 1),
                      pair.second.section('|', 2, 2)});
    return items;
}

// The signals a view sees, in order: "dataChanged(0,0)", "inserted(3,4)", "removed(1,2)",
// "updated", "namesChanged".
class CViewLog {
public:
    // The lambdas hold this and are connected without a context object, so the connections last as
    // long as the model. A log therefore has to stay in place and outlive the last signal of its
    // model; the tests declare it after the model and let it die at the end of the same function.
    template <class M> explicit CViewLog(M* model) {
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& a, const QModelIndex& b) {
                             // Rows alone are recorded, so the expected lists say nothing about
                             // the columns or roles a change names.
                             entries << QStringLiteral("dataChanged(%1,%2)").arg(a.row()).arg(b.row());
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int last) {
                             entries << QStringLiteral("inserted(%1,%2)").arg(first).arg(last);
                         });
        // Both ends are inclusive and count in the list as it was before the removal: going from
        // three rows to one logs "removed(1,2)".
        QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex&, int first, int last) {
                             entries << QStringLiteral("removed(%1,%2)").arg(first).arg(last);
                         });
        // None of the expected lists contains "reset", so a model that replaced its rows by a
        // reset instead of a diff would fail the comparisons.
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { entries << "reset"; });
        QObject::connect(model, &M::updated, [this] { entries << "updated"; });
        // This has to be if constexpr: for the source model the branch is dropped at compile time,
        // where a plain if would try to connect a signal of FrameInfoModel to an object of another
        // type.
        if constexpr (std::is_same_v<M, FrameInfoModel>)
            QObject::connect(model, &FrameInfoModel::namesChanged, [this] { entries << "namesChanged"; });
    }
    // Empties the log while returning it, so a second call shows just the signals since the first.
    QStringList take() { return std::exchange(entries, {}); }

private:
    QStringList entries;
};

// Joins the names in row order and keeps repeats, so a single string comparison checks which rows
// are present and how they are ordered.
QString Names(const NameValuePairListModel& model) {
    QStringList names;
    for (const StringPair& row : model.rawData())
        names << row.first;
    return names.join(',');
}

QString Names(const FrameInfoModel& model) {
    QStringList names;
    for (const FrameInfoItem& row : model.rawData())
        names << row.name;
    return names.join(',');
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per table row.
class TestInfoLists : public QObject {
    Q_OBJECT

private slots:
    void sourceRowsDiffByPosition_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("three to five, row 0 changed")
            << "A=1;B=2;C=3"
            << "A=9;B=2;C=3;D=4;E=5" << QStringList{"dataChanged(0,0)", "inserted(3,4)", "updated"};
        QTest::newRow("identical") << "A=1;B=2;C=3"
                                   << "A=1;B=2;C=3" << QStringList{"updated"};
        QTest::newRow("shorter") << "A=1;B=2;C=3"
                                 << "A=1" << QStringList{"removed(1,2)", "updated"};
        // Pins the order of a shrinking update: the surplus tail goes first, then the rows that
        // are left are compared. With three rows before and two after, row 2 is removed and then
        // row 1 is reported as changed.
        QTest::newRow("shorter and changed")
            << "A=1;B=2;C=3"
            << "A=1;X=2" << QStringList{"removed(2,2)", "dataChanged(1,1)", "updated"};
        // There is no move detection, and neighbouring changes are not merged: two swapped rows
        // give two signals of one row, not "dataChanged(0,1)".
        QTest::newRow("moved rows are changed rows")
            << "A=1;B=2"
            << "B=2;A=1" << QStringList{"dataChanged(0,0)", "dataChanged(1,1)", "updated"};
        QTest::newRow("value letter case counts") << "A=x"
                                                  << "A=X" << QStringList{"dataChanged(0,0)", "updated"};
        QTest::newRow("from empty") << ""
                                    << "A=1;B=2" << QStringList{"inserted(0,1)", "updated"};
        QTest::newRow("to empty") << "A=1;B=2"
                                  << "" << QStringList{"removed(0,1)", "updated"};
        // The updated signal comes even when nothing differs, so a listener can take it as the end
        // of an update but not as proof of a change.
        QTest::newRow("empty to empty") << ""
                                        << "" << QStringList{"updated"};
    }
    void sourceRowsDiffByPosition() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, seen);
        NameValuePairListModel model;
        // Attached before the first update, so the tester also checks the initial insertion. In
        // QtTest mode a broken model contract fails the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Update(Pairs(before));
        // The log is connected after the first update, which keeps the signals of the initial fill
        // out of the comparison.
        CViewLog log(&model);
        model.Update(Pairs(after));
        QCOMPARE(log.take(), seen);
        QCOMPARE(model.rawData(), Pairs(after));
    }

    void sourceModelReadsRowsAndRoles() {
        NameValuePairListModel model;
        model.Update(Pairs("Type=Realtime;Camera Model=Q640;Type=second"));
        QCOMPARE(model.rowCount(), 3);
        const QModelIndex row1 = model.index(1);
        QCOMPARE(model.data(row1, NameValuePairListModel::ROLE_NAME).toString(), QString("Camera Model"));
        QCOMPARE(model.data(row1, NameValuePairListModel::ROLE_VALUE).toString(), QString("Q640"));
        QCOMPARE(model.data(row1, Qt::ToolTipRole).toString(), QString("Q640"));
        // The text is served through the named roles and the tooltip; a view that asks for the
        // display role gets nothing.
        QVERIFY(!model.data(row1, Qt::DisplayRole).isValid());
        // With three rows, index(7) is an invalid index, and data must answer it with an invalid
        // variant.
        QVERIFY(!model.data(model.index(7), NameValuePairListModel::ROLE_NAME).isValid());
        // The numbers are fixed here as well as the names: Qt::UserRole is 256, so the first role
        // is 257. The frame model test asks for its roles by these bare numbers.
        QCOMPARE(int(NameValuePairListModel::ROLE_NAME), 257);
        QCOMPARE(int(NameValuePairListModel::ROLE_VALUE), 258);
        QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{257, "name"}, {258, "value"}}));
        // The first row of a name counts; names compare exactly.
        QCOMPARE(model.valueByName("Type"), QString("Realtime"));
        QCOMPARE(model.valueByName("type"), QString());
        QCOMPARE(model.indexOf("Camera Model"), 1);
        QCOMPARE(model.indexOf("camera model"), -1);
        QCOMPARE(model.nameAt(2), QString("Type"));
        QCOMPARE(model.valueAt(2), QString("second"));
        // Covers below the range, one past the last of the three rows, and far outside. The result
        // is an empty string, which a caller can't tell from an empty value.
        for (int outside : {-1, 3, 1000}) {
            QCOMPARE(model.nameAt(outside), QString());
            QCOMPARE(model.valueAt(outside), QString());
        }
    }

    void frameRowsDiffByPosition_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("values only") << "A=1;B=2;C=3"
                                     << "A=5;B=2;C=7"
                                     << QStringList{"dataChanged(0,0)", "dataChanged(2,2)", "updated"};
        // A change in length counts as a change of names too, and namesChanged follows updated, so
        // its listeners run when the rows are already in place.
        QTest::newRow("one shorter") << "A=1;B=2;C=3"
                                     << "A=1;B=2" << QStringList{"removed(2,2)", "updated", "namesChanged"};
        QTest::newRow("third entry renamed")
            << "A=1;B=2;C=3"
            << "A=1;B=2;X=3" << QStringList{"dataChanged(2,2)", "updated", "namesChanged"};
        QTest::newRow("renamed in letter case")
            << "A=1"
            << "a=1" << QStringList{"dataChanged(0,0)", "updated", "namesChanged"};
        QTest::newRow("identical") << "A=1|int|K;B=2"
                                   << "A=1|int|K;B=2" << QStringList{"updated"};
        // Type and unit take part in the row comparison but not in the name comparison: the row is
        // reported as changed and namesChanged stays silent.
        QTest::newRow("type only") << "A=1|int"
                                   << "A=1|bool" << QStringList{"dataChanged(0,0)", "updated"};
        QTest::newRow("unit only") << "A=1|int|K"
                                   << "A=1|int|C" << QStringList{"dataChanged(0,0)", "updated"};
        QTest::newRow("longer") << "A=1"
                                << "A=1;B=2" << QStringList{"inserted(1,1)", "updated", "namesChanged"};
    }
    void frameRowsDiffByPosition() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, seen);
        FrameInfoModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The frame number, timestamp and preset differ from those of the second update, so the
        // checks at the end can't pass on values left over from this one.
        model.Update(Items(before), 10, 100, 1);
        CViewLog log(&model);
        model.Update(Items(after), 11, 200, 2);
        QCOMPARE(log.take(), seen);
        QCOMPARE(model.rawData(), Items(after));
        QCOMPARE(model.frameNumber(), uint64_t(11));
        QCOMPARE(model.timestamp(), uint64_t(200));
        QCOMPARE(model.preset(), uint8_t(2));
    }

    void frameModelReadsRowsRolesAndFrameValues() {
        FrameInfoModel model;
        QCOMPARE(model.frameNumber(), uint64_t(0));
        QCOMPARE(model.property("frameNumber").value<uint64_t>(), uint64_t(0));
        // A frame number of 2 to the power 40 doesn't fit in 32 bits; cut to 32 bits it would read
        // as 0, so the comparison below shows that the property carries the full width.
        model.Update(Items("Temp=21.5|float|C;Locked=1|bool"), 1ull << 40, 77, 5);
        QCOMPARE(model.property("frameNumber").value<uint64_t>(), uint64_t(1ull << 40));
        QCOMPARE(model.property("timestamp").value<uint64_t>(), uint64_t(77));
        QCOMPARE(model.property("preset").value<uint8_t>(), uint8_t(5));
        const QModelIndex row0 = model.index(0);
        QCOMPARE(model.data(row0, 257).toString(), QString("Temp"));
        QCOMPARE(model.data(row0, 258).toString(), QString("21.5"));
        QCOMPARE(model.data(row0, 259).toString(), QString("float"));
        QCOMPARE(model.data(row0, 260).toString(), QString("C"));
        QCOMPARE(model.data(row0, Qt::ToolTipRole).toString(), QString("21.5"));
        QVERIFY(!model.data(row0, 261).isValid());
        QCOMPARE(model.roleNames(),
                 (QHash<int, QByteArray>{{257, "name"}, {258, "value"}, {259, "type"}, {260, "unit"}}));
        // QML sees enumerators for the name and value roles only.
        const QMetaEnum roles = QMetaEnum::fromType<FrameInfoModel::EROLE_NAMES>();
        // Roles 259 and 260 are still served by data and listed in roleNames; they merely have no
        // enumerator.
        QCOMPARE(roles.keyCount(), 2);
        QCOMPARE(roles.keyToValue("ROLE_VALUE"), 258);
        QCOMPARE(model.valueByName("Locked"), QString("1"));
        QCOMPARE(model.valueByName("locked"), QString());
        QCOMPARE(model.indexOf("Locked"), 1);
        QCOMPARE(model.indexOf("Nope"), -1);
        QCOMPARE(model.typeAt(1), QString("bool"));
        QCOMPARE(model.unitAt(0), QString("C"));
        for (int outside : {-1, 2}) {
            QCOMPARE(model.nameAt(outside), QString());
            QCOMPARE(model.valueAt(outside), QString());
            QCOMPARE(model.typeAt(outside), QString());
            QCOMPARE(model.unitAt(outside), QString());
        }
        // An identical frame with a new number: the rows stay, the number follows.
        CViewLog log(&model);
        // The number drops from 2 to the power 40 to 9 and is taken as given: the model doesn't
        // require frame numbers to rise.
        model.Update(Items("Temp=21.5|float|C;Locked=1|bool"), 9, 78, 5);
        QCOMPARE(log.take(), QStringList{"updated"});
        QCOMPARE(model.frameNumber(), uint64_t(9));
    }

    // A filter bound before the first rows selects all of them once; the user's choice then holds.
    void pendingSelectAllIsSpentByTheFirstUpdate() {
        NameValuePairListModel model;
        NameValuePairListModelFilter filter;
        QAbstractItemModelTester tester(filter.output(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Called before setInput on purpose: without an input there is nothing to select, so the
        // request is kept for later. With the two calls swapped the outcome differs, as the next
        // test shows.
        filter.resetFilter();
        filter.setInput(&model);
        // Binding an input that has no rows doesn't spend the pending request; it waits for the
        // update that brings rows.
        QCOMPARE(filter.filter(), QStringList());
        model.Update(Pairs("A=1;B=2;C=3"));
        QCOMPARE(filter.filter(), (QStringList{"A", "B", "C"}));
        QCOMPARE(Names(*filter.output()), QString("A,B,C"));
        filter.removeFromFilter("B");
        QCOMPARE(Names(*filter.output()), QString("A,C"));
        // D arrives after the request was spent, so it is neither added to the filter nor shown.
        model.Update(Pairs("A=1;B=2;C=3;D=4"));
        QCOMPARE(Names(*filter.output()), QString("A,C"));
        QCOMPARE(filter.filter(), (QStringList{"A", "C"}));
        // Values follow the input.
        model.Update(Pairs("A=5;B=2;C=6;D=4"));
        QCOMPARE(filter.output()->rawData(), Pairs("A=5;C=6"));
    }

    void resetWithAnInputBeforeAnyRowsArmsNothing() {
        NameValuePairListModel model;
        NameValuePairListModelFilter filter;
        filter.setInput(&model);
        QSignalSpy changed(&filter, &ListModelFilter::filterChanged);
        // With an input bound, the reset selects at once whatever rows exist, here none, and
        // leaves nothing pending. The signal comes although the list was empty before and after.
        filter.resetFilter();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(filter.filter(), QStringList());
        model.Update(Pairs("A=1;B=2"));
        QCOMPARE(filter.filter(), QStringList());
        QCOMPARE(filter.output()->rowCount(), 0);
        // With rows, a reset selects them at once.
        filter.resetFilter();
        QCOMPARE(filter.filter(), (QStringList{"A", "B"}));
        QCOMPARE(Names(*filter.output()), QString("A,B"));
    }

    void selectAllWithoutAnInputEmptiesAndDisarms() {
        NameValuePairListModelFilter filter;
        // An explicit filter ends the pending state of a new filter object, which is why the reset
        // on the next line has something to arm.
        filter.setFilter({"A"});
        filter.resetFilter(); // no input: arms again
        QSignalSpy changed(&filter, &ListModelFilter::filterChanged);
        filter.selectAll();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(filter.filter(), QStringList());
        NameValuePairListModel model;
        filter.setInput(&model);
        // Had the request still been pending, this update would have selected A and B.
        model.Update(Pairs("A=1;B=2"));
        QCOMPARE(filter.filter(), QStringList());
        QCOMPARE(filter.output()->rowCount(), 0);
    }

    void filterEditsAndMembership() {
        NameValuePairListModel model;
        model.Update(Pairs("A=1;B=2;C=3;A=4"));
        NameValuePairListModelFilter filter;
        filter.setInput(&model);
        QSignalSpy changed(&filter, &ListModelFilter::filterChanged);
        // The filter's order and repeats do not matter; every input row of a listed name shows once.
        filter.setFilter({"C", "A", "A"});
        // Output follows the input's order: the filter C, A, A over A, B, C, A gives rows 0, 2 and
        // 3.
        QCOMPARE(filter.output()->rawData(), Pairs("A=1;C=3;A=4"));
        QCOMPARE(changed.count(), 1);
        // C is already listed, so nothing is added and no signal is sent; removing the absent Z
        // below is silent in the same way.
        filter.addToFilter("C");
        QCOMPARE(changed.count(), 1);
        filter.addToFilter("B");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(Names(*filter.output()), QString("A,B,C,A"));
        filter.removeFromFilter("Z");
        QCOMPARE(changed.count(), 2);
        filter.removeFromFilter("A"); // the first of the two
        QCOMPARE(changed.count(), 3);
        // The filter is a list, not a set. It held C, A, A, B, so one removal leaves C, A, B and
        // the name still counts as selected.
        QVERIFY(filter.isInFilter("A"));
        filter.removeFromFilter("A");
        QVERIFY(!filter.isInFilter("A"));
        QVERIFY(filter.isInFilter("B"));
        QVERIFY(!filter.isInFilter("b"));
        QCOMPARE(Names(*filter.output()), QString("B,C"));
        filter.unselectAll();
        QCOMPARE(filter.filter(), QStringList());
        QCOMPARE(filter.output()->rowCount(), 0);
        filter.selectAll();
        // Selecting everything takes one entry per input row, repeats included, so a name on two
        // rows needs two removals before it is hidden.
        QCOMPARE(filter.filter(), (QStringList{"A", "B", "C", "A"}));
        // Reading the property gives a copy.
        QStringList copy = filter.filter();
        copy.clear();
        QCOMPARE(filter.filter().size(), 4);
    }

    void inputsAreSwitchedAndForgotten() {
        auto model = std::make_unique<NameValuePairListModel>();
        model->Update(Pairs("A=1;B=2"));
        NameValuePairListModelFilter filter;
        QSignalSpy inputs(&filter, &NameValuePairListModelFilter::inputChanged);
        filter.setFilter({"B"});
        filter.setInput(model.get());
        QCOMPARE(inputs.count(), 1);
        QCOMPARE(filter.output()->rawData(), Pairs("B=2"));
        // Setting the same input again is no change and sends no signal.
        filter.setInput(model.get());
        QCOMPARE(inputs.count(), 1);
        // A destroyed input: none, and the output keeps its rows until the next update.
        model.reset();
        QCOMPARE(inputs.count(), 2);
        QVERIFY(filter.input() == nullptr);
        QCOMPARE(filter.output()->rawData(), Pairs("B=2"));
        // Any edit that changes the list filters again; with the input gone that gives an empty
        // output, even though A and B are both listed.
        filter.addToFilter("A");
        QCOMPARE(filter.output()->rowCount(), 0);
        // A former input no longer reaches the filter.
        NameValuePairListModel first, second;
        first.Update(Pairs("B=1"));
        second.Update(Pairs("B=2"));
        // The filter now lists B and A. Both local models are declared after the filter and so are
        // destroyed before it, which means the filter also loses a live input at the end of this
        // test.
        filter.setInput(&first);
        filter.setInput(&second);
        first.Update(Pairs("B=9"));
        QCOMPARE(filter.output()->rawData(), Pairs("B=2"));
    }

    void frameFilterCarriesTheFrameValues() {
        FrameInfoModel model;
        FrameInfoModelFilter filter;
        QAbstractItemModelTester tester(filter.output(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setInput(&model);
        model.Update(Items("A=1;B=2;C=3;D=4"), 40, 400, 2);
        // No resetFilter was called: a newly made filter already has its select-all pending, and
        // this first update spends it.
        QCOMPARE(Names(*filter.output()), QString("A,B,C,D"));
        QCOMPARE(filter.output()->frameNumber(), uint64_t(40));
        filter.setFilter({"D", "A"});
        QCOMPARE(filter.output()->rawData(), Items("A=1;D=4"));
        model.Update(Items("A=5;B=2;C=3;D=6"), 41, 410, 3);
        QCOMPARE(filter.output()->rawData(), Items("A=5;D=6"));
        QCOMPARE(filter.output()->frameNumber(), uint64_t(41));
        QCOMPARE(filter.output()->timestamp(), uint64_t(410));
        QCOMPARE(filter.output()->preset(), uint8_t(3));
        // The output's names change only when the shown names do.
        QSignalSpy names(filter.output(), &FrameInfoModel::namesChanged);
        // C becomes X in the input, but C was not shown, so the output still has the names A and D
        // and stays quiet. Adding X then changes the shown names once.
        model.Update(Items("A=7;B=2;X=3;D=6"), 42, 420, 3);
        QCOMPARE(names.count(), 0);
        filter.addToFilter("X");
        QCOMPARE(names.count(), 1);
        QCOMPARE(Names(*filter.output()), QString("A,X,D"));
        // Without an input the output is empty with zero frame values.
        filter.setInput(nullptr);
        QCOMPARE(filter.output()->rowCount(), 0);
        QCOMPARE(filter.output()->frameNumber(), uint64_t(0));
        QCOMPARE(filter.output()->preset(), uint8_t(0));
    }

    void frameFilterKeepsItsOutputWhenTheInputGoes() {
        auto model = std::make_unique<FrameInfoModel>();
        FrameInfoModelFilter filter;
        filter.resetFilter();
        filter.setInput(model.get());
        model->Update(Items("A=1;B=2"), 7, 70, 1);
        QCOMPARE(Names(*filter.output()), QString("A,B"));
        model.reset();
        QVERIFY(filter.input() == nullptr);
        QCOMPARE(Names(*filter.output()), QString("A,B"));
        // The frame values stay together with the kept rows, so the output still describes one
        // whole frame after its source is gone.
        QCOMPARE(filter.output()->frameNumber(), uint64_t(7));
        // This edit filters again without an input, so the kept rows go and the frame number
        // returns to zero with them.
        filter.unselectAll();
        QCOMPARE(filter.output()->rowCount(), 0);
        QCOMPARE(filter.output()->frameNumber(), uint64_t(0));
    }
};

// The guiless main creates a QCoreApplication, which is enough for item models and lets the tests
// run without a display.
QTEST_GUILESS_MAIN(TestInfoLists)
#include "tst_info_lists.moc"
