// The camera bad-pixel picker on a document connected to the emulated test camera through the
// real document worker, with the real image view in an offscreen window: support, downloads,
// toggles, uploads, real-time picks and the factory list against the camera's record of calls,
// the view's one owner, and a model destroyed while its task runs.
#include "LiveDocument.h"

#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/usercal/CameraBadPixelPickerModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickView>
#include <QThreadPool>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace emu = tyx::cam::test::emu;
using List = emu::CEmuBadPixels::List;
using Call = emu::CEmuBadPixels::SCall;
using Shown = std::vector<std::tuple<int, int, bool>>; // x, y, partial

// The GUI application the view needs, made before any other; never destroyed, as tearing Qt
// down among the exit handlers crashes.
void GuiApp() {
    static int argc = 1;
    static char name[] = "test_ir_usercal_camera_bad_pixels";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// What the picker's refusal wrote, for the one test that looks.
std::vector<std::string> g_messages;
// A plain function, because qInstallMessageHandler takes a function pointer and not a capturing
// lambda; hence the global list it writes to.
void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_messages.push_back(text.toStdString());
}

// Flattens the view's list to tuples, which gtest can compare and print. The order is kept, so
// comparisons check it too.
Shown ShownOf(const QList<RoiImageView::BadPixelInfo>& list) {
    Shown shown;
    for (const RoiImageView::BadPixelInfo& info : list)
        shown.emplace_back(info.pos.x(), info.pos.y(), info.partial);
    return shown;
}

// This and the next two functions build the calls expected in the camera's record. Calls are
// compared as a whole, so members an operation does not use have to be 0, false or empty.
Call Download(int preset) {
    return {"Download", preset, 0, 0, false, {}};
}
Call Upload(int preset, List list) {
    return {"Upload", preset, 0, 0, false, std::move(list)};
}
Call Pick(int preset, int x, int y, bool bad) {
    return {"Pick", preset, x, y, bad, {}};
}

std::vector<Call> Only(const std::vector<Call>& calls, const std::string& op) {
    std::vector<Call> kept;
    for (const Call& call : calls)
        if (call.op == op)
            kept.push_back(call);
    return kept;
}

// Presets 0 and 2 of the merge cases: (2,2) bad in both, the others in one only.
const List kPreset0 = {{1, 1}, {2, 2}, {3, 3}};
const List kPreset2 = {{2, 2}, {4, 4}};
const Shown kMerged = {{1, 1, true}, {2, 2, false}, {3, 3, true}, {4, 4, true}};

// Toggles come in as key presses on the view, transfers run on the global thread pool, and what
// reached the camera is read from state. A test therefore waits for busy to end or for the pool
// before it compares.
class CameraBadPixelPicker : public tyx::test::CEmuDocumentTest {
protected:
    CameraBadPixelPicker() : CEmuDocumentTest("tyxir-camera-bad-pixels") {}

