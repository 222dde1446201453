// The UI loader's test driver. The loader runs once per process, so every scenario runs this
// program in a process of its own: it points both plug-in loaders at a scenario folder, triggers
// the UI loader (from one thread, or from two at once with --race), asks the factory for models of
// a test-family controller, a generic controller and an empty one, and prints what it saw as
// lines of "key=value" for the test to compare.
//
//   test_camui_loader_probe <folder> [--race]
#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/ui/ControllerModel.h"
#include "tyx/cam/ui/internal/ControllerModelFactoryImpl.h"

#include <QObject>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>

namespace {

using namespace tyx;
using namespace tyx::cam;
using namespace tyx::cam::ui;

void Print(const std::string& key, const std::string& value) {
    std::printf("%s=%s\n", key.c_str(), value.c_str());
}

// The file each creator lives in, in registration order.
std::string Creators(IControllerModelFactory* factory) {
    std::string text;
    for (ControllerModelCreator creator : static_cast<CControllerModelFactoryImpl*>(factory)->creators()) {
        Dl_info info{};
        const bool found = ::dladdr(reinterpret_cast<const void*>(creator), &info) != 0 && info.dli_fname;
        if (!text.empty())
            text += ",";
        text += found ? std::filesystem::path(info.dli_fname).filename().string() : std::string("?");
    }
    return text;
}

bool ProbeCreator(TSharedPtr<IController>, QObject*, QObject*&, QString&) {
    return false;
}

void Race() {
    // Two threads meet the loader at once; the slow entry keeps it running while the second asks.
    std::latch start(2);
    std::string first, second;
    std::thread a([&] {
        start.arrive_and_wait();
        first = Creators(controllerModelFactory());
    });
    std::thread b([&] {
        start.arrive_and_wait();
        second = Creators(controllerModelFactory());
    });
    a.join();
    b.join();
    Print("race.1", first);
    Print("race.2", second);
}

// "<accepted>:<model name>:<qml>:<nuc mask>"; a model or path left untouched reads "untouched".
void PrintCreate(const char* label, TSharedPtr<IController> controller) {
    QObject parent;
    QObject untouched;
    QObject* model = &untouched;
    QString qml = QStringLiteral("untouched");
    const bool accepted = controllerModelFactory()->Create(controller, &parent, model, qml);
    std::string name = model == &untouched ? "untouched" : model->objectName().toStdString();
    auto* family = qobject_cast<ControllerModel*>(model);
    const bool owned = model == &untouched || model->parent() == &parent;
    Print(std::string("create.") + label,
          std::string(accepted ? "1" : "0") + ":" + name + ":" + qml.toStdString() + ":" +
              std::to_string(family ? family->hasNucMask() : -1) + (owned ? "" : ":orphan"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: test_camui_loader_probe <folder> [--race]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool race = argc > 2 && std::strcmp(argv[2], "--race") == 0;
    const bool hooks = tyx::cam::priv::SetPluginDirectoryForTests(folder.string().c_str()) &&
                       ui::priv::SetPluginDirectoryForTests(folder.string().c_str());
    Print("hook", hooks ? "1" : "0");

    if (race)
        Race();
    IControllerModelFactory* factory = controllerModelFactory();
    Print("creators", Creators(factory));
    Print("hookAfter", ui::priv::SetPluginDirectoryForTests("/nonexistent") ? "1" : "0");

    PrintCreate("family", controllerFactory()->Create("TestUiController"));
    PrintCreate("generic", controllerFactory()->Create("Generic"));
    PrintCreate("empty", TSharedPtr<IController>());

    // Registration after loading: a creator once, never twice, never null.
    Print("register.new", factory->Register(&ProbeCreator) ? "1" : "0");
    Print("register.again", factory->Register(&ProbeCreator) ? "1" : "0");
    Print("register.null", factory->Register(nullptr) ? "1" : "0");

    // Which files of the folder are loaded now.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_directory())
            continue;
        const std::string file = entry.path().filename().string();
        void* handle = ::dlopen(entry.path().c_str(), RTLD_LAZY | RTLD_NOLOAD);
        Print("loaded." + file, handle ? "1" : "0");
        if (handle)
            ::dlclose(handle);
    }
    std::fflush(stdout);
    return 0;
}
