#include "MovieFile.h"

#include "FileLog.h"
#include "FrameRecords.h"
#include "tyx/Path.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>

namespace tyx::file::detail {

bool HasMagic(tyx::IFile& file, const char magic[4]) {
    char head[4] = {};
    return file.Seek(0, tyx::SEEK_FROM_BEGIN) == 0 && file.Read(head, 4) == 4 &&
           std::memcmp(head, magic, 4) == 0;
}

bool HasExtension(const tyx::CString& path, const char* a, const char* b) {
    const tyx::CString ext = tyx::path::GetExtension(path);
    return ext.CompareNoCase(a) == 0 || ext.CompareNoCase(b) == 0;
}

bool OffersBlockMovie(tyx::IFileSystem* system, const tyx::CString& path, const char magic[4],
                      bool ofExtension, const char* otherMagic) {
    if (!system)
        return false;
    auto file = system->OpenFile(path, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    if (!file)
        return false;
    if (HasMagic(*file, magic))
        return true;
    return ofExtension && !(otherMagic && HasMagic(*file, otherMagic));
}

bool SFrameGeometry::Usable(const tyx::reduce::CSourceInfoReduceObject* info) {
    return info && info->imageWidth && info->imageHeight && tyx::IsValidDataType(info->dataType);
}

bool SFrameGeometry::SetGeometry(const tyx::reduce::CSourceInfoReduceObject& info) {
    width = info.imageWidth;
    height = info.imageHeight;
    type = info.dataType;
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * tyx::DataTypeSize(type);
    frameBytes = bytes > 0x7FFFFFFFu ? 0u : static_cast<std::uint32_t>(bytes);
    if (!frameBytes)
        FileLog("frame of %u x %u samples too large", width, height);
    return frameBytes != 0;
}

tyx::TSharedPtr<tyx::IFile> SBlockMovie::OpenExisting(tyx::IFileSystem* system, const tyx::CString& path) {
    if (!system)
        return {};
    auto opened = system->OpenFile(path, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    if (!opened) {
        FileLog("cannot open \"%s\"", path.c_str());
        return {};
    }
    return opened;
}

bool SBlockMovie::ReadCounts(tyx::IFile& source, const SInfoFileBlock& block) {
    tyx::TArray<std::uint8_t> payload;
    if (!ReadPayload(source, block, payload) || payload.size() != sizeof counts)
        return false;
    std::memcpy(counts, payload.data(), sizeof counts);
    return true;
}

const SInfoFileBlock* SBlockMovie::ReadRecords(
    tyx::IFile& source, const std::function<void(std::size_t index)>& frame,
    const std::function<void(const SInfoFileBlock& block,
                             tyx::TSharedPtr<tyx::reduce::IReduceObject> object)>& record) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const SInfoFileBlock& block = blocks[i];
        if (block.isFree())
            continue;
        if (block.typeID == framesID) {
            frame(i);
            continue;
        }
        if (block.typeID == kEndBlockID) {
            if (!ReadCounts(source, block))
                return &block;
            continue;
        }
        bool damaged = false;
        auto object = LoadObjectBlock(source, block, &damaged);
        if (damaged)
            return &block;
        if (object) // else a kind this process does not know
            record(block, object);
    }
    return nullptr;
}

bool SBlockMovie::Refuse(const tyx::CString& name, const char* why, tyx::reduce::CReduceObjectArray& header) {
    FileLog("\"%s\" is refused: %s", name.c_str(), why);
    blocks.clear();
    header.Reset();
    return false;
}

void SBlockMovie::Attach(tyx::TSharedPtr<tyx::IFile> movie, bool forWriting) {
    file = movie;
    open = true;
    writing = forWriting;
    if (!forWriting)
        writable = file->canWrite();
}

bool SBlockMovie::CanUpdate(const tyx::SGuid& typeID) const {
    return open && !writing && !typeID.IsEmpty() && typeID != framesID && typeID != kEndBlockID;
}

bool SBlockMovie::MakeWritable(const tyx::CString& path) {
    if (writable)
        return true;
    // A movie opened from a file object (a memory file) is written through that object when it
    // takes writes; there is no path to open again.
    if (!fileSystem) {
        writable = file && file->canWrite();
        return writable;
    }
    auto reopened = fileSystem->OpenFile(path, tyx::FILE_READ | tyx::FILE_WRITE | tyx::FILE_OPEN_EXISTING);
    if (!reopened)
        return false;
    file = reopened;
    writable = true;
    return true;
}

bool SBlockMovie::UpdateRecord(const tyx::CString& path, tyx::reduce::CReduceObjectArray& header,
                               tyx::TSharedPtr<tyx::reduce::IReduceObject> object) {
    if (!object || !CanUpdate(object->typeID()))
        return false;
    if (!MakeWritable(path)) {
        FileLog("\"%s\" cannot be written", path.c_str());
        return false;
    }
    if (!PlaceObjectBlock(*file, magic, blocks, *object, kNoFrame, true))
        return false;
    ReplaceObject(header, object->Clone());
    return true;
}

bool SBlockMovie::RemoveRecord(const tyx::CString& path, tyx::reduce::CReduceObjectArray& header,
                               const tyx::SGuid& typeID, int preset) {
    if (!CanUpdate(typeID) || !MakeWritable(path))
        return false;
    if (!FreeObjectBlocks(*file, magic, blocks, typeID, preset))
        return false;
    header.RemoveObjectOfType(typeID, preset);
    return true;
}

void SBlockMovie::Release() {
    if (file)
        file->Close();
    file = {};
    fileSystem = nullptr;
    open = writing = writable = false;
    blocks.clear();
    shared.clear();
    std::memset(counts, 0, sizeof counts);
}

} // namespace tyx::file::detail
