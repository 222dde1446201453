// Camera states, lens states and palettes in their file stores: deleting, renaming and finding them
// are the single-shot file operations on stores 1, 3 and 4 (the file-access lock included); the
// saves and the reload under the current name read that name first, through the virtual getter.
// Loading and saving under a name, the current names and the flags are rows of FeatureTable.inc.
#include "KDWSDKGenICam.h"

#include "kdw/internal/StoreSteps.h"

std::uint32_t CKDWSDKGenICam::DeleteState(const char* name) {
    return FileDelete(storeStates, name);
}

std::uint32_t CKDWSDKGenICam::RenameState(const char* oldName, const char* newName) {
    return FileRename(storeStates, oldName, newName);
}

// No lock of its own: the name is read and the state saved under it as two operations.
std::uint32_t CKDWSDKGenICam::SaveState() {
    return kdw::backend::SaveState(*this);
}

std::uint32_t CKDWSDKGenICam::ReloadLensState() {
    return kdw::backend::ReloadLensState(*this);
}

std::uint32_t CKDWSDKGenICam::DeleteLensState(const char* name) {
    return FileDelete(storeLensStates, name);
}

std::uint32_t CKDWSDKGenICam::RenameLensState(const char* oldName, const char* newName) {
    return FileRename(storeLensStates, oldName, newName);
}

std::uint32_t CKDWSDKGenICam::SaveLensState() {
    return kdw::backend::SaveLensState(*this);
}

std::uint32_t CKDWSDKGenICam::LensStateExists(const char* name) {
    return FileExists(storeLensStates, name);
}

// Unlike the other stores' listings, a lens-state store the camera reports empty (status 2) is a
// failure: the caller gets 0xFFFFFFFF and an empty list.
std::uint32_t CKDWSDKGenICam::ListLensStates(tyx::TArray<kdwSDirEntry>& list) {
    return ListStore(storeLensStates, nullptr, list, false);
}

std::uint32_t CKDWSDKGenICam::PaletteExists(const char* paletteName) {
    return FileExists(storePalettes, paletteName);
}

std::uint32_t CKDWSDKGenICam::RenamePalette(const char* oldName, const char* newName) {
    return FileRename(storePalettes, oldName, newName);
}

std::uint32_t CKDWSDKGenICam::DeletePalette(const char* paletteName) {
    return FileDelete(storePalettes, paletteName);
}
