#pragma once
// The block container of the movie files (layout in docs/formats/zdq.md and qfmov.md): a file
// is a run of blocks, each a 77-byte header directly before its payload. Zdq and qfmov movies
// differ in the header's magic and in how frames are stored.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/file/Export.h"

#include <cstdint>

namespace tyx::reduce {
class IReduceObject;
class CReduceObjectArray;
} // namespace tyx::reduce

namespace tyx::file {

constexpr std::uint32_t kBlockHeaderSize = 77;
constexpr std::uint32_t kPixelsHeaderSize = 512;
constexpr std::uint32_t kPixelsHeaderVersion = 0x00010001;
constexpr std::uint32_t kMaxFrameBlocks = 8;
constexpr std::uint32_t kNoFrame = 0xFFFFFFFFu;
constexpr std::uint64_t kSizeToEnd = ~std::uint64_t(0);
// Block flags.
constexpr std::uint32_t kBlockValid = 0x1;
constexpr std::uint32_t kBlockHasCRC = 0x2;
// Basic frame information: one per stored frame, 32 bytes (preset, 100 ns time stamp, counter).
constexpr std::uint32_t kBasicFrameInfoSize = 32;

// The block magics of the two movie layouts.
constexpr char kZdqMagic[4] = {'Z', 'D', 'Q', 'B'};
constexpr char kQfmovMagic[4] = {'Q', 'F', 'M', 'B'};

// Identifiers of the container's own blocks and frame blocks.
TYXFILE_EXPORT extern const tyx::SGuid kPixelsBlockID; // {48A16EF9-457E-47E8-9F70-5495781A1B64}
TYXFILE_EXPORT extern const tyx::SGuid kEndBlockID;    // the closing block with the per-preset frame counts
TYXFILE_EXPORT extern const tyx::SGuid kFrameBlockID;  // one frame of a qfmov movie
TYXFILE_EXPORT extern const tyx::SGuid kBasicFrameInfoBlockID; // {2E19D0EB-80DD-44E9-B300-83F92A7D5E46}
TYXFILE_EXPORT extern const tyx::SGuid kPresetMapBlockID;      // {7B091D70-82BB-49B1-BC56-9DC7815EE9CA}

// A block descriptor: the header's fields and where the block sits in the file.
struct TYXFILE_EXPORT SInfoFileBlock {
    tyx::CString name;
    tyx::SGuid typeID; // empty for free space
    std::uint32_t version = 0;
    std::int8_t preset = -1;
    std::uint32_t frame = kNoFrame;
    std::uint32_t flags = 0;
    std::uint64_t size = 0;    // payload bytes; kSizeToEnd while a writer keeps the block open
    std::uint32_t crc = 0;     // CRC-32 of the payload when kBlockHasCRC is set
    std::int64_t position = 0; // of the header
    bool openEnded = false;    // the stored size was kSizeToEnd; size is then what the file holds

    std::int64_t payloadPosition() const { return position + kBlockHeaderSize; }
    bool isFree() const { return typeID.IsEmpty(); }
};

// One kind of per-frame data stored before the pixels of every frame.
struct TYXFILE_EXPORT SFrameBlockEntry {
    tyx::SGuid type;
    std::uint32_t size = 0;       // bytes per frame
    std::uint32_t configSize = 0; // bytes once, after the pixels header
};

// The 512-byte header at the start of a Zdq pixels block.
struct TYXFILE_EXPORT SPixelsHeader {
    std::uint32_t structSize = kPixelsHeaderSize;
    std::uint32_t version = kPixelsHeaderVersion;
    std::uint32_t totalSize = kPixelsHeaderSize; // structSize + totalFrameBlockConfigSize
    tyx::SGuid pixelType;
    std::uint32_t pixelWidth = 0; // bytes per pixel
    std::uint32_t imageWidth = 0;
    std::uint32_t imageHeight = 0;
    std::uint32_t frameWidth = 0;
    std::uint32_t frameHeight = 0;
    std::uint32_t packedWidth = 0;
    std::uint32_t packedHeight = 0;
    std::uint32_t numFramesPerPackedFrame = 0;
    std::uint32_t packedSize = 0;     // pixel bytes of one stored frame
    std::uint32_t totalFrameSize = 0; // totalFrameBlockSize + packedSize
    std::uint32_t totalFrameBlockSize = 0;
    std::uint32_t totalFrameBlockConfigSize = 0;
    SFrameBlockEntry frameBlocks[kMaxFrameBlocks];

