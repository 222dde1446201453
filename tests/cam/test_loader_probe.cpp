// The loader's test driver. The loader runs once per process, so every scenario runs this program
// in a process of its own: it points the loader at a scenario folder, triggers it (from one
// thread, or from three at once with --race), and prints what the registries hold as lines of
// "key=value" for the test to compare.
//
//   test_loader_probe <folder> [--race] [--add <pool file> <name>]
//
// --add links a further pool plug-in into the folder after the loader has run, and runs the
// loader again.
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using namespace tyx;
using namespace tyx::cam;

std::string Join(const TArray<CString>& names) {
    std::string text;
    for (const CString& name : names) {
        if (!text.empty())
            text += ",";
        text += name.c_str();
    }
    return text;
}

template <class Factory> std::string FactoryNames(Factory* factory) {
    TArray<CString> names;
    factory->GetNames(names);
    return Join(names);
}

std::string RegistryNames(CInterfaces* registry) {
    TArray<CString> names;
    registry->GetNames(names);
    return Join(names);
}

std::string RegistryNames(CCameras* registry) {
    TArray<CString> names;
    registry->GetNames(names);
    return Join(names);
}

void Print(const char* key, const std::string& value) {
    std::printf("%s=%s\n", key, value.c_str());
}

// Makes and releases one object of every registered type: a registration that points into an
// unloaded library would crash here.
template <class Factory> int CreateEvery(Factory* factory) {
    TArray<CString> names;
    factory->GetNames(names);
    int made = 0;
    for (const CString& name : names)
        made += factory->Create(name) ? 1 : 0;
    return made;
}

void PrintRegistries(const char* prefix) {
    const std::string p(prefix);
    Print((p + "interfaceTypes").c_str(), FactoryNames(interfaceFactory()));
    Print((p + "cameraTypes").c_str(), FactoryNames(cameraFactory()));
    Print((p + "controllerTypes").c_str(), FactoryNames(controllerFactory()));
}

void Race() {
    // Three threads meet the loader at once: two build the interface registry, one the camera
    // registry. Each must see the registry complete.
    std::latch start(3);
    std::string first, second, types;
    std::thread a([&] {
        start.arrive_and_wait();
        first = RegistryNames(interfaces());
    });
    std::thread b([&] {
        start.arrive_and_wait();
        second = RegistryNames(interfaces());
    });
    std::thread c([&] {
        start.arrive_and_wait();
        types = RegistryNames(cameras());
    });
    a.join();
    b.join();
    c.join();
    Print("race.interfaces.1", first);
    Print("race.interfaces.2", second);
    Print("race.cameras", types);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: test_loader_probe <folder> [--race] [--add <pool file> <name>]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    bool race = false;
    std::string addFrom, addAs;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--race") == 0) {
            race = true;
        } else if (std::strcmp(argv[i], "--add") == 0 && i + 2 < argc) {
            addFrom = argv[++i];
            addAs = argv[++i];
        }
    }
    Print("hook", priv::SetPluginDirectoryForTests(folder.string().c_str()) ? "1" : "0");

    if (race)
        Race();
    Print("interfaces", RegistryNames(interfaces()));
    Print("cameras", RegistryNames(cameras()));
    PrintRegistries("");
    Print("hookAfter", priv::SetPluginDirectoryForTests("/nonexistent") ? "1" : "0");

    TSharedPtr<IController> generic = controllerFactory()->Create(CGenericController::kName);
    Print("generic", generic && typeid(*generic) == typeid(CGenericController) ? "builtin" : "other");
    TSharedPtr<IInterface> error = interfaces()->getByName(CErrorInterface::kName);
    Print("error", error && typeid(*error) == typeid(CErrorInterface) ? "builtin" : "other");
    const int made =
        CreateEvery(interfaceFactory()) + CreateEvery(cameraFactory()) + CreateEvery(controllerFactory());
    Print("created", std::to_string(made));

    // Which files of the folder are loaded now.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_directory())
            files.push_back(entry.path().filename().string());
    }
    for (const std::string& file : files) {
        void* handle = ::dlopen((folder / file).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        Print(("loaded." + file).c_str(), handle ? "1" : "0");
        if (handle)
            ::dlclose(handle);
    }

    for (const char* name : {"GENICAM_ROOT_V3_0", "GENICAM_CACHE_V3_0"}) {
        const char* value = std::getenv(name);
        Print((std::string("env.") + name).c_str(), value ? value : "(unset)");
    }

    if (!addFrom.empty()) {
        std::filesystem::create_symlink(std::filesystem::path(TYX_TEST_PLUGIN_DIR) / addFrom, folder / addAs);
        priv::LoadDLLs(true);
        PrintRegistries("after.");
    }
    std::fflush(stdout);
    return 0;
}
