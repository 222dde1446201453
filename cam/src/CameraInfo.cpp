#include "tyx/cam/CameraInfo.h"

#include "GuardedC.h"
#include "InfoStore.h"
#include "tyx/ConfigStore.h"
#include "tyx/FileSystem.h"
#include "tyx/Memory.h"
#include "tyx/XMLStore.h"

#include <new>

namespace tyx::cam {

namespace {

// The comm and video descriptions sit in child nodes; a missing node reads as a node without
// keys (every field stays, the parameter list is emptied), without adding the node to the store.
void LoadDevice(IConfigStore& store, const char* node, SDeviceInfo& device) {
    internal::LoadChild(
        store, node, [&] { device.Load(store); }, [&] { device.params.RemoveAll(); });
}

void SaveDevice(IConfigStore& store, const char* node, const SDeviceInfo& device) {
    internal::SaveChild(store, node, [&] { device.Save(store); });
}

} // namespace

bool SCameraInfo::Save(IConfigStore& store) const {
    store.SetString("Name", name);
    store.SetString("DisplayName", displayName);
    store.SetString("Identity", identity);
    store.SetString("Serial", serial);
    store.SetString("Model", model);
    store.SetString("BaseModel", baseModel);
    store.SetString("Controller", controller);
    store.SetString("Filter", filter);
    store.SetString("InfoReader", infoReader);
    store.SetString("Icon", icon);
    store.SetString("DataType", DataTypeToString(dataType));
    store.SetString("PixelType", PixelTypeToString(pixelType));
    store.SetLong("ADBits", adBits);
    store.SetLong("ADBitsShift", adBitsShift);
    store.SetLong("ADBitsMask", adBitsMask);
    store.SetRect("Offset", offset);
    store.SetLong("Width", width);
    store.SetLong("Height", height);
    store.SetBool("Interlaced", interlaced);
    store.SetDWORD("CommOnlyDeviceFlags", commOnlyDeviceFlags);
    internal::SaveConnectionState(store, *this);
    SaveDevice(store, "Comm", comm);
    SaveDevice(store, "Video", video);
    return true;
}

bool SCameraInfo::Load(IConfigStore& store) {
    name = store.GetString("Name", name);
    displayName = store.GetString("DisplayName", displayName);
    identity = store.GetString("Identity", identity);
    serial = store.GetString("Serial", serial);
    model = store.GetString("Model", model);
    baseModel = store.GetString("BaseModel", baseModel);
    controller = store.GetString("Controller", controller);
    filter = store.GetString("Filter", filter);
    infoReader = store.GetString("InfoReader", infoReader);
    icon = store.GetString("Icon", icon);
    dataType = ParseDataType(store.GetString("DataType", DataTypeToString(dataType)).c_str());
    if (store.HasKey("PixelType"))
        pixelType = ParsePixelType(store.GetString("PixelType", PixelTypeToString(pixelType)));
    // Numbers wider than a field are cut to the field's width.
    adBits = static_cast<std::int32_t>(store.GetLong("ADBits", adBits));
    adBitsShift = static_cast<std::int32_t>(store.GetLong("ADBitsShift", adBitsShift));
    adBitsMask = static_cast<std::int32_t>(store.GetLong("ADBitsMask", adBitsMask));
    offset = store.GetRect("Offset", offset);
    width = static_cast<std::uint16_t>(store.GetLong("Width", width));
    height = static_cast<std::uint16_t>(store.GetLong("Height", height));
    interlaced = store.GetBool("Interlaced", interlaced);
    commOnlyDeviceFlags = store.GetDWORD("CommOnlyDeviceFlags", commOnlyDeviceFlags);
    internal::LoadConnectionState(store, *this);
    LoadDevice(store, "Comm", comm);
    LoadDevice(store, "Video", video);
    return true;
}

bool SCameraInfo::Save(IFileSystem* fileSystem, const CString& path) const {
    if (!fileSystem)
        return false;
    CXMLStore store;
    Save(store);
    return store.Save(fileSystem, path);
}

bool SCameraInfo::Save(const CString& path) const {
    return Save(tyx::fileSystem(), path);
}

bool SCameraInfo::Save(TSharedPtr<IFile> file) const {
    if (!file)
        return false;
    CXMLStore store;
    Save(store);
    return store.Save(file);
}

bool SCameraInfo::Load(IFileSystem* fileSystem, const CString& path) {
    if (!fileSystem)
        return false;
    CXMLStore store;
    if (!store.Load(fileSystem, path))
        return false;
    return Load(static_cast<IConfigStore&>(store));
}

bool SCameraInfo::Load(const CString& path) {
    return Load(tyx::fileSystem(), path);
}

bool SCameraInfo::Load(TSharedPtr<IFile> file) {
    if (!file)
        return false;
    CXMLStore store;
    if (!store.Load(file))
        return false;
    return Load(static_cast<IConfigStore&>(store));
}

} // namespace tyx::cam

// The C functions: nothing may escape into a C caller, so every body is guarded.
using tyx::cam::internal::Guarded;

extern "C" {

tyxcamCameraInfo* tyxcamCameraInfo_Alloc(void) {
    return Guarded<tyxcamCameraInfo*>(__func__, nullptr, [] { return new tyx::cam::SCameraInfo(); });
}

void tyxcamCameraInfo_Free(tyxcamCameraInfo* info) {
    delete info;
}

tyxcamCameraInfo* tyxcamCameraInfo_Clone(const tyxcamCameraInfo* info) {
    if (!info)
        return nullptr;
    return Guarded<tyxcamCameraInfo*>(__func__, nullptr, [&] { return new tyx::cam::SCameraInfo(*info); });
}

char* tyxcamCameraInfo_identity(const tyxcamCameraInfo* info) {
    if (!info)
        return nullptr;
    return tyxStrDup(info->identity.c_str());
}

bool tyxcamCameraInfo_Save(const tyxcamCameraInfo* info, const char* path) {
    if (!info || !path)
        return false;
    return Guarded(__func__, false, [&] { return info->Save(tyx::CString(path)); });
}

bool tyxcamCameraInfo_Load(tyxcamCameraInfo* info, const char* path) {
    if (!info || !path)
        return false;
    return Guarded(__func__, false, [&] {
        // Loaded into a copy first, so that a failure part-way leaves the caller's record whole.
        tyx::cam::SCameraInfo loaded(*info);
        if (!loaded.Load(tyx::CString(path)))
            return false;
        *info = std::move(loaded);
        return true;
    });
}
}
