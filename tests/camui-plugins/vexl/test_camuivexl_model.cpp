// The Vexl camera model over the Vexl controller, connected to an in-memory node map: the sync
// mode and its setter's checks, automatic correction, the notices, the lists without a camera,
// the range index, notices raised on a worker thread, and the creator's answers.
#include "FakeKdwNodeMap.h"
#include "VexlCameraModel.h"
#include "VexlPlugin.h"

#include "tyx/cam/Device.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <thread>

using kdw::test::FakeKdwNodeMap;
using tyx::cam::CVexlController;

namespace {

// A device that hands out the node map; acquisition is never running.
class CMapDevice : public tyx::cam::IDevice {
public:
    explicit CMapDevice(tyx::TSharedPtr<tyx::cam::gic::IGenICam> map) : m_map(std::move(map)) {}
    bool Open(const tyx::cam::SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return true; }
    bool commOpen() override { return true; }
    void Close() override {}
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> GetGenICam(bool) override { return m_map; }

private:
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> m_map;
};

// The controller with the active calibration scriptable: -2 leaves it to the controller.
class CScriptedVexl : public CVexlController {
public:
    int activeCalibration = -2;
    bool GetActiveFactoryCalibration(std::uint8_t preset, int& index) override {
        if (activeCalibration == -2)
            return CVexlController::GetActiveFactoryCalibration(preset, index);
        index = activeCalibration;
        return true;
    }
    void Raise(const char* name) { FireValueChanged(name); }
};

// A connected Korrin camera: sync mode "SelfSyncMaster", automatic correction on, high gain.
tyx::TSharedPtr<FakeKdwNodeMap> KorrinMap() {
    tyx::TSharedPtr<FakeKdwNodeMap> map(new FakeKdwNodeMap);
    map->AddInteger("CameraSN", 4711)
        .AddString("DeviceModelName", "VURK Korrin")
        .AddEnum("PixelFormat", 0, {{"Mono14", 0}})
        .AddEnum("DigitalOutput", 0, {{"bit14bit", 0}})
        .AddEnum("SensorGainMode", 1, {{"LowGainMode", 0}, {"HighGainMode", 1}})
        .AddEnum("SyncMode", 1,
                 {{"Disabled", 0},
                  {"SelfSyncMaster", 1},
                  {"SelfSyncSlave", 2},
                  {"ExtSyncMaster", 3},
                  {"Other", 9}})
        .AddEnum("NUCMode", 1, {{"Manual", 0}, {"Automatic", 1}})
        .AddEnum("SensorFrameRate", 0, {{"Slow", 0}});
    return map;
}

struct SFixture {
    tyx::TSharedPtr<FakeKdwNodeMap> map = KorrinMap();
    tyx::TSharedPtr<CScriptedVexl> controller{new CScriptedVexl};
    std::unique_ptr<VexlCameraModel> model;

