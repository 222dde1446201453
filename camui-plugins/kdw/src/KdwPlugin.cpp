// The creator of camera models and the plug-in's type registrations.
#include "KdwPlugin.h"

#include "BatchDownloadEntry.h"
#include "BatchDownloadModel.h"
#include "FPASizeIntValidator.h"
#include "KdwCameraModel.h"
#include "KdwCameraPresetModel.h"
#include "KdwModelTable.h"
#include "MfgRoicConfigModel.h"
#include "NucInfoModel.h"
#include "NucProcessModel.h"
#include "SetupGeneralModel.h"
#include "SsdMovieFileInfoModel.h"
#include "SsdTabModel.h"
#include "SyncSettingsModel.h"
#include "VideoTabModel.h"

#include <QQmlEngine>

namespace {

constexpr const char kModule[] = "Vurkware.tyx.cam.ui.kdw";
constexpr const char kThroughCameraModel[] = "Can only get through KdwCameraModel";
constexpr const char kThroughPlugin[] = "Can only get through controller plugin";
constexpr const char kFromParent[] = "Can only get from parent";

template <class T> void Uncreatable(const char* name, const char* reason) {
    qmlRegisterUncreatableType<T>(kModule, 1, 0, name, QString::fromLatin1(reason));
}

} // namespace

bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml) {
    if (!controller)
        return false;
    // Same object, same count and destroy function; empty for a controller of another family.
    tyx::TSharedPtr<tyx::cam::IKDWController> kdw(controller);
    if (!kdw)
        return false;
    model = new KdwCameraModel(std::move(kdw), parent);
    qml = QString::fromLatin1(kMainQml);
    return true;
}

void RegisterQmlTypes() {
    Uncreatable<KdwCameraPresetModel>("KdwCameraPresetModel", kThroughCameraModel);
    Uncreatable<KdwCameraModel>("KdwCameraModel", kThroughPlugin);
    Uncreatable<SetupGeneralModel>("SetupGeneralModel", kThroughPlugin);
    Uncreatable<NucInfoModel>("NucInfoModel", "Can only get through NucListModel");
    Uncreatable<NucProcessModel>("NucProcessModel", kThroughCameraModel);
    Uncreatable<VideoTabModel>("VideoTabModel", kThroughCameraModel);
    Uncreatable<SsdTabModel>("SsdTabModel", kThroughCameraModel);
    qmlRegisterType<FPASizeIntValidator>(kModule, 1, 0, "FPASizeIntValidator");
    qmlRegisterType<KdwModelTable>(kModule, 1, 0, "KdwModelTable");
    Uncreatable<SyncSettingsModel>("SyncSettingsModel", kThroughPlugin);
    Uncreatable<MfgRoicConfigModel>("MfgRoicConfigModel", kThroughPlugin);
    Uncreatable<BatchDownloadModel>("BatchDownloadModel", kFromParent);
    Uncreatable<BatchDownloadEntry>("BatchDownloadEntry", kFromParent);
    Uncreatable<SsdMovieFileInfoModel>("SsdMovieFileInfoModel", kFromParent);
}
