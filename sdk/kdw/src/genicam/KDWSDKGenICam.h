#pragma once
// CKDWSDKGenICam: the back-end over a GenICam node map, which it shares with its creator. Every
// operation reaches the camera through the feature access of FeatureAccess.h and, as a rule, holds
// the object's recursive lock for its whole duration, so that one operation's sequence of accesses
// is never interleaved with another's. Operations it has not built yet answer 2 (NotBuilt.gen.cpp).
#include "kdw/IKDWSDK.h"
#include "kdw/internal/FpaConstants.h"

#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <mutex>

class CKDWSDKGenICam : public IKDWSDK {
public:
    // The GenICam file-access features the file store uses, by position.
    enum EFileFeature : unsigned {
        fileNewName,
        fileModifiedTime,
        fileName,
        fileSelector,
        fileOperationSelector,
        fileOperationExecute,
        fileOpenMode,
        fileAccessBuffer,
        fileAccessOffset,
        fileAccessLength,
        fileOperationStatus,
        fileOperationResult,
        fileSize,
        fileCompression,
        kFileFeatureCount
    };
    // The camera's numbered file stores, written to the store feature and to "DirectorySelector".
    enum EFileStore : std::uint8_t {
        storePath,           // a path given in full
        storeStates,         // camera states
        storeNUCs,           // NUCs
        storeLensStates,     // lens states
        storePalettes,       // palettes
        storeFactoryState,   // the factory-default state: one file, never named
        storeCalibrationLuts // calibration look-up tables
    };
    // The codes of the file operation feature.
    enum EFileOperation : std::uint8_t {
        fileOpOpen,
        fileOpClose,
        fileOpRead,
        fileOpWrite,
        fileOpDelete,
        fileOpRename,
        fileOpGetInfo
    };
    // The codes of "DirectoryOperationSelector".
    enum EDirectoryOperation : std::uint8_t { dirOpList, dirOpCreate, dirOpRemove, dirOpFreeSpace };
    // The operation status (file or directory) of a listing that found nothing: only the listing
    // takes it for success.
    static constexpr std::uint8_t kStatusEmptyListing = 2;

    // The board type whose feature names carry no preset prefix and that has no gain levels.
    static constexpr std::uint8_t kUnprefixedBoard = 6;

    // Keeps its own reference to the node map; talks to no camera.
    explicit CKDWSDKGenICam(tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic);
    ~CKDWSDKGenICam() override;

    // Connects the back-end: "Ready" must read true and "BoardType" be readable; then the gain
    // limit and the detector constants are read (their failures are accepted with flag bit 0) and
    // the file-access feature names chosen. Called once, before the object is registered.
    std::uint32_t Init(std::uint32_t flags);
    // A new reference to the node map; takes no lock.
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic() const;
    // The prefix of the per-preset feature names: "PS0" to "PS3", "PSX" above 3, empty on the
    // unprefixed board. Takes no lock (its callers hold it).
    tyx::CString PresetText(std::uint8_t preset) const;

    const kdw::SFpaConstants& constants() const { return m_constants; }
    std::uint8_t boardType() const { return m_boardType; }
    const char* fileFeatureName(EFileFeature which) const { return m_fileFeatureNames[which]; }

    // Reads the camera's voltage names once, from the minimum of "VoltageIndex" up to its maximum;
    // a read that fails leaves the list to be read again, from the start, by the next call.
    std::uint32_t ReadVoltages();
    // The position of the first voltage of that name in the list (160 when none has it).
    std::uint32_t GetVoltageIndex(const char* name, unsigned char* index);

    // Reads the tags of the camera's calibrations once, from the minimum of "CalibrationQueryIndex"
    // up to its maximum (a minimum above the maximum: no calibrations); a read that fails leaves
    // the list to be read again, from the start, by the next call.
    std::uint32_t ReadCalTags();
    // The position of the first tag equal to tag in the list (0xFFFFFFFF when none is).
    std::uint32_t GetCalTagIndex(const char* tag, unsigned int* index);

    // The single-shot file operations on a store. Every store but the factory-default state needs
    // a name (166 without one, the camera untouched); renaming the factory-default state is
    // refused. A camera status whose low byte is not 0 gives 0xFFFFFFFF; a failing feature access
    // ends the operation with its code, leaving what was already written on the camera.
    std::uint32_t FileDelete(std::uint8_t store, const char* name);
    std::uint32_t FileRename(std::uint8_t store, const char* oldName, const char* newName);
    // Asks for the file's information; on success reads the size, then the modified time, each only
    // when its pointer is given. A size stored stays when the time read fails.
    std::uint32_t FileGetInfo(std::uint8_t store, const char* name, unsigned int* size,
                              unsigned long long* modifiedTime);
    // 0 when the camera knows the file, 0xFFFFFFFF when it reports a failure (a missing file has no
    // code of its own), or the feature access's code.
    std::uint32_t FileExists(std::uint8_t store, const char* name);

    // Lists stores 0 to 4 (store 0: the directory at path) into entries, which are emptied before
    // anything else; entries are appended in index order and those read before a failure stay.
    // A listing the camera answers with status 2 is empty and succeeds.
    std::uint32_t DirectoryList(std::uint8_t store, const char* path, tyx::TArray<kdwSDirEntry>& entries);
    // The free bytes behind the store (store 0: behind path), written only on success.
    std::uint32_t DirectoryFreeSpace(std::uint8_t store, const char* path, unsigned long long* freeBytes);

