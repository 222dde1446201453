// The Setup tab model over the plug-in's emulated camera with a motorised lens (the QX9310 image):
// the Kdw camera plug-in loaded by the camera loader, the real Kdw controller connected to a
// "KDWEmu" device, and the tab driving the real SDK and resource-tree back-end. The camera's event
// queue re-configures that controller's capabilities (event 1) or re-reads the tab (event 2) only
// while the tab is shown; focus and zoom moves reach the emulated lens, whose travel the tab's
// position polls follow; autofocus and focus to a distance run as lens tasks; lens states are
// added, loaded, renamed and deleted on the camera's store.
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"

#include "KDWEmulatorDevice.h"
#include "KdwCameraModel.h"
#include "SetupTabModel.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/test/TempDir.h"

#include "kdw/kdwSDK.h"
#include "restree/ResTree.h"

#include <QRect>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// The emulated model whose image carries the motorised lens.
constexpr int kLensModel = 3;
constexpr int kWaitMs = 20000;

bool Refreshed(SetupTabModel* tab) {
    tab->refresh();
    return QTest::qWaitFor([tab] { return tab->hasRefreshed() && !tab->refreshing(); }, kWaitMs);
}

bool LensIdle(SetupTabModel* tab) {
    return QTest::qWaitFor([tab] { return tab->lensBasedControlsEnabled(); }, kWaitMs);
}

QTimer* Timer(SetupTabModel* tab, const char* name) {
    return tab->findChild<QTimer*>(QString::fromLatin1(name));
}

} // namespace

class TestKdwSetupEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_plugins.valid());
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_plugins));
        QVERIFY(tyx::cam::test::FindEmulatedKdwCameras(m_devices, m_cameras));
        QVERIFY(m_devices.size() > kLensModel);
        QVERIFY(m_cameras.size() > kLensModel);
    }

    // Every case starts on a freshly opened camera, its lens where the image puts it.
    void init() {
        const tyx::TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaces()->getByName("KDWEmu");
        QVERIFY(emulator);
        m_device = emulator->CreateDevice();
        QVERIFY(m_device);
        QVERIFY(m_device->Open(m_devices[kLensModel], tyx::cam::IDevice::kCommChannel));
        tyx::TSharedPtr<tyx::cam::IController> controller = tyx::cam::controllerFactory()->Create("KDW");
        QVERIFY(controller);
        QVERIFY(controller->Connect(m_device, m_cameras[kLensModel]));
        m_controller = tyx::TSharedPtr<tyx::cam::IKDWController>(controller);
        QVERIFY(m_controller);
        m_model = std::make_unique<KdwCameraModel>(m_controller, nullptr);
        QVERIFY(m_model->connected());
        m_model->cameraCapabilitiesModel()->configure();
        m_tab = m_model->setupTabModel();
        m_tab->setVisible(true);
        QVERIFY(Refreshed(m_tab));
        QVERIFY(LensIdle(m_tab));
    }
    void cleanup() {
        m_model.reset();
        QThreadPool::globalInstance()->waitForDone(kWaitMs);
        if (m_controller)
            m_controller->Disconnect();
        m_controller = {};
        if (m_device)
            m_device->Close();
        m_device = {};
    }

    void eventOneReconfiguresTheControllerOnlyWhileTheTabIsShown() {
        const tyx::cam::CameraCapabilities& record = m_controller->capabilities();
        QVERIFY(record.hasFocus());
        QVERIFY(record.hasDiscontinuousOpticalZoom());
        QVERIFY(!record.hasContinuousOpticalZoom());
        QVERIFY(m_model->cameraCapabilitiesModel()->hasDiscontinuousOpticalZoom());
        QVERIFY(Timer(m_tab, "eventQueueTimer")->isActive());

        // The camera's lens controller becomes a Drosk controller: the camera queues event 1.
        QCOMPARE(kdwSetLensControlType(m_controller->sdk(), 2), 0u);
        kdwEEventType queued = 0;
        QCOMPARE(kdwReadEventQueue(m_controller->sdk(), &queued), 0u);
        QCOMPARE(static_cast<unsigned>(queued), 1u);

        // Hidden, the tab's tick reads nothing.
        m_tab->setVisible(false);
        QVERIFY(QMetaObject::invokeMethod(m_tab, "timeoutEventQueueTimer"));
        QThreadPool::globalInstance()->waitForDone(kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(record.hasDiscontinuousOpticalZoom());
        QVERIFY(!m_model->cameraCapabilitiesModel()->hasContinuousOpticalZoom());

        m_tab->setVisible(true);
        QSignalSpy refreshing(m_tab, &SetupTabModel::refreshingChanged);
        QVERIFY(QMetaObject::invokeMethod(m_tab, "timeoutEventQueueTimer"));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_model->cameraCapabilitiesModel()->hasContinuousOpticalZoom(); }, kWaitMs));
        // The controller's own record was filled again on the pool, then the QML copy and the tab.
        QVERIFY(record.hasContinuousOpticalZoom());
        QVERIFY(!record.hasDiscontinuousOpticalZoom());
        QVERIFY(QTest::qWaitFor([&] { return refreshing.count() >= 2 && !m_tab->refreshing(); }, kWaitMs));
    }

    void eventTwoRereadsTheTab() {
        QCOMPARE(resSetUInt32(m_device->GetResTree(), ".system.eventQueue", 2, true), int(reserrOk));
        QSignalSpy refreshing(m_tab, &SetupTabModel::refreshingChanged);
        QVERIFY(QMetaObject::invokeMethod(m_tab, "timeoutEventQueueTimer"));
        QVERIFY(QTest::qWaitFor([&] { return refreshing.count() >= 2 && !m_tab->refreshing(); }, kWaitMs));
        QVERIFY(m_model->cameraCapabilitiesModel()->hasDiscontinuousOpticalZoom());
    }

    void focusMovesReachTheLensAndThePollFollows() {
        // The refresh's metadata load brings the lens's limits and position.
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedFocusPosition() == 5000; }, kWaitMs));
        QCOMPARE(m_tab->minimumFocusPosition(), 1000u);
        QCOMPARE(m_tab->maximumFocusPosition(), 9000u);
        QVERIFY(m_tab->focusEncoderHasAscendingValuesNearToFar());

        // Fast towards far: the position poll runs while the lens travels and follows it.
        QVERIFY(m_tab->attemptMoveFocus(3));
        QVERIFY(Timer(m_tab, "focusPositionTimer")->isActive());
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedFocusPosition() == 9000; }, kWaitMs));
        QVERIFY(m_tab->attemptMoveFocus(0));
        QVERIFY(!Timer(m_tab, "focusPositionTimer")->isActive());

        // To a position: stored at once, and the lens arrives there.
        m_tab->focusMoveTo(3000);
        QCOMPARE(m_tab->selectedFocusPosition(), 3000);
        unsigned position = 0;
        QVERIFY(QTest::qWaitFor(
            [&] { return kdwGetFocusCurrentPos(m_controller->sdk(), &position) == 0 && position == 3000; },
            kWaitMs));

        // By percentage towards near, then stopped short of the end.
        QVERIFY(m_tab->attemptMoveFocusPercent(-20.0f));
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedFocusPosition() < 3000; }, kWaitMs));
        QVERIFY(m_tab->attemptMoveFocusPercent(0.5f));
        QVERIFY(!Timer(m_tab, "focusPositionTimer")->isActive());
        QVERIFY(m_tab->selectedFocusPosition() >= 1000);
    }

    void emulatedSlowFocusStepsTheLensByPosition() {
        // A narrow field of view whose focus motor has no slow speed: the tab steps the position.
        QCOMPARE(resSetString(m_device->GetResTree(), ".system.manufacturing.lens.narrowSlowControl",
                              "Position", true),
                 int(reserrOk));
        QSignalSpy loaded(m_tab, &SetupTabModel::focusEncoderHasAscendingValuesNearToFarChanged);
        m_tab->loadPositionMetaForDiscontinuousFov(0, false);
        QVERIFY(loaded.wait(kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedFocusPosition() == 5000; }, kWaitMs));

        QVERIFY(m_tab->attemptMoveFocus(1));
        QVERIFY(Timer(m_tab, "slowFocusTimer")->isActive());
        QVERIFY(Timer(m_tab, "focusPositionTimer")->isActive());
        // Steps of 50 counts towards far, each sent as a position the lens travels to.
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedFocusPosition() >= 5100; }, kWaitMs));
        QVERIFY(m_tab->attemptMoveFocus(0));
        QVERIFY(!Timer(m_tab, "slowFocusTimer")->isActive());
        QVERIFY(!Timer(m_tab, "focusPositionTimer")->isActive());
        tyx::cam::CKDWEmulatorDevice* const emu = dynamic_cast<tyx::cam::CKDWEmulatorDevice*>(m_device.get());
        QVERIFY(emu);
        QVERIFY(
            QTest::qWaitFor([&] { return !emu->lens().moving(tyx::cam::CEmulatorLens::eFocus); }, kWaitMs));
        const std::uint32_t stopped = emu->lens().position(tyx::cam::CEmulatorLens::eFocus);
        QVERIFY(stopped > 5000 && stopped < 9000);
    }

    void focusToADistanceSettlesOnTheLens() {
        m_tab->setDistanceToFocus(1.0f);
        m_tab->focusToDistance();
        QVERIFY(!m_tab->lensBasedControlsEnabled());
        QVERIFY(LensIdle(m_tab));
        unsigned position = 0;
        QCOMPARE(kdwGetFocusCurrentPos(m_controller->sdk(), &position), 0u);
        QCOMPARE(position, 5020u);
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedFocusPosition() == 5020; }, kWaitMs));
    }

    void autoFocusShowsItsRegionAndFocuses() {
        QCOMPARE(kdwSetAutoFocusROISize(m_controller->sdk(), 128), 0u);
        QCOMPARE(kdwSetAutoFocusROIPosition(m_controller->sdk(), 1), 0u);
        m_tab->focusMoveTo(1000);
        std::mutex lock;
        std::vector<QRect> shown;
        int hidden = 0;
        const auto show = tyx::delegate<void(int, int, int, int)>::FromLamda([&](int x, int y, int w, int h) {
            std::lock_guard held(lock);
            shown.emplace_back(x, y, w, h);
        });
        const auto hide = tyx::delegate<void()>::FromLamda([&] { ++hidden; });
        m_controller->ShowAutoFocusRoi += show;
        m_controller->HideAutoFocusRoi += hide;
        m_tab->autoFocus();
        const bool idle = LensIdle(m_tab);
        m_controller->ShowAutoFocusRoi -= show;
        m_controller->HideAutoFocusRoi -= hide;
        QVERIFY(idle);
        // 128 pixels at the top left of the 1024 x 1024 sensor.
        QCOMPARE(shown, std::vector<QRect>{QRect(192, 192, 128, 128)});
        QCOMPARE(hidden, 1);
        // The emulated scene is sharpest in the middle of the focus range.
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedFocusPosition() == 5000; }, kWaitMs));
    }

    void theTwoPositionLensSwitchesItsFieldOfView() {
        QCOMPARE(m_tab->selectedDiscontinuousFieldOfViewIndex(), 0);
        m_tab->setSelectedDiscontinuousFieldOfViewIndex(1);
        QVERIFY(m_tab->selectedLensStateComponentsModifiedNotSaved());
        unsigned zoom = 1;
        QVERIFY(QTest::qWaitFor(
            [&] { return kdwGetFOVCurrentPos(m_controller->sdk(), &zoom) == 0 && zoom == 0; }, kWaitMs));
        // Reading the field of view loads its metadata: the wide field of view's focus limits.
        QCOMPARE(m_tab->selectedDiscontinuousFieldOfViewIndex(), 1);
        QVERIFY(QTest::qWaitFor([&] { return m_tab->nearFocusPosition() == 2000u; }, kWaitMs));
        QCOMPARE(m_tab->farFocusPosition(), 8000u);
    }

    void continuousZoomMovesAndSettles() {
        // A Drosk controller drives the zoom continuously; the tab learns it from event 1.
        QCOMPARE(kdwSetLensControlType(m_controller->sdk(), 2), 0u);
        QVERIFY(QMetaObject::invokeMethod(m_tab, "timeoutEventQueueTimer"));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_model->cameraCapabilitiesModel()->hasContinuousOpticalZoom(); }, kWaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] { return !m_tab->refreshing() && m_tab->fullRangeZoomMaximum() == 4000u; }, kWaitMs));
        QCOMPARE(m_tab->selectedZoomPosition(), 4000u);
        // At the narrow end a move towards narrow sends nothing.
        QVERIFY(!m_tab->attemptMoveZoom(1));
        QVERIFY(!Timer(m_tab, "zoomPositionTimer")->isActive());

        QVERIFY(m_tab->attemptMoveZoom(-2));
        QVERIFY(Timer(m_tab, "zoomPositionTimer")->isActive());
        QVERIFY(QTest::qWaitFor([&] { return m_tab->selectedZoomPosition() == 0u; }, kWaitMs));
        QVERIFY(m_tab->attemptMoveZoom(0));
        QVERIFY(!Timer(m_tab, "zoomPositionTimer")->isActive());

        m_tab->zoomMoveTo(2500);
        QCOMPARE(m_tab->selectedZoomPosition(), 2500u);
        QVERIFY(Timer(m_tab, "zoomSettleTimer")->isActive());
        QVERIFY(QTest::qWaitFor([&] { return !Timer(m_tab, "zoomSettleTimer")->isActive(); }, kWaitMs));
        unsigned zoom = 0;
        QCOMPARE(kdwGetFOVCurrentPos(m_controller->sdk(), &zoom), 0u);
        QCOMPARE(zoom, 2500u);
    }

    void lensStatesOnTheCameraStore() {
        QVERIFY(!m_tab->hasAtLeastOneLensState());
        m_tab->focusMoveTo(2000);
        unsigned position = 0;
        QVERIFY(QTest::qWaitFor(
            [&] { return kdwGetFocusCurrentPos(m_controller->sdk(), &position) == 0 && position == 2000; },
            kWaitMs));
        m_tab->addLensState(QStringLiteral("bench"));
        QCOMPARE(m_tab->lensStateNames(), QStringList{QStringLiteral("bench")});
        QCOMPARE(m_tab->selectedLensStateIndex(), 0);
        QVERIFY(!m_tab->selectedLensStateComponentsModifiedNotSaved());

        // A name the camera refuses as a file name changes nothing.
        m_tab->addLensState(QStringLiteral("a/b"));
        QCOMPARE(m_tab->lensStateNames(), QStringList{QStringLiteral("bench")});

        m_tab->focusMoveTo(7000);
        QVERIFY(QTest::qWaitFor(
            [&] { return kdwGetFocusCurrentPos(m_controller->sdk(), &position) == 0 && position == 7000; },
            kWaitMs));
        m_tab->loadLensState(QStringLiteral("bench"));
        QVERIFY(QTest::qWaitFor(
            [&] { return kdwGetFocusCurrentPos(m_controller->sdk(), &position) == 0 && position == 2000; },
            kWaitMs));

        m_tab->renameLensState(QStringLiteral("bench"), QStringLiteral("bay"));
        QCOMPARE(m_tab->lensStateNames(), QStringList{QStringLiteral("bay")});
        m_tab->deleteLensState(QStringLiteral("bay"));
        QVERIFY(m_tab->lensStateNames().isEmpty());
        QCOMPARE(m_tab->selectedLensStateIndex(), -1);
        QVERIFY(!m_tab->hasAtLeastOneLensState());
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-setup-emulated"};
    tyx::test::CTempDir m_plugins{"camuikdw-setup-plugins"};
    tyx::TArray<tyx::cam::SDeviceInfo> m_devices;
    tyx::TArray<tyx::cam::SCameraInfo> m_cameras;
    tyx::TSharedPtr<tyx::cam::IDevice> m_device;
    tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
    std::unique_ptr<KdwCameraModel> m_model;
    SetupTabModel* m_tab = nullptr;
};

QTEST_GUILESS_MAIN(TestKdwSetupEmulated)
#include "test_camuikdw_setup_emulated.moc"
