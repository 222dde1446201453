// The built Corvath and Vexl UI plug-ins as the camera UI library's loader opens them: their
// resources, the integer type names, the QML types they refuse to create, and their creators
// answering through the factory for controllers made in this program (the run-time type checks
// across libraries).
#include "CorvathUiDouble.h"

#include "tyx/cam/vexl/VexlController.h"

#include "tyx/cam/ui/ControllerModelFactory.h"

#include <QFile>
#include <QMetaType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

// The model classes are not included here, so the tests reach them through the meta-object: the
// class name as text and the properties by name.
class FamilyPluginsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the other tests and runs none of them if it fails. The variable is
    // set ahead of the first controllerModelFactory call, so that the loader finds it when it
    // opens the plug-ins.
    void initTestCase() {
        // Only these plug-ins, from the library folder of the build.
        qputenv("TYXCAMUI_WHITELIST", "libtyxcamuiCorvath*|libtyxcamuiVexl*");
        QVERIFY(tyx::cam::ui::controllerModelFactory() != nullptr);
    }

    // Qt registers the resources compiled into a library when that library is loaded, so this test
    // depends on initTestCase having opened the plug-ins.
    void resourcesHoldThePanels() {
        QVERIFY(QFile::exists(":/corvath/corvathmain.qml"));
        QVERIFY(QFile::exists(":/vexl/vexlmain.qml"));
    }

    void integerTypeNamesAreKnown() {
        for (const char* name :
             {"uint64_t", "uint32_t", "uint16_t", "uint8_t", "int64_t", "int32_t", "int16_t", "int8_t"})
            QVERIFY2(QMetaType::fromName(name).isValid(), name);
        // A valid name could still belong to a separate type. These two comparisons check that the
        // names are aliases of Qt's own types.
        QCOMPARE(QMetaType::fromName("uint32_t"), QMetaType::fromType<quint32>());
        QCOMPARE(QMetaType::fromName("int8_t"), QMetaType::fromType<qint8>());
    }

    void qmlTypesAreRefused_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Corvath camera model")
            << "Vurkware.tyx.cam.ui.corvath"
            << "CorvathCameraModel"
            << "Can only create CorvathCameraModel through the controller plugin factory.";
        QTest::newRow("Corvath preset model")
            << "Vurkware.tyx.cam.ui.corvath"
            << "CorvathCameraPresetModel"
            << "Can only create CorvathCameraPresetModel through a CorvathCameraModel.";
        QTest::newRow("Vexl camera model")
            << "Vurkware.tyx.cam.ui.vexl"
            << "VexlCameraModel"
            << "Can only create VexlCameraModel through the controller plugin factory.";
    }
    // A row becomes a two-line source such as "import Vurkware.tyx.cam.ui.vexl 1.0" and
    // "VexlCameraModel {}". Nothing is instantiated: using an uncreatable type is already an error
    // when the component is compiled.
    void qmlTypesAreRefused() {
        QFETCH(QString, module);
        QFETCH(QString, type);
        QFETCH(QString, reason);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import %1 1.0\n%2 {}\n").arg(module, type).toUtf8(),
                          QUrl::fromLocalFile(QStringLiteral("/refused/%1.qml").arg(type)));
        QVERIFY(component.isError());
        // isError would also be true if the import were not found. The reason text shows that the
        // type was registered and then refused.
        QVERIFY2(component.errorString().contains(reason), qPrintable(component.errorString()));
    }

    void creatorAnswersThroughTheFactory() {
        auto* factory = tyx::cam::ui::controllerModelFactory();
        QObject parent;
        QObject* model = nullptr;
        QString qml;
        QVERIFY(!factory->Create(tyx::TSharedPtr<tyx::cam::IController>(), &parent, model, qml));
        QVERIFY(!factory->Create(tyx::TSharedPtr<tyx::cam::IController>(new tyx::cam::test::COtherController),
                                 &parent, model, qml));
        // Both refusals were handed the same pointer, so null here means that neither of them
        // wrote to it.
        QVERIFY(model == nullptr);

        // Held by the test beyond the model's life, so that the subscriber list can still be read
        // after the model is deleted.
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
        // Deleting a child removes it from its parent, so parent does not delete it a second time.
        // Its subscription has to go with it, or the controller would later call into a destroyed
        // object.
        delete model;
        QVERIFY(controller->ValueChanged.empty());

        // A Vexl controller goes to the Vexl plug-in, which reads its constant sync-mode texts.
        tyx::TSharedPtr<tyx::cam::CVexlController> vexl(new tyx::cam::CVexlController);
        // The pointer still holds the address of the deleted model; it is cleared before the next
        // Create.
        model = nullptr;
        QVERIFY(factory->Create(tyx::TSharedPtr<tyx::cam::IController>(vexl), &parent, model, qml));
        QCOMPARE(QString(model->metaObject()->className()), QString("VexlCameraModel"));
        QCOMPARE(qml, QString("vexl/vexlmain.qml"));
        QCOMPARE(model->property("syncModes").toStringList().size(), 4);
        // With a controller just made, no mode is selected, which reads as -1, while the four
        // texts are there all the same.
        QCOMPARE(model->property("syncModeIndex").toInt(), -1);
        delete model;
        QVERIFY(vexl->ValueChanged.empty());
    }
};

// A QQmlEngine needs an application object to exist already; this main creates one before the
// tests run.
QTEST_MAIN(FamilyPluginsTest)
#include "test_camui_family_plugins.moc"
