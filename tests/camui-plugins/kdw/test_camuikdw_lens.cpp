// The Setup tab model's lens control over CKDWSDKMock behind the controller double: the lens tasks
// (controls held once per task, only the newest of two overlapping tasks completing), the focus
// limits of ascending and descending encoders, the emulated slow focus, moves at speed, by
// percentage and to a position, autofocus with its region, focus to a distance with its bounded
// settling, the two-position lens's metadata and the lens states.
#include "KdwUiLensDoubles.h"

#include "SetupTabModel.h"

#include "restree/ResTree.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>

using tyx::cam::test::CLensCamera;
using tyx::cam::test::SLensFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Bounds the wait for a task to reach a gate, so that a task that never starts fails the test
// instead of hanging it.
constexpr auto kWait = std::chrono::seconds(10);

// The model has several timers, so they are found by object name. An unknown name gives null,
// which the tests dereference at once; renaming a timer in the model means changing the names here
// too.
QTimer* Timer(SetupTabModel* tab, const char* name) {
    return tab->findChild<QTimer*>(QString::fromLatin1(name));
}

// Waits until every lens task has completed.
bool LensIdle(SetupTabModel* tab) {
    // The controls are also enabled before any task begins, so this says something only after a
    // task has been started. The task disables them within the starting call, which leaves no gap
    // in between.
    return QTest::qWaitFor([tab] { return tab->lensBasedControlsEnabled(); }, 10000);
}

// Every task on the pool has ended and every result has been delivered.
void Settle() {
    // The order matters: results are posted to this thread by the workers, so events are processed
    // after the workers have ended. The wait blocks this thread, so a gate holding a task must be
    // opened first.
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
}

// A two-position lens at the narrow field of view whose metadata has been loaded.
SetupTabModel* TwoPositionLens(SLensFixture& f) {
    // fovContinuous is left alone, which makes this the two-position lens; ZoomLens() sets it.
    f.camera->focusPresent = true;
    f.camera->fovPresent = true;
    SetupTabModel* tab = f.MakeConfigured().setupTabModel();
    // The signal stands for the end of the load and is relied on even when the encoder's direction
    // stays the same. The spy exists before the load begins, so the signal cannot be missed.
    QSignalSpy loaded(tab, &SetupTabModel::focusEncoderHasAscendingValuesNearToFarChanged);
    tab->loadPositionMetaForDiscontinuousFov(0, false);
    // QVERIFY would not compile here, as it expands to a bare return in a function that returns a
    // pointer. qFail records the failure and execution goes on.
    if (!loaded.wait(10000))
        QTest::qFail("The metadata did not load", __FILE__, __LINE__);
    // The calls of the load are dropped, so tests can compare the log with their own calls alone.
    f.camera->Clear();
    return tab;
}

// A continuous zoom lens after a full read.
SetupTabModel* ZoomLens(SLensFixture& f) {
    f.camera->focusPresent = true;
    f.camera->fovPresent = true;
    f.camera->fovContinuous = true;
    SetupTabModel* tab = f.MakeConfigured().setupTabModel();
    tab->refresh();
    if (!QTest::qWaitFor([tab] { return tab->hasRefreshed(); }, 10000))
        QTest::qFail("The read did not end", __FILE__, __LINE__);
    // Work started by the read may still be on the pool after hasRefreshed() turns true. It has to
    // finish before Clear(), or its calls would turn up in the test's log.
    Settle();
    f.camera->Clear();
    return tab;
}

} // namespace

