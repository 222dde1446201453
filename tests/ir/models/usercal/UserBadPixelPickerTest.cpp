// The user bad-pixel picker on a real document: a 16 × 12 movie written at test time whose
// header offers presets 0 and 1 and carries bad-pixel tables for presets 0, 1 and 2, and an
// offscreen image view driven with key events (arrows move the picker cursor, space toggles).
#include "PipelineFixture.h"
#include "UsercalTestApp.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/FilePlayerModel.h"
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/usercal/UserBadPixelPickerModel.h"

#include "tyx/NormFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/test/Movie.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using usercaltest::Until;
using Info = RoiImageView::BadPixelInfo;
using tyx::reduce::CCorrectionReduceObject;

constexpr unsigned kW = 16, kH = 12;

// The bad pixels of the header's tables.
const std::vector<QPoint> kPreset0Bad = {{2, 3}, {5, 7}};
const std::vector<QPoint> kPreset1Bad = {{2, 3}};
const std::vector<QPoint> kPreset2Bad = {{12, 4}, {9, 1}, {3, 4}};

tyx::TSharedPtr<CCorrectionReduceObject> Correction(int preset, const std::vector<QPoint>& bad) {
    tyx::TSharedPtr<CCorrectionReduceObject> c(new CCorrectionReduceObject);
    c->Create(kW, kH, preset, CCorrectionReduceObject::TableBadPixels);
    c->valid = true;
    for (const QPoint& p : bad)
        c->badPixelMap()[p.y() * kW + p.x()] = 1;
    tyx::CNormFile::SetupBPSubs(c->badPixelMap(), c->substitutions(), kW, kH);
    return c;
}

// Pixels at the A/D ceiling (14 bits) in every frame of the movies of several frames.
const std::vector<QPoint> kSaturated = {{7, 5}, {7, 8}};

// The fixture movie with presets 0 and 1 available and the corrections above; empty on failure.
// A movie of several frames has the pixels of kSaturated saturated.
std::string WritePickerMovie(const std::string& path, unsigned frameCount) {
    const pipelinefixture::SMovie m{kW, kH, frameCount};
    tyx::reduce::CReduceObjectArray header = pipelinefixture::Header(m);
    // A source that sequences its presets, so that the document keeps a single preset chosen.
    header.GetSourceInfo(false)->presetSequencing = true;
    header.GetSourceInfo(false)->presetInfo[1].available = true;
    header.Add(tyx::TSharedPtr<tyx::reduce::IReduceObject>(Correction(0, kPreset0Bad)));
    header.Add(tyx::TSharedPtr<tyx::reduce::IReduceObject>(Correction(1, kPreset1Bad)));
    header.Add(tyx::TSharedPtr<tyx::reduce::IReduceObject>(Correction(2, kPreset2Bad)));
    std::vector<tyx::test::SMovieFrame> frames(m.frames);
    for (unsigned f = 0; f < m.frames; ++f) {
        std::vector<std::uint16_t> counts = pipelinefixture::Frame(m, f);
        if (m.frames > 1)
            for (const QPoint& p : kSaturated)
                counts[std::size_t(p.y()) * kW + p.x()] = 16383;
        frames[f].bytes = tyx::test::SampleBytes(counts);
    }
    return tyx::test::WriteMovie(path, header, frames);
}

// What a worker-side read found of one preset's correction.
struct STable {
    bool exists = false;
    const void* object = nullptr;
    std::vector<std::uint8_t> bad; // empty without a bad-pixel table
    std::vector<std::uint32_t> substitutions;
};

// The warnings logged while a capture is alive.
struct SLogCapture {
    SLogCapture() {
        s_messages.clear();
        m_previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    s_messages.append(text);
            });
    }
    ~SLogCapture() { qInstallMessageHandler(m_previous); }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

