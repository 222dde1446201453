#pragma once
// The QML support library's entry: tyxuiInitPlugin registers the library's QML types under the
// module "Vurkware.tyxui" 1.0. Hosts call it once before loading QML that imports the module;
// further calls do nothing and answer true again.
//
// Types of the module: ObjectListModel, StringListModel, ColorBlindSafePaletteModel,
// WidgetFileDialog, IntValidatorEx and DialogWindowResizer (also as an attached object); the
// file-dialog mode enumeration is reachable as WidgetFileDialog.OpenFile and so on.
#include "tyxui/ColorBlindSafePaletteModel.h"
#include "tyxui/DialogWindowResizer.h"
#include "tyxui/Export.h"
#include "tyxui/IntValidatorEx.h"
#include "tyxui/InvokeEvent.h"
#include "tyxui/ObjectListModel.h"
#include "tyxui/StringListModel.h"
#include "tyxui/WidgetFileDialog.h"

// The module's name and version.
inline constexpr const char* kTyxuiModuleUri = "Vurkware.tyxui";
inline constexpr int kTyxuiModuleMajor = 1;
inline constexpr int kTyxuiModuleMinor = 0;

TYXUI_EXPORT bool tyxuiInitPlugin();