    void SetUp() override {
        GuiApp();
        CEmuDocumentTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so the failure
        // has to be asked for here before the base's members are used.
        if (HasFatalFailure())
            return;
        state = emu::EmuBadPixels();
        ASSERT_NE(state, nullptr);
        // The emulator's state is not owned by the fixture and outlives it, so it is cleared here
        // and again in TearDown.
        state->Reset();
        doc = tyx::test::NewLiveDocument(*root, dir.path());
        ASSERT_TRUE(tyx::test::ConnectDocument(doc, camera));
        window = std::make_unique<QQuickView>();
        window->resize(200, 200);
        // The window's content item is the parent, so the view is deleted with the window and a
        // plain pointer is enough.
        view = new RoiImageView(window->contentItem());
        view->setSize(QSizeF(200, 200));
        // The picker cursor moves over image pixels, so the view needs a frame. 60 by 40 holds all
        // the coordinates that the tests toggle.
        QImage frame(60, 40, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        view->setImage(frame);
        window->show();
        picker = std::make_unique<CameraBadPixelPickerModel>();
        picker->setDocumentModel(doc);
        picker->setRoiImageView(view);
    }
    void TearDown() override {
        // The model goes first, while the view and the document it refers to still exist. A task
        // can outlast its model, so the pool is emptied before the window and the camera's state
        // are taken away. state is null if SetUp stopped early.
        picker.reset();
        QThreadPool::globalInstance()->waitForDone(20000);
        window.reset();
        if (state)
            state->Reset();
        CEmuDocumentTest::TearDown();
    }

    // Waits for the running transfer.
    void Settle() {
        // setEnabled has turned busy on by the time it returns, so a wait straight after it cannot
        // end ahead of the transfer. With nothing running this returns at once.
        EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return !picker->busy(); }, 20000));
    }
    // Switches on with the document's preset and waits for the download.
    void Enable(int preset) {
        // The preset is set first, because a change of preset while picking would end the picking.
        // The calls are cleared next, so that the record starts with what switching on causes.
        doc->setActivePreset(preset);
        state->ClearCalls();
        picker->setEnabled(true);
        Settle();
    }
    // Brings the picker cursor to p with the arrow keys and toggles the pixel there.
    void ToggleAt(QPoint p) {
        // Walks sideways first, then up or down. The check that the cursor moved ends the walk at
        // an edge or when the keys have no effect, where the loop would otherwise not end. The
        // ASSERTs leave this helper only; the calling test goes on.
        while (view->badPixelCursor() != p) {
            const QPoint c = view->badPixelCursor();
            const Qt::Key key = c.x() < p.x()   ? Qt::Key_Right
                                : c.x() > p.x() ? Qt::Key_Left
                                : c.y() < p.y() ? Qt::Key_Down
                                                : Qt::Key_Up;
            ASSERT_TRUE(Key(key));
            ASSERT_NE(view->badPixelCursor(), c) << "the cursor does not move";
        }
        ASSERT_TRUE(Key(Qt::Key_Space));
    }
    bool Key(Qt::Key key) {
        // sendEvent delivers to the view before it returns, so neither window focus nor the event
        // loop matters.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        return press.isAccepted();
    }
    // Another owner can take the view's picker (and gives it back at once).
    bool PickerFree() {
        // Token 0 means that the picker is held. A free one is taken for a moment, which must be
        // undone or the view would stay occupied.
        const int token = view->takeBadPixelPicker();
        view->giveBackBadPixelPicker(token);
        return token != 0;
    }

    emu::CEmuBadPixels* state = nullptr;
    DocumentModel* doc = nullptr;
    std::unique_ptr<QQuickView> window;
    RoiImageView* view = nullptr;
    std::unique_ptr<CameraBadPixelPickerModel> picker;
};

TEST_F(CameraBadPixelPicker, SupportOfEachDocument) {
    DocumentModel* file = root->createDocument(); // never connected: no camera
    struct SRow {
        const char* name;
        bool live, hasPicker, hasFactory;
        bool supported, factory;
    };
    // The first row leaves the camera's features on: a document without a connection must not gain
    // support from them. The second shows that a factory list does not count without the picker.
    const SRow rows[] = {
        {"file document", false, true, true, false, false},
        {"live without picker", true, false, true, false, false},
        {"live without factory list", true, true, false, true, false},
        {"live with both", true, true, true, true, true},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Set before the document is handed over, since that is when the model announces its
        // support.
        state->SetHasPicker(r.hasPicker);
        state->SetHasFactory(r.hasFactory);
        CameraBadPixelPickerModel model;
        QSignalSpy supported(&model, &CameraBadPixelPickerModel::supportedChanged);
        QSignalSpy factory(&model, &CameraBadPixelPickerModel::factoryBplSupportedChanged);
        model.setDocumentModel(r.live ? doc : file);
        model.setRoiImageView(view);
        EXPECT_EQ(model.supported(), r.supported);
        EXPECT_EQ(model.factoryBplSupported(), r.factory);
        // Support is announced once when the document is set, even where it stays false, and
        // setting the view adds no further signal.
        EXPECT_EQ(supported.count(), 1);
        EXPECT_EQ(factory.count(), 1);
        if (r.supported)
            continue;
        // Switching on changes nothing.
        state->ClearCalls();
        QSignalSpy busy(&model, &CameraBadPixelPickerModel::busyChanged);
        model.setEnabled(true);
        EXPECT_FALSE(model.enabled());
        EXPECT_FALSE(view->badPixelPickerEnabled());
        // No change of busy means that the refusal came before a transfer was begun.
        EXPECT_EQ(busy.count(), 0);
        EXPECT_TRUE(state->Calls().empty());
        EXPECT_TRUE(PickerFree());
    }
}

