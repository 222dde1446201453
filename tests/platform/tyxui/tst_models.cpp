// The list models of the QML support library: ObjectListModel (ownership, deferred disposal,
// detaching, row bookkeeping under QAbstractItemModelTester), StringListModel, the colour-blind
// safe palette and the integer validator.
#include "tyxui/ColorBlindSafePaletteModel.h"
#include "tyxui/IntValidatorEx.h"
#include "tyxui/ObjectListModel.h"
#include "tyxui/StringListModel.h"

#include <QAbstractItemModelTester>
#include <QEventLoop>
#include <QJSEngine>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Carries out pending deleteLater calls without an event loop. The null receiver means every
// object of this thread, and the type filter leaves other posted events waiting.
void RunDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The objects have no parent, so whoever takes them must free them: an owning list, or the test
// itself. Names follow creation order, so MakeObjects(3) gives o0, o1 and o2, and a list's order
// can be checked by name.
QList<QObject*> MakeObjects(int count, const QString& prefix = QStringLiteral("o")) {
    QList<QObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto* object = new QObject;
        object->setObjectName(prefix + QString::number(i));
        objects.push_back(object);
    }
    return objects;
}

QStringList Names(const ObjectListModel& list) {
    QStringList names;
    for (QObject* object : list.objects())
        names.push_back(object->objectName());
    return names;
}

// Without Q_OBJECT it shares QObject's meta-object, so qobject_cast cannot single it out; the tag
// is what shows that a cast list holds the right objects.
class CTagged : public QObject {
public:
    explicit CTagged(int tag) : tag(tag) {}
    int tag;
};

} // namespace

class TestModels : public QObject {
    Q_OBJECT

private slots:
    // --- ObjectListModel -----------------------------------------------------------------------

    void objectListSequencesPassTheModelTester() {
        ObjectListModel list(true, nullptr);
        // Checks the model's signals and indexes on every change from here on and reports a breach
        // as a failure of the running test.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy sizes(&list, &ObjectListModel::sizeChanged);

        const QList<QObject*> objects = MakeObjects(6);
        list.push_back(objects[0]);
        list.push_back(objects[1]);
        list.append(objects[2]);
        list.insert(0, objects[3]);   // o3 o0 o1 o2
        list.insertAt(2, objects[4]); // o3 o0 o4 o1 o2
        list.insert(99, objects[5]);  // clamped to the end
        QCOMPARE(Names(list), QStringList({"o3", "o0", "o4", "o1", "o2", "o5"}));
        QCOMPARE(list.rowCount(), 6);
        // Each of the six additions announces its new size once, whichever method made it.
        QCOMPARE(sizes.count(), 6);

        // The second argument is the row where the object ends up, not the row to insert before as
        // in beginMoveRows: move(0, 5) puts o3 in row 5, the last of six.
        QVERIFY(list.move(0, 5)); // o0 o4 o1 o2 o5 o3
        QVERIFY(list.move(4, 1)); // o0 o5 o4 o1 o2 o3
        // Row 6 equals the size, so the move is refused and the order stays as it was.
        QVERIFY(!list.move(0, 6));
        QCOMPARE(Names(list), QStringList({"o0", "o5", "o4", "o1", "o2", "o3"}));

        QVERIFY(list.remove(objects[4]));
        // The pointer may still be passed, because the removal put off the deletion; the list
        // merely no longer holds it.
        QVERIFY(!list.remove(objects[4]));
        QVERIFY(list.detach(objects[1]));
        QVERIFY(!list.detach(objects[1]));
        QCOMPARE(Names(list), QStringList({"o0", "o5", "o2", "o3"}));
        // Takes out o0 and leaves o5, o2, o3, so the detachAt(0) below hands back o5.
        QVERIFY(list.removeAt(0));
        QVERIFY(!list.removeAt(10));
        QCOMPARE(list.detachAt(0), objects[5]);
        QCOMPARE(list.detachAt(-1), nullptr);
        // Detaching left o1 alive, and adding it again puts it back in the list's care, so the
        // removeAll below disposes of it.
        list.push_back(objects[1]);
        list.removeAll();
        QCOMPARE(list.size(), 0);
        list.removeAll(); // empty: nothing to announce
        // The second six are remove, detach, removeAt, detachAt, push_back and the first
        // removeAll. Moves, refused calls and clearing an empty list leave the size alone and emit
        // nothing.
        QCOMPARE(sizes.count(), 6 + 6);

        RunDeferredDeletes();
        // The detached o5 is the caller's; the rest (o1 too, pushed back after its detach) went
        // with the owning list's removals.
        delete objects[5];
    }

