// The camera object's construction, its camera description, the user's object parameters and
// the info files of its reduce objects. The connection, the acquisition, the frame conversion and
// the regions live in CameraConnection.cpp, CameraAcquisition.cpp, CameraConversion.cpp and
// CameraRegions.cpp.
#include "CameraObjectData.h"

#include "tyx/FileSystem.h"
#include "tyx/reduce/InfoFile.h"

#include <exception>

namespace tyx::cam {

using namespace detail;
using tyx::reduce::CObjectParametersReduceObject;

CCamera::CCamera() : m_d(new SData) {}

CCamera::~CCamera() {
    try {
        Disconnect();
    } catch (...) {
        std::terminate();
    }
    delete m_d;
}

SCameraInfo CCamera::cameraInfo() const {
    return m_d->cameraInfo;
}

SCameraInfo CCamera::setCameraInfo(const SCameraInfo& info) {
    m_d->cameraInfo = info;
    return m_d->cameraInfo;
}

bool CCamera::SaveCameraInfo(tyx::IFileSystem* fileSystem, tyx::CString path) {
    return m_d->cameraInfo.Save(fileSystem, path);
}

bool CCamera::LoadCameraInfo(tyx::IFileSystem* fileSystem, tyx::CString path) {
    return m_d->cameraInfo.Load(fileSystem, path);
}

bool CCamera::SaveCameraInfo(tyx::CString path) {
    return SaveCameraInfo(tyx::fileSystem(), path);
}

bool CCamera::LoadCameraInfo(tyx::CString path) {
    return LoadCameraInfo(tyx::fileSystem(), path);
}
// ---- object parameters -----------------------------------------------------------------------

void CCamera::setObjectParameters(tyx::TSharedPtr<CObjectParametersReduceObject> parameters) {
    m_d->userObjectParameters = parameters;
    m_d->userObjectParametersSet = static_cast<bool>(parameters);
}

tyx::TSharedPtr<CObjectParametersReduceObject> CCamera::objectParameters() const {
    SData& d = *m_d;
    tyx::TSharedPtr<CObjectParametersReduceObject> source =
        d.userObjectParametersSet ? d.userObjectParameters : d.reduceObjects.GetObjectParameters(false);
    if (!source)
        return {};
    return tyx::TSharedPtr<CObjectParametersReduceObject>(source->Clone());
}

void CCamera::DefaultObjectParameters() {
    SData& d = *m_d;
    d.userObjectParametersSet = false;
    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
    tyx::reduce::CConvertContext::RestoreObjectParameters(d.reduceObjects, d.savedObjectParameters);
}

void CCamera::OverrideObjectParameters() {
    SData& d = *m_d;
    if (!d.userObjectParametersSet)
        return;
    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
    tyx::reduce::CConvertContext::OverrideObjectParameters(d.reduceObjects, d.userObjectParameters,
                                                           d.savedObjectParameters);
}
// ---- info files ------------------------------------------------------------------------------

bool CCamera::SaveInfoFile(tyx::IFileSystem* fileSystem, tyx::CString path, std::uint32_t flags) {
    tyx::reduce::CReduceObjectsReadLock lock(m_d->reduceObjects);
    return tyx::reduce::SaveInfoFile(fileSystem, path, m_d->reduceObjects, flags);
}

bool CCamera::SaveInfoFile(tyx::CString path, std::uint32_t flags) {
    tyx::reduce::CReduceObjectsReadLock lock(m_d->reduceObjects);
    return tyx::reduce::SaveInfoFile(path, m_d->reduceObjects, flags);
}

bool CCamera::SaveInfoFile(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t flags) {
    tyx::reduce::CReduceObjectsReadLock lock(m_d->reduceObjects);
    return tyx::reduce::SaveInfoFile(file, m_d->reduceObjects, flags);
}

} // namespace tyx::cam
