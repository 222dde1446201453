#pragma once
// What the movie formats share: recognising a file by its first bytes or its extension, the size
// of frames stored as plain samples, and the state that the two block-container formats (Zdq and
// qfmov) keep while they read or write.
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>
#include <functional>

namespace tyx::reduce {
class CSourceInfoReduceObject;
}

namespace tyx::file::detail {

// Whether the file begins with the four bytes of magic (read from the start).
bool HasMagic(tyx::IFile& file, const char magic[4]);
// Whether the path's extension ("." included) is a or b, letter case ignored.
bool HasExtension(const tyx::CString& path, const char* a, const char* b);
// Whether a block-container format takes the file at path: one that begins with its magic, and
// one of its extension (ofExtension) unless it begins with otherMagic (null: no such exception).
bool OffersBlockMovie(tyx::IFileSystem* system, const tyx::CString& path, const char magic[4],
                      bool ofExtension, const char* otherMagic);

// The image size and sample type of frames stored as plain samples.
struct SFrameGeometry {
    unsigned width = 0, height = 0;
    tyx::EDataType type = tyx::UInt16;
    std::uint32_t frameBytes = 0; // of one frame

    // Whether source information is there and gives an image size and a sample type.
    static bool Usable(const tyx::reduce::CSourceInfoReduceObject* info);
    // Takes the size and type of usable source information. False, with a log line, when one
    // frame would pass 2 GiB; frameBytes is then 0.
    bool SetGeometry(const tyx::reduce::CSourceInfoReduceObject& info);
};

// The state of a Zdq or qfmov movie being read or written.
struct SBlockMovie {
    // The container's magic and the kind of the blocks that hold the frames.
    SBlockMovie(const char containerMagic[4], const tyx::SGuid& framesBlockID)
        : magic(containerMagic), framesID(framesBlockID) {}

    const char* magic;
    tyx::SGuid framesID;
    tyx::TSharedPtr<tyx::IFile> file;
    tyx::IFileSystem* fileSystem = nullptr; // of a movie opened by name: reopened for updates
    bool open = false;
    bool writing = false;
    bool writable = false; // the reading handle takes updates
    tyx::TArray<SInfoFileBlock> blocks;
    std::uint32_t counts[kEndBlockCounts] = {}; // frames per preset, as the end block holds them
    tyx::reduce::CReduceObjectArray shared;     // the writer's header records as the caller gave them

    // Opens an existing file for reading; null, logged when the file system cannot open it. The
    // caller keeps the file system (fileSystem) once the movie in it has been read.
    static tyx::TSharedPtr<tyx::IFile> OpenExisting(tyx::IFileSystem* system, const tyx::CString& path);
    // Opens the movie at path through openFile, the format's Open of a file (which starts from a
    // closed movie); only a movie that opened keeps the file system, and a refused file nothing.
    template <class OpenFile>
    bool OpenByName(tyx::IFileSystem* system, const tyx::CString& path, OpenFile&& openFile) {
        auto movie = OpenExisting(system, path);
        if (!movie || !openFile(movie))
            return false;
        fileSystem = system;
        return true;
    }
    // Reads the per-preset counts of the end block; false when the block is damaged.
    bool ReadCounts(tyx::IFile& source, const SInfoFileBlock& block);
    // Reads the end block's counts and the records of the scanned blocks, in file order: the
    // index of every frames block goes to frame, a record of a kind this process knows to record.
    // Null when all were read, else the first damaged block (the end block or a record).
    const SInfoFileBlock*
    ReadRecords(tyx::IFile& source, const std::function<void(std::size_t index)>& frame,
                const std::function<void(const SInfoFileBlock& block,
                                         tyx::TSharedPtr<tyx::reduce::IReduceObject> object)>& record);
    // Logs why the movie called name is refused and forgets what was read of it (the blocks and
    // the header records); answers false for the format's Open to return.
    bool Refuse(const tyx::CString& name, const char* why, tyx::reduce::CReduceObjectArray& header);
    // Takes a file that was opened for reading (its handle tells whether it takes updates) or
    // created for writing.
    void Attach(tyx::TSharedPtr<tyx::IFile> movie, bool forWriting);
    // Whether a record of this kind may be written into the movie: only into one open for
    // reading, and never a kind of the container's own (the end block and the frames blocks).
    bool CanUpdate(const tyx::SGuid& typeID) const;
    // A reading handle of a movie opened by name is reopened for writing on the first update.
    bool MakeWritable(const tyx::CString& path);
    // Writes a record into the movie at path and over the header records (a record of the same
    // kind and preset is replaced); logged when the movie cannot be reopened for writing.
    bool UpdateRecord(const tyx::CString& path, tyx::reduce::CReduceObjectArray& header,
                      tyx::TSharedPtr<tyx::reduce::IReduceObject> object);
    // Frees the record blocks of a kind and preset and removes them from the header records.
    bool RemoveRecord(const tyx::CString& path, tyx::reduce::CReduceObjectArray& header,
                      const tyx::SGuid& typeID, int preset);
    // Closes the file and forgets the movie with the file system it came from, so that a movie
    // opened next from a bare file is never reopened by its name there; a writer finishes its
    // file before.
    void Release();
};

} // namespace tyx::file::detail
