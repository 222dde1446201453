// Qt Quick Test host of the Kdw camera views. The setup loads the built UI plug-in through the
// camera UI library's loader (its entry registers the module and the views' resources), registers
// the camera UI library's QML module, and makes a real camera model for a Kdw controller double
// over CKDWSDKMock. The tests create views through `harness.createView`, which gives each view
// the context names a host gives it (`cameraModel`, and as asked `standaloneModel`,
// `refreshCamPanelHotkey`, `fontAwesome`), and reach the camera double through `harness`.
#include "KdwUiDoubles.h"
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

#include <cstdlib>
#include <initializer_list>
#include <memory>

// The camera values a view test scripts by name (setValue): (operation, type, member).
#define TYX_KDW_VIEWS_VALUES(V)                                                                              \
    V(GetFilterWheelPresent, bool, filterWheel)                                                              \
    V(GetLockinAvailable, bool, lockin)                                                                      \
    V(GetCameraLinkTypeAvailable, bool, cameraLinkAvailable)                                                 \
    V(GetCoaXPressLinkCountAvailable, bool, coaXPressAvailable)                                              \
    V(GetCoaXPressLinkCount, unsigned char, coaXPressLinks)                                                  \
    V(GetCoaXPressLinkCountWritable, bool, coaXPressWritable)                                                \
    V(GetSaturatedFlag, bool, saturated)                                                                     \
    V(MfgGetCoolerType, unsigned char, coolerType)                                                           \
    V(MfgGetCoolerPowerEnabled, bool, coolerPower)                                                           \
    V(MfgGetCoolerSetpoint, float, coolerSetpoint)                                                           \
    V(GetFPATemperature, float, fpaTemperature)                                                              \
    V(GetFPAColdTemperature, float, coldLimit)                                                               \
    V(GetVideoFormat, unsigned char, videoFormat)                                                            \
    V(GetVideoAGCMethod, unsigned char, agcMethod)                                                           \
    V(GetVideoOverlayEnabled, bool, overlayEnabled)                                                          \
    V(GetVideoAGCROIEnabled, bool, agcRoiEnabled)                                                            \
    V(GetVideoAGCROIShowWhenEnabled, bool, agcRoiShown)

// The scripted camera of the views: the values above, the camera type, and the AGC region with the
// video preset's window and the window limits.
class CViewsCamera : public tyx::cam::test::CKdwUiCamera {
public:
#define TYX_KDW_VIEWS_MEMBER(operation, kind, member) kind member{};
    TYX_KDW_VIEWS_VALUES(TYX_KDW_VIEWS_MEMBER)
#undef TYX_KDW_VIEWS_MEMBER
    unsigned short agcRoi[4] = {};                     // x, y, width, height
    unsigned short presetWindow[4] = {0, 0, 640, 512}; // x, y, width, height of every preset
    // minimum and maximum width, minimum and maximum height, x and y increment
    unsigned short windowLimits[6] = {16, 640, 8, 512, 16, 4};

#define TYX_KDW_VIEWS_GETTER(operation, kind, member)                                                        \
    std::uint32_t operation(kind* out) override {                                                            \
        return Put(CKdwUiCamera::operation(out), out, member);                                               \
    }
    TYX_KDW_VIEWS_VALUES(TYX_KDW_VIEWS_GETTER)
#undef TYX_KDW_VIEWS_GETTER

    std::uint32_t GetVideoAGCROI(unsigned short* x, unsigned short* y, unsigned short* width,
                                 unsigned short* height) override {
        return Four(CKdwUiCamera::GetVideoAGCROI(x, y, width, height), agcRoi, {x, y, width, height});
    }
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* width,
                            unsigned short* height) override {
        return Four(CKdwUiCamera::GetWindow(preset, x, y, width, height), presetWindow,
                    {x, y, width, height});
    }
    std::uint32_t GetWindowLimits(unsigned short* minWidth, unsigned short* maxWidth,
                                  unsigned short* minHeight, unsigned short* maxHeight, unsigned short* xStep,
                                  unsigned short* yStep) override {
        const std::uint32_t result =
            CKdwUiCamera::GetWindowLimits(minWidth, maxWidth, minHeight, maxHeight, xStep, yStep);
        unsigned short* const out[] = {minWidth, maxWidth, minHeight, maxHeight, xStep, yStep};
        for (int i = 0; result == 0 && i < 6; ++i)
            *out[i] = windowLimits[i];
        return result;
    }

