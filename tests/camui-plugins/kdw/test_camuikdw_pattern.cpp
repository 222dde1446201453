// The settings-model pattern over CKDWSDKMock behind the controller double: one full read at a
// time on the pool, the flags around it, a read whose calls all fail, the setters' write-through,
// `visible`, and a model destroyed while its read still blocks in the SDK. CPresetPanel is a small
// settings model of the test's own (the active preset), built as every settings model is.
#include "KdwUiFixture.h"

#include "kdw/kdwSDK.h"
#include "tyx/Array.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <chrono>

using tyx::cam::test::SFixture;

// A settings panel with one camera value, the active preset.
class CPresetPanel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int activePreset READ activePreset WRITE setActivePreset NOTIFY activePresetChanged)

public:
    explicit CPresetPanel(QObject* parent) : SettingsModel(parent) {}

    int activePreset() const { return m_activePreset; }
    void setActivePreset(int preset) {
        // writeSetting gets the field, the wanted value, the SDK write and the signal. An equal
        // value does nothing; otherwise the field takes the new value even if the camera refuses
        // the write.
        writeSetting(
            m_activePreset, preset,
            [](void* handle, int value) {
                // The SDK takes a byte, so the preset must lie in 0 to 255; 258 would go out as 2.
                return kdwSetActivePreset(handle, static_cast<unsigned char>(value));
            },
            [this] { emit activePresetChanged(); });
    }

    void refresh() override {
        // The first function runs on a pool thread and the second applies its result to the model.
        // The first captures nothing and uses only the handle, because the panel may be destroyed
        // while the SDK call still blocks.
        startFullRead(
            m_read,
            [](void* handle) {
                SResult result;
                unsigned char preset = 0;
                // Zero means success. On any other code the result stays empty, and the untouched
                // 0 in preset is not mistaken for a value.
                if (kdwGetActivePreset(handle, &preset) == 0)
                    result.activePreset = int(preset);
                return result;
            },
            [this](const SResult& result) {
                // An empty result keeps the old value, and an equal one is not signalled.
                if (result.activePreset.has_value() && result.activePreset.value() != m_activePreset) {
                    // Stored before the signal, so that a slot reading the property sees the new
                    // value.
                    m_activePreset = result.activePreset.value();
                    emit activePresetChanged();
                }
            });
    }

    // Counts the calls of the visibleSet hook, so a case can tell them from the visibleChanged
    // signal.
    int visibleSets = 0;

signals:
    void activePresetChanged();

protected:
    void visibleSet(bool) override { ++visibleSets; }

private:
    struct SResult {
        // Empty means the call failed, which a plain int could not tell from preset 0.
        tyx::nullable<int> activePreset;
    };
    CPoolRead<SResult> m_read;
    // No byte from the camera can equal -1, so the first successful read always counts as a
    // change.
    int m_activePreset = -1;
};

