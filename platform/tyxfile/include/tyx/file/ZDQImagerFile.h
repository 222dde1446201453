#pragma once
// Zdq movies (".zdq", ".zjv"): reduce objects as blocks, one pixels block with the frames, the
// per-frame records and a closing block (docs/formats/zdq.md).
#include "tyx/file/Export.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/Filter.h"

namespace tyx::file {

class TYXFILE_EXPORT CZDQImagerFile : public IImagerFile {
public:
    CZDQImagerFile();
    ~CZDQImagerFile() override;

    static bool CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags);
    static bool CanOpenFile(tyx::TSharedPtr<tyx::IFile> file);
    static bool CanCreate(const tyx::CString& path, unsigned flags);

    tyx::CString GetName() const override { return "Zdq Imager File"; }
    using IImagerFile::Open;
    bool Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) override;
    bool Open(tyx::TSharedPtr<tyx::IFile> file, unsigned flags) override;
    using IImagerFile::Create;
    bool Create(tyx::TSharedPtr<tyx::IFile> file, tyx::reduce::CReduceObjectArray& objects,
                unsigned flags) override;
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
    unsigned nFramesOfPreset(unsigned preset) const override;

    bool CanUpdateReduceObject(const tyx::SGuid& typeID) const override;
    bool UpdateReduceObject(tyx::TSharedPtr<tyx::reduce::IReduceObject> object) override;
    bool RemoveReduceObject(const tyx::SGuid& typeID, int preset) override;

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