class BadPixelPicker : public ::testing::Test {
protected:
    void SetUp() override {
        usercaltest::FreshSettings();
        ASSERT_TRUE(m_dir.valid());
        const std::string path = m_dir.file("picker.zdq");
        ASSERT_FALSE(WritePickerMovie(path, MovieFrames()).empty());
        m_doc = std::make_unique<DocumentModel>();
        QObject::connect(
            m_doc->worker(), &DocumentModelWorker::updateNucMask, m_doc->worker(), [this] { ++m_nucPushes; },
            Qt::DirectConnection);
        m_doc->worker()->Open(QString::fromStdString(path));
        ASSERT_TRUE(
            Until([&] { return m_doc->rois()->rois()->size() >= 1 && m_doc->availablePresets() == 0x3; }));
        ASSERT_TRUE(Read(0).exists) << "the header's corrections reach the document";
        m_window = std::make_unique<QQuickView>();
        m_window->resize(320, 240);
        m_view = new RoiImageView(m_window->contentItem());
        m_view->setSize(QSizeF(320, 240));
        QImage frame(int(kW), int(kH), QImage::Format_RGB32);
        frame.fill(Qt::gray);
        m_view->setImage(frame);
        m_window->show();
        m_view->forceActiveFocus();
        m_model = std::make_unique<UserBadPixelPickerModel>();
        m_model->setDocumentModel(m_doc.get());
        m_model->setRoiImageView(m_view);
        Settle();
        m_nucPushes = 0;
    }

    // One frame, so that the document does not play: a frame read takes the file's records afresh.
    virtual unsigned MovieFrames() const { return 1; }

    void TearDown() override {
        m_model.reset();
        m_window.reset();
        m_doc.reset();
    }

    // Runs f on the worker after everything posted so far and waits for it.
    template <typename F> void OnWorker(F&& f) {
        auto future = m_doc->worker()->run(std::forward<F>(f));
        future.waitForFinished();
    }

    STable Read(int preset) {
        STable t;
        OnWorker([&] {
            auto* objects = m_doc->worker()->reduceObjects();
            tyx::reduce::CReduceObjectsReadLock lock(*objects);
            const auto c = objects->GetCorrection(static_cast<unsigned char>(preset), false);
            if (!c)
                return;
            t.exists = true;
            t.object = c.get();
            if (c->hasBadPixels()) {
                t.bad.assign(c->badPixelMap(), c->badPixelMap() + kW * kH);
                t.substitutions.assign(c->substitutions(), c->substitutions() + kW * kH);
            }
        });
        return t;
    }
    static std::uint8_t At(const STable& t, QPoint p) { return t.bad.at(std::size_t(p.y()) * kW + p.x()); }

    // Lets the reads of the shown frame that a change of preset or of picker mode brings about
    // run first: a frame read takes the file's records afresh.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            OnWorker([] {});
        }
    }
    void SetPreset(int preset) {
        m_doc->setActivePreset(preset);
        Settle();
    }
    bool Enable() {
        m_model->setEnabled(true);
        const bool on = Until([&] { return m_view->badPixelPickerEnabled(); });
        Settle();
        return on;
    }
    void Key(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::keyPress(m_window.get(), key);
            QTest::keyRelease(m_window.get(), key);
        }
    }
    // Moves the picker cursor from where it is to p with arrow keys.
    void MoveTo(QPoint p) {
        const QPoint c = m_view->badPixelCursor();
        Key(p.x() < c.x() ? Qt::Key_Left : Qt::Key_Right, std::abs(p.x() - c.x()));
        Key(p.y() < c.y() ? Qt::Key_Up : Qt::Key_Down, std::abs(p.y() - c.y()));
        ASSERT_EQ(m_view->badPixelCursor(), p);
    }
    void Toggle(QPoint p) {
        MoveTo(p);
        Key(Qt::Key_Space);
    }
    bool Discard() {
        QSignalSpy enabled(m_model.get(), &UserBadPixelPickerModel::enabledChanged);
        m_model->discard();
        return Until([&] { return enabled.count() > 0; });
    }

    tyx::test::CTempDir m_dir{"tyx_usercal_picker"};
    std::unique_ptr<DocumentModel> m_doc;
    std::unique_ptr<QQuickView> m_window;
    RoiImageView* m_view = nullptr;
    std::unique_ptr<UserBadPixelPickerModel> m_model;
    std::atomic<int> m_nucPushes{0};
};

TEST_F(BadPixelPicker, OnePresetListsItsTableInRowOrderAndDiscardRestoresOnlyIt) {
    SetPreset(2);
    const STable before0 = Read(0), before1 = Read(1), before2 = Read(2);
    ASSERT_TRUE(Enable());
    const QList<Info> expected = {{{9, 1}, false}, {{3, 4}, false}, {{12, 4}, false}};
    EXPECT_EQ(m_view->badPixels(), expected);
    Toggle({9, 1});
    EXPECT_EQ(At(Read(2), {9, 1}), 0);
    ASSERT_TRUE(Discard());
    EXPECT_FALSE(m_view->badPixelPickerEnabled());
    const STable after0 = Read(0), after1 = Read(1), after2 = Read(2);
    // Presets 0 and 1 were not backed up: their objects stay in place; preset 2 is its copy again.
    EXPECT_EQ(after0.object, before0.object);
    EXPECT_EQ(after1.object, before1.object);
    EXPECT_NE(after2.object, before2.object);
    EXPECT_EQ(after2.bad, before2.bad);
    EXPECT_EQ(after2.substitutions, before2.substitutions);
}

