// The camera panel: the shared start-up, with the camera UI library registered and one
// stand-alone camera model, set to the camera kind "KDW-SC" with the kind choice offered,
// published to QML as "standaloneModel". The model's configuration folder is made at start: the
// camera finder keeps the last connected camera there and does not make the folder itself.
#include "StartUp.h"
#include "tyx/cam/ui/InitPlugin.h"
#include "tyx/cam/ui/StandaloneModel.h"

#include <QDir>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

int main(int argc, char** argv) {
    tyx::apps::SProgram program{"Cam Panel", tyx::apps::EApplicationKind::Widgets, "qrc:/CamPanel.qml",
                                [](QQmlApplicationEngine& engine) -> std::unique_ptr<QObject> {
                                    tyxcamuiInitPlugin();
                                    auto model = std::make_unique<tyx::cam::ui::StandaloneModel>(nullptr);
                                    model->setControllerName(QStringLiteral("KDW-SC"));
                                    model->setCanSelectController(true);
                                    QDir().mkpath(QUrl(model->configDir()).toLocalFile());
                                    engine.rootContext()->setContextProperty(
                                        QStringLiteral("standaloneModel"), model.get());
                                    return model;
                                }};
    return tyx::apps::RunProgram(argc, argv, program);
}