    // Progress of a whole-file transfer: (bytes of the file done, total bytes); its answer is
    // ignored.
    using Progress = tyx::delegate<int(unsigned int, unsigned int)>;
    // Moves the whole camera file of the store (the name ignored for the factory-default state)
    // into file (open for writing), or file (open for reading) to the camera, in chunks of the
    // access-buffer register's length, zlib-compressed when the camera has the compression
    // feature. Progress is called after every chunk, outside the back-end lock (the file-access
    // lock stays held for the whole transfer). A missing name or file gives 166 and a refused open
    // 0xFFFFFFFF, both without a close; after the open every failure still closes the camera file,
    // and a failing close overrides the result. A short local read or write, a corrupt or overlong
    // compressed stream, a register of length 0 or larger than 16 MiB and (upload) a local file of
    // 4 GiB or more give 0xFFFFFFFF. Holds the file-access lock throughout.
    std::uint32_t FileDownload(std::uint8_t store, const char* name, tyx::TSharedPtr<tyx::IFile> file,
                               Progress progress);
    std::uint32_t FileUpload(std::uint8_t store, const char* name, tyx::TSharedPtr<tyx::IFile> file,
                             Progress progress);

#include "Operations.gen.inc"

private:
    using Lock = std::lock_guard<std::recursive_mutex>;
    // Held by every operation that writes file-access or directory features: the file-access lock
    // first, then the back-end lock, always in this order, so that an operation holding the
    // file-access lock across a long sequence never waits on a thread that holds the back-end lock
    // and wants the file-access lock.
    class CFileAccessLock {
    public:
        explicit CFileAccessLock(CKDWSDKGenICam& backend)
            : m_file(backend.m_fileLock), m_backend(backend.m_lock) {}

    private:
        Lock m_file;
        Lock m_backend;
    };

    // The select, name, operation, execute and status sequence of one file operation (the caller
    // holds both locks and has checked the names): the name is written unless the store is the
    // factory-default state, the new name only when given.
    std::uint32_t RunFileOperation(std::uint8_t store, const char* name, const char* newName,
                                   EFileOperation operation);
    // Selects the store (store 0: and the path), runs the directory operation and answers the
    // status's low byte in status (the caller holds both locks and has checked the path).
    std::uint32_t RunDirectoryOperation(std::uint8_t store, const char* path, EDirectoryOperation operation,
                                        std::uint8_t& status);
    // DirectoryList with the answer to a listing the camera found empty (status 2): success and no
    // entries when emptySucceeds, else 0xFFFFFFFF like any other nonzero status.
    std::uint32_t ListStore(std::uint8_t store, const char* path, tyx::TArray<kdwSDirEntry>& entries,
                            bool emptySucceeds);
    // Reads the entries 0 to the maximum of "DirectoryEntryIndex" of the listing just made.
    std::uint32_t ReadDirectoryEntries(tyx::TArray<kdwSDirEntry>& entries);

    // Executes the file operation with waiting and judges the status's low byte.
    std::uint32_t RunOperationStatus();
    // Store, name, compression probe, open in the direction asked (upload: with the file size),
    // execute and status (both locks held).
    std::uint32_t OpenForTransfer(std::uint8_t store, const char* name, bool upload, std::uint32_t size,
                                  bool& compressed);
    // Close after an open that succeeded: the close's failure overrides result.
    std::uint32_t CloseAfterTransfer(std::uint32_t result);
    // The chunk loops after the open; lock is the back-end lock, released around local work.
    std::uint32_t DownloadChunks(tyx::IFile& file, bool compressed, const Progress& progress,
                                 std::unique_lock<std::recursive_mutex>& lock);
    std::uint32_t UploadChunks(tyx::IFile& file, std::uint32_t total, bool compressed,
                               const Progress& progress, std::unique_lock<std::recursive_mutex>& lock);

    // Writes the tag's list position to "CalibrationQueryIndex" (the caller holds the lock).
    std::uint32_t SelectCal(const char* tag);

    // The preset and file of a bad-pixel list command, then the command, under the lock.
    std::uint32_t RunBadPixelListCommand(unsigned char preset, const char* path, const char* command);

    // Finds the named voltage in the list and writes its selector value (the caller holds the lock).
    std::uint32_t SelectVoltage(const char* name);

    kdw::SFpaConstants m_constants;
    const tyx::TSharedPtr<tyx::cam::gic::IGenICam> m_genicam;
    // Read once on first use, by the voltage operations and the file store.
    tyx::TArray<tyx::CString> m_voltageNames;
    bool m_voltageNamesRead = false;
    // The "VoltageIndex" value of the list's first name: a voltage is selected by this plus its
    // position, so that a camera whose table does not start at 0 gets the rail that was named.
    std::uint8_t m_voltageIndexMinimum = 0;
    tyx::TArray<tyx::CString> m_calTags;
    bool m_calTagsRead = false;
    tyx::TArray<tyx::CString> m_factoryNucNames;
    bool m_factoryNucNamesRead = false;
    const char* const* m_fileFeatureNames;
    std::uint8_t m_boardType = 0;
    // Taken before m_lock (CFileAccessLock): a thread that holds m_lock without it must not take it.
    std::recursive_mutex m_fileLock;
    std::recursive_mutex m_lock;
};