TEST_F(BadPixelPicker, AllPresetsFlagPartlyBadPixelsAndToggleBothTables) {
    SetPreset(-1);
    ASSERT_TRUE(Enable());
    EXPECT_EQ(m_view->badPixels(), (QList<Info>{{{2, 3}, false}, {{5, 7}, true}}));
    struct SRow {
        QList<Info> list;
        std::uint8_t value; // in both presets
    };
    const SRow rows[] = {
        {{{{2, 3}, false}, {{5, 7}, false}}, 1},
        {{{{2, 3}, false}}, 0},
        {{{{2, 3}, false}, {{5, 7}, false}}, 1},
    };
    for (const SRow& r : rows) {
        Toggle({5, 7});
        EXPECT_EQ(m_view->badPixels(), r.list);
        const STable t0 = Read(0), t1 = Read(1);
        EXPECT_EQ(At(t0, {5, 7}), r.value);
        EXPECT_EQ(At(t1, {5, 7}), r.value);
        // The substitutions follow the table.
        std::vector<std::uint32_t> subs(kW * kH);
        tyx::CNormFile::SetupBPSubs(t1.bad.data(), subs.data(), kW, kH);
        EXPECT_EQ(t1.substitutions, subs);
    }
}

TEST_F(BadPixelPicker, PresetWithoutCorrectionEndsAsItWasOrKeepsThePicks) {
    struct SRow {
        bool accept;
        bool correctionAfter;
    };
    for (const SRow r : {SRow{false, false}, SRow{true, true}}) {
        SCOPED_TRACE(r.accept);
        SetPreset(3);
        ASSERT_FALSE(Read(3).exists);
        ASSERT_TRUE(Enable());
        EXPECT_TRUE(m_view->badPixels().isEmpty());
        Toggle({4, 2});
        EXPECT_EQ(At(Read(3), {4, 2}), 1);
        if (r.accept)
            m_model->accept();
        else
            ASSERT_TRUE(Discard());
        EXPECT_FALSE(m_view->badPixelPickerEnabled());
        const STable t = Read(3);
        EXPECT_EQ(t.exists, r.correctionAfter);
        if (r.correctionAfter) {
            EXPECT_EQ(At(t, {4, 2}), 1);
        }
        if (r.accept)
            break;
    }
}

TEST_F(BadPixelPicker, RepeatedSwitchesAndDiscardsChangeNothingMore) {
    SetPreset(0);
    QSignalSpy enabled(m_model.get(), &UserBadPixelPickerModel::enabledChanged);
    m_model->setEnabled(false);
    OnWorker([] {});
    EXPECT_EQ(enabled.count(), 0);
    EXPECT_EQ(m_nucPushes.load(), 0);
    ASSERT_TRUE(Enable());
    EXPECT_EQ(m_nucPushes.load(), 1);
    const QList<Info> list = m_view->badPixels();
    m_model->setEnabled(true);
    OnWorker([] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nucPushes.load(), 1);
    EXPECT_EQ(m_view->badPixels(), list);
    Toggle({5, 7});
    OnWorker([] {});
    EXPECT_EQ(m_nucPushes.load(), 1) << "a toggle does not announce the masks";
    ASSERT_TRUE(Discard());
    EXPECT_EQ(m_nucPushes.load(), 2);
    const STable restored = Read(0);
    EXPECT_EQ(At(restored, {5, 7}), 1);
    ASSERT_TRUE(Discard());
    EXPECT_EQ(m_nucPushes.load(), 2);
    EXPECT_EQ(Read(0).object, restored.object);
    EXPECT_FALSE(m_view->badPixelPickerEnabled());
}

TEST_F(BadPixelPicker, SecondPrepareWhilePendingIsIgnored) {
    SetPreset(0);
    m_model->setEnabled(true);
    m_model->setEnabled(true);
    ASSERT_TRUE(Until([&] { return m_view->badPixelPickerEnabled(); }));
    OnWorker([] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nucPushes.load(), 1);
}

