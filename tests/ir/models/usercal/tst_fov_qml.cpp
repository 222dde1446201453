// Qt Quick Test host of the field-of-view calculator's item and dialog: the library's and the QML
// support library's registrations, and a helper that gives a document's FOV model the record its
// worker would push.
#include "tyx/reduce/FOVReduceObject.h"
#include "tyxir/InitPlugin.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FovModel.h"
#include "tyxui/tyxui.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class CSetup : public QObject {
    Q_OBJECT

public:
    // The document's FOV model reports the camera's own IFOV (valid and in use).
    Q_INVOKABLE bool pushAutoFov(QObject* document, double ih, double iv) {
        auto* doc = qobject_cast<DocumentModel*>(document);
        if (doc == nullptr)
            return false;
        tyx::reduce::CFOVReduceObject fov;
        fov.valid = true;
        fov.ihFov = ih;
        fov.ivFov = iv;
        fov.autoFovValid = true;
        fov.autoIhFov = ih;
        fov.autoIvFov = iv;
        fov.useAutoFov = true;
        return QMetaObject::invokeMethod(doc->fovModel(), "fovUpdatedWorker", Qt::DirectConnection,
                                         Q_ARG(tyx::reduce::CFOVReduceObject, fov));
    }

public slots:
    void applicationAvailable() {
        tyxirInitPlugin(nullptr);
        tyxuiInitPlugin();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("setup"), this);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(test_ir_usercal_fov_qml, CSetup)
#include "tst_fov_qml.moc"
