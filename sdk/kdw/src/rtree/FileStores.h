#pragma once
// The camera's file stores over the resource tree: each store is a directory named by a node and an
// extension, and one path rule turns a stored name into a camera path. Also the transfer callbacks
// handed to the tree (a tyx::IFile at each chunk's offset, the progress delegate) and the listing
// of a directory into kdwSDirEntry records.
#include "Rules.h"
#include "StateFiles.h"

#include "kdw/Entries.h"

#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/File.h"
#include "tyx/SharedPtr.h"

#include <cstdint>

namespace kdw::rtree {

struct SStore {
    const char* directoryNode;
    const char* extension;
    const char* pattern;           // the listing's; null: the store is not listed here
    bool checkName;                // names pass kdwIsValidFileName before any request
    const char* fallbackDirectory; // taken when the directory node does not verify; null: none
};

inline constexpr SStore kNUCStore{".system.settings.nuc.directory", ".nuc", "*.nuc", false, nullptr};
inline constexpr SStore kStateStore{".system.configurations.store.path", kStateExtension, "*.rsc", true,
                                    nullptr};
inline constexpr SStore kLensStateStore{".system.lens.stateDir", kLensStateExtension, "*.lens", true,
                                        nullptr};
inline constexpr SStore kPaletteStore{".system.palette.directory", ".pal", "*.pal", true,
                                      "/FlashFS/system/palettes"};
inline constexpr SStore kLookupTableStore{".system.calib.directory", ".lut", nullptr, false, nullptr};

// Names and paths are built in SFileName buffers: a name longer than this is refused before any
// request.
inline constexpr std::size_t kMaxNameLength = SFileName::kCapacity - 1;

// The camera path of name in store: directory, "/" unless it ends in one (a trailing backslash does
// not count), name, and the extension unless name ends in it in any case. A refused or missing
// name gives -1 before any request; a failed directory read answers its code; a path that does not
// fit gives -1.
std::uint32_t StoreFilePath(const SContext& c, const SStore& store, const char* name, SFileName& out);

// The factory-default state: the load path, a backslash unless the path ends in "/" or "\", and the
// file name; no extension.
std::uint32_t FactoryDefaultPath(const SContext& c, SFileName& out);

// The tree counts seconds since 1970-01-01 UTC; kdwSDirEntry and the file information give
// 100-nanosecond intervals since 1601-01-01 UTC.
std::uint64_t EntryTime(std::uint64_t treeSeconds);

// Empties list, then lists directory with pattern; cutExtension cuts each name at its last ".".
std::uint32_t ListDirectory(const SContext& c, const char* directory, const char* pattern, bool cutExtension,
                            tyx::TArray<kdwSDirEntry>& list);
// The store's listing (names without their extension).
std::uint32_t ListStore(const SContext& c, const SStore& store, tyx::TArray<kdwSDirEntry>& list);

using Progress = tyx::delegate<int(unsigned int, unsigned int)>;

// The transfer callbacks. The context is the transfer's tyx::IFile; the file is positioned at offset
// from its start and count bytes move. A missed seek or a short write or read answers non-zero, so
// that the tree ends the transfer with 165 rather than leave a cut file or send stale bytes.
int res_ifile_write(std::uint32_t offset, void* data, std::uint32_t count, void* context);
int res_ifile_read(std::uint32_t offset, void* data, std::uint32_t count, void* context);

struct CProgressAdapter {
    // The context is the transfer's copy of the delegate; its answer goes back to the tree.
    static int res_progress(std::uint32_t done, std::uint32_t total, void* context);
};

// A whole-file download of path into file: a camera file that resFileExists does not report gives
// -1 without a transfer; an empty file pointer gives -1.
std::uint32_t Receive(const SContext& c, const char* path, const tyx::TSharedPtr<tyx::IFile>& file,
                      Progress progress);
// A whole-file upload of file to path, its size taken from the file (more than 32 bits: -1).
std::uint32_t Send(const SContext& c, const char* path, const tyx::TSharedPtr<tyx::IFile>& file,
                   Progress progress);

} // namespace kdw::rtree
