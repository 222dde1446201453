#pragma once
// qfmov movies (".qfmov", ".qfimg"): the block container of the Zdq movies with a magic of its
// own and one block per frame, which carries the frame's records (docs/formats/qfmov.md).
#include "tyx/file/BlockImagerFile.h"
#include "tyx/file/Export.h"
#include "tyx/file/ZdqContainer.h"

namespace tyx::file {

// qfmov movies take no stored frames: PutFrame(data, size) refuses them.
class TYXFILE_EXPORT CQFMOVImagerFile : public CBlockImagerFile {
public:
    CQFMOVImagerFile();
    ~CQFMOVImagerFile() override;

    TYX_IMAGER_FILE_FORMAT_TESTS(TYX_IMAGER_FILE_STATIC)
    tyx::CString GetName() const override { return "qfmov Imager File"; }
    using CBlockImagerFile::Open;
    using IImagerFile::Create;
    using IImagerFile::PutFrame;
    TYX_BLOCK_IMAGER_FILE_MEMBERS(TYX_IMAGER_FILE_OVERRIDE)

    // The private state (opaque outside the library).
    struct SData;

private:
    // The frames are found again after a record was written or removed.
    void BlocksChanged() override;

    SData* d;
};

} // namespace tyx::file
