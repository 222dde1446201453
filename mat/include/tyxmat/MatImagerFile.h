#pragma once
// The imager-file type "MAT Imager File": a raw imager file whose frames come from a movie of the
// movie-service file system and whose description is the movie's information file. Loading
// libtyxmat registers it with the imager-file factory.
#include "tyx/file/RawImagerFile.h"
#include "tyxmat/Export.h"

namespace tyx::mat {

class TYXMAT_EXPORT CMatImagerFile : public tyx::file::CRawImagerFile {
public:
    CMatImagerFile();
    ~CMatImagerFile() override;

    tyx::CString GetName() const override { return "MAT Imager File"; }
    using tyx::file::CRawImagerFile::Open;
    bool Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) override;

    // Whether fileSystem is the movie-service file system and path one of its movies.
    static bool CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags);
    // A movie is never opened from a bare file.
    static bool CanOpenFile(tyx::TSharedPtr<tyx::IFile> file);
};

} // namespace tyx::mat
