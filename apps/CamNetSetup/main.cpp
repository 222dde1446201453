// The IP settings tool: the shared start-up without the widget module's application object, with
// the QML support library initialised and the model registered as "CamNetSetupModel" of the
// module "Vurkware" 1.0.
#include "CamNetSetupModel.h"
#include "StartUp.h"
#include "tyxui/tyxui.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QtQml/qqml.h>

int main(int argc, char** argv) {
    tyx::apps::SProgram program{"Cam Net Setup", tyx::apps::EApplicationKind::Gui, "qrc:/CamNetSetup.qml",
                                [](QQmlApplicationEngine&) -> std::unique_ptr<QObject> {
                                    tyxuiInitPlugin();
                                    qmlRegisterType<CamNetSetupModel>("Vurkware", 1, 0, "CamNetSetupModel");
                                    return nullptr;
                                }};
    return tyx::apps::RunProgram(argc, argv, program);
}