TEST_F(CameraBadPixelPicker, SupportReannouncedOnDisconnectAndConnect) {
    state->SetHasFactory(true);
    QSignalSpy supported(picker.get(), &CameraBadPixelPickerModel::supportedChanged);
    QSignalSpy factory(picker.get(), &CameraBadPixelPickerModel::factoryBplSupportedChanged);
    QSignalSpy connected(doc->realtime(), &RealtimeModel::connectedChanged);
    doc->worker()->Disconnect();
    // The disconnection is noticed through events. Waiting for both conditions avoids relying on
    // which of them comes first.
    ASSERT_TRUE(
        tyx::test::ProcessEventsUntil([&] { return connected.count() > 0 && !picker->supported(); }, 20000));
    EXPECT_GE(supported.count(), 1);
    EXPECT_GE(factory.count(), 1);
    EXPECT_FALSE(picker->factoryBplSupported());
    // Counted here so that announcements from the reconnection alone can pass the check below.
    // Their exact number is left open.
    const int before = int(supported.count());
    ASSERT_TRUE(tyx::test::ConnectDocument(doc, camera));
    EXPECT_GT(supported.count(), before);
    EXPECT_TRUE(picker->supported());
    EXPECT_TRUE(picker->factoryBplSupported());
}

TEST_F(CameraBadPixelPicker, SwitchOnWithoutViewDownloadsAndShowsNothing) {
    state->SetList(1, {{7, 7}});
    picker->setRoiImageView(nullptr);
    QSignalSpy busy(picker.get(), &CameraBadPixelPickerModel::busyChanged);
    Enable(1);
    // Busy goes on and off, so the transfer did run. With no view to show the list in, the picker
    // ends up off and the former view stays untouched.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(picker->busy());
    EXPECT_FALSE(picker->enabled());
    EXPECT_EQ(state->Calls(), std::vector<Call>{Download(1)});
    EXPECT_TRUE(view->badPixels().isEmpty());
    EXPECT_FALSE(view->badPixelPickerEnabled());
    // Switching off without a view does nothing at all.
    picker->setEnabled(false);
    EXPECT_EQ(busy.count(), 2);
}

TEST_F(CameraBadPixelPicker, DownloadsOfEachKind) {
    struct SRow {
        const char* name;
        bool factory;
        // Numbers below zero choose several presets: -1 all of them, -2 superframing. Both lead to
        // one download for each available preset, and the lists are merged.
        int preset;
        // One bit per preset: 0x05 has bits 0 and 2 set, so presets 0 and 2 are available.
        std::uint8_t available;
        std::vector<Call> calls;
        Shown shown;
    };
    // The factory list appears in the camera's record as preset -100. The document's preset 1
    // plays no part in that row.
    const SRow rows[] = {
        {"one preset", false, 1, 0xFF, {Download(1)}, {{5, 6, false}, {7, 8, false}}},
        {"factory list", true, 1, 0xFF, {Download(-100)}, {{9, 9, false}}},
        {"all presets, 0 and 2", false, -1, 0x05, {Download(0), Download(2)}, kMerged},
        {"superframing, 0 and 2", false, -2, 0x05, {Download(0), Download(2)}, kMerged},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        state->SetHasFactory(true);
        state->SetList(0, kPreset0);
        state->SetList(1, {{5, 6}, {7, 8}});
        state->SetList(2, kPreset2);
        state->SetList(-100, {{9, 9}});
        state->SetAvailable(r.available);
        // A model made for the row starts with the factory list off, whatever the row before
        // chose.
        CameraBadPixelPickerModel model;
        model.setApplyInRealTime(false);
        model.setDocumentModel(doc);
        model.setRoiImageView(view);
        model.setUseFactoryBpl(r.factory);
        // The request is refused where the camera has no factory list, and the rest of the row
        // would then test the wrong download.
        ASSERT_EQ(model.useFactoryBpl(), r.factory);
        QSignalSpy busy(&model, &CameraBadPixelPickerModel::busyChanged);
        QSignalSpy enabled(&model, &CameraBadPixelPickerModel::enabledChanged);
        doc->setActivePreset(r.preset);
        state->ClearCalls();
        model.setEnabled(true);
        // Checked without running events: busy is set by the call itself, not by the task.
        EXPECT_TRUE(model.busy());
        EXPECT_TRUE(tyx::test::ProcessEventsUntil([&] { return !model.busy(); }, 20000));
        EXPECT_EQ(busy.count(), 2);
        EXPECT_EQ(enabled.count(), 2); // at the start and when the picker came on
        EXPECT_EQ(state->Calls(), r.calls);
        EXPECT_EQ(ShownOf(view->badPixels()), r.shown);
        EXPECT_TRUE(view->badPixelPickerEnabled());
        EXPECT_TRUE(model.enabled());
        EXPECT_FALSE(model.bplModified());
        model.discard();
        EXPECT_FALSE(view->badPixelPickerEnabled());
    }
}