private:
    static std::uint32_t Four(std::uint32_t result, const unsigned short (&values)[4],
                              std::initializer_list<unsigned short*> out) {
        int i = 0;
        for (unsigned short* value : out)
            if (result == 0)
                *value = values[i++];
        return result;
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
    // Scripts one camera value (the camera type or TYX_KDW_VIEWS_VALUES); false for another name.
    Q_INVOKABLE bool setValue(const QString& name, const QVariant& value) {
#define TYX_KDW_VIEWS_SET(member)                                                                            \
    if (name == QLatin1String(#member)) {                                                                    \
        camera->member = static_cast<decltype(camera->member)>(value.toDouble());                            \
        return true;                                                                                         \
    }
        TYX_KDW_VIEWS_SET(type)
#define TYX_KDW_VIEWS_SET_VALUE(operation, kind, member) TYX_KDW_VIEWS_SET(member)
        TYX_KDW_VIEWS_VALUES(TYX_KDW_VIEWS_SET_VALUE)
#undef TYX_KDW_VIEWS_SET_VALUE
#undef TYX_KDW_VIEWS_SET
        return false;
    }
    // The AGC region and the video preset's window it lies in, each x, y, width, height.
    Q_INVOKABLE void setAgcRoi(const QVariantList& roi, const QVariantList& window) {
        for (int i = 0; i < 4 && i < roi.size(); ++i)
            camera->agcRoi[i] = static_cast<unsigned short>(roi[i].toInt());
        for (int i = 0; i < 4 && i < window.size(); ++i)
            camera->presetWindow[i] = static_cast<unsigned short>(window[i].toInt());
    }
    // The capability record read again from the camera as scripted, then "Connected".
    Q_INVOKABLE void configure() {
        controller->record.configure(controller);
        controller->Raise("Connected");
    }
    // How many calls of one SDK operation were made, and their arguments joined by commas.
    Q_INVOKABLE int count(const QString& operation) const {
        return camera->Count(operation.toStdString());
    }
    Q_INVOKABLE QStringList arguments(const QString& operation) const {
        QStringList found;
        for (const std::string& joined : camera->Arguments(operation.toStdString()))
            found.append(QString::fromStdString(joined));
        return found;
    }
    // The arguments of the last call of one SDK operation as numbers; empty when there was none.
    // The mock writes floating point in hexadecimal through printf, which strtod reads back in the
    // same locale (a comma-decimal locale writes a comma there, so the arguments are not split
    // on commas).
    Q_INVOKABLE QVariantList lastNumbers(const QString& operation) const {
        QVariantList numbers;
        for (const kdw::test::SMockCall& call : camera->Calls()) {
            if (call.operation != operation.toStdString())
                continue;
            numbers.clear();
            for (const std::string& argument : call.arguments)
                numbers.append(std::strtod(argument.c_str(), nullptr));
        }
        return numbers;
    }
    // Holds every call of one SDK operation until released (CCallGate).
    Q_INVOKABLE void hold(const QString& operation) {
        camera->gate.Arm(operation.toStdString());
    }
    Q_INVOKABLE void release() {
        camera->gate.Open();
    }
    Q_INVOKABLE int sdkCallCount() const {
        return int(camera->Calls().size());
    }
    Q_INVOKABLE QVariant setting(const QString& key) const {
        return QSettings().value(key);
    }

    // Writes what the window of item shows to name in the screenshot folder; answers the path or "".
    Q_INVOKABLE QString screenshot(QQuickItem* item, const QString& name) const {
        if (!item || !item->window())
            return {};
        // A second run beside this one (another locale) names a folder of its own.
        const QDir folder(qEnvironmentVariable("TYX_SCREENSHOT_DIR", QStringLiteral(TYX_SCREENSHOT_DIR)));
        if (!folder.mkpath(QStringLiteral(".")))
            return {};
        const QString path = folder.filePath(name);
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
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("pluginLoaded"), m_loaded);
        context->setContextProperty(QStringLiteral("kdwModel"), m_model);
        context->setContextProperty(QStringLiteral("mainQml"), m_mainQml);
        context->setContextProperty(QStringLiteral("fontAwesomeUrl"),
                                    QUrl::fromLocalFile(QStringLiteral(TYX_FONT_AWESOME)));
        context->setContextProperty(QStringLiteral("harness"), &m_harness);
    }
    void cleanupTestCase() {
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
};

QUICK_TEST_MAIN_WITH_SETUP(test_camuikdw_views, CSetup)
#include "tst_kdw_views.moc"
