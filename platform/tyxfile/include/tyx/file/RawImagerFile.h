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

    TYX_IMAGER_FILE_FORMAT_TESTS(TYX_IMAGER_FILE_STATIC)
    TYX_IMAGER_FILE_FORMAT_MEMBERS(TYX_IMAGER_FILE_OVERRIDE)

    // The information file of a data file: the same name with ".info", else "info.info" beside it.
    static tyx::CString InfoPath(tyx::IFileSystem* fileSystem, const tyx::CString& path);

    tyx::CString GetName() const override { return "Raw Imager File"; }
    // Opens the data with the records of the information file.
    virtual bool Open(tyx::TSharedPtr<tyx::IFile> data, tyx::TSharedPtr<tyx::IFile> information,
                      unsigned flags);
    using IImagerFile::Create;
    bool Create(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                tyx::reduce::CReduceObjectArray& objects, unsigned flags) override;
    bool PutFrame(const void* samples, unsigned char preset,
                  tyx::reduce::CReduceObjectArray& objects) override;
    bool PutFrame(const void* data, std::uint32_t size) override;

    // The private state (opaque outside the library).
    struct SData;

private:
    SData* d;
};

} // namespace tyx::file
