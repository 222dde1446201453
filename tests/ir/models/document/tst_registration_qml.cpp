// Qt Quick Test host of the library's QML registration: tyxirInitPlugin runs once with a null
// engine before any engine exists, so the test files see the module exactly as a host that
// passed no engine would, and the setup object tells them what the engines received.
#include "tyxir/InitPlugin.h"
#include "tyxir/mfl/Utils.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class CSetup : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasImageProviders READ hasImageProviders CONSTANT)

public:
    bool hasImageProviders() const { return m_hasImageProviders; }

    // The singleton as QML of a fresh engine sees it.
    static QObject* UtilsSeenBy(QQmlEngine& engine) {
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Vurkware.tyxir 1.0\nQtObject { property var utils: Utils }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        return object ? object->property("utils").value<QObject*>() : nullptr;
    }

    // Two engines share the one object, and it outlives both.
    Q_INVOKABLE bool utilsSharedByTwoEnginesAndOutlivesThem() const {
        QPointer<QObject> first;
        QObject* second = nullptr;
        {
            QQmlEngine a;
            QQmlEngine b;
            first = UtilsSeenBy(a);
            second = UtilsSeenBy(b);
        }
        return !first.isNull() && first.data() == second && first.data() == Utils::instance();
    }
    Q_INVOKABLE QObject* utilsInstance() const { return Utils::instance(); }

public slots:
    void applicationAvailable() { tyxirInitPlugin(nullptr); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        m_hasImageProviders = engine->imageProvider(QStringLiteral("palettes")) != nullptr ||
                              engine->imageProvider("preview") != nullptr;
        engine->rootContext()->setContextProperty(QStringLiteral("setup"), this);
    }

private:
    bool m_hasImageProviders = true;
};

QUICK_TEST_MAIN_WITH_SETUP(test_ir_document_registration_qml, CSetup)
#include "tst_registration_qml.moc"