TEST_F(BadPixelPicker, SecondViewTakesTheToggle) {
    RoiImageView* second = new RoiImageView(m_window->contentItem());
    second->setSize(QSizeF(320, 240));
    QImage frame(int(kW), int(kH), QImage::Format_RGB32);
    second->setImage(frame);
    QSignalSpy viewChanged(m_model.get(), &UserBadPixelPickerModel::roiImageViewChanged);
    QSignalSpy enabled(m_model.get(), &UserBadPixelPickerModel::enabledChanged);
    m_model->setRoiImageView(second);
    EXPECT_EQ(viewChanged.count(), 1);
    EXPECT_EQ(enabled.count(), 1);
    // The first view's toggle reaches the model no more; the second's does.
    m_view->setBadPixels({});
    emit m_view->badPixelToggle();
    EXPECT_TRUE(m_view->badPixels().isEmpty());
    emit second->badPixelToggle();
    EXPECT_EQ(second->badPixels(), (QList<Info>{{second->badPixelCursor(), false}}));
}

TEST_F(BadPixelPicker, CursorOutsideTheFrameChangesNoTable) {
    SetPreset(0);
    ASSERT_TRUE(Enable());
    const STable before = Read(0);
    // A view showing a larger picture than the document's frame lets the cursor leave the frame.
    QImage larger(int(kW) * 2, int(kH) * 2, QImage::Format_RGB32);
    m_view->setImage(larger);
    MoveTo({int(kW) + 3, int(kH) + 2});
    Key(Qt::Key_Space);
    EXPECT_EQ(Read(0).bad, before.bad);
}

TEST_F(BadPixelPicker, AnotherOwnerOfThePickerRefusesEnabling) {
    SetPreset(0);
    const QList<Info> shown = {{{1, 1}, true}};
    m_view->setBadPixels(shown);
    const int other = m_view->takeBadPixelPicker();
    ASSERT_NE(other, 0);
    {
        SLogCapture log;
        m_model->setEnabled(true);
        OnWorker([] {});
        QCoreApplication::processEvents();
        EXPECT_EQ(log.s_messages.size(), 1);
        EXPECT_TRUE(log.s_messages.value(0).contains("held by another model"));
    }
    EXPECT_EQ(m_nucPushes.load(), 0) << "no prepare was posted";
    EXPECT_EQ(m_view->badPixels(), shown);
    EXPECT_FALSE(m_view->badPixelPickerEnabled());
    m_view->giveBackBadPixelPicker(other);
    // After accept and after discard the picker is free for another owner.
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        ASSERT_TRUE(Enable());
        EXPECT_EQ(m_view->takeBadPixelPicker(), 0);
        if (accept)
            m_model->accept();
        else
            ASSERT_TRUE(Discard());
        const int token = m_view->takeBadPixelPicker();
        EXPECT_NE(token, 0);
        m_view->giveBackBadPixelPicker(token);
    }
}

TEST_F(BadPixelPicker, ToggledPixelShowsItsSubstituteInTheNextRenderedFrame) {
    SetPreset(0);
    // Saturation colours are blended over a pixel by its own status flags, which the substitution
    // leaves; without them a substituted pixel shows exactly its substitute's colour.
    m_doc->setShowSaturationColors(false);
    ASSERT_TRUE(Enable());
    const auto nextFrame = [&] {
        std::optional<QImage> image;
        const auto c = QObject::connect(m_doc->worker(), &DocumentModelWorker::renderedImage, m_model.get(),
                                        [&](QImage i) { image = i; });
        // A tick of the paused document runs the shown frame through the corrections anew.
        m_doc->worker()->QueueTick();
        Until([&] { return image.has_value(); });
        QObject::disconnect(c);
        return image.value_or(QImage());
    };
    const QPoint p{11, 6};
    const QImage before = nextFrame();
    ASSERT_EQ(before.size(), QSize(int(kW), int(kH)));
    Toggle(p);
    const QImage picked = nextFrame();
    EXPECT_NE(picked.pixel(p), before.pixel(p)) << "the pixel is shown as picked";
    // Its substitute is the nearest good pixel, its left neighbour.
    EXPECT_EQ(picked.pixel(p), picked.pixel(p - QPoint(1, 0))) << "the pixel is replaced by its substitute";
    Toggle(p);
    const QImage unpicked = nextFrame();
    EXPECT_EQ(unpicked.pixel(p), before.pixel(p)) << "and as it was once unpicked";
    EXPECT_EQ(unpicked, before);
}