TEST_F(CameraBadPixelPicker, FailedDownloadsLeaveThePickerOffAndTheListUnchanged) {
    struct SRow {
        const char* name;
        int preset;
        std::uint8_t available;
        bool refuseQuery;
        // One bit per refused preset: 1u << 2 makes preset 2 fail, which has to fail the merged
        // download although preset 0 is not refused.
        std::uint32_t refused;
    };
    const SRow rows[] = {
        {"the preset refused", 1, 0xFF, false, 1u << 1},
        {"one of the merged presets refused", -1, 0x05, false, 1u << 2},
        {"the preset query refused", -1, 0xFF, true, 0},
        {"no preset available", -1, 0x00, false, 0},
        {"a preset the camera lacks", 6, 0xFF, false, 0},
    };
    // A mark that does not come from the camera. It must outlive the failure, which shows that the
    // view's list is not cleared when a download starts.
    const QList<RoiImageView::BadPixelInfo> before = {{QPoint(3, 4), false}};
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        view->setBadPixels(before);
        // Both settings are written for each row, so a refusal from the row before does not
        // linger.
        state->SetAvailable(r.available, r.refuseQuery);
        state->RefuseDownload(r.refused);
        QSignalSpy failed(picker.get(), &CameraBadPixelPickerModel::bplDownloadFailed);
        QSignalSpy enabled(picker.get(), &CameraBadPixelPickerModel::enabledChanged);
        Enable(r.preset);
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(enabled.count(), 2); // at the start and when it stayed off
        EXPECT_FALSE(picker->enabled());
        EXPECT_FALSE(view->badPixelPickerEnabled());
        EXPECT_EQ(view->badPixels(), before);
        EXPECT_TRUE(PickerFree());
    }
}

TEST_F(CameraBadPixelPicker, ToggleTable) {
    // With real time off the toggles stay in the model, which is why no Pick is expected at the
    // end.
    picker->setApplyInRealTime(false);
    state->SetList(0, kPreset0);
    state->SetList(2, kPreset2);
    state->SetAvailable(0x05);
    Enable(-1);
    ASSERT_EQ(ShownOf(view->badPixels()), kMerged);
    struct SRow {
        const char* name;
        QPoint at;
        Shown after;
    };
    // The rows build on one another: the list left by one is the start of the next. (1, 1) goes
    // from partial to bad, (2, 2) is dropped, and (5, 5) is appended as fully bad although neither
    // preset had it.
    const SRow rows[] = {
        {"a partial pixel becomes fully bad",
         {1, 1},
         {{1, 1, false}, {2, 2, false}, {3, 3, true}, {4, 4, true}}},
        {"a fully bad pixel is removed", {2, 2}, {{1, 1, false}, {3, 3, true}, {4, 4, true}}},
        {"an unmarked pixel is added", {5, 5}, {{1, 1, false}, {3, 3, true}, {4, 4, true}, {5, 5, false}}},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        ToggleAt(r.at);
        EXPECT_EQ(ShownOf(view->badPixels()), r.after);
        EXPECT_TRUE(picker->bplModified());
    }
    EXPECT_TRUE(Only(state->Calls(), "Pick").empty());
}

