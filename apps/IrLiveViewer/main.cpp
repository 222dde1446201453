// The live viewer: the shared start-up, with the IR library registered into the engine.
#include "StartUp.h"
#include "tyxir/InitPlugin.h"

#include <QCoreApplication>
#include <QObject>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    tyx::apps::SProgram program{"Ir Live Viewer", tyx::apps::EApplicationKind::Widgets,
                                "qrc:/IrLiveViewer.qml",
                                [](QQmlApplicationEngine& engine) -> std::unique_ptr<QObject> {
                                    engine.addImportPath(QStringLiteral("qrc:/common"));
                                    // Native QML plug-ins placed beside the program are found.
                                    engine.addPluginPath(QCoreApplication::applicationDirPath());
                                    tyxirInitPlugin(&engine);
                                    return nullptr;
                                }};
    return tyx::apps::RunProgram(argc, argv, program);
}