// On a movie of several frames each step reads a frame with the file's own records: the picks stay
// the document's until they are discarded, whichever way the movie is played, and a picked
// saturated pixel shows its substitute instead of a saturated pixel.
class BadPixelPickerOnAMovie : public BadPixelPicker {
protected:
    unsigned MovieFrames() const override { return 4; }
    QImage Rendered() {
        std::optional<QImage> image;
        const auto c = QObject::connect(m_doc->worker(), &DocumentModelWorker::renderedImage, m_model.get(),
                                        [&](QImage i) { image = i; });
        m_doc->worker()->QueueTick();
        Until([&] { return image.has_value(); });
        QObject::disconnect(c);
        return image.value_or(QImage());
    }
    void Step(int dir) {
        m_doc->filePlayer()->step(dir);
        Settle();
    }
};

TEST_F(BadPixelPickerOnAMovie, PicksLastWhilePlayingForwardsAndBackwardsUntilDiscarded) {
    SetPreset(0);
    m_doc->setShowSaturationColors(true);
    const QPoint picked = kSaturated[0], unpicked = kSaturated[1];
    // Discarded first: then the file's own tables are back, and the second round picks afresh.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "discarded");
        m_doc->filePlayer()->jumpTo(0);
        Settle();
        ASSERT_TRUE(Enable());
        Toggle(picked);
        const STable atPick = Read(0);
        ASSERT_EQ(At(atPick, picked), 1);
        if (accept)
            m_model->accept();
        struct SStep {
            int dir;
            unsigned frame;
        };
        for (const SStep step : {SStep{+1, 1}, {+1, 2}, {+1, 3}, {-1, 2}, {-1, 1}, {-1, 0}}) {
            Step(step.dir);
            SCOPED_TRACE(step.frame);
            EXPECT_EQ(m_doc->filePlayer()->frameNumber(), step.frame);
            const STable t = Read(0);
            EXPECT_EQ(t.object, atPick.object);
            ASSERT_FALSE(t.bad.empty());
            EXPECT_EQ(At(t, picked), 1);
            EXPECT_EQ(At(t, kPreset0Bad[0]), 1); // the file's own bad pixels stay bad
            const QImage image = Rendered();
            ASSERT_EQ(image.size(), QSize(int(kW), int(kH)));
            EXPECT_NE(image.pixel(picked), image.pixel(unpicked)) << "a picked pixel shows as saturated";
        }
        if (!accept) {
            ASSERT_TRUE(Discard());
            Step(+1);
            const STable t = Read(0);
            ASSERT_FALSE(t.bad.empty());
            EXPECT_EQ(At(t, picked), 0);
            EXPECT_EQ(At(t, kPreset0Bad[0]), 1);
            const QImage image = Rendered();
            EXPECT_EQ(image.pixel(picked), image.pixel(unpicked)) << "both saturated again";
        }
    }
}

TEST_F(BadPixelPicker, ToggleWaitsForAReaderOfTheReduceObjects) {
    SetPreset(0);
    ASSERT_TRUE(Enable());
    tyx::reduce::CReduceObjectArray* objects = m_doc->worker()->reduceObjects();
    const QPoint p{6, 6};
    std::atomic<bool> locked{false}, release{false};
    std::thread reader([&] {
        objects->ReadLock();
        locked = true;
        while (!release)
            std::this_thread::yield();
        objects->ReadUnlock();
    });
    while (!locked)
        std::this_thread::yield();
    Toggle(p);
    std::atomic<bool> applied{false};
    auto done = m_doc->worker()->run([&] { applied = true; });
    QTest::qWait(100);
    EXPECT_FALSE(applied.load()) << "the toggle waits for the reader";
    release = true;
    reader.join();
    done.waitForFinished();
    EXPECT_EQ(At(Read(0), p), 1);
}

TEST_F(BadPixelPicker, DestroyedWithPendingCommands) {
    SetPreset(-1);
    m_model->setEnabled(true);
    m_model.reset();
    OnWorker([] {});
    EXPECT_TRUE(Read(1).exists);
    m_model = std::make_unique<UserBadPixelPickerModel>();
    m_model->setDocumentModel(m_doc.get());
    m_model->setRoiImageView(m_view);
    ASSERT_TRUE(Enable()) << "the destroyed model gave the picker back";
    m_model->discard();
    m_model.reset();
    OnWorker([] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(At(Read(0), {5, 7}), 1);
}

} // namespace
