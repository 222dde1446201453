// A UI test plug-in of the camera panel and the live viewer, made once per kind from this source
// with the build's definitions:
//   TYX_PANEL_CONTROLLER  the controller class it accepts (a run-time type check; the framework's
//                         tyx::cam::IController accepts any controller)
//   TYX_PANEL_FAMILY      the family's name, which its model reports
//   TYX_PANEL_QML         the path of its panel in its resources ("kdwsc/panel.qml")
// Its model reports the controller's connection and, when made, writes the family's name into
// the host's settings store (key "testPanel/family"), so that a test sees where the store lies.
#include "PanelCamera.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/ui/ControllerModel.h"
#include "tyx/cam/ui/ControllerModelFactory.h"

#include <QMetaObject>
#include <QSettings>

namespace {

class CPanelModel : public ControllerModel {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    CPanelModel(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent)
        : ControllerModel(parent), m_controller(controller) {
        m_controller->ValueChanged += Notification();
        QSettings().setValue(QStringLiteral("testPanel/family"), family());
    }
    ~CPanelModel() override { m_controller->ValueChanged -= Notification(); }

    bool connected() const { return m_controller->connected(); }
    QString family() const { return QStringLiteral(TYX_PANEL_FAMILY); }

signals:
    void connectedChanged();

private:
    tyx::delegate<void(tyx::CString)> Notification() {
        return tyx::delegate<void(tyx::CString)>::FromMember<CPanelModel, &CPanelModel::OnValueChanged>(this);
    }
    // On the thread that connected; the signal goes out on the model's own thread.
    void OnValueChanged(tyx::CString name) {
        if (name.Equals("Connected"))
            QMetaObject::invokeMethod(
                this, [this] { emit connectedChanged(); }, Qt::QueuedConnection);
    }

    tyx::TSharedPtr<tyx::cam::IController> m_controller;
};

bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml) {
    if (!dynamic_cast<TYX_PANEL_CONTROLLER*>(controller.get()))
        return false;
    model = new CPanelModel(controller, parent);
    qml = QStringLiteral(TYX_PANEL_QML);
    return true;
}

} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return tyx::cam::ui::controllerModelFactory()->Register(&CreateModelForController);
}

#include "PanelUiPlugin.moc"
