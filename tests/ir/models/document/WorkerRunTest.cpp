// Futures of worker jobs: results reach continuations on the GUI thread, void jobs finish, and a
// job deleted unrun leaves its future cancelled without running its continuation. The same for
// the source jobs of the command interface, which also see the worker's own source.
#include "WorkerFixture.h"

#include <QFuture>
#include <QObject>

#include <stdexcept>

namespace {

class WorkerRun : public WorkerTest {};

TEST_F(WorkerRun, ValueReachesAContinuationOnTheGuiThread) {
    QObject context;
    int value = 0;
    QThread* ranOn = nullptr;
    QThread* jobRanOn = nullptr;
    QFuture<int> future = worker->run([&jobRanOn] {
        jobRanOn = QThread::currentThread();
        return 42;
    });
    future.then(&context, [&](int result) {
        value = result;
        ranOn = QThread::currentThread();
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return value != 0; }));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_EQ(jobRanOn, &thread);
}

TEST_F(WorkerRun, VoidCallableFinishes) {
    bool ran = false;
    QFuture<void> future = worker->run([&ran] { ran = true; });
    future.waitForFinished();
    EXPECT_TRUE(future.isFinished());
    EXPECT_FALSE(future.isCanceled());
    EXPECT_TRUE(ran);
}

TEST_F(WorkerRun, AnExceptionReachesTheFuture) {
    QFuture<int> future = worker->run([]() -> int { throw std::runtime_error("no frame"); });
    EXPECT_THROW(future.waitForFinished(), std::runtime_error);
}

TEST_F(WorkerRun, JobsRunInPostingOrderWithOtherCommands) {
    std::vector<int> order;
    worker->Post(DocumentModelWorker::eOrdered, [&order] { order.push_back(1); });
    QFuture<int> future = worker->run([&order] {
        order.push_back(2);
        return 2;
    });
    worker->Post(DocumentModelWorker::eOrdered, [&order] { order.push_back(3); });
    Sync();
    EXPECT_EQ(future.result(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(WorkerRunDeletion, AJobQueuedWhenTheWorkerIsDeletedLeavesItsFutureCancelled) {
    TestApplication();
    QObject context;
    auto* worker = new DocumentModelWorker;
    bool jobRan = false;
    bool continuationRan = false;
    QFuture<int> future = worker->run([&jobRan] {
        jobRan = true;
        return 1;
    });
    future.then(&context, [&continuationRan](int) { continuationRan = true; });
    delete worker;
    EXPECT_TRUE(future.isCanceled());
    EXPECT_TRUE(future.isFinished());
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(jobRan);
    EXPECT_FALSE(continuationRan);
}

TEST_F(WorkerRun, ASourceJobSeesTheWorkersSourceOnItsThreadInOrder) {
    IDocumentCommands& commands = *worker;
    std::vector<int> order;
    QThread* ranOn = nullptr;
    worker->Post(DocumentModelWorker::eOrdered, [&order] { order.push_back(1); });
    QFuture<bool> future = commands.RunOnSource([&](IDocumentSource& source) {
        order.push_back(2);
        ranOn = QThread::currentThread();
        return source.reduceObjects() == worker->reduceObjects() && source.recorder() == worker->recorder() &&
               source.realtime() == worker->realtime();
    });
    worker->Post(DocumentModelWorker::eOrdered, [&order] { order.push_back(3); });
    Sync();
    EXPECT_TRUE(future.result());
    EXPECT_EQ(ranOn, &thread);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(WorkerRun, ASourceJobsVoidFinishesAndItsExceptionReachesTheFuture) {
    IDocumentCommands& commands = *worker;
    bool ran = false;
    QFuture<void> done = commands.RunOnSource([&ran](IDocumentSource&) { ran = true; });
    done.waitForFinished();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(done.isCanceled());
    QFuture<int> thrown =
        commands.RunOnSource([](IDocumentSource&) -> int { throw std::runtime_error("no source"); });
    EXPECT_THROW(thrown.waitForFinished(), std::runtime_error);
}

TEST(WorkerRunDeletion, ASourceJobQueuedWhenTheWorkerIsDeletedLeavesItsFutureCancelled) {
    TestApplication();
    auto* worker = new DocumentModelWorker;
    bool jobRan = false;
    QFuture<int> future = static_cast<IDocumentCommands*>(worker)->RunOnSource([&jobRan](IDocumentSource&) {
        jobRan = true;
        return 1;
    });
    delete worker;
    EXPECT_TRUE(future.isCanceled());
    EXPECT_TRUE(future.isFinished());
    EXPECT_FALSE(jobRan);
}

} // namespace
