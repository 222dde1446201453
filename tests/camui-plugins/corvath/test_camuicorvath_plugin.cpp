// The built Corvath UI plug-in as the camera UI library's loader opens it: its resources, the
// integer type names, the QML types it refuses to create, and its creator answering through the
// factory for a controller made in this program (the run-time type check across libraries).
#include "CorvathUiDouble.h"

#include "tyx/cam/ui/ControllerModelFactory.h"

#include <QFile>
#include <QMetaType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

namespace {

// A controller of another family.
class COtherController : public tyx::cam::IController {
public:
#define TYX_TEST_PURE(ret, name, params)                                                                     \
    ret name params override {                                                                               \
        return ret();                                                                                        \
    }
#define TYX_TEST_SKIP(...)
    TYX_CAM_CONTROLLER_OPERATIONS(TYX_TEST_PURE, TYX_TEST_SKIP, TYX_TEST_SKIP, TYX_TEST_SKIP, TYX_TEST_SKIP,
                                  TYX_TEST_SKIP, TYX_TEST_SKIP)
#undef TYX_TEST_PURE
#undef TYX_TEST_SKIP
};

} // namespace

class CorvathPluginTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Only this plug-in, from the library folder of the build.
        qputenv("TYXCAMUI_WHITELIST", "libtyxcamuiCorvath*");
        QVERIFY(tyx::cam::ui::controllerModelFactory() != nullptr);
    }

    void resourcesHoldThePanel() { QVERIFY(QFile::exists(":/corvath/corvathmain.qml")); }

    void integerTypeNamesAreKnown() {
        for (const char* name :
             {"uint64_t", "uint32_t", "uint16_t", "uint8_t", "int64_t", "int32_t", "int16_t", "int8_t"})
            QVERIFY2(QMetaType::fromName(name).isValid(), name);
        QCOMPARE(QMetaType::fromName("uint32_t"), QMetaType::fromType<quint32>());
        QCOMPARE(QMetaType::fromName("int8_t"), QMetaType::fromType<qint8>());
    }

    void qmlTypesAreRefused_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reason");
        QTest::newRow("camera model")
            << "CorvathCameraModel"
            << "Can only create CorvathCameraModel through the controller plugin factory.";
        QTest::newRow("preset model")
            << "CorvathCameraPresetModel"
            << "Can only create CorvathCameraPresetModel through a CorvathCameraModel.";
    }
    void qmlTypesAreRefused() {
        QFETCH(QString, type);
        QFETCH(QString, reason);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            QStringLiteral("import Vurkware.tyx.cam.ui.corvath 1.0\n%1 {}\n").arg(type).toUtf8(),
            QUrl("memory:/refused.qml"));
        QVERIFY(component.isError());
        QVERIFY2(component.errorString().contains(reason), qPrintable(component.errorString()));
    }

    void creatorAnswersThroughTheFactory() {
        auto* factory = tyx::cam::ui::controllerModelFactory();
        QObject parent;
        QObject* model = nullptr;
        QString qml;
        QVERIFY(!factory->Create(tyx::TSharedPtr<tyx::cam::IController>(), &parent, model, qml));
        QVERIFY(!factory->Create(tyx::TSharedPtr<tyx::cam::IController>(new COtherController), &parent, model,
                                 qml));
        QVERIFY(model == nullptr);

        tyx::TSharedPtr<tyx::cam::test::CCorvathUiController> controller(
            new tyx::cam::test::CCorvathUiController);
        QVERIFY(factory->Create(tyx::TSharedPtr<tyx::cam::IController>(controller), &parent, model, qml));
        QVERIFY(model != nullptr);
        QCOMPARE(model->parent(), &parent);
        QCOMPARE(QString(model->metaObject()->className()), QString("CorvathCameraModel"));
        QCOMPARE(qml, QString("corvath/corvathmain.qml"));
        // The model reads the controller made here through the plug-in's cast.
        QCOMPARE(model->property("windowSizeStrings").toStringList(), QStringList({"640x480", "320x240"}));
        QCOMPARE(model->property("hasNucMask").toInt(), 1);
        delete model;
        QVERIFY(controller->ValueChanged.empty());
    }
};

QTEST_MAIN(CorvathPluginTest)
#include "test_camuicorvath_plugin.moc"