TEST_F(CameraBadPixelPicker, AcceptWithoutTogglesSendsNothing) {
    picker->setApplyInRealTime(false);
    state->SetList(1, {{5, 6}});
    Enable(1);
    QSignalSpy busy(picker.get(), &CameraBadPixelPickerModel::busyChanged);
    picker->accept();
    EXPECT_EQ(busy.count(), 0);
    // An upload started by mistake would run on the pool; waiting for it lets it reach the
    // camera's record, where the comparison can catch it.
    QThreadPool::globalInstance()->waitForDone(20000);
    EXPECT_EQ(state->Calls(), std::vector<Call>{Download(1)});
    EXPECT_FALSE(view->badPixelPickerEnabled());
    EXPECT_TRUE(PickerFree());
}

TEST_F(CameraBadPixelPicker, UploadsGoToTheDownloadedTables) {
    struct SRow {
        const char* name;
        int preset;
        std::uint8_t available;
        std::vector<QPoint> toggles;
        int presetAfterToggles; // the document's preset when accepting; 99: left as it is
        std::vector<Call> uploads;
    };
    // A toggle removes a pixel or adds it: {(5, 6), (7, 8)} after (5, 6) and (3, 3) is {(7, 8),
    // (3, 3)}. In the last row (1, 1) becomes bad in both presets and (2, 2) in neither, while (3,
    // 3) stays in preset 0 alone and (4, 4) in preset 2 alone.
    const SRow rows[] = {
        {"one preset", 1, 0xFF, {{5, 6}, {3, 3}}, 99, {Upload(1, {{7, 8}, {3, 3}})}},
        // The document's preset changing while picking accepts into the downloaded preset.
        {"the document's preset changed", 1, 0xFF, {{3, 3}}, 3, {Upload(1, {{5, 6}, {7, 8}, {3, 3}})}},
        // Each preset keeps its own state of the pixels still partial.
        {"all presets, each its own",
         -1,
         0x05,
         {{1, 1}, {2, 2}},
         99,
         {Upload(0, {{1, 1}, {3, 3}}), Upload(2, {{1, 1}, {4, 4}})}},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Uploads overwrite the camera's lists, so all of them are put back for each row.
        state->SetList(0, kPreset0);
        state->SetList(1, {{5, 6}, {7, 8}});
        state->SetList(2, kPreset2);
        state->SetAvailable(r.available);
        picker->setApplyInRealTime(false);
        Enable(r.preset);
        ASSERT_TRUE(picker->enabled());
        for (QPoint p : r.toggles)
            ToggleAt(p);
        QSignalSpy busy(picker.get(), &CameraBadPixelPickerModel::busyChanged);
        QSignalSpy failed(picker.get(), &CameraBadPixelPickerModel::bplUploadFailed);
        // A new preset ends the picking by itself, as accept would, so accept is not called then.
        // The upload has to go to preset 1, where the list came from, and not to the new preset 3.
        if (r.presetAfterToggles != 99)
            doc->setActivePreset(r.presetAfterToggles);
        else
            picker->accept();
        // The picker closes at once and does not wait for the upload, hence the check ahead of
        // Settle.
        EXPECT_FALSE(view->badPixelPickerEnabled());
        Settle();
        EXPECT_EQ(busy.count(), 2);
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(Only(state->Calls(), "Upload"), r.uploads);
        // Looks at the result as well as at the call: the camera's list must now be the uploaded
        // one.
        for (const Call& upload : r.uploads)
            EXPECT_EQ(state->GetList(upload.preset), upload.list);
        EXPECT_FALSE(picker->bplModified());
        EXPECT_TRUE(PickerFree());
    }
}

