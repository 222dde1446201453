// The tool launcher: its own six start-up steps. It sets no organisation or application name,
// takes the plain "Basic" style and adds no import path.
#include "Backend.h"
#include "StartUp.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>
#include <QtQml>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const QIcon icon = tyx::apps::ApplicationIcon();
    QApplication::setWindowIcon(icon);
    qmlRegisterType<Backend>("Vurkware", 1, 0, "Backend");
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/applauncher.qml")));
    if (engine.rootObjects().isEmpty())
        return -1;
    return QApplication::exec();
}
