#pragma once
// The transport behind a handle: one class per way of reaching a tree (database, TCP, serial,
// UVC). The C functions check the handle, take its lock and call one of these operations; the
// transports never see the registry.
#include "restree/ResTree.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tyx::res {

class CHandle;

// A value in C++ form: owns its text. The unicode text is kept as UTF-16 code units.
struct SValue {
    std::uint8_t type = 0;
    bool boolValue = false;
    std::int32_t int32Value = 0;
    double doubleValue = 0.0;
    std::string text;
    std::u16string unicode;
};

struct SLimits {
    std::uint8_t kind = resLimitsNone;
    std::int32_t minInt32 = 0;
    std::int32_t maxInt32 = 0;
    double minDouble = 0.0;
    double maxDouble = 0.0;
    std::vector<std::string> allowed;
};

struct SFileEntry {
    std::string name;
    std::uint8_t attribute = 0;
    std::uint32_t size = 0;
    std::uint64_t time = 0;
};

// The size of one chunk of a file transfer.
constexpr std::uint32_t kFileChunk = 16 * 1024;
// The most chunk requests of one file read under way at once on a link that carries several.
constexpr std::size_t kReadWindow = 256;

class CTree {
public:
    virtual ~CTree() = default;

    // Ends the connection and joins the transport's threads; no operation runs afterwards.
    virtual void Close() {}
    // Wakes calls waiting for an answer; they return reserrFailed.
    virtual void Shutdown() {}
    virtual void SetTimeout(std::uint32_t ms) { (void)ms; }

    virtual int Verify(const std::string& path) = 0;
    virtual int Get(const std::string& path, SValue& value) = 0;
    virtual int Set(const std::string& path, const SValue& value, bool notify) = 0;
    virtual int GetAttributes(const std::string& path, resSAttributes& attributes) = 0;
    virtual int GetLimits(const std::string& path, SLimits& limits) = 0;
    virtual int GetChildren(const std::string& path, std::vector<std::string>& names) = 0;

    virtual int Subscribe(const std::string& path) { return reserrNotSupported; }
    virtual int Unsubscribe(const std::string& path) { return reserrNotSupported; }
    virtual int UnsubscribeAll() { return reserrNotSupported; }

    virtual int ListDir(const std::string& dir, const std::string& pattern,
                        std::vector<SFileEntry>& entries) = 0;
    virtual int FileInfo(const std::string& path, SFileEntry& entry) = 0;
    virtual int CreateFile(const std::string& path, std::uint32_t flags) = 0;
    virtual int DeleteFile(const std::string& path) = 0;
    virtual int RenameFile(const std::string& from, const std::string& to) = 0;
    virtual int CreateDir(const std::string& path) = 0;
    virtual int RemoveDir(const std::string& path) = 0;
    virtual int GetFileID(const std::string& path, std::uint32_t& id) = 0;
    virtual int ReadFile(std::uint32_t id, std::uint32_t offset, std::uint32_t size, void* data) = 0;
    // Reads size bytes of the file from offset on in chunks of at most kFileChunk, handing each to
    // take (its absolute offset, its bytes, their count) in order; a take that answers non-zero
    // ends the read with reserrOperationFailed. Transports that can ask for several chunks at
    // once do so; this form asks for one at a time.
    using FChunk = std::function<int(std::uint32_t offset, unsigned char* data, std::uint32_t count)>;
    virtual int ReadFileChunks(std::uint32_t id, std::uint32_t offset, std::uint32_t size,
                               const FChunk& take) {
        std::vector<unsigned char> chunk(std::min(kFileChunk, size));
        for (std::uint32_t done = 0; done < size;) {
            const std::uint32_t count = std::min(kFileChunk, size - done);
            if (int rc = ReadFile(id, offset + done, count, chunk.data()); rc != reserrOk)
                return rc;
            if (take(offset + done, chunk.data(), count) != 0)
                return reserrOperationFailed;
            done += count;
        }
        return reserrOk;
    }
    // Replaces the file with size bytes pulled from read chunk by chunk.
    virtual int SendFile(const std::string& path, std::uint32_t size, resFileReadCallback read, void* context,
                         resProgressCallback progress, void* progressContext) = 0;

    virtual int AddResource(const std::string& path, const resSAttributes& attributes, const SLimits* limits,
                            const SValue* value) {
        return reserrNotSupported;
    }
    virtual int UnlinkResource(const std::string& path) { return reserrNotSupported; }
    virtual bool IsDatabase() const { return false; }
    // A number that moves whenever the bytes of a stored file may have changed, through this
    // tree or through another writer of the same store; read after ReadFile, it stands for the
    // version the bytes read came from. 0 from trees that keep none: nothing derived from their
    // files' bytes may be kept.
    virtual std::uint64_t FilesVersion() { return 0; }

    // Installed by the handle: a committed write of a value (database trees), and a change of a
    // subscribed node reported by the camera (on the transport's notification thread).
    std::function<void(const std::string& path, const SValue& value)> onValueSet;
    std::function<void(const std::string& path, const SValue& value)> onNotify;
};

// Value conversions between the C record and the C++ form.
void ToSValue(const resSValue& in, SValue& out);
// Fills out with texts allocated by resAlloc (released by resFiniValue).
void FromSValue(const SValue& in, resSValue& out);
// A C record over in's texts (not owned): valid while in lives.
resSValue ViewSValue(const SValue& in);

// The dotted path with a leading dot ("system.ready" becomes ".system.ready"); false for a path
// with an empty component.
bool NormaliseNodePath(const char* path, std::string& out);
// The parent of a normalised path ("." for a top-level node).
std::string ParentNodePath(const std::string& path);
// An absolute file path without empty, "." or ".." components ("/" for the root), "/" and a
// backslash both separating components; false when the path would leave the file system's root or is
// malformed.
bool NormaliseFilePath(const char* path, std::string& out);
std::string ParentFilePath(const std::string& path);
std::string FileName(const std::string& path);

} // namespace tyx::res
