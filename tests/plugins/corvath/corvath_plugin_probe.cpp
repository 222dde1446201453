// The Corvath plug-in through the framework's loader, in a process of its own: points the loader
// at a scenario folder, loads it, and prints what the registries, the pixel-type tree and the
// resource file system hold as "key=value" lines.
//
//   corvath_plugin_probe <folder>
#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

using namespace tyx;

template <class Factory> std::string Names(Factory* factory) {
    TArray<CString> names;
    factory->GetNames(names);
    std::string text;
    for (const CString& name : names) {
        if (!text.empty())
            text += ',';
        text += name.c_str();
    }
    return text;
}

std::int64_t MemberSize(const char* path) {
    TSharedPtr<IFile> file = exeResources()->OpenFile(path, 0x12);
    return file ? file->GetSize() : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::size_t modulesBefore = exeResources()->moduleCount();
    if (!cam::priv::SetPluginDirectoryForTests(argv[1]))
        return 3;
    cam::priv::LoadDLLs(true);
    std::printf("controllerTypes=%s\n", Names(cam::controllerFactory()).c_str());
    std::printf("cameraTypes=%s\n", Names(cam::cameraFactory()).c_str());
    std::printf("interfaceTypes=%s\n", Names(cam::interfaceFactory()).c_str());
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
    return 0;
}
