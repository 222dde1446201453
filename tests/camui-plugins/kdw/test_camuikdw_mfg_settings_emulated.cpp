// The manufacturing tab's settings models over the emulated Kdw camera of the Kdw camera plug-in:
// every read ends, and a value written through a model comes back in its next read where the
// emulated camera keeps it.
#include "KdwCameraModel.h"
#include "KdwUiEmulated.h"
#include "KdwUiSandbox.h"
#include "VoltageItemModel.h"

#include "tyx/cam/Factories.h"
#include "tyx/test/TempDir.h"

#include <QTest>
#include <QThreadPool>

namespace {

template <class Model> bool Refreshed(Model* model) {
    model->refresh();
    return QTest::qWaitFor([model] { return model->hasRefreshed() && !model->refreshing(); }, 10000);
}

} // namespace

class TestKdwMfgEmulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_sandbox.valid());
        QVERIFY(m_cameraPlugins.valid());
        QVERIFY(tyx::cam::test::LoadKdwPluginFrom(m_cameraPlugins));
        tyx::cam::interfaces();
        QVERIFY(tyx::cam::controllerFactory()->IsRegistered("KDW"));
    }

    void everySectionReadsAndApplies() {
        tyx::TSharedPtr<tyx::cam::IDevice> device;
        const tyx::TSharedPtr<tyx::cam::IKDWController> controller =
            tyx::cam::test::ConnectEmulatedKdwController(&device);
        QVERIFY(controller);
        {
            KdwCameraModel camera(controller, nullptr);
            camera.cameraCapabilitiesModel()->configure();

            // Each applied value is overwritten in the model before the next read, so that the
            // value seen afterwards is the camera's.
            MfgNucSettingsModel* nuc = camera.mfgNucSettingsModel();
            QVERIFY(Refreshed(nuc));
            const int frames = nuc->nucNumFrames() == 16 ? 32 : 16;
            const int adMax = nuc->adMax() == 16000 ? 15000 : 16000;
            nuc->setNucNumFrames(frames);
            nuc->setAdMax(adMax);
            nuc->applySettings();
            nuc->setNucNumFrames(2);
            nuc->setAdMax(1);
            QVERIFY(Refreshed(nuc));
            QCOMPARE(nuc->nucNumFrames(), frames);
            QCOMPARE(nuc->adMax(), adMax);

            MfgMiscSettingsModel* misc = camera.mfgMiscSettingsModel();
            QVERIFY(Refreshed(misc));
            const int threshold = misc->ddeThreshold() == 100 ? 200 : 100;
            misc->setDdeThreshold(threshold);
            misc->applySettings();
            misc->setDdeThreshold(0);
            QVERIFY(Refreshed(misc));
            QCOMPARE(misc->ddeThreshold(), threshold);

            // The emulated camera tells its cooler type but keeps no cooler regulation: the read
            // ends and Apply writes into it.
            MfgCoolerSettingsModel* cooler = camera.mfgCoolerSettingsModel();
            QVERIFY(Refreshed(cooler));
            QVERIFY(cooler->coolerType() != QStringLiteral("N/A"));
            cooler->applySettings();
            QVERIFY(Refreshed(cooler));

            // The emulated camera names no voltages and reports no filter slots; both reads end.
            QVERIFY(Refreshed(camera.mfgVoltageSettingsModel()));
            MfgMolloxFilterSettingsModel* filters = camera.mfgMolloxFilterSettingsModel();
            QVERIFY(Refreshed(filters));
            QCOMPARE(filters->filterIDNameStringListModel().size(), 64);

            // The override is written and read back; the widths come with the camera's clock.
            MfgRoicConfigModel* roic = camera.mfgTabModel()->roicConfig();
            QVERIFY(Refreshed(roic));
            QVERIFY(roic->clockHz() != 0);
            const bool override = !roic->overrideDefaults();
            roic->setOverrideDefaults(override);
            QCOMPARE(roic->overrideDefaults(), override);
            QVERIFY(Refreshed(roic));
            QCOMPARE(roic->overrideDefaults(), override);
            QCOMPARE(roic->lineDeadTime(),
                     MfgRoicConfigModel::ClocksToMicroseconds(roic->lineDeadWidth(), roic->clockHz()));
            QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        }
        controller->Disconnect();
        device->Close();
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-mfg-emulated"};
    tyx::test::CTempDir m_cameraPlugins{"camuikdw-mfg-plugins"};
};

QTEST_GUILESS_MAIN(TestKdwMfgEmulated)
#include "test_camuikdw_mfg_settings_emulated.moc"
