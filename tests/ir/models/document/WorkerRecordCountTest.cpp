// The shared record count: reservations of consecutive numbers across documents through the
// application's default settings store, which Python's configparser reads back from disk.
#include "WorkerFixture.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The folder of a run's settings store. Every reservation writes the store through to disk with a
// sync, which a memory file system makes cheap enough for thousands of them.
QString StoreFolderPattern() {
    const QString memory = QStringLiteral("/dev/shm");
    const QString base = QDir(memory).exists() ? memory : QDir::tempPath();
    return base + QStringLiteral("/tyxir-record-count-XXXXXX");
}

// The default store of this run in a folder of its own, under names of the test's own.
class RecordCountTest : public WorkerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        TestApplication();
        QCoreApplication::setOrganizationName("tyx-test");
        QCoreApplication::setApplicationName("record-count");
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.path());
        WorkerTest::SetUp();
        second = new DocumentModelWorker;
        second->moveToThread(&secondThread);
        QObject::connect(&secondThread, &QThread::finished, second, &QObject::deleteLater);
        secondThread.start();
        for (DocumentModelWorker* w : {worker, second})
            QObject::connect(
                w, &DocumentModelWorker::recordCountChanged, w,
                [this](std::uint32_t value) {
                    std::lock_guard lock(mutex);
                    saved.push_back(value);
                },
                Qt::DirectConnection);
    }
    void TearDown() override {
        second->AbortRendering();
        secondThread.quit();
        secondThread.wait(10000);
        WorkerTest::TearDown();
    }
    std::string iniPath() const { return root.filePath("tyx-test/record-count.ini").toStdString(); }
    std::vector<std::uint32_t> savedValues() {
        std::lock_guard lock(mutex);
        return saved;
    }

    QTemporaryDir root{StoreFolderPattern()};
    QThread secondThread;
    DocumentModelWorker* second = nullptr;
    std::mutex mutex;
    std::vector<std::uint32_t> saved;
};

TEST_F(RecordCountTest, ReservationsStartAtOneAndFollowEachOther) {
    EXPECT_EQ(worker->LoadRecordCount(), 1u);
    EXPECT_EQ(worker->GetRecordCount(3), 1u);
    EXPECT_EQ(QSettings().value("recordCount").toUInt(), 4u);
    EXPECT_EQ(savedValues(), std::vector<std::uint32_t>{4});
    EXPECT_EQ(second->GetRecordCount(1), 4u);
    EXPECT_EQ(worker->LoadRecordCount(), 5u);
    // Zero only reads: no save, no signal.
    EXPECT_EQ(second->GetRecordCount(0), 5u);
    EXPECT_EQ(second->GetRecordCount(0), 5u);
    EXPECT_EQ(savedValues(), (std::vector<std::uint32_t>{4, 5}));
    // A saved count is what the next reservation starts from, and wraps at 2^32.
    worker->SaveRecordCount(0xFFFFFFFFu);
    EXPECT_EQ(second->GetRecordCount(2), 0xFFFFFFFFu);
    EXPECT_EQ(worker->LoadRecordCount(), 1u);
}

TEST_F(RecordCountTest, ConcurrentReservationsNeverShareANumber) {
    constexpr int kThreads = 8;
    constexpr int kCalls = 1000;
    std::vector<std::vector<unsigned int>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            DocumentModelWorker* w = t % 2 ? second : worker;
            for (int i = 0; i < kCalls; ++i)
                taken[t].push_back(w->GetRecordCount(1 + i % 2));
        });
    for (std::thread& thread : threads)
        thread.join();
    // Every reservation covers its own numbers: the sorted starts leave exactly each one's width.
    std::vector<std::pair<unsigned int, unsigned int>> ranges;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kCalls; ++i)
            ranges.emplace_back(taken[t][i], 1 + i % 2);
    std::sort(ranges.begin(), ranges.end());
    unsigned int next = 1;
    for (const auto& [start, width] : ranges) {
        ASSERT_EQ(start, next);
        next += width;
    }
    const unsigned int total = next;
    EXPECT_EQ(worker->LoadRecordCount(), total);
    EXPECT_EQ(savedValues().size(), std::size_t(kThreads * kCalls));
    // The file on disk, read by another reader, holds the final count.
    QSettings().sync();
    EXPECT_EQ(tyx::test::RunPython(tyx::test::SourcePath("tests/ir/models/document/record_count.py"),
                                   {iniPath(), std::to_string(total)}),
              0);
}

} // namespace
