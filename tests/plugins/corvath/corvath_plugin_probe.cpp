// The Corvath plug-in through the framework's loader, in a process of its own: points the loader
// at a scenario folder, loads it, and prints what the registries, the pixel-type tree and the
// resource file system hold as "key=value" lines. Given the test UI plug-in, it also creates each
// registered controller and asks the plug-in to cast it and list its noise filters.
//
//   corvath_plugin_probe <folder> [<UI plug-in>]
#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/reduce/Filter.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

using namespace tyx;

std::string Join(const TArray<CString>& names) {
    std::string text;
    for (const CString& name : names) {
        if (!text.empty())
            text += ',';
        text += name.c_str();
    }
    return text;
}

template <class Factory> std::string Names(Factory* factory) {
    TArray<CString> names;
    factory->GetNames(names);
    return Join(names);
}

std::int64_t MemberSize(const char* path) {
    TSharedPtr<IFile> file = exeResources()->OpenFile(path, 0x12);
    return file ? file->GetSize() : -1;
}

// "noiseReductions.<controller>=" the filters the UI plug-in listed, or -1 when it could not cast.
void PrintNoiseReductions(const char* uiPlugin) {
    void* ui = dlopen(uiPlugin, RTLD_NOW | RTLD_LOCAL);
    auto list = ui ? reinterpret_cast<int (*)(cam::IController*, int*, int)>(
                         dlsym(ui, "tyxcamuiTestCorvath_NoiseReductions"))
                   : nullptr;
    if (!list) {
        std::printf("uiPlugin=%s\n", dlerror());
        return;
    }
    TArray<CString> names;
    cam::controllerFactory()->GetNames(names);
    for (const CString& name : names) {
        TSharedPtr<cam::IController> controller = cam::controllerFactory()->Create(name);
        int values[4] = {};
        const int count = controller ? list(controller.get(), values, 4) : -1;
        std::string text;
        if (count < 0)
            text += "-1";
        for (int i = 0; i < count && i < 4; ++i) {
            if (i > 0)
                text += ',';
            text += std::to_string(values[i]);
        }
        std::printf("noiseReductions.%s=%s\n", name.c_str(), text.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3)
        return 2;
    const std::size_t modulesBefore = exeResources()->moduleCount();
    if (!cam::priv::SetPluginDirectoryForTests(argv[1]))
        return 3;
    cam::priv::LoadDLLs(true);
    std::printf("controllerTypes=%s\n", Names(cam::controllerFactory()).c_str());
    std::printf("cameraTypes=%s\n", Names(cam::cameraFactory()).c_str());
    std::printf("interfaceTypes=%s\n", Names(cam::interfaceFactory()).c_str());
    TArray<CString> filters;
    reduce::filterFactory().GetFilterNames(filters);
    std::printf("filterNames=%s\n", Join(filters).c_str());
    if (TSharedPtr<cam::ICamera> tessil = cam::cameraFactory()->Create("Tessil"))
        std::printf("tessilCamera=%s\n", tessil->description.c_str());
    // The loader closes a plug-in whose entry answers false: still mapped means it answered true.
    const std::string plugin = std::string(argv[1]) + "/libtyxcamCorvath.so";
    void* handle = dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
    std::printf("corvathLoaded=%d\n", handle ? 1 : 0);
    if (handle)
        dlclose(handle);
    TArray<CString> names;
    GetPixelTypeNames(names);
    for (const CString& name : names) {
        const SGuid guid = ParsePixelType(name);
        std::printf("pixel.%s=%s,%u,%d,%s\n", name.c_str(), CGUID::ToString(guid).c_str(), PixelWidth(guid),
                    static_cast<int>(PixelTypeToDataType(guid)),
                    PixelTypeToString(GetPixelTypeParent(guid)).c_str());
    }
    std::printf("modulesAdded=%zu\n", exeResources()->moduleCount() - modulesBefore);
    std::printf("skarvoSize=%lld\n", static_cast<long long>(MemberSize("/data/skarvo.xml")));
    std::printf("headerSize=%lld\n", static_cast<long long>(MemberSize("/data/quelmheader.dat")));
    if (argc == 3)
        PrintNoiseReductions(argv[2]);
    return 0;
}
