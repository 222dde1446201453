#pragma once
// Zdq movies (".zdq", ".zjv"): reduce objects as blocks, one pixels block with the frames, the
// per-frame records and a closing block (docs/formats/zdq.md).
#include "tyx/file/BlockImagerFile.h"
#include "tyx/file/Export.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/Filter.h"

namespace tyx::file {

class TYXFILE_EXPORT CZDQImagerFile : public CBlockImagerFile {
public:
    CZDQImagerFile();
    ~CZDQImagerFile() override;

    TYX_IMAGER_FILE_FORMAT_TESTS(TYX_IMAGER_FILE_STATIC)
    tyx::CString GetName() const override { return "Zdq Imager File"; }
    using CBlockImagerFile::Open;
    using IImagerFile::Create;
    TYX_BLOCK_IMAGER_FILE_MEMBERS(TYX_IMAGER_FILE_OVERRIDE)
    // Stored frames are taken with the kFlagRawFrames flag only.
    bool PutFrame(const void* data, std::uint32_t size) override;
    bool CloseForWriteOut(tyx::TSharedPtr<tyx::IFile>& file) override;

    // The pixels block: its header, its frame-block entries, their configurations and the
    // per-frame data of one kind.
    bool GetPixelsHeader(SPixelsHeader& header) const;
    bool GetFrameBlocks(tyx::TArray<SFrameBlockEntry>& entries) const;
    bool GetFrameBlockConfig(void* buffer, unsigned size, const tyx::SGuid& type);
    bool GetFrameBlock(void* buffer, unsigned size, const tyx::SGuid& type, unsigned frame);
    // The filter of the movie's pixel type; empty for plain pixel types.
    tyx::reduce::IFilterPtr filter() const;
    // The block descriptors as the file holds them.
    const tyx::TArray<SInfoFileBlock>& blocks() const;

    // The private state (opaque outside the library).
    struct SData;

private:
    SData* d;
};

} // namespace tyx::file
