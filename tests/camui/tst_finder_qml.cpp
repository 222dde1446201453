// Qt Quick Test host of the camera finder popup and dialog: the camera registries come from a
// scenario folder with the emulated test camera, the finder model is registered under the
// library's module, and the tests get a scratch folder as a "file:" URL for the last camera, and
// another as a plain path.
#include "plugins/FinderPluginAccess.h"
#include "tyx/cam/ui/CameraFinderModel.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/test/TempDir.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QtQuickTest/quicktest.h>

#include <filesystem>
#include <memory>

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        // The camera loader prepares a GenICam cache below HOME: keep it out of the real home.
        qputenv("HOME", QByteArray::fromStdString(m_scratch.file("home")));
        m_plugin = std::make_unique<tyx::cam::test::CFinderPlugin>(
            std::initializer_list<std::string>{TYX_EMU_PLUGIN});
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        qmlRegisterType<tyx::cam::ui::CameraFinderModel>("Vurkware.tyxcamui", 1, 0, "CameraFinderModel");
        qmlRegisterUncreatableType<tyx::cam::ui::CameraInfo>("Vurkware.tyxcamui", 1, 0, "CameraInfo",
                                                             "made by the finders");
        engine->rootContext()->setContextProperty(
            QStringLiteral("scratchUrl"),
            QUrl::fromLocalFile(QString::fromStdString(m_scratch.path())).toString());
        // A plain path with characters that a URL must escape.
        const std::string plain = m_scratch.file("plain folder #1");
        std::filesystem::create_directories(plain);
        engine->rootContext()->setContextProperty(QStringLiteral("plainFolder"),
                                                  QString::fromStdString(plain));
        engine->rootContext()->setContextProperty(QStringLiteral("pluginsReady"),
                                                  m_plugin && m_plugin->ready());
    }

private:
    tyx::test::CTempDir m_scratch{"camui-finder-qml"};
    std::unique_ptr<tyx::cam::test::CFinderPlugin> m_plugin;
};

QUICK_TEST_MAIN_WITH_SETUP(test_camui_finder_qml, CSetup)
#include "tst_finder_qml.moc"
