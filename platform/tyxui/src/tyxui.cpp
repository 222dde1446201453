/*
 * Registers the library's types with QML under one module URI and version, through
 * tyxuiInitPlugin().
 */
#include "tyxui/tyxui.h"

#include <QtQml/qqml.h>

#include <mutex>

namespace {

void RegisterTypes() {
    const char* uri = kTyxuiModuleUri;
    const int major = kTyxuiModuleMajor;
    const int minor = kTyxuiModuleMinor;
    qmlRegisterModule(uri, major, minor);
    qmlRegisterType<ObjectListModel>(uri, major, minor, "ObjectListModel");
    qmlRegisterType<StringListModel>(uri, major, minor, "StringListModel");
    qmlRegisterType<ColorBlindSafePaletteModel>(uri, major, minor, "ColorBlindSafePaletteModel");
    qmlRegisterType<WidgetFileDialog>(uri, major, minor, "WidgetFileDialog");
    qmlRegisterType<IntValidatorEx>(uri, major, minor, "IntValidatorEx");
    qmlRegisterType<DialogWindowResizer>(uri, major, minor, "DialogWindowResizer");
}

} // namespace

bool tyxuiInitPlugin() {
    static std::once_flag once;
    // Repeated calls register nothing again, and a call made meanwhile on another thread waits
    // until the types are there.
    std::call_once(once, RegisterTypes);
    return true;
}
