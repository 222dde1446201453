// Qt Quick Test host of the camera UI library's QML registration and the custom camera selector
// dialog: the camera registries come from a scenario folder with the selector test plug-in,
// tyxcamuiInitPlugin registers everything once, and the tests see its result, the QML support
// library's own answer, and the gate of the test plug-in's held search.
#include "plugins/SelectorPluginAccess.h"
#include "tyx/cam/ui/InitPlugin.h"
#include "tyx/test/TempDir.h"
#include "tyxui/tyxui.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <memory>

// The gate of the test plug-in's search of "wait", for QML.
class CGate : public QObject {
    Q_OBJECT

public:
    explicit CGate(const tyx::cam::test::CSelectorPlugin* plugin) : m_plugin(plugin) {}
    Q_INVOKABLE void hold(bool on) const { m_plugin->Hold(on); }
    Q_INVOKABLE bool waiting() const { return m_plugin->Waiting(); }

private:
    const tyx::cam::test::CSelectorPlugin* m_plugin;
};

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        // The camera loader prepares a GenICam cache below HOME: keep it out of the real home.
        qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home")));
        qunsetenv("TYXCAM_ENABLE_EMULATORS");
        m_plugin = std::make_unique<tyx::cam::test::CSelectorPlugin>();
        m_gate = std::make_unique<CGate>(m_plugin.get());
        m_initResult = tyxcamuiInitPlugin();
        // Further calls answer as the first did.
        m_uiResult = tyxuiInitPlugin();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("pluginsReady"), m_plugin && m_plugin->ready());
        context->setContextProperty(QStringLiteral("initResult"), m_initResult);
        context->setContextProperty(QStringLiteral("uiResult"), m_uiResult);
        context->setContextProperty(QStringLiteral("gate"), m_gate.get());
    }
    void cleanupTestCase() {
        if (m_plugin)
            m_plugin->Hold(false);
    }

private:
    tyx::test::CTempDir m_scratch{"camui-selector-qml"};
    std::unique_ptr<tyx::cam::test::CSelectorPlugin> m_plugin;
    std::unique_ptr<CGate> m_gate;
    bool m_initResult = false;
    bool m_uiResult = false;
};

QUICK_TEST_MAIN_WITH_SETUP(test_camui_selector_qml, CSetup)
#include "tst_selector_qml.moc"
