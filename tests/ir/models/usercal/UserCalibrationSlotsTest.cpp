// The editor's additional responses (switching one on and off, its texts) and NUC slots
// (loading good and broken NUC files the test writes, saving, unloading, refused slots).
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/UserCalibrationResponseModel.h"

#include "tyx/FileSystem.h"
#include "tyx/NucFile.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Model = UserCalibrationModel;
using Response = UserCalibrationResponseModel;

class UserCalibrationSlots : public ::testing::Test {
protected:
    void SetUp() override {
        usercaltest::FreshSettings();
        model = std::make_unique<Model>();
        model->setNumPages(2);
        Unmark();
    }
    void TearDown() override {
        model.reset();
        usercaltest::Flush();
    }
    void Unmark() {
        model->setDirty(false);
        model->setHasCal(false);
    }
    QString Path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
    QString Url(const std::string& name) const { return QUrl::fromLocalFile(Path(name)).toString(); }
    QString WriteRaw(const std::string& name, const QByteArray& bytes) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Url(name);
    }
    // A small correction with a gain, an offset and a bad pixel that differ from neutral.
    static tyx::CNucFile Correction() {
        tyx::CNucFile nuc;
        EXPECT_TRUE(nuc.Create(4, 3, 1, tyx::CNucFile::TableAll));
        nuc.gain[5] = 1.25f;
        nuc.offset[7] = -12;
        nuc.badPixels[2] = 1;
        nuc.substitutions[2] = 3;
        nuc.intTime = 1.5;
        nuc.description = tyx::CString("bench");
        return nuc;
    }
    QString WriteNuc(const std::string& name) {
        EXPECT_TRUE(Correction().Save(tyx::fileSystem(), tyx::CString(Path(name).toStdString())));
        return Url(name);
    }

    // Whether call opens the named pipe at name for reading: a writer polls the pipe, which it
    // can open only while a reader has it open, and then feeds the reader a few bytes and ends
    // the file, so that a reader never waits for long. A reader that has closed the pipe before
    // the write makes it fail with EPIPE; the writer blocks SIGPIPE, which would end the program.
    bool OpensPipe(const std::string& name, const std::function<void()>& call) {
        const std::string path = dir.file(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        std::atomic<bool> done{false};
        std::atomic<bool> opened{false};
        std::thread writer([&] {
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            while (!done.load()) {
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened = true;
                    (void)!::write(fd, "NUC?", 4);
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        call();
        done = true;
        writer.join();
        return opened.load();
    }

    tyx::test::CTempDir dir{"tyx_usercal_slots"};
    std::unique_ptr<Model> model;
};

TEST_F(UserCalibrationSlots, SwitchingAResponseGoesThroughTheCalibrationAndRedraws) {
    const QString url = WriteRaw("extra.txt", "# filter\n8.0 0.5\n10.0 0.9\n12.0 0.4\n");
    Response* response = model->addAdditionalResponse(url, false);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->name(), "extra.txt");
    EXPECT_EQ(response->url(), url);
    EXPECT_EQ(response->cal(), model.get());
    EXPECT_FALSE(response->enabled());
    EXPECT_EQ(response->status(), Response::Okay);
    EXPECT_EQ(response->statString(), "File OK");
    Unmark();
    QSignalSpy enabled(response, &Response::enabledChanged);
    QSignalSpy status(response, &Response::statusChanged);
    QSignalSpy graph(model.get(), &Model::updateGraph);

    response->setEnabled(true);
    EXPECT_TRUE(response->enabled());
    EXPECT_TRUE(model->cal().additionalResponse(0)->enabled);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(status.count(), 1);
    ASSERT_EQ(graph.count(), 1);
    EXPECT_EQ(graph.at(0).at(0).toUInt(), 8u);
    EXPECT_EQ(graph.at(0).at(1).toInt(), -1);
    EXPECT_TRUE(model->dirty());

    // The same state again changes nothing.
    Unmark();
    response->setEnabled(true);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(graph.count(), 1);
    EXPECT_FALSE(model->dirty());

    response->setEnabled(false);
    EXPECT_FALSE(model->cal().additionalResponse(0)->enabled);
    EXPECT_EQ(enabled.count(), 2);
    EXPECT_EQ(graph.count(), 2);
}

TEST_F(UserCalibrationSlots, AResponseWhoseRecordTheCalibrationLacksIsNotSwitched) {
    Response::ResponsePtr record(new tyx::CRCalFile::SResponseFile);
    record->enabled = false;
    Response orphan(record, model.get());
    QSignalSpy enabled(&orphan, &Response::enabledChanged);
    orphan.setEnabled(true);
    EXPECT_FALSE(record->enabled);
    EXPECT_EQ(enabled.count(), 0);
    EXPECT_FALSE(model->dirty());
    // Without a record the model answers the empty defaults.
    Response empty;
    EXPECT_EQ(empty.name(), QString());
    EXPECT_FALSE(empty.enabled());
    EXPECT_EQ(empty.status(), Response::NotLoaded);
    empty.setEnabled(true);
    EXPECT_FALSE(empty.enabled());
}

TEST_F(UserCalibrationSlots, EachStatusHasItsText) {
    const struct {
        int status;
        const char* text;
    } cases[] = {
        {0, "File OK"},
        {1, "File not loaded"},
        {2, "Error:\nFile not found"},
        {3, "Error:\nCould not read file"},
        {4, "Error:\nFile has negative values"},
        {5, "Error:\nFile has values greater than one"},
        {6, "Error:\nFile has duplicate wavelengths"},
        {7, "Error:\nFile does not have enough values"},
        {8, "Error:\nUnknown"},
        {9, "Error:\nUnknown"},
        {-1, "Error:\nUnknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Response::convertResponseStatusToString(static_cast<Response::ESTATUS>(c.status)), c.text)
            << c.status;
        EXPECT_EQ(Model::convertResponseStatusToString(static_cast<Model::ERESPONSE_STATUS>(c.status)),
                  c.text)
            << c.status;
    }
}

TEST_F(UserCalibrationSlots, LoadingNeedsAnAvailableSlotAndAReadableNucFile) {
    const QString good = WriteNuc("good.nuc");
    QFile original(Path("good.nuc"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const struct {
        const char* name;
        int preset;
        QString url;
        bool loads;
    } cases[] = {
        {"good file", 1, good, true},
        {"unavailable slot", 2, good, false},
        {"slot past the last", Model::kSlots, good, false},
        {"negative slot", -1, good, false},
        {"missing file", 0, Url("missing.nuc"), false},
        {"truncated file", 0, WriteRaw("short.nuc", bytes.left(bytes.size() / 2)), false},
        {"header only", 0, WriteRaw("header.nuc", bytes.left(16)), false},
        {"text", 0, WriteRaw("text.nuc", "not a correction\n"), false},
        {"empty file", 0, WriteRaw("empty.nuc", ""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model = std::make_unique<Model>();
        model->setNumPages(2);
        Unmark();
        const int slot = c.preset >= 0 && c.preset < Model::kSlots ? c.preset : 0;
        QSignalSpy loaded(model->nucModel(slot), &UserCalibrationNucModel::loadedChanged);
        EXPECT_EQ(model->loadNuc(c.preset, c.url), c.loads);
        EXPECT_EQ(model->nucLoaded(slot), c.loads);
        EXPECT_EQ(loaded.count(), c.loads ? 1 : 0);
        EXPECT_EQ(model->dirty(), c.loads);
        EXPECT_EQ(model->nucFile(slot) == Correction(), c.loads);
        EXPECT_EQ(model->nucFile(slot).IsValid(), c.loads);
    }
}

TEST_F(UserCalibrationSlots, AnUnavailableSlotIsRefusedBeforeTheFileIsRead) {
    EXPECT_FALSE(
        OpensPipe("unavailable.nuc", [&] { EXPECT_FALSE(model->loadNuc(2, Url("unavailable.nuc"))); }));
    // The probe sees the read of an available slot, which fails on the bytes it is fed.
    EXPECT_TRUE(OpensPipe("available.nuc", [&] { EXPECT_FALSE(model->loadNuc(1, Url("available.nuc"))); }));
    EXPECT_FALSE(model->nucLoaded(1));
    EXPECT_FALSE(model->dirty());
}

TEST_F(UserCalibrationSlots, ASavedSlotLoadsBackEqualAfterAnUnload) {
    UserCalibrationNucModel* slot = model->nucModel(1);
    QSignalSpy loaded(slot, &UserCalibrationNucModel::loadedChanged);
    ASSERT_TRUE(slot->load(WriteNuc("good.nuc")));
    EXPECT_TRUE(slot->loaded());
    ASSERT_TRUE(slot->saveAs(Url("saved.nuc")));

    Unmark();
    slot->unload();
    EXPECT_FALSE(slot->loaded());
    EXPECT_FALSE(model->nucFile(1).IsValid());
    EXPECT_EQ(loaded.count(), 2);
    EXPECT_TRUE(model->dirty());
    EXPECT_FALSE(slot->saveAs(Url("unloaded.nuc")));
    EXPECT_FALSE(QFile::exists(Path("unloaded.nuc")));

    ASSERT_TRUE(model->loadNuc(0, Url("saved.nuc")));
    EXPECT_TRUE(model->nucFile(0) == Correction());
    EXPECT_FALSE(model->saveNucAs(0, Url("no/such/folder/out.nuc")));
}

TEST_F(UserCalibrationSlots, UnloadingAnEmptySlotStillMarksTheModelDirty) {
    QSignalSpy loaded(model->nucModel(0), &UserCalibrationNucModel::loadedChanged);
    model->unloadNuc(0);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(model->dirty());
    // A slot outside the eight is no slot: nothing to mark.
    Unmark();
    model->unloadNuc(Model::kSlots);
    model->unloadNuc(-1);
    EXPECT_FALSE(model->dirty());
    EXPECT_FALSE(model->saveNucAs(Model::kSlots, Url("out.nuc")));
}

TEST_F(UserCalibrationSlots, AFailedLoadKeepsTheLoadedCorrection) {
    ASSERT_TRUE(model->loadNuc(1, WriteNuc("good.nuc")));
    Unmark();
    EXPECT_FALSE(model->loadNuc(1, WriteRaw("text.nuc", "not a correction\n")));
    EXPECT_TRUE(model->nucLoaded(1));
    EXPECT_TRUE(model->nucFile(1) == Correction());
    EXPECT_FALSE(model->dirty());
}

} // namespace
