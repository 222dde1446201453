// The Status and Video tabs and the AGC region and overlay panels over the plug-in's emulated
// camera: the Kdw camera plug-in loaded by the camera loader, a device of its "KDWEmu" interface
// opened on the first emulated model, its controller connected, and one refresh of each model
// through the real SDK and resource-tree back-end, checked on the values the emulated camera
// serves.
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"

#include "KdwCameraModel.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

// Works for any model that has refresh(), hasRefreshed() and refreshing(). It returns false when
// the read has not ended after 20 seconds, so callers must check the result.
template <class Model> bool Refreshed(Model* model) {
    model->refresh();
    return QTest::qWaitFor([model] { return model->hasRefreshed() && !model->refreshing(); }, 20000);
}

} // namespace

// All tests share one connected camera and one camera model, opened in initTestCase() and closed
// in cleanupTestCase(). What a test changes in the model therefore stays for the tests after it.
class TestKdwVideoEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_plugins.valid());
        // The plug-in must be loaded first, since the device search, the interface lookup and the
        // controller factory below all rely on what it registers.
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_plugins));
        tyx::TArray<tyx::cam::SDeviceInfo> devices;
        tyx::TArray<tyx::cam::SCameraInfo> cameras;
        QVERIFY(tyx::cam::test::FindEmulatedKdwCameras(devices, cameras));
        const tyx::TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaces()->getByName("KDWEmu");
        QVERIFY(emulator);
        m_device = emulator->CreateDevice();
        QVERIFY(m_device);
        // The device has to be open before the controller connects through it.
        QVERIFY(m_device->Open(devices[0], tyx::cam::IDevice::kCommChannel));
        tyx::TSharedPtr<tyx::cam::IController> controller = tyx::cam::controllerFactory()->Create("KDW");
        QVERIFY(controller);
        QVERIFY(controller->Connect(m_device, cameras[0]));
        // The model needs the Kdw-specific controller interface, so the converted pointer is
        // checked before the model is built on it.
        m_controller = tyx::TSharedPtr<tyx::cam::IKDWController>(controller);
        QVERIFY(m_controller);
        m_model = std::make_unique<KdwCameraModel>(m_controller, nullptr);
        QVERIFY(m_model->connected());
    }
    void cleanupTestCase() {
        // The order matters: the model goes first because it uses the controller, then tasks still
        // in the global thread pool get up to 20 seconds to end, and only then is the camera
        // disconnected and released.
        m_model.reset();
        QThreadPool::globalInstance()->waitForDone(20000);
        // Qt Test calls this function even when initTestCase() failed part of the way, so there
        // may be no controller yet.
        if (m_controller)
            m_controller->Disconnect();
        m_controller = {};
        m_device = {};
    }

    void theStatusTab() {
        StatusTabModel* status = m_model->statusTabModel();
        QVERIFY(Refreshed(status));
        QVERIFY(!status->frameRate().isEmpty());
        QVERIFY(!status->integrationTime().isEmpty());
        QSignalSpy read(status, &StatusTabModel::saturatedChanged);
        // Showing the tab starts its timer. The wait below needs a signal that arrives after this
        // point, so the earlier refresh cannot satisfy it.
        status->setVisible(true);
        QVERIFY(status->timerRunning());
        QVERIFY(read.wait(20000));
        status->setVisible(false);
    }

    void theVideoTab() {
        VideoTabModel* video = m_model->videoTabModel();
        // The offered formats depend on this mode, so it is set explicitly and not taken from the
        // stored settings.
        m_model->setManufacturingMode(false);
        QVERIFY(Refreshed(video));
        QVERIFY(!video->formatStrings().isEmpty());
        QVERIFY(!video->agcModeStrings().isEmpty());
        // An index of -1 would mean that the format the camera reports is not in the list it
        // offers.
        QVERIFY(video->formatIndex() >= 0);
    }

    void theAgcRegion() {
        AgcRoiSettingsModel* roi = m_model->agcRoiSettings();
        // The flag is raised by hand so that the check after the refresh proves that a read clears
        // it.
        roi->setWindowSizeHasUnsavedValues(true);
        QVERIFY(Refreshed(roi));
        QVERIFY(!roi->windowSizeHasUnsavedValues());
    }

    void theOverlay() {
        OverlaySettingsModel* overlay = m_model->overlaySettings();
        QVERIFY(Refreshed(overlay));
        QCOMPARE(overlay->videoPaletteStringList().size(), 256);
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-video-emulated"};
    tyx::test::CTempDir m_plugins{"camuikdw-video-emulated-plugins"};
    // Members are destroyed in reverse order, so the model goes before the controller, the
    // controller before the device, and the plug-in directory after all three.
    tyx::TSharedPtr<tyx::cam::IDevice> m_device;
    tyx::TSharedPtr<tyx::cam::IKDWController> m_controller;
    std::unique_ptr<KdwCameraModel> m_model;
};

QTEST_GUILESS_MAIN(TestKdwVideoEmulated)
#include "test_camuikdw_video_emulated.moc"
