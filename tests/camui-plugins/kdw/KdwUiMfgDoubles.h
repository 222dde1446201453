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
    CMfgCamera();
    ~CMfgCamera() override;
    unsigned char boardType = 0, pleoraBoardType = 0, variant = 0;
    bool filterWheelPresent = false;
    // The preset whose list the camera cannot save; -1 for none.
    int failingSavePreset = -1;
    // The files of the camera by path.
    std::map<std::string, QByteArray> files;

    std::uint32_t GetBoardType(unsigned char* out) override;
    std::uint32_t GetPleoraBoardType(unsigned char* out) override;
    std::uint32_t GetVariant(unsigned char* out) override;
    std::uint32_t GetFilterWheelPresent(bool* out) override;
    std::uint32_t SetCameraModel(const char* text) override;
    std::uint32_t SetCameraSN(const char* text) override;
    std::uint32_t SaveBadPixelList(unsigned char preset, const char* path) override;
    std::uint32_t
    DownloadFactoryDefaultStateStd(const char* localPath,
                                   tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t
    UploadFactoryDefaultStateStd(const char* localPath,
                                 tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t DownloadFileStd(const char* cameraPath, const char* localPath,
                                  tyx::delegate<int(unsigned int, unsigned int)> progress) override;

    // Serves list as the camera file at path, in the camera's list format.
    bool ServeList(const std::string& path, const tyx::cam::kdw::CBadPixelList& list);

    // The texts given to one operation, in call order.
    std::vector<std::string> Texts(const std::string& operation) const;

private:
    void Written(const char* operation, const char* text);

    mutable std::mutex m_textLock;
    std::vector<std::pair<std::string, std::string>> m_texts;
};

using SMfgFixture = TUiFixture<CMfgCamera, CKdwUiController>;

} // namespace tyx::cam::test