TEST_F(CameraBadPixelPicker, FailedUploadStopsAtTheFirstAndKeepsTheEdits) {
    picker->setApplyInRealTime(false);
    state->SetList(0, kPreset0);
    state->SetList(2, kPreset2);
    state->SetAvailable(0x05);
    // Refuses preset 0, the first of the two uploads. Preset 2 would be accepted, so its missing
    // call and unchanged list show that the sequence stopped.
    state->RefuseUpload(1u << 0);
    Enable(-1);
    ToggleAt({5, 5});
    QSignalSpy failed(picker.get(), &CameraBadPixelPickerModel::bplUploadFailed);
    picker->accept();
    Settle();
    EXPECT_EQ(failed.count(), 1);
    const std::vector<Call> uploads = Only(state->Calls(), "Upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].preset, 0);
    // The edits count as pending until the camera has taken them, even though the picker has
    // already closed.
    EXPECT_TRUE(picker->bplModified());
    EXPECT_FALSE(view->badPixelPickerEnabled());
    EXPECT_EQ(state->GetList(2), kPreset2);
    // Switching on again downloads anew and clears the edits.
    state->RefuseUpload(0);
    Enable(-1);
    // Enable cleared the record, so these are the downloads of the second start alone.
    EXPECT_EQ(Only(state->Calls(), "Download"), (std::vector<Call>{Download(0), Download(2)}));
    EXPECT_FALSE(picker->bplModified());
    EXPECT_TRUE(picker->enabled());
}

TEST_F(CameraBadPixelPicker, DiscardSwitchesOffAndDropsTheEdits) {
    picker->setApplyInRealTime(false);
    state->SetList(1, {{5, 6}});
    Enable(1);
    ToggleAt({5, 6});
    ASSERT_TRUE(picker->bplModified());
    QSignalSpy enabled(picker.get(), &CameraBadPixelPickerModel::enabledChanged);
    picker->discard();
    // One change, from on to off. No transfer follows whose end could signal again.
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_FALSE(picker->enabled());
    EXPECT_FALSE(view->badPixelPickerEnabled());
    EXPECT_FALSE(picker->bplModified());
    QThreadPool::globalInstance()->waitForDone(20000);
    EXPECT_TRUE(Only(state->Calls(), "Upload").empty());
    EXPECT_EQ(state->GetList(1), (List{{5, 6}}));
    EXPECT_TRUE(PickerFree());
}

TEST_F(CameraBadPixelPicker, RealTimePicksGoToTheDownloadedTables) {
    struct SRow {
        const char* name;
        bool factory;
        int preset;
        std::uint8_t available;
        std::vector<Call> picks; // toggling (5,5) twice
    };
    const SRow rows[] = {
        {"one preset", false, 1, 0xFF, {Pick(1, 5, 5, true), Pick(1, 5, 5, false)}},
        {"all presets: every downloaded one",
         false,
         -1,
         0x05,
         {Pick(0, 5, 5, true), Pick(2, 5, 5, true), Pick(0, 5, 5, false), Pick(2, 5, 5, false)}},
        {"factory list", true, 1, 0xFF, {Pick(-100, 5, 5, true), Pick(-100, 5, 5, false)}},
    };
    state->SetHasFactory(true);
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.name);
        state->SetAvailable(r.available);
        // On by default; other tests switch it off to collect edits for an upload.
        ASSERT_TRUE(picker->applyInRealTime());
        picker->setUseFactoryBpl(r.factory);
        Enable(r.preset);
        ASSERT_TRUE(picker->enabled());
        // The first toggle adds the pixel and the second, with the cursor already there, removes
        // it. Each is sent as it happens, to all downloaded presets in turn, so with presets 0 and
        // 2 the two toggles make four calls.
        ToggleAt({5, 5});
        ToggleAt({5, 5});
        EXPECT_EQ(Only(state->Calls(), "Pick"), r.picks);
        // The picks are on the camera already, so nothing is pending and accept has no upload to
        // start.
        EXPECT_FALSE(picker->bplModified());
        picker->accept();
        EXPECT_FALSE(view->badPixelPickerEnabled());
        EXPECT_FALSE(picker->busy());
        QThreadPool::globalInstance()->waitForDone(20000);
        EXPECT_TRUE(Only(state->Calls(), "Upload").empty());
        EXPECT_TRUE(PickerFree());
    }
}

TEST_F(CameraBadPixelPicker, FactoryListOnlyWhereTheCameraHasOne) {
    QSignalSpy changed(picker.get(), &CameraBadPixelPickerModel::useFactoryBplChanged);
    // The camera has no factory list yet, so the request is dropped without a signal. The same
    // call succeeds once the list exists.
    picker->setUseFactoryBpl(true);
    EXPECT_FALSE(picker->useFactoryBpl());
    EXPECT_EQ(changed.count(), 0);
    state->SetHasFactory(true);
    state->SetList(-100, {{9, 9}});
    picker->setUseFactoryBpl(true);
    EXPECT_TRUE(picker->useFactoryBpl());
    EXPECT_EQ(changed.count(), 1);
    picker->setApplyInRealTime(false);
    Enable(2);
    ToggleAt({9, 9});
    ToggleAt({1, 2});
    // A preset change does not end the factory list's edits.
    doc->setActivePreset(3);
    // For a preset's own list this change would have accepted the edits and closed the picker.
    EXPECT_TRUE(picker->enabled());
    picker->accept();
    Settle();
    // (9, 9) was toggled off and (1, 2) on, which leaves one pixel. Comparing the whole record
    // also shows that the preset change caused no transfer.
    EXPECT_EQ(state->Calls(), (std::vector<Call>{Download(-100), Upload(-100, {{1, 2}})}));
}

