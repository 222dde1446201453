// Qt Quick Test host of the Kdw camera UI plug-in as a host application meets it: the camera UI
// library's loader loads the built plug-in from a folder that holds only it, its entry registers
// the QML module and the integer aliases, and the factory makes a camera model for a Kdw
// controller double over CKDWSDKMock. The tests see the module's types, the model and the main
// view from the plug-in's resources.
#include "KdwUiDoubles.h"
#include "KdwUiPluginHost.h"
#include "KdwUiSandbox.h"

#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/InitPlugin.h"

#include <QMetaType>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <cstdint>
#include <memory>

// What QML cannot see for itself: type ids in registration order, the meta-type aliases, and
// properties declared with the aliased spellings.
class CProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint64_t u64 MEMBER m_u64 NOTIFY changed)
    Q_PROPERTY(uint32_t u32 MEMBER m_u32 NOTIFY changed)
    Q_PROPERTY(uint16_t u16 MEMBER m_u16 NOTIFY changed)
    Q_PROPERTY(uint8_t u8 MEMBER m_u8 NOTIFY changed)
    Q_PROPERTY(int64_t i64 MEMBER m_i64 NOTIFY changed)
    Q_PROPERTY(int32_t i32 MEMBER m_i32 NOTIFY changed)
    Q_PROPERTY(int16_t i16 MEMBER m_i16 NOTIFY changed)
    Q_PROPERTY(int8_t i8 MEMBER m_i8 NOTIFY changed)

public:
    Q_INVOKABLE int typeId(const QString& name) const {
        return qmlTypeId("Vurkware.tyx.cam.ui.kdw", 1, 0, name.toLatin1().constData());
    }
    // The aliases that do not name the integer type of their spelling.
    Q_INVOKABLE QStringList wrongAliases() const {
        QStringList wrong;
        Check<std::uint64_t>("uint64_t", wrong);
        Check<std::uint32_t>("uint32_t", wrong);
        Check<std::uint16_t>("uint16_t", wrong);
        Check<std::uint8_t>("uint8_t", wrong);
        Check<std::int64_t>("int64_t", wrong);
        Check<std::int32_t>("int32_t", wrong);
        Check<std::int16_t>("int16_t", wrong);
        Check<std::int8_t>("int8_t", wrong);
        return wrong;
    }

signals:
    void changed();

private:
    template <class T> static void Check(const char* name, QStringList& wrong) {
        if (QMetaType::fromName(name) != QMetaType::fromType<T>())
            wrong.append(QString::fromLatin1(name));
    }

    std::uint64_t m_u64 = 0;
    std::uint32_t m_u32 = 0;
    std::uint16_t m_u16 = 0;
    std::uint8_t m_u8 = 0;
    std::int64_t m_i64 = 0;
    std::int32_t m_i32 = 0;
    std::int16_t m_i16 = 0;
    std::int8_t m_i8 = 0;
};

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        m_sandbox = std::make_unique<tyx::cam::test::CUiSandbox>("camuikdw-qml");
        // As every host, the camera UI library's entry too: the views use its module, and the
        // dialogs the QML support library's module, which it registers.
        m_loaded =
            tyx::cam::test::LoadKdwUiPluginAsHost(*m_sandbox, TYX_KDW_UI_PLUGIN) && tyxcamuiInitPlugin();
        tyx::cam::ui::IControllerModelFactory* factory = tyx::cam::ui::controllerModelFactory();

        m_handle = tyx::cam::test::CKdwUiCamera::Register(m_camera);
        auto* controller = new tyx::cam::test::CKdwUiController;
        controller->handle = m_handle;
        QString qml;
        if (m_loaded &&
            factory->Create(tyx::TSharedPtr<tyx::cam::IController>(controller), nullptr, m_model, qml))
            m_mainQml = qml;
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("pluginLoaded"), m_loaded);
        context->setContextProperty(QStringLiteral("kdwModel"), m_model);
        context->setContextProperty(QStringLiteral("cameraModel"), m_model);
        context->setContextProperty(QStringLiteral("mainQml"), m_mainQml);
        context->setContextProperty(QStringLiteral("probe"), &m_probe);
    }
    void cleanupTestCase() {
        delete m_model;
        m_model = nullptr;
        sdks().Take(m_handle);
    }

private:
    std::unique_ptr<tyx::cam::test::CUiSandbox> m_sandbox;
    bool m_loaded = false;
    tyx::cam::test::CKdwUiCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    QObject* m_model = nullptr;
    QString m_mainQml;
    CProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(test_camuikdw_qml, CSetup)
#include "tst_kdw_qml.moc"
