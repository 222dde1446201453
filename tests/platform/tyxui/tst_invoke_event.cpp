// Invoke events: delivery on the receiver's thread, move-only captures, release of captures when
// Qt drops a waiting event, inert clones and the receiver-side dispatch.
#include "tyxui/InvokeEvent.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// A receiver as the workers write it: invoke events of the reserved range run, the rest go on.
class CReceiver : public QObject {
public:
    // TryInvoke reporting true ends the handling, so an invoke event neither reaches the counter
    // below nor QObject::event.
    bool event(QEvent* e) override {
        if (TryInvoke(e))
            return true;
        // The lower bound of 900 leaves out Qt's own events, such as the thread change sent by
        // moveToThread, yet still counts a type like 999 that lies just under the invoke range.
        if (e->type() >= 900 && e->type() <= QEvent::MaxUser)
            ++otherEvents;
        return QObject::event(e);
    }
    int otherEvents = 0;
};

// Counts its own destruction, to see when an event's captures are released.
struct SDestructionProbe {
    explicit SDestructionProbe(int* counter) : counter(counter) {}
    // Emptying the source keeps the count at one per probe: however often the lambda is moved on
    // its way into the event, the moved-from shells hold null and die uncounted.
    SDestructionProbe(SDestructionProbe&& other) noexcept : counter(std::exchange(other.counter, nullptr)) {}
    // A lambda that captures a probe becomes move-only as well, so the event has to take it by
    // move.
    SDestructionProbe(const SDestructionProbe&) = delete;
    ~SDestructionProbe() {
        if (counter != nullptr)
            ++*counter;
    }
    int* counter;
};

} // namespace

class TestInvokeEvent : public QObject {
    Q_OBJECT

private slots:
    void runsOnceOnReceiverThread() {
        QThread thread;
        CReceiver receiver;
        // An object can be pushed to another thread only from the thread it lives in, so this
        // comes before any work is posted to the receiver.
        receiver.moveToThread(&thread);
        thread.start();

        // Written on the worker thread and read on the test's thread, hence atomic; the semaphore
        // tells the test when both values are set.
        std::atomic<int> runs{0};
        std::atomic<QThread*> ranOn{nullptr};
        QSemaphore done;
        PostInvokeEvent(&receiver, 1000, [&] {
            ranOn = QThread::currentThread();
            ++runs;
            done.release();
        });
        QVERIFY(done.tryAcquire(1, 5000));
        // Give the loop a chance to (wrongly) deliver it again.
        QSemaphore flushed;
        // Events of equal priority reach a receiver in posting order, so once this second job has
        // run, a repeat of the first that was queued ahead of it would already show in runs.
        PostInvokeEvent(&receiver, 1000, [&] { flushed.release(); });
        QVERIFY(flushed.tryAcquire(1, 5000));

        QCOMPARE(runs.load(), 1);
        QCOMPARE(ranOn.load(), &thread);
        thread.quit();
        // The thread has to be finished before the locals go out of scope, since destroying a
        // running QThread aborts the program.
        QVERIFY(thread.wait(5000));
    }

    void runsInPostingOrder() {
        CReceiver receiver;
        QList<int> order;
        for (int i = 0; i < 5; ++i)
            QCoreApplication::postEvent(&receiver,
                                        new TInvokeEvent(1000, [&order, i] { order.push_back(i); }));
        // Delivers the receiver's queue synchronously on this thread, so no event loop is needed
        // and the order can be compared right away.
        QCoreApplication::sendPostedEvents(&receiver);
        QCOMPARE(order, QList<int>({0, 1, 2, 3, 4}));
    }

    void moveOnlyPromiseCapture() {
        CReceiver receiver;
        QPromise<int> promise;
        // The future is taken while the promise is still here; after the move below, the local
        // promise has no shared state to give one.
        QFuture<int> future = promise.future();
        auto job = [p = std::move(promise)]() mutable {
            p.start();
            p.addResult(42);
            p.finish();
        };
        // Guards the premise of the test: with a copyable job, it would pass even if the event
        // copied its callable.
        static_assert(!std::is_copy_constructible_v<decltype(job)>);
        QCoreApplication::postEvent(&receiver, MakeInvokeEvent(1000, std::move(job)));
        QVERIFY(!future.isFinished());
        QCoreApplication::sendPostedEvents(&receiver);
        QVERIFY(future.isFinished());
        QCOMPARE(future.result(), 42);
    }

    void removedPromiseJobLeavesItsFutureCancelled() {
        // A computation handed to a worker that never ran it: its future must not hang.
        CReceiver receiver;
        QPromise<int> promise;
        QFuture<int> future = promise.future();
        QCoreApplication::postEvent(&receiver, MakeInvokeEvent(1000, [p = std::move(promise)]() mutable {
            p.start();
            p.addResult(1);
            p.finish();
        }));
        // Removing the event deletes it together with the captured promise. A QPromise destroyed
        // before finish() cancels and finishes its future, which is what the two checks see.
        QCoreApplication::removePostedEvents(&receiver, 1000);
        QVERIFY(future.isFinished());
        QVERIFY(future.isCanceled());
    }

