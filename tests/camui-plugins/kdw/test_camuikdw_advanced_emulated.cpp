// The Advanced tab's models over the emulated Kdw camera of the Kdw camera plug-in: a value
// written through each model comes back from the camera's resource tree in that model's next
// refresh, and every read ends.
#include "KdwCameraModel.h"
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"

#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <QTest>
#include <QThreadPool>

#include <filesystem>
#include <memory>

namespace {

// qWaitFor runs the event loop while it waits, so a read that finishes on another thread can
// deliver its result. After an earlier read hasRefreshed() may already be true, and refreshing()
// is then what tells that this one has ended. After ten seconds the answer is false, which the
// caller's QVERIFY reports.
template <class Model> bool Refreshed(Model* model) {
    model->refresh();
    return QTest::qWaitFor([model] { return model->hasRefreshed() && !model->refreshing(); }, 10000);
}

} // namespace

class TestKdwAdvancedEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_cameraPlugins.valid());
        // The plug-in is loaded before the factory is asked for "KDW", the name this load is
        // expected to register.
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_cameraPlugins));
        tyx::cam::interfaces();
        QVERIFY(tyx::cam::controllerFactory()->IsRegistered("KDW"));
    }

    void everyModelReadsBackWhatItWrote() {
        tyx::TSharedPtr<tyx::cam::IDevice> device;
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController(&device);
        QVERIFY(controller);
        {
            // The inner block destroys the camera model and its tab models before the controller
            // they use is disconnected.
            KdwCameraModel camera(controller, nullptr);
            camera.cameraCapabilitiesModel()->configure();

            AdvancedTabModel* tab = camera.advancedTabModel();
            QVERIFY(Refreshed(tab));
            // The new value always differs from the current one: 1.5 becomes 2.0 and anything else
            // becomes 1.5. Otherwise a write that never arrived would still compare equal.
            const float gain = tab->presetOneGain() == 1.5f ? 2.0f : 1.5f;
            tab->setPresetOneGain(gain);
            QVERIFY(Refreshed(tab));
            QCOMPARE(tab->presetOneGain(), gain);

            AdvancedAnalogSettingsModel* analog = camera.advancedAnalogSettingsModel();
            QVERIFY(Refreshed(analog));
            const float bias = analog->detectorBiasValue() + 1.0f;
            analog->setDetectorBiasValue(bias);
            QVERIFY(Refreshed(analog));
            QCOMPARE(analog->detectorBiasValue(), bias);

            AdvancedSaturationSettingsModel* saturation = camera.advancedSaturationSettingsModel();
            QVERIFY(Refreshed(saturation));
            // The same choice in counts: 1000 becomes 2000, and any other threshold becomes 1000.
            const int counts = saturation->presetZeroCountThreshold() == 1000 ? 2000 : 1000;
            saturation->setPresetZeroCountThreshold(counts);
            QVERIFY(Refreshed(saturation));
            QCOMPARE(saturation->presetZeroCountThreshold(), counts);

            AdvancedLockinSettingsModel* lockin = camera.advancedLockinSettingsModel();
            QVERIFY(Refreshed(lockin));
            // The lock-in model is only read here, and the length of its filter list shows that
            // the read brought its data.
            QCOMPARE(lockin->digitalFilterList().size(), 8);

            AdvancedMiscSettingsModel* misc = camera.advancedMiscSettingsModel();
            QVERIFY(camera.cameraCapabilitiesModel()->hasAdvancedMiscSettings());
            QVERIFY(Refreshed(misc));
            // Index 1 becomes 2 and any other index, -1 included, becomes 1, so the write is a
            // change to a real row.
            const int latch = misc->selectedIrigLatchIndex() == 1 ? 2 : 1;
            misc->setSelectedIrigLatchIndex(latch);
            QVERIFY(Refreshed(misc));
            QCOMPARE(misc->selectedIrigLatchIndex(), latch);
            // Work still in the global pool must end while the models exist, as the block's end
            // destroys them.
            QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        }
        // The controller lets go of the connection first, and then the device that the connect
        // helper handed out is closed.
        controller->Disconnect();
        device->Close();
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-advanced-emulated"};
    tyx::test::CTempDir m_cameraPlugins{"camuikdw-advanced-plugins"};
};

QTEST_GUILESS_MAIN(TestKdwAdvancedEmulated)
#include "test_camuikdw_advanced_emulated.moc"
