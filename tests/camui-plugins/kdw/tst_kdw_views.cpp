// Qt Quick Test host of the Kdw camera views. The setup loads the built UI plug-in through the
// camera UI library's loader (its entry registers the module and the views' resources), registers
// the camera UI library's QML module, and makes a real camera model for a Kdw controller double
// over CKDWSDKMock. The tests create views through `harness.createView`, which gives each view
// the context names a host gives it (`cameraModel`, and as asked `standaloneModel`,
// `refreshCamPanelHotkey`, `fontAwesome`), and reach the camera double through `harness`.
#include "KdwUiDoubles.h"
#include "KdwUiNucHarness.h"
#include "KdwUiPluginHost.h"
#include "KdwUiSandbox.h"

#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/InitPlugin.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QtQuickTest>

#include <memory>

// The scripted camera with a filter wheel that can come and go.
class CViewsCamera : public tyx::cam::test::CKdwUiCamera {
public:
    bool filterWheel = false;
    std::uint32_t GetFilterWheelPresent(bool* out) override {
        return Put(CKdwUiCamera::GetFilterWheelPresent(out), out, filterWheel);
    }
};

class CHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lastError MEMBER m_lastError NOTIFY changed)

public:
    CViewsCamera* camera = nullptr;
    tyx::cam::test::CKdwUiController* controller = nullptr;

    // Creates the component at url below parent in a context of its own that holds names.
    Q_INVOKABLE QObject* createView(const QUrl& url, QQuickItem* parent, const QVariantMap& names) {
        QQmlEngine* engine = qmlEngine(parent);
        auto context = std::make_unique<QQmlContext>(engine->rootContext());
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (QObject* object = it.value().value<QObject*>())
                context->setContextProperty(it.key(), object);
            else
                context->setContextProperty(it.key(), it.value());
        }
        QQmlComponent component(engine, url);
        QObject* object = component.isReady() ? component.beginCreate(context.get()) : nullptr;
        if (!object) {
            m_lastError = component.errorString();
            emit changed();
            return nullptr;
        }
        if (auto* item = qobject_cast<QQuickItem*>(object))
            item->setParentItem(parent);
        component.completeCreate();
        context.release()->setParent(object);
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
        return object;
    }

    // The capability flags the views switch on; the model copies them on the next "Connected".
    Q_INVOKABLE void setCapabilities(bool hasSsd, bool hasFilterWheel) {
        camera->ssd = hasSsd;
        camera->filterWheel = hasFilterWheel;
        controller->record.configure(controller);
        controller->Raise("Connected");
    }
    Q_INVOKABLE void setConnected(bool connected) {
        controller->isConnected = connected;
        controller->Raise("Connected");
    }
    Q_INVOKABLE int sdkCallCount() const { return int(camera->Calls().size()); }
    Q_INVOKABLE QVariant setting(const QString& key) const { return QSettings().value(key); }

    // Writes what the window of item shows to name in the screenshot folder; answers the path or "".
    Q_INVOKABLE QString screenshot(QQuickItem* item, const QString& name) const {
        if (!item || !item->window())
            return {};
        const QString path = QDir(QStringLiteral(TYX_SCREENSHOT_DIR)).filePath(name);
        return item->window()->grabWindow().save(path) ? path : QString();
    }

signals:
    void changed();

private:
    QString m_lastError;
};

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_sandbox = std::make_unique<tyx::cam::test::CUiSandbox>("camuikdw-views");
        m_loaded =
            tyx::cam::test::LoadKdwUiPluginAsHost(*m_sandbox, TYX_KDW_UI_PLUGIN) && tyxcamuiInitPlugin();
        tyx::cam::ui::IControllerModelFactory* factory = tyx::cam::ui::controllerModelFactory();

        m_harness.camera = new CViewsCamera;
        m_handle = sdks().Add(m_harness.camera);
        m_harness.controller = new tyx::cam::test::CKdwUiController;
        m_harness.controller->handle = m_handle;
        QString qml;
        if (m_loaded && factory->Create(tyx::TSharedPtr<tyx::cam::IController>(m_harness.controller), nullptr,
                                        m_model, qml))
            m_mainQml = QStringLiteral("qrc:/") + qml;
        if (m_loaded)
            m_nucHarness = std::make_unique<tyx::cam::test::CNucHarness>();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("pluginLoaded"), m_loaded);
        context->setContextProperty(QStringLiteral("kdwModel"), m_model);
        context->setContextProperty(QStringLiteral("mainQml"), m_mainQml);
        context->setContextProperty(QStringLiteral("fontAwesomeUrl"),
                                    QUrl::fromLocalFile(QStringLiteral(TYX_FONT_AWESOME)));
        context->setContextProperty(QStringLiteral("harness"), &m_harness);
        context->setContextProperty(QStringLiteral("nucHarness"), m_nucHarness.get());
    }
    void cleanupTestCase() {
        m_nucHarness.reset();
        delete m_model;
        m_model = nullptr;
        sdks().Take(m_handle);
    }

private:
    std::unique_ptr<tyx::cam::test::CUiSandbox> m_sandbox;
    bool m_loaded = false;
    void* m_handle = nullptr;
    QObject* m_model = nullptr;
    QString m_mainQml;
    CHarness m_harness;
    std::unique_ptr<tyx::cam::test::CNucHarness> m_nucHarness;
};

QUICK_TEST_MAIN_WITH_SETUP(test_camuikdw_views, CSetup)
#include "tst_kdw_views.moc"
