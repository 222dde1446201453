#pragma once
// Raw imager files: frames of image samples one after the other in a data file, described by an
// information file of the data-reduction library (source information with size and sample type).
#include "tyx/file/Export.h"
#include "tyx/file/ImagerFile.h"

namespace tyx::file {

class TYXFILE_EXPORT CRawImagerFile : public IImagerFile {
public:
    CRawImagerFile();
    ~CRawImagerFile() override;

    static bool CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags);
    static bool CanOpenFile(tyx::TSharedPtr<tyx::IFile> file);
    static bool CanCreate(const tyx::CString& path, unsigned flags);
    // The information file of a data file: the same name with ".info", else "info.info" beside it.
    static tyx::CString InfoPath(tyx::IFileSystem* fileSystem, const tyx::CString& path);

    tyx::CString GetName() const override { return "Raw Imager File"; }
    // Opens the data with the records of the information file.
    virtual bool Open(tyx::TSharedPtr<tyx::IFile> data, tyx::TSharedPtr<tyx::IFile> information,
                      unsigned flags);
    bool Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) override;
    bool Open(tyx::TSharedPtr<tyx::IFile> file, unsigned flags) override;
    using IImagerFile::Create;
    bool Create(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                tyx::reduce::CReduceObjectArray& objects, unsigned flags) override;
    bool PutFrame(const void* samples, unsigned char preset,
                  tyx::reduce::CReduceObjectArray& objects) override;
    bool PutFrame(const void* data, std::uint32_t size) override;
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

    // The private state (opaque outside the library).
    struct SData;

private:
    SData* d;
};

} // namespace tyx::file
