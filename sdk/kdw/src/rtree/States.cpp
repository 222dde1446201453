// The camera states: load and save by name, the power-up state's name and whether it is the
// factory default, the factory and hard defaults, and deleting and renaming stored states in the
// power-up state's directory. A load of any settings clears the whole cache: every setting may
// have changed with it.
#include "KDWSDKRTree.h"
#include "StateFiles.h"

#include "kdw/internal/StoreSteps.h"

#include <strings.h>

using kdw::rtree::Code;
using kdw::rtree::kStateExtension;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr kdw::rtree::SStateCommand kLoad{".system.configurations.load.file",
                                          ".system.configurations.load.commit"};
constexpr kdw::rtree::SStateCommand kStore{".system.configurations.store.file",
                                           ".system.configurations.store.commit"};
constexpr const char* kPowerUpPath = ".system.configurations.powerup.path";
constexpr const char* kPowerUpFile = ".system.configurations.powerup.file";
constexpr const char* kFactoryPath = ".system.configurations.factory.load.path";
constexpr const char* kFactoryFile = ".system.configurations.factory.load.file";

struct SFactoryCommand {
    const char* command;
    const char* result;
};
constexpr SFactoryCommand kFactoryLoad{".system.configurations.factory.load.commit",
                                       ".system.configurations.factory.load.resultOk"};
constexpr SFactoryCommand kFactoryStore{".system.configurations.factory.store.commit",
                                        ".system.configurations.factory.store.resultOk"};
constexpr const char* kHardDefaults = ".system.configurations.defaults.commit";

void ClearAll(const SContext& c, SSettingsCache& k) {
    if (c.cacheEnabled)
        k = {};
}

// The command, then its result node; 165 when that reads false. cleared runs once both requests
// succeeded, whatever the result said.
template <class F> std::uint32_t FactoryCommand(const SContext& c, const SFactoryCommand& nodes, F&& done) {
    bool ok = false;
    const std::uint32_t code = kdw::rtree::SlowWrite(c, kdw::rtree::kStateTimeoutMs, [&]() -> std::uint32_t {
        if (const std::uint32_t failed = kdw::rtree::Command(c, nodes.command))
            return failed;
        return Code(c.api.getBool(c.tree, nodes.result, &ok));
    });
    if (code != 0)
        return code;
    done();
    return ok ? 0 : Code(reserrOperationFailed);
}

} // namespace

std::uint32_t CKDWSDKRTree::LoadState(const char* name) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        const std::uint32_t code = kdw::rtree::StateCommand(c, kLoad, name, kStateExtension, [] {});
        if (code == 0)
            ClearAll(c, k);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::SaveState() {
    return kdw::backend::SaveState(*this);
}

std::uint32_t CKDWSDKRTree::SaveStateAs(const char* name) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        return kdw::rtree::StateCommand(c, kStore, name, kStateExtension,
                                        [&] { kdw::rtree::Invalidate(k.stateName); });
    });
}

std::uint32_t CKDWSDKRTree::GetStateName(char* name, int size) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        return kdw::rtree::StoredName(c, kPowerUpFile, kStateExtension, k.stateName, name, size);
    });
}

std::uint32_t CKDWSDKRTree::IsFactoryDefaultState(bool* isDefault) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        *isDefault = false;
        const char* nodes[] = {kPowerUpPath, kPowerUpFile, kFactoryPath, kFactoryFile};
        char* texts[4] = {};
        std::uint32_t code = 0;
        for (int i = 0; i < 4 && code == 0; ++i)
            code = Code(c.api.getString(c.tree, nodes[i], &texts[i]));
        if (code == 0) {
            auto same = [](const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; };
            *isDefault = same(texts[0], texts[2]) && same(texts[1], texts[3]);
        }
        for (char*& text : texts)
            c.api.freeString(&text);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::LoadFactoryDefaults() {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        return FactoryCommand(c, kFactoryLoad, [&] { ClearAll(c, k); });
    });
}

std::uint32_t CKDWSDKRTree::SaveFactoryDefaults() {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::Invalidate(k.stateName);
        return FactoryCommand(c, kFactoryStore, [] {});
    });
}

std::uint32_t CKDWSDKRTree::LoadHardDefaults() {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        const std::uint32_t code = kdw::rtree::SlowWrite(
            c, kdw::rtree::kStateTimeoutMs, [&] { return kdw::rtree::Command(c, kHardDefaults); });
        if (code == 0)
            ClearAll(c, k);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::DeleteState(const char* name) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return kdw::rtree::DeleteStored(c, kPowerUpPath, name, kStateExtension);
    });
}

std::uint32_t CKDWSDKRTree::RenameState(const char* oldName, const char* newName) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return kdw::rtree::RenameStored(c, kPowerUpPath, oldName, newName, kStateExtension);
    });
}
