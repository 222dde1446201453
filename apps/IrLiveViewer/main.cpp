// The live viewer: the shared start-up, with the IR library registered into the engine.
#include "StartUp.h"
#include "tyxir/InitPlugin.h"

#include <QCoreApplication>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QVariantMap>

namespace {

// A non-empty value connects the camera of "lastCamera.xml" once the window is complete; only the
// suite's start step sets it.
constexpr const char kConnectLastCameraVariable[] = "TYXIR_CONNECT_LAST_CAMERA";

} // namespace

int main(int argc, char** argv) {
    tyx::apps::SProgram program{
        "Ir Live Viewer", tyx::apps::EApplicationKind::Widgets, "qrc:/IrLiveViewer.qml",
        [](QQmlApplicationEngine& engine) -> std::unique_ptr<QObject> {
            engine.addImportPath(QStringLiteral("qrc:/common"));
            // Native QML plug-ins placed beside the program are found.
            engine.addPluginPath(QCoreApplication::applicationDirPath());
            tyxirInitPlugin(&engine);
            if (!qEnvironmentVariableIsEmpty(kConnectLastCameraVariable))
                engine.setInitialProperties({{QStringLiteral("connectLastCameraAtStart"), true}});
            return nullptr;
        }};
    return tyx::apps::RunProgram(argc, argv, program);
}
