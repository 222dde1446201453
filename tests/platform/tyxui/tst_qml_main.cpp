// Qt Quick Test host for the module "Vurkware.tyxui": registers the module with tyxuiInitPlugin
// before any test file is loaded, and hands the QML tests list models filled from C++.
#include "tyxui/tyxui.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class CFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(StringListModel* strings READ strings CONSTANT)
    Q_PROPERTY(ObjectListModel* objects READ objects CONSTANT)

public:
    StringListModel* strings() { return &m_strings; }
    ObjectListModel* objects() { return &m_objects; }

    // Rebuilds both lists from C++, as a model on the program's side would.
    Q_INVOKABLE void reset(const QStringList& names) {
        m_strings.setStringList(names);
        m_objects.removeAll();
        for (const QString& name : names) {
            auto* object = new QObject;
            object->setObjectName(name);
            m_objects.push_back(object);
        }
    }
    Q_INVOKABLE void appendString(const QString& text) { m_strings.push_back(text); }
    Q_INVOKABLE bool removeObjectAt(int index) { return m_objects.removeAt(index); }

private:
    StringListModel m_strings;
    ObjectListModel m_objects{true, nullptr};
};

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        if (!tyxuiInitPlugin())
            qFatal("tyxuiInitPlugin failed");
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->rootContext()->setContextProperty(
            QStringLiteral("documentsUrl"),
            QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }

private:
    CFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tyxui_qml, CSetup)
#include "tst_qml_main.moc"
