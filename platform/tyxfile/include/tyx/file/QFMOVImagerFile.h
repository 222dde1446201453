#pragma once
// qfmov movies (".qfmov", ".qfimg"): the block container of the Zdq movies with a magic of its
// own and one block per frame, which carries the frame's records (docs/formats/qfmov.md).
#include "tyx/file/Export.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/file/ZdqContainer.h"

namespace tyx::file {

class TYXFILE_EXPORT CQFMOVImagerFile : public IImagerFile {
public:
    CQFMOVImagerFile();
    ~CQFMOVImagerFile() override;

    static bool CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags);
    static bool CanOpenFile(tyx::TSharedPtr<tyx::IFile> file);
    static bool CanCreate(const tyx::CString& path, unsigned flags);

    tyx::CString GetName() const override { return "qfmov Imager File"; }
    using IImagerFile::Open;
    bool Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) override;
    bool Open(tyx::TSharedPtr<tyx::IFile> file, unsigned flags) override;
    using IImagerFile::Create;
    bool Create(tyx::TSharedPtr<tyx::IFile> file, tyx::reduce::CReduceObjectArray& objects,
                unsigned flags) override;
    bool PutFrame(const void* samples, unsigned char preset,
                  tyx::reduce::CReduceObjectArray& objects) override;
    using IImagerFile::PutFrame;
    bool Close() override;
    bool isOpen() const override;

    unsigned nFrames() const override;
    unsigned xPixels() const override;
    unsigned yPixels() const override;
    tyx::EDataType GetDaType() const override;

    bool GetReduceObjectsForFrame(unsigned frame, unsigned char& preset,
                                  tyx::reduce::CReduceObjectArray& objects) override;
    int GetPreset(unsigned frame) override;
    bool GetFrame(void* samples, unsigned frame, unsigned char& preset,
                  tyx::reduce::CReduceObjectArray& objects) override;
    bool GetFrame(void* data, unsigned frame) override;
    std::uint32_t GetStoredFrameSize() const override;
    unsigned nFramesOfPreset(unsigned preset) const override;

    bool CanUpdateReduceObject(const tyx::SGuid& typeID) const override;
    bool UpdateReduceObject(tyx::TSharedPtr<tyx::reduce::IReduceObject> object) override;
    bool RemoveReduceObject(const tyx::SGuid& typeID, int preset) override;

    // The private state (opaque outside the library).
    struct SData;

private:
    SData* d;
};

} // namespace tyx::file
