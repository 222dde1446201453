#pragma once
// CMfgCamera, the mock camera of the manufacturing tab's tests: the identity codes the tab reads
// are scripted, the texts written to the camera are recorded as text, and the camera's files
// (factory state and bad-pixel lists) are served through the Std download as the bytes scripted
// for each camera path; a bad-pixel list is scripted by CBadPixelList::Save. An operation named in
// failures answers 1 and writes nothing (CKdwUiCamera). SMfgFixture is the camera model over it.
#include "KdwUiFixture.h"

#include "tyx/cam/kdw/BadPixelList.h"
#include "tyx/test/TempDir.h"

#include <QByteArray>
#include <QFile>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam::test {

class CMfgCamera : public CKdwUiCamera {
public:
    unsigned char boardType = 0, pleoraBoardType = 0, variant = 0;
    bool filterWheelPresent = false;
    // The preset whose list the camera cannot save; -1 for none.
    int failingSavePreset = -1;
    // The files of the camera by path.
    std::map<std::string, QByteArray> files;

    std::uint32_t GetBoardType(unsigned char* out) override {
        return Put(CKdwUiCamera::GetBoardType(out), out, boardType);
    }
    std::uint32_t GetPleoraBoardType(unsigned char* out) override {
        return Put(CKdwUiCamera::GetPleoraBoardType(out), out, pleoraBoardType);
    }
    std::uint32_t GetVariant(unsigned char* out) override {
        return Put(CKdwUiCamera::GetVariant(out), out, variant);
    }
    std::uint32_t GetFilterWheelPresent(bool* out) override {
        return Put(CKdwUiCamera::GetFilterWheelPresent(out), out, filterWheelPresent);
    }
    std::uint32_t SetCameraModel(const char* text) override {
        Written("SetCameraModel", text);
        return CKdwUiCamera::SetCameraModel(text);
    }
    std::uint32_t SetCameraSN(const char* text) override {
        Written("SetCameraSN", text);
        return CKdwUiCamera::SetCameraSN(text);
    }
    std::uint32_t SaveBadPixelList(unsigned char preset, const char* path) override {
        Written("SaveBadPixelList", path);
        const std::uint32_t result = CKdwUiCamera::SaveBadPixelList(preset, path);
        return preset == failingSavePreset ? 1 : result;
    }
    std::uint32_t
    DownloadFactoryDefaultStateStd(const char* localPath,
                                   tyx::delegate<int(unsigned int, unsigned int)> progress) override {
        Written("DownloadFactoryDefaultStateStd", localPath);
        return CKdwUiCamera::DownloadFactoryDefaultStateStd(localPath, progress);
    }
    std::uint32_t
    UploadFactoryDefaultStateStd(const char* localPath,
                                 tyx::delegate<int(unsigned int, unsigned int)> progress) override {
        Written("UploadFactoryDefaultStateStd", localPath);
        return CKdwUiCamera::UploadFactoryDefaultStateStd(localPath, progress);
    }
    std::uint32_t DownloadFileStd(const char* cameraPath, const char* localPath,
                                  tyx::delegate<int(unsigned int, unsigned int)> progress) override {
        Written("DownloadFileStd", cameraPath);
        const std::uint32_t result = CKdwUiCamera::DownloadFileStd(cameraPath, localPath, progress);
        if (result != 0)
            return result;
        const auto found = files.find(cameraPath);
        if (found == files.end())
            return 1;
        QFile file(QString::fromUtf8(localPath));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(found->second) != found->second.size())
            return 1;
        return 0;
    }

    // Serves list as the camera file at path, in the camera's list format.
    bool ServeList(const std::string& path, const tyx::cam::kdw::CBadPixelList& list) {
        tyx::test::CTempDir scratch("camuikdw-mfg-list");
        const std::string file = scratch.file("list.bpl");
        if (!list.Save(tyx::CString(file.c_str())))
            return false;
        QFile saved(QString::fromStdString(file));
        if (!saved.open(QIODevice::ReadOnly))
            return false;
        files[path] = saved.readAll();
        return true;
    }

    // The texts given to one operation, in call order.
    std::vector<std::string> Texts(const std::string& operation) const {
        std::lock_guard lock(m_textLock);
        std::vector<std::string> found;
        for (const auto& [name, text] : m_texts)
            if (name == operation)
                found.push_back(text);
        return found;
    }

private:
    void Written(const char* operation, const char* text) {
        std::lock_guard lock(m_textLock);
        m_texts.emplace_back(operation, text ? text : "");
    }

    mutable std::mutex m_textLock;
    std::vector<std::pair<std::string, std::string>> m_texts;
};

using SMfgFixture = TUiFixture<CMfgCamera, CKdwUiController>;

} // namespace tyx::cam::test
