// Qt Quick Test host of the filter settings pages: the library's and the QML support library's
// registrations, and a loader that gives a page its model under the name `filterModel`, as the
// panel that shows a chain does.
#include "tyxir/InitPlugin.h"
#include "tyxui/tyxui.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQuickTest>

class CSetup : public QObject {
    Q_OBJECT

public:
    // The page at `url` shown in `parent` with `model` as `filterModel`; null (and the errors
    // in `lastError`) when it does not load.
    Q_INVOKABLE QQuickItem* loadPage(const QString& url, QObject* model, QQuickItem* parent) {
        m_lastError.clear();
        auto* context = new QQmlContext(m_engine->rootContext());
        context->setContextProperty(QStringLiteral("filterModel"), model);
        QQmlComponent component(m_engine, QUrl(url));
        QObject* object = component.create(context);
        if (object == nullptr) {
            m_lastError = component.errorString();
            delete context;
            return nullptr;
        }
        // The page owns its context; without a QObject parent it is the test's to destroy().
        auto* item = qobject_cast<QQuickItem*>(object);
        context->setParent(item);
        item->setParentItem(parent);
        QQmlEngine::setObjectOwnership(item, QQmlEngine::JavaScriptOwnership);
        return item;
    }
    Q_INVOKABLE QString lastError() const { return m_lastError; }

public slots:
    void applicationAvailable() {
        tyxirInitPlugin(nullptr);
        tyxuiInitPlugin();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        m_engine = engine;
        engine->rootContext()->setContextProperty(QStringLiteral("setup"), this);
    }

private:
    QQmlEngine* m_engine = nullptr;
    QString m_lastError;
};

QUICK_TEST_MAIN_WITH_SETUP(test_ir_filters_pages_qml, CSetup)
#include "tst_filter_pages_qml.moc"
