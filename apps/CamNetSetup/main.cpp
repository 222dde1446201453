// The IP settings tool: the shared start-up without the widget module's application object, with
// the QML support library initialised.
#include "StartUp.h"
#include "tyxui/tyxui.h"

#include <QObject>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    tyx::apps::SProgram program{"Cam Net Setup", tyx::apps::EApplicationKind::Gui, "qrc:/CamNetSetup.qml",
                                [](QQmlApplicationEngine&) -> std::unique_ptr<QObject> {
                                    tyxuiInitPlugin();
                                    return nullptr;
                                }};
    return tyx::apps::RunProgram(argc, argv, program);
}
