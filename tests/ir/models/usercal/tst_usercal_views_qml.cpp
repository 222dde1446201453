// Qt Quick Test host of the calibration editor's views: the library's and the QML support
// library's registrations (the graph view the forms draw in among them) and the editor's
// resource URL.
#include "tyxir/InitPlugin.h"
#include "tyxir/usercal/UserCalViews.h"
#include "tyxui/tyxui.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        tyxirInitPlugin(nullptr);
        tyxuiInitPlugin();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("editorUrl"),
                                                  QString::fromLatin1(kUserCalConfigItemUrl));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(test_ir_usercal_views_qml, CSetup)
#include "tst_usercal_views_qml.moc"
