// The editor's batch apply over imagery files written at test time: the run's statuses, counts and
// progress, cancelling, the fixed queue while applying, the snapshot the run writes, the thread its
// signals arrive on and destruction during a run. The movie format's own Python reader checks the
// records written into the files.
#include "UsercalFiles.h"
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationBatchApplyModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/internal/BatchApplySnapshot.h"

#include "tyx/FileSystem.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Entry = UserCalibrationBatchApplyEntry;
using usercaltest::FreshSettings;
using usercaltest::ReadBytes;
using usercaltest::Records;
using usercaltest::Until;
using usercaltest::Url;

// A 7 × 5 movie of one frame without calibration or NUC records.
std::string WriteImagery(const tyx::test::CTempDir& dir, const std::string& name) {
    tyx::test::SMovieSpec spec;
    spec.calibration = false;
    spec.frames = 1;
    std::vector<tyx::test::SMovieFrame> frames(1);
    frames[0].bytes = tyx::test::FrameBytes(spec, 0);
    return tyx::test::WriteMovie(dir.file(name + ".zdq"), tyx::test::MakeHeader(spec), frames);
}

// The movie format's own reader: how many blocks of a record kind the file holds (-1 when the
// reader rejects the file).
int ReaderBlocks(const std::string& path, const tyx::SGuid& type) {
    int status = -1;
    const std::string out = tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                                      tyx::test::ShellQuote(ZDQ_READER) + " blocks " +
                                                      tyx::test::ShellQuote(path) + " 2>&1",
                                                  &status);
    if (status != 0)
        return -1;
    const std::string id = tyx::CGUID::ToString(type).str();
    int count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string pos, typeId;
        count += fields >> pos >> typeId && typeId == id;
    }
    return count;
}

