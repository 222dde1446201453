#pragma once
// An offline tree held in an SQLite database: the nodes, the camera's error texts and a small file
// store (tables nodes, errors and files). Every statement binds its values; none is built from
// path or value text.
#include "Tree.h"

struct sqlite3;
struct sqlite3_blob;

namespace tyx::res {

class CDatabaseTree final : public CTree {
public:
    ~CDatabaseTree() override;

    // Opens (and creates when missing) the database at path through the SQLite file system vfs
    // (null: the default one); reserrFailed when it cannot be opened or set up.
    int Open(const char* path, const char* vfs);
    void Close() override;

    int Verify(const std::string& path) override;
    int Get(const std::string& path, SValue& value) override;
    int Set(const std::string& path, const SValue& value, bool notify) override;
    int GetAttributes(const std::string& path, resSAttributes& attributes) override;
    int GetLimits(const std::string& path, SLimits& limits) override;
    int GetChildren(const std::string& path, std::vector<std::string>& names) override;
    // Changes of a local database are seen by the writer itself: subscriptions have nothing to do.
    int Subscribe(const std::string& path) override { return reserrOk; }
    int Unsubscribe(const std::string& path) override { return reserrOk; }
    int UnsubscribeAll() override { return reserrOk; }

    int ListDir(const std::string& dir, const std::string& pattern,
                std::vector<SFileEntry>& entries) override;
    int FileInfo(const std::string& path, SFileEntry& entry) override;
    int CreateFile(const std::string& path, std::uint32_t flags) override;
    int DeleteFile(const std::string& path) override;
    int RenameFile(const std::string& from, const std::string& to) override;
    int CreateDir(const std::string& path) override;
    int RemoveDir(const std::string& path) override;
    int GetFileID(const std::string& path, std::uint32_t& id) override;
    int ReadFile(std::uint32_t id, std::uint32_t offset, std::uint32_t size, void* data) override;
    int SendFile(const std::string& path, std::uint32_t size, resFileReadCallback read, void* context,
                 resProgressCallback progress, void* progressContext) override;

    int AddResource(const std::string& path, const resSAttributes& attributes, const SLimits* limits,
                    const SValue* value) override;
    int UnlinkResource(const std::string& path) override;
    bool IsDatabase() const override { return true; }
    std::uint64_t FilesVersion() override;

private:
    // 1 when the entry exists as a directory, 0 as a file, -1 when it does not exist.
    int EntryKind(const std::string& path);
    int StoreFile(const std::string& path, const std::vector<unsigned char>& data);

    // The connection for a statement: ends a file read left open by ReadFile first.
    sqlite3* Db();
    void EndRead();

    sqlite3* m_db = nullptr;
    // The file being read in order (ReadFile): its blob handle, row and the next offset.
    sqlite3_blob* m_read = nullptr;
    std::uint32_t m_readId = 0;
    std::uint64_t m_readNext = 0;
};

} // namespace tyx::res