// Several cases use the mock's gate, which holds a named SDK call on the pool thread until it is
// opened. That makes the state in the middle of a read observable without relying on timing.
class TestKdwPattern : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    void twoRefreshesStartOneRead() {
        SFixture f;
        f.camera->activePreset = 2;
        KdwCameraModel& camera = f.Make();
        CPresetPanel panel(&camera);
        QSignalSpy refreshing(&panel, &SettingsModel::refreshingChanged);
        QSignalSpy refreshed(&panel, &SettingsModel::hasRefreshedChanged);
        QSignalSpy value(&panel, &CPresetPanel::activePresetChanged);
        // Armed before the refresh, since the read could otherwise pass the call before the gate
        // is set.
        f.camera->gate.Arm("GetActivePreset");
        f.camera->Clear();
        panel.refresh();
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::seconds(10)));
        // The first read is known to be inside the SDK here, so this request falls into a running
        // read and is dropped, not queued: the log later holds one call.
        panel.refresh();
        QVERIFY(panel.refreshing());
        QVERIFY(!panel.hasRefreshed());
        QCOMPARE(refreshing.count(), 1);
        f.camera->gate.Open();
        QTRY_VERIFY(panel.hasRefreshed());
        QVERIFY(!panel.refreshing());
        QCOMPARE(panel.activePreset(), 2);
        QCOMPARE(value.count(), 1);
        // One read turns the flag on and off again, which makes two signals.
        QCOMPARE(refreshing.count(), 2);
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(f.camera->Operations(), std::vector<std::string>{"GetActivePreset"});
        // Finished, the model reads again on request.
        panel.refresh();
        QTRY_COMPARE(refreshing.count(), 4);
        QCOMPARE(f.camera->Operations().size(), std::size_t(2));
    }

    void aReadWhoseCallsFailKeepsTheValues() {
        SFixture f;
        f.camera->activePreset = 1;
        KdwCameraModel& camera = f.Make();
        CPresetPanel panel(&camera);
        panel.refresh();
        QTRY_VERIFY(panel.hasRefreshed());
        QCOMPARE(panel.activePreset(), 1);
        f.camera->activePreset = 3;
        f.camera->failures = {"GetActivePreset"};
        QSignalSpy value(&panel, &CPresetPanel::activePresetChanged);
        panel.refresh();
        // The flag drops as soon as a new read starts; without that, the wait below would be
        // satisfied by the previous read.
        QVERIFY(!panel.hasRefreshed());
        QTRY_VERIFY(panel.hasRefreshed());
        QVERIFY(!panel.refreshing());
        // The camera now holds 3, but the failed read leaves 1 in place and still ends as a
        // finished one.
        QCOMPARE(panel.activePreset(), 1);
        QCOMPARE(value.count(), 0);
    }

    void aHandleOfNoCameraEndsLikeAFailingRead() {
        // No handle at all, and the handle of a camera that has gone (its registration taken out,
        // as a disconnection does): the SDK refuses every call.
        for (const bool gone : {false, true}) {
            SFixture f;
            f.camera->activePreset = 2;
            if (!gone)
                f.controller->handle = nullptr;
            KdwCameraModel& camera = f.Make();
            CPresetPanel panel(&camera);
            // Keeps the camera alive once its handle is gone.
            tyx::TSharedPtr<IKDWSDK> keep;
            if (gone) {
                // A good read first puts 2 in the model, so a kept value can be told from the
                // initial -1.
                panel.refresh();
                QTRY_VERIFY(panel.hasRefreshed());
                QCOMPARE(panel.activePreset(), 2);
                // Changed so that a read that still reached the camera would show up as 3.
                f.camera->activePreset = 3;
                // Taking the registration out makes the handle unknown to the SDK, while the
                // returned pointer keeps the camera object alive for the checks below.
                keep = sdks().Take(f.handle);
                QVERIFY(keep);
                f.camera->Clear();
            }
            panel.refresh();
            QTRY_VERIFY(panel.hasRefreshed());
            QVERIFY(!panel.refreshing());
            // The gone camera leaves the last value read, 2; with no handle nothing was ever read,
            // so -1 stays.
            QCOMPARE(panel.activePreset(), gone ? 2 : -1);
            QVERIFY(f.camera->Operations().empty());
        }
    }

    void settersWriteThroughOnlyOnAChange() {
        SFixture f;
        KdwCameraModel& camera = f.Make();
        CPresetPanel panel(&camera);
        QSignalSpy value(&panel, &CPresetPanel::activePresetChanged);
        f.camera->Clear();
        // Equals the initial value, so there is no write and no signal.
        panel.setActivePreset(-1);
        QVERIFY(f.camera->Calls().empty());
        QCOMPARE(value.count(), 0);
        // A write the camera refuses still shows what was asked for until the next read.
        f.camera->failures = {"SetActivePreset"};
        panel.setActivePreset(2);
        QCOMPARE(panel.activePreset(), 2);
        QCOMPARE(value.count(), 1);
        const std::vector<kdw::test::SMockCall> calls = f.camera->Calls();
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls[0].operation, std::string("SetActivePreset"));
        QCOMPARE(calls[0].arguments[0], kdw::test::Describe(static_cast<unsigned char>(2)));
    }

    void visibleSignalsOnlyAChange() {
        SFixture f;
        KdwCameraModel& camera = f.Make();
        CPresetPanel panel(&camera);
        QSignalSpy visible(&panel, &SettingsModel::visibleChanged);
        f.camera->Clear();
        // A new panel is already hidden, so this is no change, and neither the signal nor the hook
        // runs.
        panel.setVisible(false);
        QCOMPARE(visible.count(), 0);
        QCOMPARE(panel.visibleSets, 0);
        panel.setVisible(true);
        panel.setVisible(true);
        QCOMPARE(visible.count(), 1);
        QCOMPARE(panel.visibleSets, 1);
        // Showing a panel reads nothing by itself.
        QVERIFY(!panel.refreshing());
        QVERIFY(f.camera->Calls().empty());
    }

    void aModelDestroyedWhileItsReadBlocksGoesAtOnce() {
        SFixture f;
        KdwCameraModel& camera = f.Make();
        // On the heap, so that the case can destroy it at a chosen moment in the middle of the
        // read.
        auto* panel = new CPresetPanel(&camera);
        bool applied = false;
        connect(panel, &CPresetPanel::activePresetChanged, this, [&] { applied = true; });
        f.camera->activePreset = 3;
        f.camera->gate.Arm("GetActivePreset");
        panel->refresh();
        QVERIFY(f.camera->gate.WaitEntered(std::chrono::seconds(10)));
        QElapsedTimer destroying;
        destroying.start();
        // The gate opens only after this, so a destructor that waited for the read would be held
        // up here.
        delete panel;
        // The SDK call still blocks: the model did not wait for it.
        QVERIFY(destroying.elapsed() < 5000);
        f.camera->gate.Open();
        // The pool must finish before the events are processed: a late result could only then be
        // delivered, and the check that nothing was applied would otherwise prove little.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();
        QVERIFY(!applied);
    }

    void tabModelsFollowThePattern() {
        SFixture f;
        KdwCameraModel& camera = f.Make();
        PatternTabModel* tab = camera.videoTabModel();
        QSignalSpy refreshing(tab, &PatternTabModel::refreshingChanged);
        tab->refresh();
        tab->refresh();
        QVERIFY(tab->refreshing());
        QTRY_VERIFY(tab->hasRefreshed());
        // Two requests in a row give one read, hence one change to on and one to off.
        QCOMPARE(refreshing.count(), 2);
    }

    void theBaseTabModelOnlyLogs() {
        BaseTabModel tab(nullptr);
        // Must come before the call. Qt Test also fails the case if the announced message never
        // appears, so this checks the log line as well as silencing it.
        QTest::ignoreMessage(QtDebugMsg, "I'm not supposed to be here today");
        tab.refresh();
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-pattern"};
};

QTEST_GUILESS_MAIN(TestKdwPattern)
#include "test_camuikdw_pattern.moc"
