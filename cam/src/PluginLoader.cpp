// The camera plug-in loader: GenICam environment, candidate files, the skip rules, loading and
// the built-in registrations, once per process.
#include "tyx/cam/PluginLoader.h"

#include "tyx/Path.h"
#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/PluginLoading.h"

#include <cstdint>

namespace tyx::cam {
namespace {

// The rules that leave a candidate out without a word, in the order they apply.
bool IsSkipped(const CString& name, const SPluginLists& lists, bool qvdGenTLTakesPart) {
    if (IsPassedOverByLoader(name))
        return true;
    if (IsYieldedToQvdGenTL(name, qvdGenTLTakesPart))
        return true;
    return !lists.Admits(name);
}

// The registry sizes before a plug-in's entry runs, so that a refusing entry can be undone.
class CRegistryMark final : public IPluginRegistrations {
public:
    void Mark() override {
        m_interfaces = static_cast<CInterfaceFactoryImpl*>(interfaceFactory())->size();
        m_cameras = static_cast<CCameraFactoryImpl*>(cameraFactory())->size();
        m_controllers = static_cast<CControllerFactoryImpl*>(controllerFactory())->size();
    }
    void RollBack() override {
        static_cast<CInterfaceFactoryImpl*>(interfaceFactory())->RollBack(m_interfaces);
        static_cast<CCameraFactoryImpl*>(cameraFactory())->RollBack(m_cameras);
        static_cast<CControllerFactoryImpl*>(controllerFactory())->RollBack(m_controllers);
    }

private:
    std::uint64_t m_interfaces = 0;
    std::uint64_t m_cameras = 0;
    std::uint64_t m_controllers = 0;
};

void LoadDLLsImpl(const CString& directory) {
    const SPluginLists lists = SPluginLists::FromEnvironment(kWhitelistVariable, kBlacklistVariable);
    PrepareGenICamEnvironment(directory);

    const TArray<IFileSystem::CDirectoryEntry> candidates =
        ListPluginFiles(directory, PluginFileName("tyxcam*"));
    bool qvdGenTLTakesPart = false;
    for (const auto& candidate : candidates) {
        if (lists.Admits(candidate.name) && IsQvdGenTLPlugin(candidate.name))
            qvdGenTLTakesPart = true;
    }
    CRegistryMark registrations;
    for (const auto& candidate : candidates) {
        if (!IsSkipped(candidate.name, lists, qvdGenTLTakesPart))
            LoadPlugin(candidate, registrations);
    }

    // After the plug-ins: a plug-in that took one of these names keeps it.
    interfaceFactory()->Register<CErrorInterface>(CErrorInterface::kName);
    controllerFactory()->Register<CGenericController>(CGenericController::kName);
}

CPluginLoadOnce& Loader() {
    static CPluginLoadOnce loader(&LoadDLLsImpl, &GetDylibDirectory);
    return loader;
}

} // namespace

CString GetPluginDirectory() {
    return Loader().Directory();
}

bool IsPassedOverByLoader(const CString& name) {
    return name.EqualsNoCase(PluginFileName("tyxcam")) ||          // the framework itself
           name.EqualsNoCase(PluginFileName("tyxcamjni")) ||       // a language binding of the framework
           name.EqualsNoCase(PluginFileName("tyxcamui")) ||        // the camera UI library
           path::WildcardMatch(PluginFileName("tyxcamui*"), name); // UI plug-ins, the UI library loads them
}

bool IsQvdGenTLPlugin(const CString& name) {
    return name.Contains("tyxcamQvdGenTL");
}

bool IsYieldedToQvdGenTL(const CString& name, bool qvdGenTLTakesPart) {
    return qvdGenTLTakesPart && name.Contains("tyxcamGEV");
}

CString GetDylibDirectory() {
    // An address of internal linkage: a program that takes the address of an exported function can
    // make it resolve to a stub in the program itself.
    return ModuleDirectory(reinterpret_cast<const void*>(&LoadDLLsImpl));
}

namespace priv {

void LoadDLLs(bool wait) {
    Loader().Run(wait);
}

bool SetPluginDirectoryForTests(const CString& directory) {
    return Loader().SetDirectoryForTests(directory);
}

} // namespace priv
} // namespace tyx::cam
