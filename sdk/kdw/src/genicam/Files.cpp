// The single-shot file operations on the camera's numbered stores: delete, rename and the file
// information, each one select, name, operation, execute and status sequence over the file-access
// features of the name set Init chose.
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "FeatureAccess.h"

namespace {

using kdw::internal::kFailed;
using kdw::internal::kInvalidArgument;

} // namespace

std::uint32_t CKDWSDKGenICam::RunFileOperation(std::uint8_t store, const char* name, const char* newName,
                                               EFileOperation operation) {
    std::uint32_t code = gicSetEnumValue(m_genicam, fileFeatureName(fileSelector), store);
    if (code == 0 && store != storeFactoryState)
        code = gicSetString(m_genicam, fileFeatureName(fileName), name);
    if (code == 0 && newName)
        code = gicSetString(m_genicam, fileFeatureName(fileNewName), newName);
    if (code == 0)
        code = gicSetEnumValue(m_genicam, fileFeatureName(fileOperationSelector), operation);
    if (code == 0)
        code = gicExecute(m_genicam, fileFeatureName(fileOperationExecute), true);
    long long status = 0;
    if (code == 0)
        code = gicGetEnumValue(m_genicam, fileFeatureName(fileOperationStatus), &status);
    if (code != 0)
        return code;
    return (status & 0xFF) == 0 ? 0 : kFailed;
}

std::uint32_t CKDWSDKGenICam::FileDelete(std::uint8_t store, const char* name) {
    CFileAccessLock lock(*this);
    if (!name && store != storeFactoryState)
        return kInvalidArgument;
    return RunFileOperation(store, name, nullptr, fileOpDelete);
}

std::uint32_t CKDWSDKGenICam::FileRename(std::uint8_t store, const char* oldName, const char* newName) {
    CFileAccessLock lock(*this);
    if (store == storeFactoryState || !oldName || !newName)
        return kInvalidArgument;
    return RunFileOperation(store, oldName, newName, fileOpRename);
}

std::uint32_t CKDWSDKGenICam::FileGetInfo(std::uint8_t store, const char* name, unsigned int* size,
                                          unsigned long long* modifiedTime) {
    CFileAccessLock lock(*this);
    if (!name && store != storeFactoryState)
        return kInvalidArgument;
    std::uint32_t code = RunFileOperation(store, name, nullptr, fileOpGetInfo);
    if (code == 0 && size)
        code = gicGetUInt32(m_genicam, fileFeatureName(fileSize), size);
    if (code == 0 && modifiedTime) {
        long long time = 0;
        code = gicGetInt64(m_genicam, fileFeatureName(fileModifiedTime), &time);
        if (code == 0)
            *modifiedTime = static_cast<unsigned long long>(time);
    }
    return code;
}

std::uint32_t CKDWSDKGenICam::FileExists(std::uint8_t store, const char* name) {
    return FileGetInfo(store, name, nullptr, nullptr);
}
