// Writes what qmllint needs to know of the module "Vurkware.tyx.cam.ui.kdw", which the Kdw UI
// plug-in registers at run time and so ships no type descriptions, and of the types its views use
// from "Vurkware.tyxcamui" and "Vurkware.tyxui".
// Usage: kdw_lint_types <output folder>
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
#include "tyx/cam/ui/DisplayEditor.h"
#include "tyx/cam/ui/WindowEditor.h"
#include "tyx/test/QmlLintTypes.h"
#include "tyxui/DialogWindowResizer.h"
#include "tyxui/IntValidatorEx.h"
#include "tyxui/ObjectListModel.h"
#include "tyxui/WidgetFileDialog.h"

#include <QGuiApplication>

namespace {

constexpr const char* kModule = "Vurkware.tyx.cam.ui.kdw";
// The outside QML support library, whose file dialog and window resizer the dialogs use.
constexpr const char* kTyxui = "Vurkware.tyxui";

// The module's types, as the plug-in's entry registers them.
const tyx::test::SQmlLintExport kExports[] = {
    {kModule, &KdwCameraPresetModel::staticMetaObject},
    {kModule, &KdwCameraModel::staticMetaObject},
    {kModule, &SetupGeneralModel::staticMetaObject},
    {kModule, &NucInfoModel::staticMetaObject},
    {kModule, &NucProcessModel::staticMetaObject},
    {kModule, &VideoTabModel::staticMetaObject},
    {kModule, &SsdTabModel::staticMetaObject},
    {kModule, &FPASizeIntValidator::staticMetaObject},
    {kModule, &KdwModelTable::staticMetaObject},
    {kModule, &SyncSettingsModel::staticMetaObject},
    {kModule, &MfgRoicConfigModel::staticMetaObject},
    {kModule, &BatchDownloadModel::staticMetaObject},
    {kModule, &BatchDownloadEntry::staticMetaObject},
    {kModule, &SsdMovieFileInfoModel::staticMetaObject},
    // The editors and the validator of the camera UI library's modules that the Setup tab uses.
    {"Vurkware.tyxcamui", &tyx::cam::ui::WindowEditor::staticMetaObject},
    {"Vurkware.tyxcamui", &tyx::cam::ui::DisplayEditor::staticMetaObject},
    {"Vurkware.tyxui", &IntValidatorEx::staticMetaObject},
    {kTyxui, &WidgetFileDialog::staticMetaObject},
    {kTyxui, &DialogWindowResizer::staticMetaObject},
    // The lists that models hand to the views.
    {kTyxui, &ObjectListModel::staticMetaObject},
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    return tyx::test::WriteQmlLintTypes(argv[1], kExports) ? 0 : 1;
}
