// The bodies of the camera of the manufacturing tab of KdwUiMfgDoubles.h, compiled once for the test
// programs.
#include "KdwUiMfgDoubles.h"

namespace tyx::cam::test {

// Plays the camera for the manufacturing tab: identity codes come from scripted members, and file
// downloads from a map of bytes keyed by camera path. Calls that carry text log it before they go
// on to the base camera, so a call that fails is logged as well. The log has its own lock, because
// calls may be recorded on one thread and read on another.
CMfgCamera::CMfgCamera() = default;

CMfgCamera::~CMfgCamera() = default;

std::uint32_t CMfgCamera::GetBoardType(unsigned char* out) {
    return Put(CKdwUiCamera::GetBoardType(out), out, boardType);
}

std::uint32_t CMfgCamera::GetPleoraBoardType(unsigned char* out) {
    return Put(CKdwUiCamera::GetPleoraBoardType(out), out, pleoraBoardType);
}

std::uint32_t CMfgCamera::GetVariant(unsigned char* out) {
    return Put(CKdwUiCamera::GetVariant(out), out, variant);
}

std::uint32_t CMfgCamera::GetFilterWheelPresent(bool* out) {
    return Put(CKdwUiCamera::GetFilterWheelPresent(out), out, filterWheelPresent);
}

std::uint32_t CMfgCamera::SetCameraModel(const char* text) {
    Written("SetCameraModel", text);
    return CKdwUiCamera::SetCameraModel(text);
}

std::uint32_t CMfgCamera::SetCameraSN(const char* text) {
    Written("SetCameraSN", text);
    return CKdwUiCamera::SetCameraSN(text);
}

std::uint32_t CMfgCamera::SaveBadPixelList(unsigned char preset, const char* path) {
    Written("SaveBadPixelList", path);
    const std::uint32_t result = CKdwUiCamera::SaveBadPixelList(preset, path);
    // The base call and the log entry happen even for the failing preset. The default of -1
    // matches none, since an unsigned char compares as 0 to 255.
    return preset == failingSavePreset ? 1 : result;
}

std::uint32_t
CMfgCamera::DownloadFactoryDefaultStateStd(const char* localPath,
                                           tyx::delegate<int(unsigned int, unsigned int)> progress) {
    Written("DownloadFactoryDefaultStateStd", localPath);
    return CKdwUiCamera::DownloadFactoryDefaultStateStd(localPath, progress);
}

std::uint32_t
CMfgCamera::UploadFactoryDefaultStateStd(const char* localPath,
                                         tyx::delegate<int(unsigned int, unsigned int)> progress) {
    Written("UploadFactoryDefaultStateStd", localPath);
    return CKdwUiCamera::UploadFactoryDefaultStateStd(localPath, progress);
}

std::uint32_t CMfgCamera::DownloadFileStd(const char* cameraPath, const char* localPath,
                                          tyx::delegate<int(unsigned int, unsigned int)> progress) {
    // The log keeps the camera's path, not the local one, so tests can check which file was asked
    // for.
    Written("DownloadFileStd", cameraPath);
    const std::uint32_t result = CKdwUiCamera::DownloadFileStd(cameraPath, localPath, progress);
    if (result != 0)
        return result;
    // An unscripted path answers 1 before the local file is opened, so a file already there keeps
    // its content.
    const auto found = files.find(cameraPath);
    if (found == files.end())
        return 1;
    QFile file(QString::fromUtf8(localPath));
    // Truncating drops the bytes of a longer earlier file; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(found->second) != found->second.size())
        return 1;
    return 0;
}

bool CMfgCamera::ServeList(const std::string& path, const tyx::cam::kdw::CBadPixelList& list) {
    // The list goes through a scratch file so that the served bytes are exactly what Save writes.
    tyx::test::CTempDir scratch("camuikdw-mfg-list");
    const std::string file = scratch.file("list.bpl");
    if (!list.Save(tyx::CString(file.c_str())))
        return false;
    QFile saved(QString::fromStdString(file));
    if (!saved.open(QIODevice::ReadOnly))
        return false;
    // Reached only once the list has been saved and reopened; it replaces what was served at this
    // path before.
    files[path] = saved.readAll();
    return true;
}

std::vector<std::string> CMfgCamera::Texts(const std::string& operation) const {
    // The matches are copied under the lock, so the caller's vector is unaffected by later calls.
    std::lock_guard lock(m_textLock);
    std::vector<std::string> found;
    for (const auto& [name, text] : m_texts)
        if (name == operation)
            found.push_back(text);
    return found;
}

void CMfgCamera::Written(const char* operation, const char* text) {
    std::lock_guard lock(m_textLock);
    // A null text is logged as an empty one, because a std::string cannot be built from a null
    // pointer.
    m_texts.emplace_back(operation, text ? text : "");
}

} // namespace tyx::cam::test
