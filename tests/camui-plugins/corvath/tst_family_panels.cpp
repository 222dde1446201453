// Qt Quick Test host of the Corvath and Vexl panels: the camera UI library's loader loads the
// built plug-ins, the factory makes a Corvath model over the scripted controller and a Vexl model
// over a Vexl controller without a camera, and the tests load the panels from the plug-ins'
// resources with and without a stand-in for the stand-alone model.
#include "CorvathUiDouble.h"

#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/vexl/VexlController.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

// What the tests change on the Corvath controller: its capabilities and digital lines; each
// change is announced as the controller's "Connected" notice would be.
class CCorvathScript : public QObject {
    Q_OBJECT
public:
    tyx::TSharedPtr<tyx::cam::test::CCorvathUiController> controller{
        new tyx::cam::test::CCorvathUiController};
    QObject* model = nullptr;

    Q_INVOKABLE void setSupported(bool supported) {
        controller->supported = supported;
        Announce();
    }
    Q_INVOKABLE void setDigitalLines(int inputs, int outputs) {
        controller->numInputs = inputs;
        controller->numOutputs = outputs;
        Announce();
    }
    Q_INVOKABLE void setCustomFrameRate(bool) { Announce(); }

private:
    void Announce() {
        QMetaObject::invokeMethod(model, "OnConnected");
        QMetaObject::invokeMethod(model, "connectedChanged");
    }
};

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        qputenv("TYXCAMUI_WHITELIST", "libtyxcamuiCorvath*|libtyxcamuiVexl*");
        auto* factory = tyx::cam::ui::controllerModelFactory();
        QString qml;
        m_script.controller->numInputs = 0;
        m_script.controller->numOutputs = 0;
        factory->Create(tyx::TSharedPtr<tyx::cam::IController>(m_script.controller), this, m_script.model,
                        qml);
        m_corvathQml = qml;
        QObject* vexlModel = nullptr;
        factory->Create(tyx::TSharedPtr<tyx::cam::IController>(m_vexl), this, vexlModel, qml);
        m_vexlQml = qml;
        engine->rootContext()->setContextProperty("corvathModel", m_script.model);
        engine->rootContext()->setContextProperty("corvathScript", &m_script);
        engine->rootContext()->setContextProperty("corvathQml", m_corvathQml);
        engine->rootContext()->setContextProperty("vexlModel", vexlModel);
        engine->rootContext()->setContextProperty("vexlQml", m_vexlQml);
    }

private:
    CCorvathScript m_script;
    tyx::TSharedPtr<tyx::cam::CVexlController> m_vexl{new tyx::cam::CVexlController};
    QString m_corvathQml;
    QString m_vexlQml;
};

QUICK_TEST_MAIN_WITH_SETUP(family_panels, CSetup)
#include "tst_family_panels.moc"