    explicit SFixture(bool connect = true) {
        if (connect)
            controller->Connect(tyx::TSharedPtr<tyx::cam::IDevice>(new CMapDevice(map)),
                                tyx::cam::SCameraInfo());
        QCoreApplication::processEvents(); // the controller's own "Connected" notice has no model yet
        model = std::make_unique<VexlCameraModel>(tyx::TSharedPtr<CVexlController>(controller), nullptr);
        map->ClearLog();
    }
    // Whether the feature was written since the model was made.
    bool Written(const std::string& feature) {
        const std::string prefix = feature + " setValue";
        for (const auto& line : map->Log()) {
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
};

} // namespace

class VexlModelTest : public QObject {
    Q_OBJECT
private slots:
    void syncModeReadsTheCamera();
    void syncModeSetterChecks();
    void autoNucEmitsAfterAChange();
    void noticeTable_data();
    void noticeTable();
    void connectedNotice();
    void disconnectedControllerIsNotRead();
    void withoutACamera();
    void rangeIndex();
    void workerNoticesReachTheGuiThread();
    void creatorAnswers();
};

void VexlModelTest::syncModeReadsTheCamera() {
    SFixture f;
    QCOMPARE(f.model->syncModeIndex(), 1);
    QCOMPARE(f.model->syncModes(), QStringList({"Disabled", "Sync Master", "Sync Slave", "Ext Sync Master"}));
    // A camera value outside the four modes reads as none.
    f.map->PokeInteger("SyncMode", 9);
    QCOMPARE(f.model->syncModeIndex(), -1);
}

void VexlModelTest::syncModeSetterChecks() {
    SFixture f;
    QSignalSpy changed(f.model.get(), &VexlCameraModel::syncModeIndexChanged);
    for (int ignored : {4, -1, 1}) // outside 0 to 3, and the mode already active
        f.model->setSyncModeIndex(ignored);
    QVERIFY(!f.Written("SyncMode"));
    f.model->setSyncModeIndex(2);
    QVERIFY(f.Written("SyncMode"));
    QCOMPARE(f.map->PeekInteger("SyncMode"), 2);
    QCOMPARE(changed.count(), 0);
}

void VexlModelTest::autoNucEmitsAfterAChange() {
    SFixture f;
    QSignalSpy changed(f.model.get(), &VexlCameraModel::autoNucChanged);
    QVERIFY(f.model->autoNuc());
    f.model->setAutoNuc(true); // unchanged
    QCOMPARE(changed.count(), 0);
    QVERIFY(!f.Written("NUCMode"));
    f.model->setAutoNuc(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.map->PeekInteger("NUCMode"), 0);
    QVERIFY(!f.model->autoNuc());
}

void VexlModelTest::noticeTable_data() {
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("frameRateIndexSignals");
    QTest::newRow("plain") << "FrameRateIndex" << 1;
    QTest::newRow("preset 0") << "PS0.FrameRateIndex" << 1;
    QTest::newRow("preset 1") << "PS1.FrameRateIndex" << 0;
    QTest::newRow("other name") << "FrameRate" << 0;
    QTest::newRow("unknown") << "Whatever" << 0;
    QTest::newRow("empty") << "" << 0;
}

void VexlModelTest::noticeTable() {
    QFETCH(QString, notice);
    QFETCH(int, frameRateIndexSignals);
    SFixture f;
    QSignalSpy frameRate(f.model.get(), &VexlCameraModel::frameRateIndexChanged);
    QSignalSpy connected(f.model.get(), &VexlCameraModel::connectedChanged);
    f.model->OnValueChangedController(notice.toUtf8().constData());
    QCoreApplication::processEvents();
    QCOMPARE(frameRate.count(), frameRateIndexSignals);
    QCOMPARE(connected.count(), 0);
}

void VexlModelTest::connectedNotice() {
    SFixture f;
    QStringList order;
    for (auto signal : {&VexlCameraModel::rangeIndexChanged, &VexlCameraModel::frameRateIndexChanged,
                        &VexlCameraModel::syncModeIndexChanged, &VexlCameraModel::autoNucChanged,
                        &VexlCameraModel::connectedChanged}) {
        const QMetaMethod method = QMetaMethod::fromSignal(signal);
        connect(f.model.get(), signal, this, [&order, method] { order.append(QString(method.name())); });
    }
    f.model->OnValueChangedController("Connected");
    QCoreApplication::processEvents();
    QCOMPARE(order, QStringList({"rangeIndexChanged", "frameRateIndexChanged", "syncModeIndexChanged",
                                 "autoNucChanged", "connectedChanged"}));
    // The controller's own notice after a disconnection: only connectedChanged.
    order.clear();
    f.controller->Disconnect();
    QCoreApplication::processEvents();
    QCOMPARE(order, QStringList({"connectedChanged"}));
    QVERIFY(!f.model->connected());
}

void VexlModelTest::disconnectedControllerIsNotRead() {
    // A model over a controller that is not connected reads nothing at construction.
    SFixture f(false);
    QVERIFY(!f.model->connected());
    QVERIFY(f.map->Log().empty());
}

void VexlModelTest::withoutACamera() {
    SFixture f(false);
    QCOMPARE(f.model->syncModes().size(), 4);
    QCOMPARE(f.model->syncModeIndex(), -1);
    QVERIFY(!f.model->autoNuc());
    QVERIFY(f.model->frameRates().isEmpty());
    QCOMPARE(f.model->frameRateIndex(), -1);
    QCOMPARE(f.model->hasNucMask(), uchar(1));
    // Setters on a controller without a camera are silent.
    QSignalSpy changed(f.model.get(), &VexlCameraModel::autoNucChanged);
    f.model->setSyncModeIndex(2);
    f.model->setAutoNuc(true);
    f.model->updateCorrection();
    QCOMPARE(changed.count(), 1); // the change was asked for; the camera refused silently
    QVERIFY(!f.model->autoNuc());
}

void VexlModelTest::rangeIndex() {
    SFixture f;
    QCOMPARE(f.model->ranges(), QStringList({"Low", "High"}));
    QCOMPARE(f.model->rangeIndex(), 1);
    f.controller->activeCalibration = -1; // none active: -1, not the number of ranges
    QCOMPARE(f.model->rangeIndex(), -1);
}

void VexlModelTest::workerNoticesReachTheGuiThread() {
    SFixture f;
    bool offThread = false;
    int count = 0;
    connect(f.model.get(), &VexlCameraModel::frameRateIndexChanged, this, [&] {
        offThread = QThread::currentThread() != thread();
        ++count;
    });
    std::thread worker([&] { f.controller->Raise("PS0.FrameRateIndex"); });
    worker.join();
    QCOMPARE(count, 0);
    QTRY_COMPARE_WITH_TIMEOUT(count, 1, 5000);
    QVERIFY(!offThread);
    // Posted notices of a model that is gone are dropped.
    std::thread late([&] { f.controller->Raise("PS0.FrameRateIndex"); });
    late.join();
    f.model.reset();
    QCoreApplication::processEvents();
    QVERIFY(f.controller->ValueChanged.empty());
}

void VexlModelTest::creatorAnswers() {
    QObject parent;
    QObject* model = nullptr;
    QString qml = "untouched";
    QVERIFY(!CreateModelForController(tyx::TSharedPtr<tyx::cam::IController>(), &parent, model, qml));
    QVERIFY(model == nullptr);
    QCOMPARE(qml, QString("untouched"));
    tyx::TSharedPtr<CScriptedVexl> controller(new CScriptedVexl);
    QVERIFY(
        CreateModelForController(tyx::TSharedPtr<tyx::cam::IController>(controller), &parent, model, qml));
    QVERIFY(qobject_cast<VexlCameraModel*>(model) != nullptr);
    QCOMPARE(model->parent(), &parent);
    QCOMPARE(qml, QString("vexl/vexlmain.qml"));
    QCOMPARE(controller->ValueChanged.size(), 1u);
    delete model;
    QVERIFY(controller->ValueChanged.empty());
}

QTEST_GUILESS_MAIN(VexlModelTest)
#include "test_camuivexl_model.moc"
