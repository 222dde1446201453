// The lens states: load and save by name, the loaded one's name and modified flag, and deleting,
// renaming, finding and listing stored lens states in the directory the camera names.
#include "FileStores.h"
#include "KDWSDKRTree.h"
#include "StateFiles.h"

#include "kdw/internal/StoreSteps.h"

using kdw::rtree::Code;
using kdw::rtree::kLensStateExtension;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

// Each pair holds the node that takes the state's name and the node that starts the command, in
// this order.
constexpr kdw::rtree::SStateCommand kLoad{".system.lens.stateLoadName", ".system.lens.stateLoad"};
constexpr kdw::rtree::SStateCommand kSave{".system.lens.stateSaveName", ".system.lens.stateSave"};
constexpr const char* kName = ".system.lens.stateName";
// A node whose value names the directory, not a directory path; the stored-file helpers are given
// the node.
constexpr const char* kDirectory = ".system.lens.stateDir";
// Not present on every camera, which is why GetLensStateModified looks for it first.
constexpr const char* kModified = ".system.lens.stateModified";

} // namespace

std::uint32_t CKDWSDKRTree::LoadLensState(const char* name) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The empty callable means this operation adds no step of its own to the shared command
        // sequence.
        const std::uint32_t code = kdw::rtree::StateCommand(c, kLoad, name, kLensStateExtension, [] {});
        // The entries are dropped rather than filled, because the loaded values are known only to
        // the camera. A failed load leaves them as they were.
        if (code == 0 && c.cacheEnabled) {
            // A lens state carries the lens settings: focus, field of view and the auto-focus ROI.
            kdw::rtree::Invalidate(k.lensStateName);
            kdw::rtree::Invalidate(k.focusPos);
            kdw::rtree::Invalidate(k.fov);
            kdw::rtree::Invalidate(k.autoFocusROIPosition);
            kdw::rtree::Invalidate(k.autoFocusROISize);
            kdw::rtree::Invalidate(k.autoFocusROIShow);
        }
        return code;
    });
}

std::uint32_t CKDWSDKRTree::ReloadLensState() {
    // No name is taken here; the shared back-end step works from this object. SaveLensState
    // follows the same pattern.
    return kdw::backend::ReloadLensState(*this);
}

std::uint32_t CKDWSDKRTree::SaveLensState() {
    return kdw::backend::SaveLensState(*this);
}

std::uint32_t CKDWSDKRTree::SaveLensStateAs(const char* name) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        const std::uint32_t code = kdw::rtree::StateCommand(c, kSave, name, kLensStateExtension, [] {});
        // Saving under a name changes which state is current but no lens setting, so the name is
        // the only entry dropped; focus and field of view stay cached.
        if (code == 0 && c.cacheEnabled)
            kdw::rtree::Invalidate(k.lensStateName);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::GetLensStateName(char* name, int size) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The extension is passed along with the cached name, as in the load and save commands, so
        // that names are handled alike on the way in and out.
        return kdw::rtree::StoredName(c, kName, kLensStateExtension, k.lensStateName, name, size);
    });
}

std::uint32_t CKDWSDKRTree::GetLensStateModified(bool* modified) {
    // Set before any request, so a failure on the way leaves false in the output.
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        *modified = false;
        bool exists = false;
        if (const std::uint32_t code = kdw::rtree::NodeExists(c, kModified, &exists))
            return code;
        // A camera without the node counts as unmodified and answers 0, not an error. The flag is
        // read afresh on each call because the camera can change it on its own.
        return exists ? kdw::rtree::Read<bool>(c, kModified, nullptr, modified) : 0;
    });
}

std::uint32_t CKDWSDKRTree::DeleteLensState(const char* name) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return kdw::rtree::DeleteStored(c, kDirectory, name, kLensStateExtension);
    });
}

std::uint32_t CKDWSDKRTree::RenameLensState(const char* oldName, const char* newName) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // The old name goes first; swapping the two strings would still compile.
        return kdw::rtree::RenameStored(c, kDirectory, oldName, newName, kLensStateExtension);
    });
}

std::uint32_t CKDWSDKRTree::LensStateExists(const char* name) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // There is no output flag: the result of the search is the returned code itself.
        return kdw::rtree::StoredExists(c, kDirectory, name, kLensStateExtension);
    });
}

std::uint32_t CKDWSDKRTree::ListLensStates(tyx::TArray<kdwSDirEntry>& list) {
    // Listing works on a file context and the store's description instead of the tree context that
    // Locked hands out.
    return kdw::rtree::ListStore(FileContext(), kdw::rtree::kLensStateStore, list);
}
