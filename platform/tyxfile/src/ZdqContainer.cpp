// The block container shared by the Zdq and qfmov movies.
#include "tyx/file/ZdqContainer.h"

#include "FileLog.h"
#include "tyx/ByteOrder.h"
#include "tyx/Crc.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>

namespace tyx::file {

// Reads and writes a file made of consecutive blocks, each a fixed-size header with its own
// checksum followed by a payload. ScanBlocks walks the headers from the start of the file and
// builds the block table that the loading and updating functions work from. A movie is made by
// StartZdqFile, which leaves an open-ended pixels block for the caller's frames, and completed by
// FinishZdqFile, which fills in that block's size and adds single-frame records and the end block.
// PlaceObjectBlock and FreeObjectBlocks change blocks of an existing file and scan it again so
// that the table matches it. The functions share the file's one position and move it freely.
const tyx::SGuid kPixelsBlockID(0x48A16EF9, 0x457E, 0x47E8, 0x9F, 0x70, 0x54, 0x95, 0x78, 0x1A, 0x1B, 0x64);
const tyx::SGuid kEndBlockID(0x5D0C3E21, 0x7A44, 0x4F1B, 0x8E, 0x02, 0x3C, 0x61, 0xA9, 0x57, 0xD4, 0x10);
const tyx::SGuid kFrameBlockID(0x9B27E6C4, 0x1F08, 0x4C7D, 0xA3, 0x55, 0x0E, 0x8B, 0x6F, 0x12, 0xC9, 0x3A);
const tyx::SGuid kBasicFrameInfoBlockID(0x2E19D0EB, 0x80DD, 0x44E9, 0xB3, 0x00, 0x83, 0xF9, 0x2A, 0x7D, 0x5E,
                                        0x46);
const tyx::SGuid kPresetMapBlockID(0x7B091D70, 0x82BB, 0x49B1, 0xBC, 0x56, 0x9D, 0xC7, 0x81, 0x5E, 0xE9,
                                   0xCA);

namespace {

// The name takes bytes 4 to 27 of a block header, which is why the type ID starts at 28.
constexpr std::size_t kNameSize = 24;

// The fields go out one by one in little-endian order, so the 16 bytes do not depend on the
// machine's byte order or struct layout. GetGuid must mirror this.
void PutGuid(std::uint8_t* p, const tyx::SGuid& g) {
    tyx::StoreLE32(p, g.data1);
    tyx::StoreLE16(p + 4, g.data2);
    tyx::StoreLE16(p + 6, g.data3);
    std::memcpy(p + 8, g.data4, 8);
}
tyx::SGuid GetGuid(const std::uint8_t* p) {
    tyx::SGuid g;
    g.data1 = tyx::LoadLE32(p);
    g.data2 = tyx::LoadLE16(p + 4);
    g.data3 = tyx::LoadLE16(p + 6);
    std::memcpy(g.data4, p + 8, 8);
    return g;
}

tyx::CString SetReason(tyx::CString* reason, const tyx::CString& text) {
    if (reason)
        *reason = text;
    return text;
}

} // namespace

// Reads at the current position and, on success, leaves the file at the first payload byte. On
// failure block.position is already set but the other fields are untouched.
bool ReadBlockHeader(tyx::IFile& file, const char magic[4], SInfoFileBlock& block) {
    std::uint8_t h[kBlockHeaderSize];
    block.position = file.GetPosition();
    if (file.Read(h, kBlockHeaderSize) != kBlockHeaderSize)
        return false;
    if (std::memcmp(h, magic, 4) != 0)
        return false;
    // The checksum covers bytes 0 to 68 and is stored right behind them. Testing it first means
    // that no field, above all the size, is used from a damaged header.
    if (tyx::CalcCRC32(h, 69) != tyx::LoadLE32(h + 69))
        return false;
    // One zeroed byte more than the field keeps a name that fills all 24 bytes terminated.
    char name[kNameSize + 1] = {};
    std::memcpy(name, h + 4, kNameSize);
    block.name = tyx::CString(name);
    block.typeID = GetGuid(h + 28);
    block.version = tyx::LoadLE32(h + 44);
    // The byte is signed, so a stored 0xFF comes back as preset -1.
    block.preset = static_cast<std::int8_t>(h[48]);
    block.frame = tyx::LoadLE32(h + 49);
    block.flags = tyx::LoadLE32(h + 53);
    block.size = tyx::LoadLE64(h + 57);
    block.crc = tyx::LoadLE32(h + 65);
    // The size still holds the marker value here; ScanBlocks replaces it with the real number of
    // bytes.
    block.openEnded = block.size == kSizeToEnd;
    return true;
}

bool WriteBlockHeader(tyx::IFile& file, const char magic[4], const SInfoFileBlock& block) {
    std::uint8_t h[kBlockHeaderSize] = {};
    std::memcpy(h, magic, 4);
    // A longer name is cut at 24 bytes and then has no terminator in the file, which the reader
    // allows for. A shorter one is padded with zeros.
    std::strncpy(reinterpret_cast<char*>(h + 4), block.name.c_str(), kNameSize);
    PutGuid(h + 28, block.typeID);
    tyx::StoreLE32(h + 44, block.version);
    h[48] = static_cast<std::uint8_t>(block.preset);
    tyx::StoreLE32(h + 49, block.frame);
    tyx::StoreLE32(h + 53, block.flags);
    tyx::StoreLE64(h + 57, block.size);
    tyx::StoreLE32(h + 65, block.crc);
    // This has to be the last field stored, since it covers everything before it.
    tyx::StoreLE32(h + 69, tyx::CalcCRC32(h, 69));
    return file.WriteBytes(h, kBlockHeaderSize);
}

// An empty file succeeds with no blocks. On failure the table keeps the blocks found before the
// bad one, and truncated is set only where the file ends too early, not where a header is damaged.
bool ScanBlocks(tyx::IFile& file, const char magic[4], tyx::TArray<SInfoFileBlock>& blocks,
                tyx::CString* reason, bool* truncated) {
    blocks.clear();
    if (truncated)
        *truncated = false;
    const std::int64_t fileSize = file.GetSize();
    if (fileSize < 0 || file.Seek(0, tyx::SEEK_FROM_BEGIN) != 0) {
        SetReason(reason, "cannot read the file");
        return false;
    }
    std::int64_t position = 0;
    while (position < fileSize) {
        tyx::CString text;
        if (fileSize - position < kBlockHeaderSize) {
            text.Format("truncated block header at offset %lld", static_cast<long long>(position));
            SetReason(reason, text);
            if (truncated)
                *truncated = true;
            return false;
        }
        if (file.Seek(position, tyx::SEEK_FROM_BEGIN) != position) {
            SetReason(reason, "seek failed");
            return false;
        }
        SInfoFileBlock block;
        if (!ReadBlockHeader(file, magic, block)) {
            text.Format("damaged block header at offset %lld", static_cast<long long>(position));
            SetReason(reason, text);
            return false;
        }
        // The check above keeps this from going negative. The claimed size is compared with it
        // before position moves, so a huge size cannot overflow the sum below.
        const std::uint64_t available = static_cast<std::uint64_t>(fileSize - position - kBlockHeaderSize);
        if (block.openEnded) {
            // Only the size is replaced; openEnded stays set so that callers can still tell an
            // unfinished block from a closed one.
            block.size = available;
        } else if (block.size > available) {
            text.Format("block \"%s\" at offset %lld claims %llu bytes, the file holds %llu",
                        block.name.c_str(), static_cast<long long>(position),
                        static_cast<unsigned long long>(block.size),
                        static_cast<unsigned long long>(available));
            SetReason(reason, text);
            if (truncated)
                *truncated = true;
            return false;
        }
        blocks.push_back(block);
        // A block without payload still moves the position by a whole header, so the loop always
        // advances.
        position += kBlockHeaderSize + static_cast<std::int64_t>(block.size);
        // An open-ended block reaches to the end of the file, so nothing can follow it.
        if (block.openEnded)
            break;
    }
    return true;
}

bool WriteBlock(tyx::IFile& file, const char magic[4], const tyx::CString& name, const tyx::SGuid& typeID,
                std::int8_t preset, std::uint32_t frame, const void* payload, std::uint64_t size) {
    SInfoFileBlock block;
    block.name = name;
    block.typeID = typeID;
    block.version = 1;
    block.preset = preset;
    block.frame = frame;
    block.flags = kBlockValid | kBlockHasCRC;
    block.size = size;
    // The header precedes the payload but carries its checksum, so the payload must be complete in
    // memory before anything is written.
    block.crc = tyx::CalcCRC32(payload, static_cast<std::size_t>(size));
    return WriteBlockHeader(file, magic, block) && (size == 0 || file.WriteBytes(payload, size));
}

bool WriteObjectBlock(tyx::IFile& file, const char magic[4], const tyx::reduce::IReduceObject& object,
                      std::uint32_t frame) {
    // The object is saved to memory first because its size and checksum go into the header ahead
    // of its bytes.
    auto memory = tyx::CMemFile::Create();
    if (!object.Save(tyx::TSharedPtr<tyx::IFile>(memory), 0))
        return false;
    tyx::CString name = tyx::reduce::reduceObjectFactory().GetNameFromTypeID(object.typeID());
    SInfoFileBlock block;
    block.name = name;
    block.typeID = object.typeID();
    block.version = tyx::reduce::IReduceObject::kPayloadVersion;
    block.preset = static_cast<std::int8_t>(object.preset());
    block.frame = frame;
    block.flags = (object.valid ? kBlockValid : 0u) | kBlockHasCRC;
    block.size = memory->size();
    block.crc = tyx::CalcCRC32(memory->data(), memory->size());
    return WriteBlockHeader(file, magic, block) && file.WriteBytes(memory->data(), memory->size());
}

// Only the header is written and the bytes behind it stay as they are. The caller must see to it
// that payloadSize bytes do follow, or ScanBlocks reports the block as running past the file.
bool WriteFreeBlock(tyx::IFile& file, const char magic[4], std::uint64_t payloadSize) {
    SInfoFileBlock block;
    block.name = "Free";
    block.size = payloadSize;
    return WriteBlockHeader(file, magic, block);
}

bool ReadPayload(tyx::IFile& file, const SInfoFileBlock& block, tyx::TArray<std::uint8_t>& payload) {
    // The size was checked against the file by the scan; a block read from elsewhere is checked
    // here so that no allocation exceeds what the file holds.
    const std::int64_t fileSize = file.GetSize();
    // The order matters: the first test keeps the subtraction in the second from going negative
    // and turning into a large unsigned number. Payloads of 2 GiB or more are refused as well.
    if (block.payloadPosition() > fileSize ||
        block.size > static_cast<std::uint64_t>(fileSize - block.payloadPosition()) ||
        block.size > 0x7FFFFFFFu)
        return false;
    payload.resize(static_cast<std::size_t>(block.size));
    if (file.Seek(block.payloadPosition(), tyx::SEEK_FROM_BEGIN) != block.payloadPosition())
        return false;
    if (block.size && !file.ReadBytes(payload.data(), payload.size()))
        return false;
    // Blocks without the checksum flag, such as the pixels block, are accepted as read.
    if ((block.flags & kBlockHasCRC) && tyx::CalcCRC32(payload.data(), payload.size()) != block.crc) {
        FileLog("block \"%s\" at offset %lld: CRC mismatch", block.name.c_str(),
                static_cast<long long>(block.position));
        return false;
    }
    return true;
}

// An empty result has two meanings that callers must tell apart: with damaged false the factory
// does not know the type and the block can be skipped, with damaged true the payload could not be
// read or loaded.
tyx::TSharedPtr<tyx::reduce::IReduceObject> LoadObjectBlock(tyx::IFile& file, const SInfoFileBlock& block,
                                                            bool* damaged) {
    if (damaged)
        *damaged = false;
    // Creating the object first spares reading the payload of an unknown type.
    auto object = tyx::reduce::reduceObjectFactory().Create(block.typeID);
    if (!object)
        return object;
    tyx::TArray<std::uint8_t> payload;
    bool ok = ReadPayload(file, block, payload);
    if (ok) {
        auto* view = new tyx::CMemFile;
        // payload is declared outside this scope, so its bytes outlive the memory file that is
        // attached to them.
        view->Attach(static_cast<const void*>(payload.data()), payload.size());
        auto memory = tyx::TSharedPtr<tyx::IFile>(view);
        ok = object->Load(memory, block.version, 0);
    }
    if (!ok) {
        if (damaged)
            *damaged = true;
        return {};
    }
    // The header's preset is set after Load, so it has the last word over anything the payload
    // brought.
    object->setPreset(block.preset);
    return object;
}

// Collects the records that belong to the whole file; free blocks, single-frame records and
// unknown types are passed over. objects is added to, not cleared, and keeps what was loaded
// before a damaged block ends the reading.
bool LoadInfoFile(tyx::IFile& file, tyx::reduce::CReduceObjectArray& objects,
                  tyx::TArray<SInfoFileBlock>& blocks) {
    tyx::CString reason;
    if (!ScanBlocks(file, kZdqMagic, blocks, &reason)) {
        FileLog("cannot read the blocks: %s", reason.c_str());
        return false;
    }
    for (const auto& block : blocks) {
        if (block.isFree() || block.frame != kNoFrame)
            continue;
        bool damaged = false;
        auto object = LoadObjectBlock(file, block, &damaged);
        if (damaged)
            return false;
        if (object)
            objects.push_back(object);
    }
    return true;
}

int SPixelsHeader::FindFrameBlock(const tyx::SGuid& type) const {
    // Unused entries have an empty type, so without the second test a search for an empty type
    // would find the first of them.
    for (unsigned i = 0; i < kMaxFrameBlocks; ++i)
        if (frameBlocks[i].type == type && !type.IsEmpty())
            return static_cast<int>(i);
    return -1;
}

// Counts up to the first unused entry, which is right only while the used entries stand together
// at the front. Validate insists on that.
std::uint32_t SPixelsHeader::numFrameBlocks() const {
    unsigned n = 0;
    while (n < kMaxFrameBlocks && !frameBlocks[n].type.IsEmpty())
        ++n;
    return n;
}

// packedSize must be set before the call, because the frame total is derived from it: with 8000
// packed bytes, adding blocks of 32 and 16 bytes makes totalFrameSize 8048. A type can be added
// only once.
bool SPixelsHeader::AddFrameBlock(const tyx::SGuid& type, std::uint32_t size, std::uint32_t configSize) {
    const unsigned n = numFrameBlocks();
    if (n >= kMaxFrameBlocks || type.IsEmpty() || FindFrameBlock(type) >= 0)
        return false;
    frameBlocks[n] = SFrameBlockEntry{type, size, configSize};
    totalFrameBlockSize += size;
    totalFrameBlockConfigSize += configSize;
    totalFrameSize = totalFrameBlockSize + packedSize;
    totalSize = structSize + totalFrameBlockConfigSize;
    return true;
}

// Gives the distance from the start of a stored frame, where the frame blocks stand ahead of the
// packed data. With blocks of 32, 16 and 8 bytes, index 2 gives 48. An index of -1 gives 0, the
// same as the first block, so the result of FindFrameBlock must be checked beforehand.
std::uint32_t SPixelsHeader::FrameBlockOffset(int index) const {
    std::uint32_t offset = 0;
    for (int i = 0; i < index && i < static_cast<int>(kMaxFrameBlocks); ++i)
        offset += frameBlocks[i].size;
    return offset;
}

// Stops at the first rule that is broken. Readers depend on it before they compute with the
// header: a packed size above 0 and matching totals mean that totalFrameSize is not 0 when it is
// used as a divisor.
bool SPixelsHeader::Validate(tyx::CString* reason) const {
    auto fail = [&](const char* text) {
        SetReason(reason, text);
        return false;
    };
    if (structSize != kPixelsHeaderSize)
        return fail("pixels header size is not 512");
    if (pixelWidth == 0 || pixelWidth > 16)
        return fail("pixel width out of range");
    // A width of 0 means the type has no known width, and then only the range check above applies.
    const std::uint32_t known = tyx::PixelWidth(pixelType);
    if (known != 0 && known != pixelWidth)
        return fail("pixel width does not match the pixel type");
    // The limits also bound the product below: 65535 x 65535 x 16 is about 69 billion, too much
    // for 32 bits but far within 64.
    if (!imageWidth || !imageHeight || !frameWidth || !frameHeight || imageWidth > 65535 ||
        imageHeight > 65535 || frameWidth > 65535 || frameHeight > 65535 || imageWidth > frameWidth ||
        imageHeight > frameHeight)
        return fail("image or frame size out of range");
    if (packedSize == 0)
        return fail("packed size is 0");
    // Frames this reader decodes itself are plain: the packed data holds every frame pixel.
    if (numFramesPerPackedFrame == 0 &&
        static_cast<std::uint64_t>(frameWidth) * frameHeight * pixelWidth > packedSize)
        return fail("packed size smaller than a frame");
    // The sums are kept in 64 bits so that wrapped totals do not pass: two entries of 0x80000000
    // add up to 0x100000000, which cannot match a stored total of 0.
    std::uint64_t blockSum = 0, configSum = 0;
    bool ended = false;
    for (const auto& entry : frameBlocks) {
        if (entry.type.IsEmpty()) {
            ended = true;
            if (entry.size || entry.configSize)
                return fail("unused frame-block entry with sizes");
            continue;
        }
        if (ended)
            return fail("frame-block entry after an unused one");
        blockSum += entry.size;
        configSum += entry.configSize;
    }
    if (blockSum != totalFrameBlockSize || configSum != totalFrameBlockConfigSize)
        return fail("frame-block totals disagree with the entries");
    // Widened for the same reason: 0xFFFFFFF0 packed bytes and 32 bytes of frame blocks do not
    // match a stored 0x10.
    if (static_cast<std::uint64_t>(packedSize) + totalFrameBlockSize != totalFrameSize)
        return fail("totalFrameSize should be packedSize + totalFrameBlockSize");
    if (static_cast<std::uint64_t>(structSize) + totalFrameBlockConfigSize != totalSize)
        return fail("totalSize should be struct size + totalFrameBlockConfigSize");
    // The block may be absent, but one that is present has to hold the whole basic record.
    const int basic = FindFrameBlock(kBasicFrameInfoBlockID);
    if (basic >= 0 && frameBlocks[basic].size < kBasicFrameInfoSize)
        return fail("basic frame information block too small");
    return true;
}

// Reads from the current position, so the caller seeks to the payload first. The version passed in
// is the block's, apart from the header's own at offset 4. header is changed only on success, and
// its contents still need Validate.
bool ReadPixelsHeader(tyx::IFile& file, std::uint32_t version, SPixelsHeader& header) {
    std::uint8_t h[kPixelsHeaderSize];
    if (version != 1 || file.Read(h, kPixelsHeaderSize) != kPixelsHeaderSize)
        return false;
    SPixelsHeader r;
    r.structSize = tyx::LoadLE32(h + 0);
    r.version = tyx::LoadLE32(h + 4);
    r.totalSize = tyx::LoadLE32(h + 8);
    r.pixelType = GetGuid(h + 12);
    // The order of this list is the file layout: twelve values of 4 bytes from offset 28 end at
    // 76, where the frame-block entries begin. WritePixelsHeader must list them in the same order.
    std::uint32_t* fields[] = {
        &r.pixelWidth,  &r.imageWidth,     &r.imageHeight,         &r.frameWidth,
        &r.frameHeight, &r.packedWidth,    &r.packedHeight,        &r.numFramesPerPackedFrame,
        &r.packedSize,  &r.totalFrameSize, &r.totalFrameBlockSize, &r.totalFrameBlockConfigSize};
    for (unsigned i = 0; i < sizeof fields / sizeof fields[0]; ++i)
        *fields[i] = tyx::LoadLE32(h + 28 + 4 * i);
    for (unsigned i = 0; i < kMaxFrameBlocks; ++i) {
        // An entry takes 24 bytes: 16 for the type, then the size and the configuration size.
        const std::uint8_t* e = h + 76 + 24 * i;
        r.frameBlocks[i] = SFrameBlockEntry{GetGuid(e), tyx::LoadLE32(e + 16), tyx::LoadLE32(e + 20)};
    }
    if (r.version != kPixelsHeaderVersion)
        return false;
    header = r;
    return true;
}

bool WritePixelsHeader(tyx::IFile& file, const SPixelsHeader& r) {
    // Zeroing the buffer gives defined contents to any bytes that no field covers.
    std::uint8_t h[kPixelsHeaderSize] = {};
    tyx::StoreLE32(h + 0, r.structSize);
    tyx::StoreLE32(h + 4, r.version);
    tyx::StoreLE32(h + 8, r.totalSize);
    PutGuid(h + 12, r.pixelType);
    const std::uint32_t fields[] = {
        r.pixelWidth,  r.imageWidth,     r.imageHeight,         r.frameWidth,
        r.frameHeight, r.packedWidth,    r.packedHeight,        r.numFramesPerPackedFrame,
        r.packedSize,  r.totalFrameSize, r.totalFrameBlockSize, r.totalFrameBlockConfigSize};
    for (unsigned i = 0; i < sizeof fields / sizeof fields[0]; ++i)
        tyx::StoreLE32(h + 28 + 4 * i, fields[i]);
    for (unsigned i = 0; i < kMaxFrameBlocks; ++i) {
        std::uint8_t* e = h + 76 + 24 * i;
        PutGuid(e, r.frameBlocks[i].type);
        tyx::StoreLE32(e + 16, r.frameBlocks[i].size);
        tyx::StoreLE32(e + 20, r.frameBlocks[i].configSize);
    }
    return file.WriteBytes(h, kPixelsHeaderSize);
}

bool MakePixelsHeader(const tyx::reduce::CReduceObjectArray& objects, SPixelsHeader& header) {
    auto info = objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    if (!info)
        return false;
    SPixelsHeader h;
    h.pixelType = info->pixelType.IsEmpty() ? tyx::DataTypeToPixelType(info->dataType) : info->pixelType;
    // A type without a known width gives 0 here, which Validate refuses at the end.
    h.pixelWidth = tyx::PixelWidth(h.pixelType);
    h.imageWidth = info->imageWidth;
    h.imageHeight = info->imageHeight;
    // A frame size of 0 in the records stands for the image's size.
    h.frameWidth = info->frameWidth ? info->frameWidth : info->imageWidth;
    h.frameHeight = info->frameHeight ? info->frameHeight : info->imageHeight;
    h.packedWidth = h.frameWidth;
    h.packedHeight = h.frameHeight;
    // For example, 2 bytes x 1024 x 1024 gives 2097152. It must be known before AddFrameBlock
    // derives the frame total from it.
    h.packedSize = h.pixelWidth * h.frameWidth * h.frameHeight;
    h.totalFrameSize = h.packedSize;
    if (!h.AddFrameBlock(kBasicFrameInfoBlockID, kBasicFrameInfoSize, 0))
        return false;
    // header is assigned even when validation then fails, so callers must go by the return value.
    header = h;
    return h.Validate();
}

// Writes at the current position and leaves the file just behind the pixels header. Readers expect
// the first frame totalSize bytes into the payload, so any configuration bytes the header
// announces belong in between.
bool StartZdqFile(tyx::TSharedPtr<tyx::IFile> file, const tyx::reduce::CReduceObjectArray& objects,
                  const SPixelsHeader& header) {
    tyx::CString reason;
    if (!file || !header.Validate(&reason)) {
        FileLog("cannot start a Zdq file: %s", file ? reason.c_str() : "no file");
        return false;
    }
    // The records go ahead of the pixels block because nothing can follow an open-ended block.
    // Empty entries are skipped.
    for (const auto& object : objects)
        if (object && !WriteObjectBlock(*file, kZdqMagic, *object))
            return false;
    SInfoFileBlock pixels;
    pixels.name = "Pixels";
    pixels.typeID = kPixelsBlockID;
    pixels.version = 1;
    // No checksum flag is set, since the frames are yet to come.
    pixels.flags = kBlockValid;
    // With this marker a recording that was never finished can still be scanned, its pixels block
    // then reaching to the end of the file.
    pixels.size = kSizeToEnd;
    return WriteBlockHeader(*file, kZdqMagic, pixels) && WritePixelsHeader(*file, header);
}

bool FinishZdqFile(tyx::TSharedPtr<tyx::IFile> file, const std::uint32_t counts[4], bool closeBlock) {
    // Only the first four of the end block's counts are given this way; the rest are written as 0.
    return FinishZdqFile(file, counts, 4, closeBlock, nullptr, nullptr);
}

bool FinishZdqFile(tyx::TSharedPtr<tyx::IFile> file, const std::uint32_t* counts, unsigned countCount,
                   bool closeBlock, const tyx::TArray<tyx::TSharedPtr<tyx::reduce::IReduceObject>>* records,
                   const tyx::TArray<std::uint32_t>* recordFrames, bool flush) {
    if (!file)
        return false;
    // Without closeBlock the pixels block stays open-ended and no records or end block are
    // written.
    if (!closeBlock)
        return !flush || file->Flush();
    // Taken before anything is appended: this is where the last frame ends.
    const std::int64_t end = file->GetSize();
    tyx::TArray<SInfoFileBlock> blocks;
    tyx::CString reason;
    // Scanning again finds the pixels header and proves that it is the last block and still open,
    // so a file that is already finished is refused rather than closed twice.
    if (!ScanBlocks(*file, kZdqMagic, blocks, &reason) || blocks.empty() ||
        !blocks[blocks.size() - 1].openEnded || blocks[blocks.size() - 1].typeID != kPixelsBlockID) {
        FileLog("cannot finish a Zdq file: %s", reason.empty() ? "no open pixels block" : reason.c_str());
        return false;
    }
    SInfoFileBlock pixels = blocks[blocks.size() - 1];
    // With the payload starting at 1000 and the file ending at 9000, the size becomes 8000.
    pixels.size = static_cast<std::uint64_t>(end - pixels.payloadPosition());
    // The new header has the length of the old one, so the frames behind it are untouched. The
    // seek back to the end is needed because the records would otherwise overwrite them.
    if (file->Seek(pixels.position, tyx::SEEK_FROM_BEGIN) != pixels.position ||
        !WriteBlockHeader(*file, kZdqMagic, pixels) || file->Seek(0, tyx::SEEK_FROM_END) != end)
        return false;
    // recordFrames runs parallel to records and must be at least as long; without it the records
    // are written as belonging to no single frame.
    if (records)
        for (std::size_t i = 0; i < records->size(); ++i)
            if ((*records)[i] && !WriteObjectBlock(*file, kZdqMagic, *(*records)[i],
                                                   recordFrames ? (*recordFrames)[i] : kNoFrame))
                return false;
    // Counts the caller does not give stay 0, and those beyond the table are dropped.
    std::uint32_t all[kEndBlockCounts] = {};
    for (unsigned i = 0; i < countCount && i < kEndBlockCounts; ++i)
        all[i] = counts[i];
    return WriteBlock(*file, kZdqMagic, "End", kEndBlockID, -1, kNoFrame, all, sizeof all) &&
           (!flush || file->Flush());
}

namespace {

// A copy of block in its own place as free space of the same length.
bool FreeBlockAt(tyx::IFile& file, const char magic[4], const SInfoFileBlock& block) {
    return file.Seek(block.position, tyx::SEEK_FROM_BEGIN) == block.position &&
           WriteFreeBlock(file, magic, block.size);
}

} // namespace

// Replaces the record of the same type, preset and frame, or adds it if there is none. The block
// table is rebuilt before returning, so references into it do not survive the call.
bool PlaceObjectBlock(tyx::IFile& file, const char magic[4], tyx::TArray<SInfoFileBlock>& blocks,
                      const tyx::reduce::IReduceObject& object, std::uint32_t frame, bool neverOverwrite) {
    // An open block claims everything up to the end of the file, so a record appended there would
    // be taken for frame data.
    if (!blocks.empty() && blocks[blocks.size() - 1].openEnded) {
        FileLog("cannot update a record: the last block is still open");
        return false;
    }
    const bool finished = !blocks.empty() && blocks[blocks.size() - 1].typeID == kEndBlockID;
    auto memory = tyx::CMemFile::Create();
    if (!object.Save(tyx::TSharedPtr<tyx::IFile>(memory), 0))
        return false;
    const std::uint64_t n = memory->size();
    const SInfoFileBlock* old = nullptr;
    for (const auto& block : blocks)
        if (block.typeID == object.typeID() && block.preset == static_cast<std::int8_t>(object.preset()) &&
            block.frame == frame) {
            old = &block;
            break;
        }
    SInfoFileBlock fresh;
    fresh.name = tyx::reduce::reduceObjectFactory().GetNameFromTypeID(object.typeID());
    fresh.typeID = object.typeID();
    fresh.version = tyx::reduce::IReduceObject::kPayloadVersion;
    fresh.preset = static_cast<std::int8_t>(object.preset());
    fresh.frame = frame;
    fresh.flags = (object.valid ? kBlockValid : 0u) | kBlockHasCRC;
    fresh.size = n;
    fresh.crc = tyx::CalcCRC32(memory->data(), memory->size());
    bool ok = true;
    // Writing over the old block is the one write that could leave neither record whole.
    if (!neverOverwrite && old && (old->size == n || old->size >= n + kBlockHeaderSize)) {
        // Over the old block: the file does not grow.
        const std::uint64_t s = old->size;
        // This way is open only if the record fits exactly or leaves room for a free block's
        // header. An old block of 1000 bytes cannot take a record of 990, as the 10 bytes left
        // over could not hold a header and the scan would lose its place.
        ok = file.Seek(old->position, tyx::SEEK_FROM_BEGIN) == old->position &&
             WriteBlockHeader(file, magic, fresh) && file.WriteBytes(memory->data(), memory->size());
        // The free block fills the rest, its own header included, so the next block still starts
        // where it did.
        if (ok && s != n)
            ok = WriteFreeBlock(file, magic, s - n - kBlockHeaderSize);
    } else {
        // The record goes to the end of the file (a finished file's end block after it again),
        // and only once it is whole are the old end block and the old record freed: a write that
        // fails part way is cut off again and leaves the file as it was.
        const SInfoFileBlock last = finished ? blocks[blocks.size() - 1] : SInfoFileBlock();
        // The size before the first write is the point to cut back to if a write fails.
        const std::int64_t size = file.GetSize();
        tyx::TArray<std::uint8_t> endPayload;
        // The end block's payload is read before anything is written, so a damaged one stops the
        // update while the file is unchanged. Its counts are then repeated as they were behind the
        // new record.
        ok = (!finished || ReadPayload(file, last, endPayload)) && file.Seek(0, tyx::SEEK_FROM_END) == size &&
             WriteBlockHeader(file, magic, fresh) && file.WriteBytes(memory->data(), memory->size()) &&
             (!finished || WriteBlock(file, magic, last.name, kEndBlockID, -1, kNoFrame, endPayload.data(),
                                      endPayload.size()));
        if (!ok) {
            if (!file.SetSize(size))
                FileLog("a record that could not be written is left cut short at offset %lld",
                        static_cast<long long>(size));
        } else {
            ok = (!finished || FreeBlockAt(file, magic, last)) && (!old || FreeBlockAt(file, magic, *old));
        }
    }
    // Flush stands first so that it runs even when an earlier step failed.
    ok = file.Flush() && ok;
    tyx::CString reason;
    // The scan also runs after a failure, so the table describes what the file now holds. old
    // points into that table and must not be used from here on.
    if (!ScanBlocks(file, magic, blocks, &reason)) {
        FileLog("after a record update: %s", reason.c_str());
        return false;
    }
    return ok;
}

// Touches only records of the whole file, and a negative preset matches every preset. The blocks
// become free space, so the file does not get shorter. Finding no match counts as success.
bool FreeObjectBlocks(tyx::IFile& file, const char magic[4], tyx::TArray<SInfoFileBlock>& blocks,
                      const tyx::SGuid& typeID, int preset) {
    bool ok = true;
    for (const auto& block : blocks)
        if (block.typeID == typeID && block.frame == kNoFrame && (preset < 0 || block.preset == preset))
            ok = ok && FreeBlockAt(file, magic, block);
    tyx::CString reason;
    // The scan refills the table the loop runs over, so it has to wait until the loop is done.
    ok = ok && file.Flush() && ScanBlocks(file, magic, blocks, &reason);
    return ok;
}

bool CountPresetFrames(tyx::IFile& file, const SInfoFileBlock& pixels,
                       std::uint32_t (&counts)[kEndBlockCounts]) {
    SPixelsHeader header;
    // The header is validated before its totals are used, and the last test keeps the subtraction
    // below from wrapping around.
    if (pixels.typeID != kPixelsBlockID || pixels.size < kPixelsHeaderSize ||
        file.Seek(pixels.payloadPosition(), tyx::SEEK_FROM_BEGIN) != pixels.payloadPosition() ||
        !ReadPixelsHeader(file, pixels.version, header) || !header.Validate() || header.totalFrameSize == 0 ||
        header.totalSize > pixels.size)
        return false;
    std::uint32_t found[kEndBlockCounts] = {};
    // A partial last frame is not counted: a block of 10000 bytes with a totalSize of 512 and
    // frames of 4000 gives 2.
    const std::uint64_t frames = (pixels.size - header.totalSize) / header.totalFrameSize;
    const int basic = header.FindFrameBlock(kBasicFrameInfoBlockID);
    // Without basic information no frame names its preset, so all are counted under preset 0 and
    // the loop below does not run.
    if (basic < 0) {
        if (frames > 0xFFFFFFFFu)
            return false;
        found[0] = static_cast<std::uint32_t>(frames);
    }
    for (std::uint64_t i = 0; basic >= 0 && i < frames; ++i) {
        // Only the first byte of each frame's basic block is read, as that is the preset; the
        // samples are skipped by seeking.
        const std::int64_t position = pixels.payloadPosition() + header.totalSize +
                                      static_cast<std::int64_t>(i * header.totalFrameSize) +
                                      header.FrameBlockOffset(basic);
        std::uint8_t preset = 0;
        if (file.Seek(position, tyx::SEEK_FROM_BEGIN) != position || !file.ReadBytes(&preset, 1))
            return false;
        // Presets beyond the table are left out, so the counts can add up to less than the number
        // of frames.
        if (preset < kEndBlockCounts)
            ++found[preset];
    }
    // Copied only now, so the caller's counts stay as they were if any read fails.
    std::memcpy(counts, found, sizeof found);
    return true;
}

} // namespace tyx::file
