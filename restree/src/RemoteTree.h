#pragma once
// A tree on the other side of a link, reached through the wire protocol.
#include "Link.h"
#include "Wire.h"

#include <atomic>

namespace tyx::res {

class CRemoteTree final : public CTree {
public:
    // notifications: whether the link carries subscriptions (the serial transport).
    CRemoteTree(std::unique_ptr<ILink> link, bool notifications);
    ~CRemoteTree() override;

    void Close() override;
    void Shutdown() override;
    void SetTimeout(std::uint32_t ms) override { m_timeout.store(ms); }

    int Verify(const std::string& path) override;
    int Get(const std::string& path, SValue& value) override;
    int Set(const std::string& path, const SValue& value, bool notify) override;
    int GetAttributes(const std::string& path, resSAttributes& attributes) override;
    int GetLimits(const std::string& path, SLimits& limits) override;
    int GetChildren(const std::string& path, std::vector<std::string>& names) override;
    int Subscribe(const std::string& path) override;
    int Unsubscribe(const std::string& path) override;
    int UnsubscribeAll() override;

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
    // Keeps up to kReadWindow chunk requests under way on links that carry several at once.
    int ReadFileChunks(std::uint32_t id, std::uint32_t offset, std::uint32_t size,
                       const FChunk& take) override;
    int SendFile(const std::string& path, std::uint32_t size, resFileReadCallback read, void* context,
                 resProgressCallback progress, void* progressContext) override;

private:
    // Starts a request of op; Call sends it and answers the status, with the reply's fields
    // after the status at fieldsAt.
    wire::CWriter Begin(std::uint8_t op, std::uint32_t& id);
    int Call(const wire::CWriter& request, std::uint32_t id, std::uint8_t op,
             std::vector<unsigned char>& reply, std::size_t& fieldsAt);
    // The status of a reply to request id of op, or reserrSessionFailed for a reply to another.
    static int Status(const unsigned char* reply, std::size_t size, std::uint32_t id, std::uint8_t op,
                      std::size_t& fieldsAt);
    static int Status(const std::vector<unsigned char>& reply, std::uint32_t id, std::uint8_t op,
                      std::size_t& fieldsAt) {
        return Status(reply.data(), reply.size(), id, op, fieldsAt);
    }
    // One exchange: write puts down the request's fields and read takes the reply's fields after
    // the status. Answers the status, or reserrSessionFailed for a reply cut short. Without
    // read, the reply carries only the status.
    template <class Write, class Read> int Request(std::uint8_t op, Write&& write, Read&& read);
    template <class Write> int Request(std::uint8_t op, Write&& write);

    std::unique_ptr<ILink> m_link;
    bool m_notifications;
    std::atomic<std::uint32_t> m_timeout{RES_DEFAULT_TIMEOUT_MS};
    std::uint32_t m_nextId = 0;
};

} // namespace tyx::res