// Tests set the camera's values before the model is configured and then compare its calls, the
// properties shown and the timers left running. Each has a fixture of its own.
class TestKdwLens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    // A lens task has two parts: the command runs on the pool, and a completion then updates the
    // model and gives the controls back.
    void aLensTaskHoldsTheControlsUntilItCompletes() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        f.camera->Clear();
        QSignalSpy enabled(tab, &SetupTabModel::lensBasedControlsEnabledChanged);
        tab->focusMinimum();
        // Checked before any event is processed, so the controls must be taken away inside
        // focusMinimum() itself and not when the task gets to run.
        QVERIFY(!tab->lensBasedControlsEnabled());
        QVERIFY(LensIdle(tab));
        // One signal for disabling and one for enabling.
        QCOMPARE(enabled.count(), 2);
        // The encoder ascends until known otherwise: the minimum is toward near.
        QCOMPARE(f.camera->Operations(), (Log{"FocusNear", "GetFocusCurrentPos"}));
    }

    // When a second lens task starts before the first has ended, the first one's completion is
    // dropped, so a late result cannot overwrite newer state or free the controls too early.
    void onlyTheNewerOfTwoOverlappingTasksCompletes() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        f.camera->Clear();
        QSignalSpy enabled(tab, &SetupTabModel::lensBasedControlsEnabledChanged);
        // The gate holds the first task inside its camera call, which makes the overlap certain
        // instead of a matter of timing.
        f.camera->gate.Arm("FocusNear");
        tab->focusMinimum();
        QVERIFY(f.camera->gate.WaitEntered(kWait));
        tab->setSelectedLensCoverStateIndex(0);
        // The controls come back with the second task although the first is still held at the
        // gate.
        QVERIFY(LensIdle(tab));
        QCOMPARE(tab->selectedLensCoverStateIndex(), 0);
        // The gate opens before Settle(), which would otherwise wait in vain for the held task.
        // Once its result has been delivered, the absence of a position read proves that the
        // completion was dropped.
        f.camera->gate.Open();
        Settle();
        // The older task's completion (a read of the focus position) never ran.
        QCOMPARE(f.camera->Count("GetFocusCurrentPos"), 0);
        // The second task begins with the controls already disabled and adds no signal, and
        // neither does the late end of the first.
        QCOMPARE(enabled.count(), 2);
        QVERIFY(tab->lensBasedControlsEnabled());
    }

    void aFailedTaskChangesNothingAndGivesTheControlsBack() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        f.camera->failures = {"SetLensCoverState"};
        QSignalSpy cover(tab, &SetupTabModel::selectedLensCoverStateIndexChanged);
        tab->setSelectedLensCoverStateIndex(1);
        QVERIFY(LensIdle(tab));
        Settle();
        // 2 is the index the model had before the attempt. The cover is shown in its new state
        // after a success alone, in contrast to the flag state, which is shown even when refused.
        QCOMPARE(tab->selectedLensCoverStateIndex(), 2);
        QCOMPARE(cover.count(), 0);
    }

    // Minimum and maximum are encoder numbers, not directions. With near at 1000 and far at 9000
    // the minimum lies toward near; with near at 9000 and far at 1000 it lies toward far, so the
    // two commands swap.
    void focusLimitsFollowTheEncoder_data() {
        QTest::addColumn<uint>("nearPosition");
        QTest::addColumn<uint>("farPosition");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::newRow("ascending") << 1000u << 9000u << true << "FocusNear"
                                   << "FocusFar";
        QTest::newRow("descending") << 9000u << 1000u << false << "FocusFar"
                                    << "FocusNear";
    }
    void focusLimitsFollowTheEncoder() {
        QFETCH(uint, nearPosition);
        QFETCH(uint, farPosition);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        SLensFixture f;
        // Index 0 is the narrow field of view, the one whose metadata TwoPositionLens() loads.
        f.camera->nearPositions[0] = nearPosition;
        f.camera->farPositions[0] = farPosition;
        SetupTabModel* tab = TwoPositionLens(f);
        // QTEST compares with the named data column directly, so this column needs no QFETCH.
        QTEST(tab->focusEncoderHasAscendingValuesNearToFar(), "ascending");
        // The limits are sorted by value, so they are the same for both rows even though near and
        // far are exchanged.
        QCOMPARE(tab->minimumFocusPosition(), 1000u);
        QCOMPARE(tab->maximumFocusPosition(), 9000u);
        tab->focusMinimum();
        QVERIFY(LensIdle(tab));
        tab->focusMaximum();
        QVERIFY(LensIdle(tab));
        QCOMPARE(f.camera->Operations(), (Log{minimum.toStdString(), "GetFocusCurrentPos",
                                              maximum.toStdString(), "GetFocusCurrentPos"}));
    }

    void twoPositionMetadataIsApplied() {
        SLensFixture f;
        CLensCamera& c = *f.camera;
        // Every position differs from the others, so a value stored under the wrong field of view
        // or end shows up.
        c.nearPositions[0] = 100;
        c.farPositions[0] = 200;
        c.nearPositions[1] = 300;
        c.farPositions[1] = 400;
        c.focusPosition = 250;
        c.focusRange[0] = 10;
        c.focusRange[1] = 990;
        c.lensControlType = 1; // with lens states
        c.lensStates = {"Day"};
        c.focusPresent = true;
        c.fovPresent = true;
        // The wide field of view is in use, so the current near and far positions must be 300 and
        // 400, not the narrow pair.
        c.fov = 1;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        QSignalSpy names(tab, &SetupTabModel::lensStateNamesChanged);
        // The full read loads the metadata of the field of view it found, with the lens-state names.
        tab->refresh();
        // The names arrive with the metadata, so their signal also marks the moment when the
        // positions can be checked.
        QVERIFY(names.wait(10000));
        QCOMPARE(tab->nearFocusPosition(), 300u);
        QCOMPARE(tab->farFocusPosition(), 400u);
        QCOMPARE(tab->selectedFocusPosition(), 250);
        QCOMPARE(tab->narrowNearFocusPosition(), 100);
        QCOMPARE(tab->narrowFarFocusPosition(), 200);
        QCOMPARE(tab->wideNearFocusPosition(), 300);
        QCOMPARE(tab->wideFarFocusPosition(), 400);
        QCOMPARE(tab->fullRangeFocusMinimum(), 10u);
        QCOMPARE(tab->fullRangeFocusMaximum(), 990u);
        // The steps are the speeds passed to a focus move: 1, 2 and 3, negated to go toward near.
        QCOMPARE(tab->slowSpeedStep(), 1);
        QCOMPARE(tab->mediumSpeedStep(), 2);
        QCOMPARE(tab->fastSpeedStep(), 3);
        QCOMPARE(tab->lensStateNames(), QStringList{"Day"});
        // The reads of one load, in their order; the slow control is there, so no increment.
        const Log calls = c.Operations();
        // The first near and far pair belongs to the field of view in use; the two later pairs
        // fill the narrow and wide positions.
        const Log expected = {"GetFocusNearPos",    "GetFocusFarPos",  "MfgGetFocusSlowControl",
                              "GetFocusCurrentPos", "GetFocusRange",   "GetFocusNearPos",
                              "GetFocusFarPos",     "GetFocusNearPos", "GetFocusFarPos"};
        // A full read makes other calls as well, so the load is looked for as an unbroken run
        // somewhere in the log.
        const auto first = std::search(calls.begin(), calls.end(), expected.begin(), expected.end());
        QVERIFY(first != calls.end());
    }

    void fieldOfViewReadsAndWritesTheCamera() {
        SLensFixture f;
        SetupTabModel* tab = TwoPositionLens(f);
        // Changed in the camera behind the model's back, so that the getter has something new to
        // find.
        f.camera->fov = 1;
        QSignalSpy loaded(tab, &SetupTabModel::focusEncoderHasAscendingValuesNearToFarChanged);
        // The getter itself asks the camera and, on finding another field of view, starts a
        // metadata load. That is why the spy is created before this line.
        QCOMPARE(tab->selectedDiscontinuousFieldOfViewIndex(), 1);
        QVERIFY(loaded.wait(10000));
        // The arguments begin with the field of view, so this prefix shows that the load was for
        // the wide one.
        QCOMPARE(f.camera->Arguments("GetFocusNearPos").front().substr(0, 2), std::string("1,"));
        f.camera->Clear();
        QSignalSpy modified(tab, &SetupTabModel::selectedLensStateComponentsModifiedNotSavedChanged);
        // The write happens within the setter, not on the pool, so it can be checked at once. It
        // also marks the selected lens state as modified and not saved.
        tab->setSelectedDiscontinuousFieldOfViewIndex(0);
        QCOMPARE(f.camera->Arguments("SetFOV"), Log{Describe(static_cast<unsigned char>(0))});
        QVERIFY(tab->selectedLensStateComponentsModifiedNotSaved());
        QCOMPARE(modified.count(), 1);
    }

    void narrowAndWidePositionsGoToTheCamera() {
        SLensFixture f;
        SetupTabModel* tab = TwoPositionLens(f);
        // The arguments are narrow near, narrow far, wide near and wide far. Field of view 0
        // therefore gets 1 as its near position and field of view 1 gets 3.
        tab->setNarrowWideNearFarPositions(1, 2, 3, 4);
        QCOMPARE(f.camera->Operations(),
                 (Log{"SetFocusNearPos", "SetFocusFarPos", "SetFocusNearPos", "SetFocusFarPos"}));
        QCOMPARE(f.camera->Arguments("SetFocusNearPos"),
                 (Log{Describe(static_cast<unsigned char>(0)) + "," + Describe(1u),
                      Describe(static_cast<unsigned char>(1)) + "," + Describe(3u)}));
        // The narrow field of view is selected: its pair becomes the near and far positions.
        QCOMPARE(tab->nearFocusPosition(), 1u);
        QCOMPARE(tab->farFocusPosition(), 2u);
        QCOMPARE(tab->wideFarFocusPosition(), 4);
    }

    // Each row moves by the increment of 90. From 150 toward near at 100 the step would reach 60
    // and is cut to 100. From 50 with near at 0 it would be negative, which an unsigned position
    // cannot hold, so it ends at 0. Toward far, 150 becomes 240, well short of 5000.
    void emulatedSlowFocusStepsWithoutPassingTheEnd_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<uint>("nearPosition");
        QTest::addColumn<uint>("position");
        QTest::addColumn<uint>("target");
        QTest::newRow("stops at near") << -1 << 100u << 150u << 100u;
        QTest::newRow("never below zero") << -1 << 0u << 50u << 0u;
        QTest::newRow("toward far") << 1 << 100u << 150u << 240u;
    }
    void emulatedSlowFocusStepsWithoutPassingTheEnd() {
        QFETCH(int, direction);
        QFETCH(uint, nearPosition);
        QFETCH(uint, position);
        QFETCH(uint, target);
        SLensFixture f;
        // Without slow control in the lens, speed 1 is imitated by moves to positions one
        // increment apart.
        f.camera->slowControl = 0;
        f.camera->slowIncrement = 90;
        f.camera->nearPositions[0] = nearPosition;
        f.camera->farPositions[0] = 5000;
        f.camera->focusPosition = position;
        SetupTabModel* tab = TwoPositionLens(f);
        QVERIFY(tab->attemptMoveFocus(direction));
        // Only the first step is compared, since the slow-focus timer goes on sending more while
        // it runs.
        QCOMPARE(f.camera->Arguments("SetFocusPos").front(), Describe(static_cast<unsigned int>(target)));
        // One timer drives the steps and the other follows the position shown; both must run
        // during the move and both must end with it.
        QVERIFY(Timer(tab, "slowFocusTimer")->isActive());
        QVERIFY(Timer(tab, "focusPositionTimer")->isActive());
        // The stop sends nothing: it stops the two polls and reads where the lens is.
        f.camera->Clear();
        QVERIFY(tab->attemptMoveFocus(0));
        QCOMPARE(f.camera->Operations(), Log{"GetFocusCurrentPos"});
        QVERIFY(!Timer(tab, "slowFocusTimer")->isActive());
        QVERIFY(!Timer(tab, "focusPositionTimer")->isActive());
    }

    // The emulation covers the slowest speed alone: at speed 2 the same lens gets an ordinary
    // FocusMove, and no slow-focus timer is started.
    void otherSpeedsGoToTheCamera() {
        SLensFixture f;
        f.camera->slowControl = 0;
        SetupTabModel* tab = TwoPositionLens(f);
        QVERIFY(tab->attemptMoveFocus(2));
        QCOMPARE(f.camera->Arguments("FocusMove"), Log{Describe(2)});
        QVERIFY(Timer(tab, "focusPositionTimer")->isActive());
        QVERIFY(!Timer(tab, "slowFocusTimer")->isActive());
        // A failed move stops the poll and shows where the lens is.
        f.camera->failures = {"FocusMove"};
        // The poll is still running from the move before, so its end here is the work of the
        // failed one. The single position read comes from that failure as well.
        QVERIFY(!tab->attemptMoveFocus(-3));
        QVERIFY(!Timer(tab, "focusPositionTimer")->isActive());
        QCOMPARE(f.camera->Count("GetFocusCurrentPos"), 1);
    }

    // The counterpart of the emulated case: with slow control both the slow move and the stop are
    // sent as FocusMove, and no position is ever set.
    void withSlowControlTheCameraStops() {
        SLensFixture f;
        SetupTabModel* tab = TwoPositionLens(f);
        QVERIFY(tab->attemptMoveFocus(1));
        QVERIFY(tab->attemptMoveFocus(0));
        QCOMPARE(f.camera->Arguments("FocusMove"), (Log{Describe(1), Describe(0)}));
        QCOMPARE(f.camera->Count("SetFocusPos"), 0);
    }

    void movesByPercentage() {
        SLensFixture f;
        SetupTabModel* tab = ZoomLens(f);
        // Below 1 % the focus stops.
        QVERIFY(tab->attemptMoveFocusPercent(0.5f));
        // The stop is sent as a percentage of exactly zero, not as the 0.5 that was asked for, and
        // needs no position poll.
        QCOMPARE(f.camera->Arguments("FocusMovePercent"), Log{Describe(0.0f)});
        QVERIFY(!Timer(tab, "focusPositionTimer")->isActive());
        // The threshold applies to the size and not to the sign: -40 is a real move toward near
        // and starts the poll.
        QVERIFY(tab->attemptMoveFocusPercent(-40.0f));
        QVERIFY(Timer(tab, "focusPositionTimer")->isActive());
        f.camera->failures = {"FocusMovePercent"};
        // A refused stop is reported to the caller just as a refused move is.
        QVERIFY(!tab->attemptMoveFocusPercent(0.5f));
        // The zoom takes any percentage as it is.
        QVERIFY(tab->attemptMoveZoomPercent(0.5f));
        QCOMPARE(f.camera->Arguments("FOVMovePercent"), Log{Describe(0.5f)});
        QVERIFY(Timer(tab, "zoomPositionTimer")->isActive());
        // For the zoom zero is the stop, and it ends the position poll.
        QVERIFY(tab->attemptMoveZoomPercent(0.0f));
        QVERIFY(!Timer(tab, "zoomPositionTimer")->isActive());
    }

    // A move beyond the end of the range is refused by the model itself, without troubling the
    // camera or starting a poll.
    void zoomAtItsEndsSendsNothing() {
        SLensFixture f;
        f.camera->zoomRange[0] = 100;
        f.camera->zoomRange[1] = 900;
        f.camera->zoomPosition = 100;
        SetupTabModel* tab = ZoomLens(f);
        // The full read has put the zoom at 100, the lower end of its range, which is the
        // condition for the refusal below.
        QCOMPARE(tab->selectedZoomPosition(), 100u);
        QVERIFY(!tab->attemptMoveZoom(-1));
        QCOMPARE(f.camera->Operations(), Log());
        QVERIFY(!Timer(tab, "zoomPositionTimer")->isActive());
        // Away from the end the same lens moves normally.
        QVERIFY(tab->attemptMoveZoom(2));
        QCOMPARE(f.camera->Arguments("FOVMove"), Log{Describe(2)});
        QVERIFY(Timer(tab, "zoomPositionTimer")->isActive());
        QVERIFY(tab->attemptMoveZoom(0));
        QVERIFY(!Timer(tab, "zoomPositionTimer")->isActive());
    }

    void zoomToAPositionWaitsForTheLensToSettle() {
        SLensFixture f;
        f.camera->zoomPosition = 300;
        SetupTabModel* tab = ZoomLens(f);
        // The lens is already at 300, so no command is sent and there is nothing to settle.
        tab->zoomMoveTo(300);
        QCOMPARE(f.camera->Operations(), Log());
        QVERIFY(!Timer(tab, "zoomSettleTimer")->isActive());
        // The position read back while settling is already the target, so the first two reads
        // agree.
        f.camera->zoomCurrent = 500;
        f.camera->focusToDistanceAvailable = true;
        tab->zoomMoveTo(500);
        QCOMPARE(f.camera->Arguments("FOVMoveTo"), Log{Describe(500u)});
        // The target is shown at once, before the lens has been seen to arrive.
        QCOMPARE(tab->selectedZoomPosition(), 500u);
        QVERIFY(Timer(tab, "zoomSettleTimer")->isActive());
        // Two reads that agree end the wait, and the focus-to-distance range is read again.
        QVERIFY(QTest::qWaitFor([tab] { return !Timer(tab, "zoomSettleTimer")->isActive(); }, 10000));
        // The reads end with the agreement: two, and no third one after the timer has stopped.
        QCOMPARE(f.camera->Count("GetFOVCurrentPos"), 2);
        QCOMPARE(f.camera->Count("GetFocusToDistanceMin"), 1);
    }

    // The region is centred on a quarter point of the window. For the top left of 640 x 512 that
    // is (160, 128), and a size of 128 puts the corner at (96, 64). A region of 512 on 320 x 256
    // is cut to the whole window.
    void autoFocusShowsItsRegionThenHidesIt_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QRect>("region");
        QTest::newRow("top left") << 1 << 128 << 640 << 512 << false << QRect(96, 64, 128, 128);
        QTest::newRow("centre, clipped") << 0 << 512 << 320 << 256 << false << QRect(0, 0, 320, 256);
        // A failed run has to hide its region too, or it would stay on the image.
        QTest::newRow("failed run") << 1 << 128 << 640 << 512 << true << QRect(96, 64, 128, 128);
    }
    void autoFocusShowsItsRegionThenHidesIt() {
        QFETCH(int, position);
        QFETCH(int, size);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, fails);
        QFETCH(QRect, region);
        SLensFixture f;
        f.camera->afRoiPosition = static_cast<unsigned char>(position);
        f.camera->afRoiSize = static_cast<unsigned short>(size);
        f.camera->windowWidth = static_cast<unsigned short>(width);
        f.camera->windowHeight = static_cast<unsigned short>(height);
        if (fails)
            f.camera->failures = {"AutoFocusFast"};
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        std::mutex lock;
        std::vector<QRect> shown;
        int hidden = 0;
        const auto show = tyx::delegate<void(int, int, int, int)>::FromLamda([&](int x, int y, int w, int h) {
            // The delegate may be called from the thread that runs the task, so the list is
            // guarded.
            std::lock_guard held(lock);
            shown.emplace_back(x, y, w, h);
        });
        const auto hide = tyx::delegate<void()>::FromLamda([&] { ++hidden; });
        f.controller->ShowAutoFocusRoi += show;
        f.controller->HideAutoFocusRoi += hide;
        f.camera->Clear();
        tab->autoFocus();
        QVERIFY(LensIdle(tab));
        // The delegates refer to locals of this test, so they are removed before those go out of
        // scope.
        f.controller->ShowAutoFocusRoi -= show;
        f.controller->HideAutoFocusRoi -= hide;
        QCOMPARE(shown, std::vector<QRect>{region});
        QCOMPARE(hidden, 1);
        QCOMPARE(f.camera->Arguments("AutoFocusFast"), Log{Describe(true)});
        // A failed autofocus skips the completion, and with it the read of the new position.
        QCOMPARE(f.camera->Count("GetFocusCurrentPos"), fails ? 0 : 1);
    }

    void autoFocusRegionByPosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QRect>("region");
        // 64 pixels on 640 x 512.
        QTest::newRow("centre") << 0 << QRect(288, 224, 64, 64);
        // Right means three quarters of the width and top a quarter of the height: the centre is
        // (480, 128), and half of 64 less on each axis gives (448, 96).
        QTest::newRow("top right") << 2 << QRect(448, 96, 64, 64);
        QTest::newRow("bottom left") << 3 << QRect(128, 352, 64, 64);
        QTest::newRow("bottom right") << 4 << QRect(448, 352, 64, 64);
        // A position outside the known ones must still give a usable region, so it is treated as
        // the centre.
        QTest::newRow("unknown is centre") << 9 << QRect(288, 224, 64, 64);
    }
    void autoFocusRegionByPosition() {
        QFETCH(int, position);
        // The calculation is a static function of its arguments, so neither fixture nor camera is
        // needed.
        QTEST(SetupTabModel::AutoFocusRegion(static_cast<std::uint8_t>(position), 64, 640, 512), "region");
    }

    void focusToDistanceEndsAtOnceWhenTheFirstReadIsZero() {
        SLensFixture f;
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        tab->setDistanceToFocus(2.5f);
        f.camera->Clear();
        tab->focusToDistance();
        QVERIFY(LensIdle(tab));
        QCOMPARE(f.camera->Arguments("FocusToDistance"), Log{Describe(2.5f)});
        // One settling read, then the completion's read of the position.
        QCOMPARE(f.camera->Count("GetFocusCurrentPos"), 2);
    }

    // The lens counts as settled when two reads in a row agree. At a steady 50 that takes two
    // reads; with a step of 10 each read differs from the last, so all five allowed are used up
    // and the result is a timeout.
    void focusToDistanceSettles_data() {
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("step");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("reads");
        QTest::newRow("settled") << 50u << 0u << "" << 0u << 2;
        // A lens that keeps creeping ends at the bound, as a failure.
        QTest::newRow("still moving") << 50u << 10u << "" << uint(reserrTimeout) << 5;
        // An error ends the settling at once and its code is handed back; it is neither retried
        // nor turned into a timeout.
        QTest::newRow("failed read") << 50u << 0u << "GetFocusCurrentPos" << 1u << 1;
        // When the command itself is refused there is no movement to wait for, so the position is
        // not read.
        QTest::newRow("refused") << 50u << 0u << "FocusToDistance" << 1u << 0;
    }
    void focusToDistanceSettles() {
        QFETCH(uint, start);
        QFETCH(uint, step);
        QFETCH(QString, failing);
        SLensFixture f;
        f.camera->focusPosition = start;
        f.camera->focusStep = step;
        if (!failing.isEmpty())
            f.camera->failures = {failing.toStdString()};
        // Called directly and not as a lens task, so the bound can be given: at most five reads,
        // with a pause of 1 ms to keep the test short.
        const std::uint32_t code =
            SetupTabModel::FocusToDistance(f.handle, 1.0f, 5, std::chrono::milliseconds(1));
        QTEST(uint(code), "code");
        QTEST(f.camera->Count("GetFocusCurrentPos"), "reads");
    }

    void addingALensStateSelectsIt() {
        SLensFixture f;
        f.camera->lensControlType = 1;
        f.camera->lensStates = {"Alpha"};
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        // Sets the modified flag first, so that its clearing by the add can be seen.
        tab->setSelectedDiscontinuousFieldOfViewIndex(1); // modified, not saved
        tab->addLensState("Gamma");
        // The names were not loaded beforehand, so Alpha can only come from a listing made after
        // the save.
        QCOMPARE(tab->lensStateNames(), (QStringList{"Alpha", "Gamma"}));
        QCOMPARE(tab->selectedLensStateIndex(), 1);
        QVERIFY(tab->hasAtLeastOneLensState());
        QVERIFY(!tab->selectedLensStateComponentsModifiedNotSaved());
        // The new state is not just selected in the view but loaded in the camera too.
        QCOMPARE(f.camera->loadedStates, Log{"Gamma"});
    }

    void addedNameListedOtherwiseKeepsTheFirstSelected() {
        SLensFixture f;
        f.camera->lensControlType = 1;
        f.camera->lensStates = {"Alpha"};
        // The camera lists the saved name with different capitals. The new state is looked up by
        // its exact name, so "beta" is not found.
        f.camera->listedAs["beta"] = "Beta";
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        tab->setSelectedDiscontinuousFieldOfViewIndex(1);
        // Created after the flag was set, so it counts just the signals of the add, of which there
        // must be none.
        QSignalSpy modified(tab, &SetupTabModel::selectedLensStateComponentsModifiedNotSavedChanged);
        tab->addLensState("beta");
        QCOMPARE(tab->lensStateNames(), (QStringList{"Alpha", "Beta"}));
        // With no match the selection falls to the first entry. As the added state was not
        // selected, the modified flag stays set.
        QCOMPARE(tab->selectedLensStateIndex(), 0);
        QVERIFY(tab->selectedLensStateComponentsModifiedNotSaved());
        QCOMPARE(modified.count(), 0);
    }

    void aRefusedNameChangesNothing() {
        SLensFixture f;
        f.camera->lensControlType = 1;
        f.camera->lensStates = {"Alpha"};
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        tab->loadLensStateNames();
        f.camera->Clear();
        QSignalSpy names(tab, &SetupTabModel::lensStateNamesChanged);
        // The model does not check the name itself: the save goes to the camera, and its refusal
        // ends the operation before any listing.
        tab->addLensState("a/b");
        QCOMPARE(f.camera->Operations(), Log{"SaveLensStateAs"});
        QCOMPARE(tab->lensStateNames(), QStringList{"Alpha"});
        QCOMPARE(names.count(), 0);
    }

    // Deleting the last state leaves nothing to select, so the index is -1 and no state is loaded.
    // Deleting A of A and B moves B to index 0, and B is then loaded in the camera.
    void deletingLensStates_data() {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("index");
        QTest::addColumn<Log>("loaded");
        QTest::newRow("the last") << QStringList{"Only"} << QStringList() << -1 << Log();
        QTest::newRow("one of two") << QStringList{"A", "B"} << QStringList{"B"} << 0 << Log{"B"};
    }
    void deletingLensStates() {
        QFETCH(QStringList, states);
        SLensFixture f;
        f.camera->lensControlType = 1;
        for (const QString& state : states)
            f.camera->lensStates.push_back(state.toStdString());
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        tab->loadLensStateNames();
        // The call works on this thread, so the results can be checked without waiting.
        tab->deleteLensState(states.first());
        QTEST(tab->lensStateNames(), "names");
        QTEST(tab->selectedLensStateIndex(), "index");
        QTEST(f.camera->loadedStates, "loaded");
    }

    void renameAndSaveRules() {
        SLensFixture f;
        f.camera->lensControlType = 1;
        f.camera->lensStates = {"A", "B"};
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        tab->loadLensStateNames();
        // The renamed state is looked up in the new listing and selected, which moves the
        // selection from 0 to 1.
        tab->renameLensState("B", "C");
        QCOMPARE(tab->lensStateNames(), (QStringList{"A", "C"}));
        QCOMPARE(tab->selectedLensStateIndex(), 1);
        // A refused rename stops before the listing.
        f.camera->Clear();
        f.camera->failures = {"RenameLensState"};
        tab->renameLensState("A", "D");
        QCOMPARE(f.camera->Operations(), Log{"RenameLensState"});
        QCOMPARE(tab->selectedLensStateIndex(), 1);
        // Saving clears the modified flag whatever the camera answers.
        f.camera->failures = {"SaveLensStateAs"};
        // Sets the modified flag again. The spy below is created afterwards, so its single signal
        // is the clearing by the save.
        tab->setSelectedDiscontinuousFieldOfViewIndex(1);
        QSignalSpy modified(tab, &SetupTabModel::selectedLensStateComponentsModifiedNotSavedChanged);
        tab->saveLensState("A");
        QVERIFY(!tab->selectedLensStateComponentsModifiedNotSaved());
        QCOMPARE(modified.count(), 1);
    }

    void lensStateListings() {
        SLensFixture f;
        f.camera->lensStates = {"A"};
        SetupTabModel* tab = f.MakeConfigured().setupTabModel();
        // Without lens states the camera is not asked; the view is only told to look again.
        QSignalSpy names(tab, &SetupTabModel::lensStateNamesChanged);
        // The signal is sent although the list is empty before and after.
        tab->loadLensStateNames();
        QCOMPARE(names.count(), 1);
        QCOMPARE(f.camera->Count("ListLensStates"), 0);
        QVERIFY(tab->lensStateNames().isEmpty());
        // A failed listing clears the names and keeps the selection.
        f.camera->lensControlType = 1;
        // The fixture was configured for a lens without states. The changed control type takes
        // effect once the controller's record and then the capabilities model have been configured
        // again.
        f.controller->record.configure(f.controller);
        f.model->cameraCapabilitiesModel()->configure();
        tab->loadLensStateNames();
        QCOMPARE(tab->selectedLensStateIndex(), 0);
        tab->setSelectedLensStateIndex(0);
        f.camera->failures = {"ListLensStates"};
        tab->loadLensStateNames();
        QVERIFY(tab->lensStateNames().isEmpty());
        QCOMPARE(tab->selectedLensStateIndex(), 0);
        // The listing on the pool gives an empty list when it fails, and then no selection.
        QSignalSpy index(tab, &SetupTabModel::selectedLensStateIndexChanged);
        // The two listings differ on failure: the direct one above kept index 0, while this one
        // applies an empty list as its result and moves the selection to -1.
        tab->loadLensStateNamesAsync();
        QVERIFY(index.wait(10000));
        QCOMPARE(tab->selectedLensStateIndex(), -1);
    }

private:
    // A member of the class, so it lasts from before the first test until after the last.
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-lens"};
};

QTEST_GUILESS_MAIN(TestKdwLens)
#include "test_camuikdw_lens.moc"