    void removedEventReleasesCaptures() {
        CReceiver receiver;
        auto record = std::make_shared<int>(7);
        int probeDestroyed = 0;
        bool ran = false;
        QCoreApplication::postEvent(
            &receiver, new TInvokeEvent(
                           1006, [record, &ran, probe = SDestructionProbe(&probeDestroyed)] { ran = true; }));
        // Two owners: the local pointer and the lambda stored in the waiting event.
        QCOMPARE(record.use_count(), 2);
        QCOMPARE(probeDestroyed, 0);

        // Only the events of the named type go.
        bool otherRan = false;
        QCoreApplication::postEvent(&receiver, new TInvokeEvent(1000, [&otherRan] { otherRan = true; }));
        QCoreApplication::removePostedEvents(&receiver, 1006);
        QCOMPARE(record.use_count(), 1);
        QCOMPARE(probeDestroyed, 1);

        // Delivers what is left in the queue, which shows that the 1006 job is gone rather than
        // still waiting, and that the 1000 job survived the removal.
        QCoreApplication::sendPostedEvents(&receiver);
        QVERIFY(!ran);
        QVERIFY(otherRan);
    }

    void deliveredEventReleasesCaptures() {
        CReceiver receiver;
        auto record = std::make_shared<int>(1);
        QCoreApplication::postEvent(&receiver, new TInvokeEvent(1000, [record] {}));
        QCOMPARE(record.use_count(), 2);
        // Qt deletes a posted event after delivering it, so the captured copy goes and the count
        // drops from 2 to 1.
        QCoreApplication::sendPostedEvents(&receiver);
        QCOMPARE(record.use_count(), 1);
    }

    void receiverDeletedFirstReleasesCaptures() {
        auto record = std::make_shared<int>(1);
        bool ran = false;
        {
            CReceiver receiver;
            QCoreApplication::postEvent(&receiver, new TInvokeEvent(1000, [record, &ran] { ran = true; }));
        }
        // The receiver's destructor discards the events still posted to it, releasing the captures
        // without running the job.
        QCOMPARE(record.use_count(), 1);
        QVERIFY(!ran);
    }

    void cloneIsInert() {
        int runs = 0;
        TInvokeEvent event(1003, [&runs] { ++runs; });
        // Events start out accepted, so clearing the flag lets the test tell a clone that carries
        // it over from one built afresh.
        event.setAccepted(false);
        std::unique_ptr<QEvent> copy(event.clone());
        QCOMPARE(int(copy->type()), 1003);
        QVERIFY(!copy->isAccepted());
        auto* invokeCopy = dynamic_cast<IInvokeEvent*>(copy.get());
        QVERIFY(invokeCopy != nullptr);
        // Invoking the clone must leave runs at 0, while the original still holds its callable and
        // runs it below.
        invokeCopy->invoke();
        QCOMPARE(runs, 0);
        event.invoke();
        QCOMPARE(runs, 1);
    }

    // The rows stand on both sides of each bound: 1000 and 2000 are inside the range, 999 and 2001
    // just outside.
    void dispatchOnlyInvokeEventsOfTheRange_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("invoked");
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
        QTest::newRow("1011") << 1011 << true;
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2001") << 2001 << false;
    }
    void dispatchOnlyInvokeEventsOfTheRange() {
        QFETCH(int, type);
        QFETCH(bool, invoked);
        CReceiver receiver;
        bool ran = false;
        QCoreApplication::postEvent(&receiver, MakeInvokeEvent(type, [&ran] { ran = true; }));
        QCoreApplication::sendPostedEvents(&receiver);
        QCOMPARE(ran, invoked);
        // An event is either run or passed on, not both: type 999 leaves ran false and counts 1,
        // type 1000 sets ran and counts 0.
        QCOMPARE(receiver.otherEvents, invoked ? 0 : 1);
    }

    void plainEventInRangeIsNotInvoked() {
        // A foreign event that happens to use a type of the range is not mistaken for a job.
        QEvent foreign(static_cast<QEvent::Type>(1500));
        QVERIFY(!TryInvoke(&foreign));
        QVERIFY(!TryInvoke(nullptr));
        // The base class itself is enough: the type is the same 1500 as above, so the class of the
        // event decides here.
        IInvokeEvent plain(1500);
        QVERIFY(TryInvoke(&plain));
    }
};

QTEST_GUILESS_MAIN(TestInvokeEvent)
#include "tst_invoke_event.moc"