TEST_F(CameraBadPixelPicker, ViewPickerHasOneOwner) {
    state->SetList(1, {{5, 6}});
    // The test itself plays the other owner and keeps the token, which giving back needs.
    const int other = view->takeBadPixelPicker();
    ASSERT_NE(other, 0);
    g_messages.clear();
    // The handler is in place for the one call, so the comparison finds the refusal's message
    // alone, and the previous handler is back before anything else runs.
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    state->ClearCalls();
    QSignalSpy busy(picker.get(), &CameraBadPixelPickerModel::busyChanged);
    picker->setEnabled(true);
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_messages, std::vector<std::string>{"CameraBadPixelPickerModel::setEnabled: the image view's "
                                                   "bad-pixel picker is held by another picker."});
    EXPECT_EQ(busy.count(), 0);
    QThreadPool::globalInstance()->waitForDone(20000);
    EXPECT_TRUE(state->Calls().empty());
    // The other owner's toggles are not this model's.
    view->setBadPixelPickerEnabled(true);
    ToggleAt({5, 5});
    // The view does not mark the pixel by itself; that is left to the model holding the picker,
    // and here none does.
    EXPECT_TRUE(view->badPixels().isEmpty());
    view->giveBackBadPixelPicker(other);

    // Once free, this model takes it; while it holds it, nobody else can.
    picker->setApplyInRealTime(false);
    Enable(1);
    ASSERT_TRUE(picker->enabled());
    EXPECT_FALSE(PickerFree());
    // With nothing toggled, accept starts no upload, so the view is free as soon as it returns.
    picker->accept();
    EXPECT_TRUE(PickerFree());
    Enable(1);
    picker->discard();
    EXPECT_TRUE(PickerFree());
}

TEST_F(CameraBadPixelPicker, BusyRefusesASecondTransfer) {
    state->HoldDownloads(true);
    doc->setActivePreset(1);
    state->ClearCalls();
    picker->setEnabled(true);
    // Held() reaching 1 shows that the task has arrived at the camera; busy is true even before
    // that.
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return state->Held() == 1; }, 20000));
    EXPECT_TRUE(picker->busy());
    // Both calls fall into the running transfer and are dropped, not queued: the record ends with
    // one download, and the picker still comes on, so accept did not cancel it either.
    picker->setEnabled(true);
    picker->accept();
    EXPECT_TRUE(picker->busy());
    state->HoldDownloads(false);
    Settle();
    EXPECT_EQ(state->Calls(), std::vector<Call>{Download(1)});
    EXPECT_TRUE(picker->enabled());
}

TEST_F(CameraBadPixelPicker, DestroyedWhileItsTaskRuns) {
    const QList<RoiImageView::BadPixelInfo> before = {{QPoint(3, 4), false}};
    view->setBadPixels(before);
    state->SetList(1, {{5, 6}});
    state->HoldDownloads(true);
    doc->setActivePreset(1);
    picker->setEnabled(true);
    ASSERT_TRUE(tyx::test::ProcessEventsUntil([&] { return state->Held() == 1; }, 20000));
    // The task is stuck in the held download when its model goes, and it is released only
    // afterwards. The destructor must not wait for it, or the test would hang, and it has to give
    // the view's picker back.
    picker.reset();
    EXPECT_TRUE(PickerFree());
    state->HoldDownloads(false);
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    QElapsedTimer clock;
    // waitForDone does not run this thread's events, so a result posted by the task could still be
    // queued. Handling events for 100 ms lets it arrive, and the view must stay as it was.
    clock.start();
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(state->Held(), 0);
    EXPECT_FALSE(view->badPixelPickerEnabled());
    EXPECT_EQ(view->badPixels(), before);
}

} // namespace