    // The entry of a frame-block type; -1 when absent.
    int FindFrameBlock(const tyx::SGuid& type) const;
    // Adds an entry and its sizes to the totals; false when the table is full or the type is
    // there already.
    bool AddFrameBlock(const tyx::SGuid& type, std::uint32_t size, std::uint32_t configSize);
    std::uint32_t numFrameBlocks() const;
    // Offset of an entry's data within a stored frame.
    std::uint32_t FrameBlockOffset(int index) const;
    // Whether the fields agree with one another (sizes, totals, entry table); a reason when not.
    bool Validate(tyx::CString* reason = nullptr) const;
};

// Block headers.
TYXFILE_EXPORT bool ReadBlockHeader(tyx::IFile& file, const char magic[4], SInfoFileBlock& block);
TYXFILE_EXPORT bool WriteBlockHeader(tyx::IFile& file, const char magic[4], const SInfoFileBlock& block);

// Every block descriptor of a file, in file order, from the start. A header with the wrong magic
// or checksum, or a payload that runs past the end of the file, ends the scan with false and a
// reason; the blocks before it are kept. Only the last block may be open-ended: its size becomes
// what the file holds.
// truncated (when given) tells a file that merely ends early from one with a damaged header.
TYXFILE_EXPORT bool ScanBlocks(tyx::IFile& file, const char magic[4], tyx::TArray<SInfoFileBlock>& blocks,
                               tyx::CString* reason = nullptr, bool* truncated = nullptr);

// Writes a record into a file whose blocks are known: over the block of the same kind, preset
// and frame when the new payload has its size or leaves room for a free block after it, else at
// the end of the file (a finished file's end block is written after it again), and only then
// are the old block and the old end block freed. A record at the end that cannot be written
// whole is cut off again, so a failed write leaves the file as it was. A file whose last block
// is still open is refused (give that block its size first); a file without blocks gets the
// record as its first. Rescans the blocks. With neverOverwrite the record always goes to the
// end, so that a failure at any write leaves the old record or the new one whole.
TYXFILE_EXPORT bool PlaceObjectBlock(tyx::IFile& file, const char magic[4],
                                     tyx::TArray<SInfoFileBlock>& blocks,
                                     const tyx::reduce::IReduceObject& object, std::uint32_t frame = kNoFrame,
                                     bool neverOverwrite = false);
// Turns the block of a kind and preset (every preset for -1) into free space.
TYXFILE_EXPORT bool FreeObjectBlocks(tyx::IFile& file, const char magic[4],
                                     tyx::TArray<SInfoFileBlock>& blocks, const tyx::SGuid& typeID,
                                     int preset);

// Writes a whole block (header, then payload) at the current position.
TYXFILE_EXPORT bool WriteBlock(tyx::IFile& file, const char magic[4], const tyx::CString& name,
                               const tyx::SGuid& typeID, std::int8_t preset, std::uint32_t frame,
                               const void* payload, std::uint64_t size);
// The same for a reduce object: its payload, its kind and its preset.
TYXFILE_EXPORT bool WriteObjectBlock(tyx::IFile& file, const char magic[4],
                                     const tyx::reduce::IReduceObject& object,
                                     std::uint32_t frame = kNoFrame);
// A free block of a payload size: space that readers pass over.
TYXFILE_EXPORT bool WriteFreeBlock(tyx::IFile& file, const char magic[4], std::uint64_t payloadSize);

// Reads and checks a block's payload (the CRC when it has one); false on a short read or a wrong
// checksum.
TYXFILE_EXPORT bool ReadPayload(tyx::IFile& file, const SInfoFileBlock& block,
                                tyx::TArray<std::uint8_t>& payload);
// Loads a reduce object from a block; empty when the kind is unknown or the payload is damaged.
TYXFILE_EXPORT tyx::TSharedPtr<tyx::reduce::IReduceObject>
LoadObjectBlock(tyx::IFile& file, const SInfoFileBlock& block, bool* damaged = nullptr);

// Every block of a Zdq movie and the records it holds for no frame (kinds this process does not
// know are passed over). False when the scan fails or a record is damaged; the blocks read so
// far are kept.
TYXFILE_EXPORT bool LoadInfoFile(tyx::IFile& file, tyx::reduce::CReduceObjectArray& objects,
                                 tyx::TArray<SInfoFileBlock>& blocks);

// Pixels header as stored (512 bytes at the current position).
TYXFILE_EXPORT bool ReadPixelsHeader(tyx::IFile& file, std::uint32_t version, SPixelsHeader& header);
TYXFILE_EXPORT bool WritePixelsHeader(tyx::IFile& file, const SPixelsHeader& header);

// A pixels header for plain frames of the source information's pixel type and size, with the
// basic frame information as its one frame block.
TYXFILE_EXPORT bool MakePixelsHeader(const tyx::reduce::CReduceObjectArray& objects, SPixelsHeader& header);

// The Zdq writer: the reduce objects as blocks, then the pixels block, left open-ended, and its
// header; the caller writes the frame-block configurations and the frames after it.
TYXFILE_EXPORT bool StartZdqFile(tyx::TSharedPtr<tyx::IFile> file,
                                 const tyx::reduce::CReduceObjectArray& objects, const SPixelsHeader& header);
// Gives the open pixels block its size and closes the movie with the end block of per-preset
// frame counts (four counts; the rest are 0). closeBlock false leaves the pixels block open.
// flush false leaves waiting for the device (IFile::Flush) to the caller.
TYXFILE_EXPORT bool FinishZdqFile(tyx::TSharedPtr<tyx::IFile> file, const std::uint32_t counts[4],
                                  bool closeBlock);
TYXFILE_EXPORT bool FinishZdqFile(tyx::TSharedPtr<tyx::IFile> file, const std::uint32_t* counts,
                                  unsigned countCount, bool closeBlock,
                                  const tyx::TArray<tyx::TSharedPtr<tyx::reduce::IReduceObject>>* records,
                                  const tyx::TArray<std::uint32_t>* recordFrames, bool flush = true);

// The end block's payload: eight per-preset frame counts.
constexpr unsigned kEndBlockCounts = 8;

// The whole frames of each preset that a pixels block holds, as its end block counts them: the
// preset of a frame is the first byte of its basic frame information (preset 0 for every frame
// without one; presets past 7 are not counted). False when the block is no pixels block or its
// header or frames cannot be read.
TYXFILE_EXPORT bool CountPresetFrames(tyx::IFile& file, const SInfoFileBlock& pixels,
                                      std::uint32_t (&counts)[kEndBlockCounts]);

} // namespace tyx::file
