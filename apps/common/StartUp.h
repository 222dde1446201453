#pragma once
// The start-up that the file viewer, the live viewer, the camera panel and the IP settings tool
// share, in this order: the organisation and application names, the application object, the QML
// engine with the import path ":/", the Qt Quick Controls style "vurkstyle" over "Basic", the
// eight-size window icon, the program's own preparation, the main QML file, and the event loop.
// A main QML file that yields no root object ends the program with -1 (255 to the shell) before
// any event loop runs. At exit the prepared objects go first, then the icon, the engine and the
// application object.
#include <QIcon>

#include <functional>
#include <memory>

class QObject;
class QQmlApplicationEngine;

namespace tyx::apps {

// The organisation every program but the launcher names; its settings store and data folders
// are scoped by these and the application name.
extern const char kOrganizationName[];
// A placeholder of this build for the maker's web domain.
extern const char kOrganizationDomain[];

enum class EApplicationKind {
    Widgets, // QApplication: programs whose QML may use widget-based dialogs
    Gui,     // QGuiApplication alone
};

struct SProgram {
    const char* applicationName;
    EApplicationKind kind;
    // The main QML file in the program's resources, as a URL ("qrc:/CamPanel.qml").
    const char* mainQml;
    // The program's own preparation, given the engine before the main QML file loads. What it
    // answers lives until the event loop has ended and is destroyed before the engine; it may
    // answer null. A program without preparation leaves it empty.
    std::function<std::unique_ptr<QObject>(QQmlApplicationEngine& engine)> prepare;
};

// Runs the whole start-up and the event loop; answers the program's exit status.
int RunProgram(int argc, char** argv, const SProgram& program);

// The application icon from the program's resources ":/icon/VURK_<n>x<n>.png", each of the eight
// sizes added with its own size, normal mode, state off.
QIcon ApplicationIcon();

} // namespace tyx::apps
