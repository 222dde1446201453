// The camera UI plug-in loader: the files "libtyxcamui*" beside libtyxcamui, the skip rules and
// loading, once per process.
#include "tyx/cam/PluginLoading.h"
#include "tyx/cam/ui/internal/ControllerModelFactoryImpl.h"

#include <cstdint>

namespace tyx::cam::ui {
namespace {

CControllerModelFactoryImpl& Factory() {
    return *static_cast<CControllerModelFactoryImpl*>(controllerModelFactory());
}

// The creator count before a plug-in's entry runs, so that a refusing entry can be undone.
class CCreatorMark final : public IPluginRegistrations {
public:
    void Mark() override { m_count = Factory().creators().size(); }
    void RollBack() override { Factory().RollBack(m_count); }

private:
    std::uint64_t m_count = 0;
};

void LoadDLLsImpl(const CString& directory) {
    const SPluginLists lists = SPluginLists::FromEnvironment("TYXCAMUI_WHITELIST", "TYXCAMUI_BLACKLIST");
    CCreatorMark registrations;
    for (const auto& candidate : ListPluginFiles(directory, PluginFileName("tyxcamui*"))) {
        // The camera UI library itself, in any letter case.
        if (candidate.name.EqualsNoCase(PluginFileName("tyxcamui")) || !lists.Admits(candidate.name))
            continue;
        LoadPlugin(candidate, registrations);
    }
}

CPluginLoadOnce& Loader() {
    static CPluginLoadOnce loader(&LoadDLLsImpl, &priv::GetDylibDirectory);
    return loader;
}

} // namespace

namespace priv {

void LoadDLLs() {
    Loader().Run(true);
}

bool SetPluginDirectoryForTests(const CString& directory) {
    return Loader().SetDirectoryForTests(directory);
}

CString GetDylibDirectory() {
    // An address of internal linkage inside libtyxcamui.
    return ModuleDirectory(reinterpret_cast<const void*>(&LoadDLLsImpl));
}

} // namespace priv
} // namespace tyx::cam::ui