    void removedObjectIsReadableUntilTheEventLoopRuns() {
        ObjectListModel list(true, nullptr);
        QPointer<QObject> object = new QObject;
        object->setObjectName(QStringLiteral("kept until later"));
        list.push_back(object);
        QVERIFY(list.remove(object));
        QVERIFY(!object.isNull());
        QCOMPARE(object->objectName(), QStringLiteral("kept until later"));
        // The row goes at once and only the deletion waits, so the list no longer finds an object
        // that can still be read.
        QCOMPARE(list.indexOf(object), -1);
        QEventLoop loop;
        // The zero timer ends the loop soon after it starts. This shows the deletion happening in
        // an ordinary event loop, without the RunDeferredDeletes helper.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(object.isNull());
    }

    // Builds 14 rows, seven operations for each kind of list. An object is disposed of in just
    // four of them: an owning list with one of the remove operations. Detaching spares it even
    // there.
    void disposalByEveryRemoval_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("owning");
        QTest::addColumn<bool>("disposed");
        for (bool owning : {true, false}) {
            const char* kind = owning ? "owning" : "borrowing";
            for (const char* op : {"remove", "removeAt", "removeRange", "removeAll"})
                QTest::addRow("%s %s", kind, op) << QString::fromLatin1(op) << owning << owning;
            for (const char* op : {"detach", "detachAt", "detachAll"})
                QTest::addRow("%s %s", kind, op) << QString::fromLatin1(op) << owning << false;
        }
    }
    void disposalByEveryRemoval() {
        QFETCH(QString, operation);
        QFETCH(bool, owning);
        QFETCH(bool, disposed);
        ObjectListModel list(owning, nullptr);
        QPointer<QObject> object = new QObject;
        list.push_back(object);
        if (operation == "remove")
            list.remove(object);
        else if (operation == "removeAt")
            list.removeAt(0);
        else if (operation == "removeRange")
            list.removeRange(0, 0);
        else if (operation == "removeAll")
            list.removeAll();
        else if (operation == "detach")
            list.detach(object);
        else if (operation == "detachAt")
            list.detachAt(0);
        else if (operation == "detachAll")
            list.detachAll();
        QCOMPARE(list.size(), 0);
        // Holds for the disposing rows too: removal schedules the deletion, and the object lives
        // until the deferred deletes run.
        QVERIFY(!object.isNull());
        RunDeferredDeletes();
        QCOMPARE(object.isNull(), disposed);
        // The QPointer is null once the object has been disposed of, and deleting null does
        // nothing, so this frees just the survivors.
        delete object.data();
    }

    void destroyingTheListDisposesOnlyWhenOwning() {
        QPointer<QObject> owned = new QObject;
        QPointer<QObject> borrowed = new QObject;
        {
            // Locals are destroyed in reverse order, so the borrowing list goes first, while the
            // object it shares with the owning list still exists.
            ObjectListModel owning(true, nullptr);
            ObjectListModel borrowing(false, nullptr);
            owning.push_back(owned);
            borrowing.push_back(borrowed);
            // The same object may stand in an owning and a borrowing list at once.
            borrowing.push_back(owned);
        }
        // No deferred deletes are run before this check: destroying an owning list deletes its
        // members at once, unlike removing them.
        QVERIFY(owned.isNull());
        QVERIFY(!borrowed.isNull());
        delete borrowed.data();
    }

    void objectDestroyedElsewhereLeavesTheList() {
        ObjectListModel list(true, nullptr);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QObject parent;
        auto* child = new QObject(&parent);
        auto* other = new QObject;
        list.push_back(other);
        list.push_back(child);
        // Destroyed behind the list's back, the member must leave its row. Otherwise the list
        // would keep a dangling pointer and delete it a second time when it is destroyed itself.
        delete child;
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0), other);
    }

    void atOutOfRangeIsNull_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << true;
        // The test fills the list with three objects, so 2 is the last valid index and 3, the
        // size, is the first one past the end.
        QTest::newRow("last") << 2 << true;
        QTest::newRow("size") << 3 << false;
        QTest::newRow("large") << 1000 << false;
    }
    void atOutOfRangeIsNull() {
        QFETCH(int, index);
        QFETCH(bool, valid);
        ObjectListModel list(true, nullptr);
        for (QObject* object : MakeObjects(3))
            list.push_back(object);
        QCOMPARE(list.at(index) != nullptr, valid);
        // Rows with an invalid index fall back to row 0, so the role is read through a valid model
        // index in every case and must agree with at().
        const QVariant item = list.data(list.index(valid ? index : 0), ObjectListModel::ItemRole);
        QCOMPARE(item.value<QObject*>(), list.at(valid ? index : 0));
    }

    void removeRangeIsInclusiveAndClamped_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("left");
        // Both ends are included: 1 to 2 takes out o1 and o2.
        QTest::newRow("middle") << 1 << 2 << QStringList({"o0", "o3", "o4"});
        // An end of 5 is cut back to row 4, so this leaves the same two objects as the next row.
        QTest::newRow("to the end by size") << 2 << 5 << QStringList({"o0", "o1"});
        QTest::newRow("to the end by last") << 2 << 4 << QStringList({"o0", "o1"});
        // A start of -3 is raised to 0, and the range 0 to 0 takes out o0 alone.
        QTest::newRow("negative start") << -3 << 0 << QStringList({"o1", "o2", "o3", "o4"});
        // A start behind its end is an empty range, not one to be swapped round.
        QTest::newRow("empty range") << 3 << 2 << QStringList({"o0", "o1", "o2", "o3", "o4"});
        // A start past the last row removes nothing; it is not pulled back onto o4.
        QTest::newRow("past the end") << 7 << 9 << QStringList({"o0", "o1", "o2", "o3", "o4"});
    }
    void removeRangeIsInclusiveAndClamped() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, left);
        ObjectListModel list(true, nullptr);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (QObject* object : MakeObjects(5))
            list.push_back(object);
        list.removeRange(from, to);
        QCOMPARE(Names(list), left);
        RunDeferredDeletes();
    }

    void nullAndDuplicatesAreNotAdded() {
        ObjectListModel list(true, nullptr);
        QSignalSpy sizes(&list, &ObjectListModel::sizeChanged);
        auto* object = new QObject;
        list.push_back(nullptr);
        list.push_back(object);
        list.push_back(object);
        list.insert(0, object);
        QCOMPARE(list.size(), 1);
        // Of the four calls only the first push of the object changes the list. The null and both
        // repeats, insert included, are dropped without a signal.
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(list.indexOf(nullptr), -1);
        QVERIFY(!list.remove(nullptr));
    }

    // A batch adds what single additions would, in order, with one insertion of rows.
    void appendOfABatchLeavesOutNullsAndDuplicates() {
        ObjectListModel list(true, nullptr);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<QObject*> objects = MakeObjects(4);
        list.push_back(objects[1]);
        // The spies are set up after the first push, so they count the batch alone.
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy sizes(&list, &ObjectListModel::sizeChanged);
        // o0 is new, the null is skipped, o1 is already a member, o2 is new, the second o0 repeats
        // one from the same batch, and o3 is new. Three rows therefore follow o1.
        list.append(QList<QObject*>{objects[0], nullptr, objects[1], objects[2], objects[0], objects[3]});
        QCOMPARE(Names(list), (QStringList{"o1", "o0", "o2", "o3"}));
        QCOMPARE(inserted.count(), 1);
        // The signal carries parent, first and last, so arguments 1 and 2 give the inserted rows,
        // 1 to 3.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 3);
        QCOMPARE(sizes.count(), 1);
        // Members as any other: C++-owned, and leaving the list when destroyed elsewhere.
        QCOMPARE(QJSEngine::objectOwnership(objects[3]), QJSEngine::CppOwnership);
        delete objects[2];
        QCOMPARE(Names(list), (QStringList{"o1", "o0", "o3"}));
        // Nothing new adds no rows.
        list.append(QList<QObject*>{objects[0], nullptr});
        list.append(QList<QObject*>{});
        // Still the single insertion from before: a batch that comes down to nothing must not
        // announce an empty range of rows.
        QCOMPARE(inserted.count(), 1);
    }

    void membersAndListAreCppOwned() {
        ObjectListModel list(true, nullptr);
        QCOMPARE(QJSEngine::objectOwnership(&list), QJSEngine::CppOwnership);
        auto* object = new QObject;
        // Starts the object off as the engine's, so the check after the push shows that joining
        // the list changes its owner.
        QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
        list.push_back(object);
        QCOMPARE(QJSEngine::objectOwnership(object), QJSEngine::CppOwnership);

        // An engine's collection never takes a member.
        QJSEngine engine;
        QPointer<QObject> watched = object;
        engine.globalObject().setProperty(QStringLiteral("member"), engine.newQObject(object));
        // Drops the script's reference, leaving the wrapper free to be collected in the next step.
        engine.globalObject().deleteProperty(QStringLiteral("member"));
        engine.collectGarbage();
        // Pending deletes are run before the check, so an object that the collection had passed to
        // deleteLater would be gone by then.
        RunDeferredDeletes();
        QVERIFY(!watched.isNull());
    }

    void toListCastsInOrder() {
        ObjectListModel list(true, nullptr);
        // The tags are out of numeric order, so a result that had been sorted or reversed would
        // not match.
        for (int tag : {3, 1, 2})
            list.push_back(new CTagged(tag));
        std::vector<int> tags;
        for (CTagged* tagged : list.toList<CTagged>())
            tags.push_back(tagged->tag);
        QCOMPARE(tags, std::vector<int>({3, 1, 2}));
        QCOMPARE(ObjectListModel::toList<CTagged>(&list).size(), 3);
        // The static form takes a null list and gives an empty result, sparing callers a check of
        // their own. The cast gives the null a definite pointer type.
        QCOMPARE(ObjectListModel::toList<CTagged>(static_cast<ObjectListModel*>(nullptr)).size(), 0);
    }

    // A list that leaves watching to its owner keeps a member that is taken out and destroyed
    // out of its rows, and watches again once told to.
    void aListWatchingNoMembersWatchesThemAgainWhenTold() {
        ObjectListModel list(false, nullptr);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Switched off before anything is added, so the members join unwatched.
        list.setWatchesMembers(false);
        QVERIFY(!list.watchesMembers());
        const QList<QObject*> objects = MakeObjects(3);
        list.append(objects);
        // With watching off, nothing would clear the row when its object dies, so the object is
        // taken out before it is deleted. Reversing the two steps would leave a dangling pointer
        // in the list.
        QVERIFY(list.detach(objects[0]));
        delete objects[0];
        QCOMPARE(Names(list), (QStringList{"o1", "o2"}));
        // Also covers members already in the list: o1 was added unwatched, yet deleting it next
        // clears its row.
        list.setWatchesMembers(true);
        delete objects[1];
        QCOMPARE(Names(list), (QStringList{"o2"}));
        list.detachAll();
        delete objects[2];
    }

    // Marked when handed out: an object that QML fetches through at() stays the program's, and
    // one that comes in owned by an engine is marked at once.
    void aListMarkingOnHandOutKeepsWhatItHandsOutFromTheEngine() {
        ObjectListModel list(false, nullptr);
        list.setMarksOnHandOut(true);
        QVERIFY(list.marksOnHandOut());
        const QList<QObject*> objects = MakeObjects(2);
        // Arrives owned by an engine, which append has to put right without waiting for a
        // hand-out; o0 has no ownership set and is left for the at() call further down.
        QJSEngine::setObjectOwnership(objects[1], QJSEngine::JavaScriptOwnership);
        list.append(objects);
        QCOMPARE(QJSEngine::objectOwnership(objects[1]), QJSEngine::CppOwnership);

        QJSEngine engine;
        QPointer<QObject> fetched = objects[0];
        engine.globalObject().setProperty(QStringLiteral("list"), engine.newQObject(&list));
        // An engine takes ownership of a parentless object returned from a method call unless the
        // object has been marked as C++-owned. Fetching o0 this way is thus the case where marking
        // on hand-out matters.
        QCOMPARE(engine.evaluate(QStringLiteral("list.at(0).objectName")).toString(), QStringLiteral("o0"));
        engine.globalObject().deleteProperty(QStringLiteral("list"));
        engine.collectGarbage();
        RunDeferredDeletes();
        QVERIFY(!fetched.isNull());
        QCOMPARE(QJSEngine::objectOwnership(objects[0]), QJSEngine::CppOwnership);
        // The list borrows, so the objects are still the test's to delete.
        qDeleteAll(objects);
    }

    void parentOnlyConstructorBorrows() {
        QObject parent;
        // Allocated on the heap because the parent deletes it at the end of the test.
        auto* list = new ObjectListModel(&parent);
        QCOMPARE(list->parent(), &parent);
        QVERIFY(!list->owning());
        QCOMPARE(list->roleNames().value(ObjectListModel::ModelDataRole), QByteArray("modelData"));
        QCOMPARE(list->roleNames().value(ObjectListModel::ItemRole), QByteArray("item"));
    }

    // --- StringListModel -----------------------------------------------------------------------

    void stringListEditsPassTheModelTester() {
        StringListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy sizes(&model, &StringListModel::sizeChanged);
        QSignalSpy contents(&model, &StringListModel::stringListChanged);

        model.push_back(QStringLiteral("b"));
        model.push_front(QStringLiteral("a"));
        model.append(QStringLiteral("d"));
        model.insertAt(2, QStringLiteral("c"));
        // A negative index is raised to 0, so the string goes to the front.
        model.insertAt(-5, QStringLiteral("front"));
        QCOMPARE(model.stringList(), QStringList({"front", "a", "b", "c", "d"}));
        QCOMPARE(model.data(model.index(1)).toString(), QStringLiteral("a"));
        QVERIFY(model.removeAt(0));
        // The removal above left a, b, c and d, so index 4 is now one past the end, and the calls
        // below with 4 or -1 are out of range as well.
        QVERIFY(!model.removeAt(4));
        // A string comparison cannot tell this result from an empty entry, so a caller who needs
        // to know must check the index against size().
        QCOMPARE(model.at(4), QString());
        QCOMPARE(model.at(-1), QString());
        // Replaces an entry without changing the size, so it emits stringListChanged but not
        // sizeChanged.
        QVERIFY(model.setAt(3, QStringLiteral("D")));
        QVERIFY(!model.setAt(4, QStringLiteral("x")));
        QCOMPARE(model.indexOf(QStringLiteral("c")), 2);
        // The search is case-sensitive.
        QCOMPARE(model.indexOf(QStringLiteral("C")), -1);
        QVERIFY(model.contains(QStringLiteral("D")));

        // Gives the list a second "a", at the other end from the first, so the remove below has
        // two separate rows to take out.
        model.push_back(QStringLiteral("a"));
        QVERIFY(model.remove(QStringLiteral("a"))); // every occurrence
        QVERIFY(!model.remove(QStringLiteral("a")));
        QCOMPARE(model.stringList(), QStringList({"b", "c", "D"}));

        model.setStringList({"x", "y"});
        model.setStringList({"x", "y"}); // unchanged: no reset, no signal
        QCOMPARE(model.size(), 2);
        model.removeAll();
        QCOMPARE(model.size(), 0);
        // Five insertions, removeAt, push_back, remove, the first setStringList (three entries to
        // two) and removeAll make ten. Removing both "a" entries counts once, and refused calls
        // count nothing.
        QCOMPARE(sizes.count(), 10);
        // The same ten changes plus the setAt that replaced "d".
        QCOMPARE(contents.count(), 11);
    }

    // --- ColorBlindSafePaletteModel ------------------------------------------------------------

    void paletteHandsOutSuccessiveColoursAndWraps() {
        ColorBlindSafePaletteModel palette;
        QAbstractItemModelTester tester(&palette, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<QColor> colors = palette.colors();
        QCOMPARE(colors.size(), palette.size());
        QCOMPARE(palette.rowCount(), palette.size());
        // As a set it drops repeats, so equal sizes mean that no two colours of the palette are
        // the same.
        QSet<QRgb> distinct;
        for (const QColor& color : colors)
            distinct.insert(color.rgba());
        QCOMPARE(distinct.size(), colors.size());

        // The second round begins without a reset, so it matches only if the position wraps to the
        // first colour after the last.
        for (int round = 0; round < 2; ++round)
            for (const QColor& expected : colors)
                QCOMPARE(palette.getNextColor(), expected);
        // Two full rounds end back at position 0, where a reset would change nothing to see; these
        // two calls move it to 2 first.
        palette.getNextColor();
        palette.getNextColor();
        palette.resetIndex();
        QCOMPARE(palette.nextIndex(), 0);
        QCOMPARE(palette.getNextColor(), colors.first());
        // Indexes wrap as well: -1 stands for the last colour.
        QCOMPARE(palette.colorAt(-1), colors.last());
        QCOMPARE(palette.data(palette.index(2), ColorBlindSafePaletteModel::ColorRole).value<QColor>(),
                 colors[2]);
    }

    // --- IntValidatorEx ------------------------------------------------------------------------

    void validatorStates_data() {
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("increment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        // Held as int to match the type of the state column.
        const int A = QValidator::Acceptable, I = QValidator::Intermediate, N = QValidator::Invalid;
        QTest::newRow("in range") << 0 << 100 << 1 << "42" << A;
        QTest::newRow("bounds") << 0 << 100 << 1 << "100" << A;
        QTest::newRow("on the step") << 0 << 100 << 4 << "12" << A;
        // Being off the step makes a number unfinished rather than wrong, so the user can go on
        // editing it.
        QTest::newRow("off the step") << 0 << 100 << 4 << "13" << I;
        // Steps count from the bottom, not from zero: -6, -2, 2 and so on, so -2 is accepted
        // though it is no multiple of 4.
        QTest::newRow("step from bottom") << -6 << 100 << 4 << "-2" << A;
        QTest::newRow("empty") << 0 << 100 << 1 << "" << I;
        QTest::newRow("minus allowed") << -10 << 10 << 1 << "-" << I;
        // With a bottom of 0 no negative number can follow, so a lone minus is refused at once.
        QTest::newRow("minus refused") << 0 << 10 << 1 << "-" << N;
        // More digits would only take it further above the top, so it is refused instead of being
        // left as unfinished.
        QTest::newRow("too large") << 0 << 100 << 1 << "101" << N;
        // 5 lies below the bottom of 100, but further digits can bring it into range, as in 500.
        QTest::newRow("typing towards bottom") << 100 << 500 << 1 << "5" << I;
        // The mirror of "too large": more digits only lead further below the bottom.
        QTest::newRow("too negative") << -10 << 10 << 1 << "-11" << N;
        QTest::newRow("not a number") << 0 << 100 << 1 << "4x" << N;
        // A number that does not fit an int is refused, not wrapped round into the range.
        QTest::newRow("overflow") << 0 << 100 << 1 << "99999999999999999999999" << N;
        QTest::newRow("blank around") << 0 << 100 << 1 << " 7 " << A;
    }
    void validatorStates() {
        QFETCH(int, bottom);
        QFETCH(int, top);
        QFETCH(int, increment);
        QFETCH(QString, text);
        QFETCH(int, state);
        IntValidatorEx validator;
        validator.setBottom(bottom);
        validator.setTop(top);
        validator.setIncrement(increment);
        // validate() takes the cursor position by reference, so it needs a variable although the
        // test does not look at it.
        int pos = 0;
        QCOMPARE(int(validator.validate(text, pos)), state);
    }

    void validatorFixupClampsAndSnaps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fixed");
        // Raised to the bottom, -4, which is itself the first step.
        QTest::newRow("below") << "-20"
                               << "-4";
        // Cut to the top of 98, which is off the step. The steps from -4 run to 96 and then 100,
        // so the result goes down to 96 and stays within range.
        QTest::newRow("above") << "900"
                               << "96";
        // 5 lies 9 above the bottom, or 2.25 steps of 4; the nearest whole number is 2, which
        // gives -4 + 8 = 4.
        QTest::newRow("round down") << "5"
                                    << "4";
        // 7 lies 11 above the bottom, or 2.75 steps, which rounds to 3 and gives -4 + 12 = 8.
        QTest::newRow("round up") << "7"
                                  << "8";
        // Text that is no number has nothing to clamp and is left as typed.
        QTest::newRow("not a number") << "abc"
                                      << "abc";
    }
    void validatorFixupClampsAndSnaps() {
        QFETCH(QString, text);
        QFETCH(QString, fixed);
        IntValidatorEx validator;
        validator.setBottom(-4);
        validator.setTop(98);
        validator.setIncrement(4);
        // Corrects the string in place, so text holds the result afterwards.
        validator.fixup(text);
        QCOMPARE(text, fixed);
    }
};

// Creates a QCoreApplication and no GUI application, which is enough for the event loop, the timer
// and the deferred deletes used above.
QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