// A file that this process cannot write: read-only permissions, and for a user whom permissions
// do not stop (root) the immutable attribute as well, taken off again on destruction.
class CReadOnlyFile {
public:
    explicit CReadOnlyFile(std::string path) : m_path(std::move(path)) {
        namespace fs = std::filesystem;
        fs::permissions(m_path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::replace);
        if (::access(m_path.c_str(), W_OK) == 0)
            m_immutable = SetImmutable(true);
    }
    ~CReadOnlyFile() {
        if (m_immutable)
            SetImmutable(false);
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    bool readOnly() const {
        const int fd = ::open(m_path.c_str(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }

private:
    bool SetImmutable(bool on) const {
        const int fd = ::open(m_path.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::string m_path;
    bool m_immutable = false;
};

std::vector<int> Statuses(UserCalibrationBatchApplyModel& batch) {
    std::vector<int> statuses;
    for (Entry* entry : batch.entries()->toList<Entry>())
        statuses.push_back(entry->status());
    return statuses;
}

// A file step that holds the run at its first file until `release` answers true (at most ten
// seconds), then applies the snapshot as the editor's own step does.
struct SHeldStep {
    std::function<bool(const std::atomic<bool>& cancel)> release;
    std::atomic<int> calls{0};
    std::atomic<int> returned{0};

    UserCalibrationBatchApplyModel::FileStep step() {
        return
            [this](const QString& url, const SBatchApplySnapshot& snapshot, const std::atomic<bool>& cancel) {
                if (calls.fetch_add(1) == 0) {
                    QDeadlineTimer deadline(10000);
                    while (!release(cancel) && !deadline.hasExpired())
                        QThread::msleep(1);
                }
                const bool ok = UserCalibrationModel::applyToImagerFile(
                    url, snapshot.cal, snapshot.hasCal, snapshot.nucLoaded, snapshot.nucFiles);
                returned.fetch_add(1);
                return ok;
            };
    }
};

bool Cancelled(const std::atomic<bool>& cancel) {
    return cancel.load();
}

class UserCalibrationBatchApply : public ::testing::Test {
protected:
    void SetUp() override {
        FreshSettings();
        ASSERT_TRUE(dir.valid());
        model = std::make_unique<UserCalibrationModel>();
        // A calibration of two pages with a slant range, and a NUC in slot 0.
        model->create(2);
        model->setSlantRange(1500.0);
        tyx::CNucFile nuc;
        nuc.Create(7, 5, 0, tyx::CNucFile::TableGain);
        nuc.gain[3] = 4.5f;
        model->nucFile(0) = nuc;
        model->nucModel(0)->setLoaded(true);
        for (const char* name : {"first", "second", "third"}) {
            files.push_back(WriteImagery(dir, name));
            ASSERT_FALSE(files.back().empty());
        }
    }
    UserCalibrationBatchApplyModel& batch() { return *model->batchApply(); }
    void Queue() {
        QStringList urls;
        for (const std::string& file : files)
            urls.push_back(Url(file));
        batch().addMultiple(urls);
    }
    bool Done() {
        return Until([&] { return !batch().applying(); });
    }
    // The queued files applied through the held step, until the run is at the first file.
    bool StartHeld(SHeldStep& held) {
        batch().setFileStep(held.step());
        Queue();
        batch().start();
        return Until(
            [&] { return batch().entries()->toList<Entry>()[0]->status() == Entry::STATUS_APPLYING; });
    }
    // The file holds the calibration and slot 0's NUC of `cal`, by the library and by the reader.
    void ExpectApplied(const std::string& path, const tyx::CRCalFile& cal) {
        tyx::reduce::CReduceObjectArray records = Records(path);
        auto calObject = records.GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, false);
        ASSERT_TRUE(calObject) << path;
        EXPECT_TRUE(calObject->cal == cal) << path;
        auto correction = records.GetCorrection(0, false);
        ASSERT_TRUE(correction) << path;
        EXPECT_EQ(correction->gain()[3], 4.5f);
        EXPECT_EQ(ReaderBlocks(path, tyx::reduce::CRCalReduceObject::classTypeID()), 1) << path;
        EXPECT_EQ(ReaderBlocks(path, tyx::reduce::CCorrectionReduceObject::classTypeID()), 1) << path;
    }

    tyx::test::CTempDir dir{"tyx_usercal_batch"};
    std::vector<std::string> files;
    std::unique_ptr<UserCalibrationModel> model;
};

TEST_F(UserCalibrationBatchApply, ThreeFilesTheSecondReadOnlyReportOnTheGuiThread) {
    CReadOnlyFile readOnly(files[1]);
    if (!readOnly.readOnly())
        GTEST_SKIP() << "this user writes read-only files and cannot make them immutable";
    const std::string secondBefore = ReadBytes(files[1]);
    Queue();
    // Every change signal of the run, and the thread it came on.
    std::vector<std::string> offThread;
    QThread* gui = QThread::currentThread();
    auto watch = [&](auto* object, auto signal, const char* name) {
        QObject::connect(
            object, signal, object,
            [&, name] {
                if (QThread::currentThread() != gui)
                    offThread.push_back(name);
            },
            Qt::DirectConnection);
    };
    watch(&batch(), &UserCalibrationBatchApplyModel::reportingChanged, "reportingChanged");
    watch(&batch(), &UserCalibrationBatchApplyModel::applyingChanged, "applyingChanged");
    for (Entry* entry : batch().entries()->toList<Entry>())
        watch(entry, &Entry::statusChanged, "statusChanged");
    QSignalSpy applying(&batch(), &UserCalibrationBatchApplyModel::applyingChanged);

    batch().start();
    EXPECT_TRUE(batch().applying());
    ASSERT_TRUE(Done());
    EXPECT_EQ(Statuses(batch()),
              (std::vector<int>{Entry::STATUS_SUCCEEDED, Entry::STATUS_FAILED, Entry::STATUS_SUCCEEDED}));
    EXPECT_EQ(batch().numSucceeded(), 2);
    EXPECT_EQ(batch().numFailed(), 1);
    EXPECT_EQ(batch().numAttempted(), 3);
    EXPECT_EQ(batch().numNotStarted(), 0);
    EXPECT_EQ(batch().progress(), 1.0);
    EXPECT_EQ(applying.size(), 2);
    EXPECT_TRUE(offThread.empty()) << offThread.front();
    ExpectApplied(files[0], model->cal());
    ExpectApplied(files[2], model->cal());
    EXPECT_EQ(ReadBytes(files[1]), secondBefore);
}

TEST_F(UserCalibrationBatchApply, CancelDuringTheFirstFileLeavesTheRestNotStarted) {
    SHeldStep held;
    held.release = &Cancelled;
    ASSERT_TRUE(StartHeld(held));
    batch().cancel();
    ASSERT_TRUE(Done());
    // The file in progress completes.
    EXPECT_EQ(Statuses(batch()), (std::vector<int>{Entry::STATUS_SUCCEEDED, Entry::STATUS_NOT_STARTED,
                                                   Entry::STATUS_NOT_STARTED}));
    EXPECT_EQ(held.calls.load(), 1);
    EXPECT_EQ(batch().numNotStarted(), 2);
    EXPECT_EQ(batch().numAttempted(), 1);
    EXPECT_EQ(batch().numSucceeded(), 1);
    EXPECT_DOUBLE_EQ(batch().progress(), 1.0 / 3.0);
    EXPECT_FALSE(Records(files[1]).GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, false));

    // A new run starts the queue from the beginning.
    batch().setFileStep({});
    batch().start();
    ASSERT_TRUE(Done());
    EXPECT_EQ(Statuses(batch()), std::vector<int>(3, Entry::STATUS_SUCCEEDED));
    EXPECT_EQ(batch().numAttempted(), 3);
}

TEST_F(UserCalibrationBatchApply, TheQueueIsFixedWhileApplyingAndStartRunsOnce) {
    QSignalSpy applying(&batch(), &UserCalibrationBatchApplyModel::applyingChanged);
    batch().start();
    EXPECT_FALSE(batch().applying());
    EXPECT_EQ(applying.size(), 0);

    std::atomic<bool> release{false};
    SHeldStep held;
    held.release = [&](const std::atomic<bool>&) { return release.load(); };
    batch().setFileStep(held.step());
    Queue();
    QSignalSpy entries(&batch(), &UserCalibrationBatchApplyModel::entriesChanged);
    batch().start();
    batch().start();
    EXPECT_EQ(applying.size(), 1);
    EXPECT_EQ(batch().add(Url(files[0])), nullptr);
    batch().addMultiple({Url(files[0])});
    batch().remove(0);
    batch().removeAll();
    EXPECT_EQ(batch().entries()->size(), 3);
    EXPECT_EQ(entries.size(), 0);
    release = true;
    ASSERT_TRUE(Done());
    EXPECT_EQ(held.calls.load(), 3);
    EXPECT_EQ(applying.size(), 2);

    // Afterwards the queue changes again and every change resets the counts.
    ASSERT_NE(batch().add(Url(files[0])), nullptr);
    EXPECT_EQ(batch().numNotStarted(), 4);
    EXPECT_EQ(batch().numSucceeded(), 0);
    EXPECT_EQ(batch().progress(), 0.0);
    batch().remove(7);
    EXPECT_EQ(entries.size(), 1);
    batch().remove(0);
    EXPECT_EQ(batch().numNotStarted(), 3);
    batch().removeAll();
    EXPECT_EQ(batch().entries()->size(), 0);
    EXPECT_EQ(entries.size(), 3);
}

TEST_F(UserCalibrationBatchApply, AnEditDuringTheRunReachesNoFile) {
    const tyx::CRCalFile started = model->cal();
    std::atomic<bool> edited{false};
    SHeldStep held;
    held.release = [&](const std::atomic<bool>&) { return edited.load(); };
    ASSERT_TRUE(StartHeld(held));
    model->setSlantRange(2500.0);
    model->setNumPages(3);
    model->unloadNuc(0);
    edited = true;
    ASSERT_TRUE(Done());
    ASSERT_FALSE(model->cal() == started);
    for (const std::string& file : files)
        ExpectApplied(file, started);
}

TEST_F(UserCalibrationBatchApply, DestroyingTheEditorDuringARunWaitsForIt) {
    SHeldStep held;
    held.release = &Cancelled;
    ASSERT_TRUE(StartHeld(held));
    model.reset();
    // The destruction cancelled the run and waited for the file in progress.
    EXPECT_EQ(held.returned.load(), 1);
    EXPECT_EQ(held.calls.load(), 1);
    // What the run posted went with the model.
    QCoreApplication::processEvents();
    EXPECT_EQ(held.calls.load(), 1);
}

} // namespace
