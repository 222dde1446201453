#include "RemoteTree.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace tyx::res {

using wire::CReader;
using wire::CWriter;

CRemoteTree::CRemoteTree(std::unique_ptr<ILink> link, bool notifications)
    : m_link(std::move(link)), m_notifications(notifications) {
    m_link->onNotify = [this](const std::string& path, const SValue& value) {
        if (onNotify)
            onNotify(path, value);
    };
}

CRemoteTree::~CRemoteTree() {
    Close();
}

void CRemoteTree::Close() {
    if (m_link)
        m_link->Close();
}

void CRemoteTree::Shutdown() {
    if (m_link)
        m_link->Shutdown();
}

CWriter CRemoteTree::Begin(std::uint8_t op, std::uint32_t& id) {
    // Requests run one at a time under the handle's lock, so the counter needs no lock of its own.
    id = ++m_nextId;
    if (id == 0)
        id = ++m_nextId; // 0 is the id of notifications
    CWriter w;
    wire::Request(w, id, op);
    return w;
}

int CRemoteTree::Call(const CWriter& request, std::uint32_t id, std::uint8_t op,
                      std::vector<unsigned char>& reply, std::size_t& fieldsAt) {
    int rc = m_link->Transact(request.data(), id, reply, m_timeout.load());
    return rc == reserrOk ? Status(reply, id, op, fieldsAt) : rc;
}

int CRemoteTree::Status(const unsigned char* reply, std::size_t size, std::uint32_t id, std::uint8_t op,
                        std::size_t& fieldsAt) {
    CReader r(reply, size);
    std::uint32_t replyId = r.U32();
    std::uint8_t replyOp = r.U8();
    std::int32_t status = r.I32();
    if (!r.ok() || replyId != id || replyOp != (op | wire::kReplyBit))
        return reserrSessionFailed;
    fieldsAt = 9;
    return status;
}

namespace {

// The fields of a request that names one path.
auto TextField(const std::string& text) {
    return [&text](CWriter& w) { w.Str(text); };
}

// A file entry's attribute, size and time as replies give them.
void ReadEntryFields(CReader& r, SFileEntry& entry) {
    entry.attribute = r.U8();
    entry.size = r.U32();
    entry.time = r.U64();
}

} // namespace

template <class Write, class Read> int CRemoteTree::Request(std::uint8_t op, Write&& write, Read&& read) {
    std::uint32_t id;
    CWriter w = Begin(op, id);
    write(w);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, op, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    read(r);
    return r.ok() ? reserrOk : reserrSessionFailed;
}

template <class Write> int CRemoteTree::Request(std::uint8_t op, Write&& write) {
    return Request(op, write, [](CReader&) {});
}

int CRemoteTree::Verify(const std::string& path) {
    return Request(wire::opVerify, TextField(path));
}

int CRemoteTree::Get(const std::string& path, SValue& value) {
    return Request(wire::opGet, TextField(path), [&](CReader& r) { value = r.Value(); });
}

int CRemoteTree::Set(const std::string& path, const SValue& value, bool notify) {
    return Request(wire::opSet, [&](CWriter& w) {
        w.Str(path);
        w.U8(notify ? 1 : 0);
        w.Value(value);
    });
}

int CRemoteTree::GetAttributes(const std::string& path, resSAttributes& attributes) {
    return Request(wire::opGetAttributes, TextField(path), [&](CReader& r) { attributes = r.Attributes(); });
}

int CRemoteTree::GetLimits(const std::string& path, SLimits& limits) {
    return Request(wire::opGetLimits, TextField(path), [&](CReader& r) { limits = r.Limits(); });
}

int CRemoteTree::GetChildren(const std::string& path, std::vector<std::string>& names) {
    return Request(wire::opGetChildren, TextField(path), [&](CReader& r) {
        std::uint32_t count = r.Count(4);
        names.clear();
        for (std::uint32_t i = 0; i < count && r.ok(); ++i)
            names.push_back(r.Str());
    });
}

int CRemoteTree::Subscribe(const std::string& path) {
    return m_notifications ? Request(wire::opSubscribe, TextField(path)) : reserrNotSupported;
}

int CRemoteTree::Unsubscribe(const std::string& path) {
    return m_notifications ? Request(wire::opUnsubscribe, TextField(path)) : reserrNotSupported;
}

int CRemoteTree::UnsubscribeAll() {
    return m_notifications ? Request(wire::opUnsubscribeAll, [](CWriter&) {}) : reserrNotSupported;
}

int CRemoteTree::ListDir(const std::string& dir, const std::string& pattern,
                         std::vector<SFileEntry>& entries) {
    auto fields = [&](CWriter& w) {
        w.Str(dir);
        w.Str(pattern);
    };
    return Request(wire::opListDir, fields, [&](CReader& r) {
        std::uint32_t count = r.Count(17);
        entries.clear();
        for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
            SFileEntry e;
            e.name = r.Str();
            ReadEntryFields(r, e);
            entries.push_back(std::move(e));
        }
    });
}

int CRemoteTree::FileInfo(const std::string& path, SFileEntry& entry) {
    return Request(wire::opFileInfo, TextField(path), [&](CReader& r) {
        entry.name = FileName(path);
        ReadEntryFields(r, entry);
    });
}

int CRemoteTree::CreateFile(const std::string& path, std::uint32_t flags) {
    return Request(wire::opCreateFile, [&](CWriter& w) {
        w.Str(path);
        w.U32(flags);
    });
}

int CRemoteTree::DeleteFile(const std::string& path) {
    return Request(wire::opDeleteFile, TextField(path));
}

int CRemoteTree::RenameFile(const std::string& from, const std::string& to) {
    return Request(wire::opRenameFile, [&](CWriter& w) {
        w.Str(from);
        w.Str(to);
    });
}

int CRemoteTree::CreateDir(const std::string& path) {
    return Request(wire::opCreateDir, TextField(path));
}
int CRemoteTree::RemoveDir(const std::string& path) {
    return Request(wire::opRemoveDir, TextField(path));
}

int CRemoteTree::GetFileID(const std::string& path, std::uint32_t& fileId) {
    return Request(wire::opGetFileID, TextField(path), [&](CReader& r) { fileId = r.U32(); });
}

int CRemoteTree::ReadFile(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size, void* data) {
    auto fields = [&](CWriter& w) {
        w.U32(fileId);
        w.U32(offset);
        w.U32(size);
    };
    bool exact = false;
    int rc = Request(wire::opReadFile, fields, [&](CReader& r) {
        std::uint32_t got = 0;
        const unsigned char* bytes = r.Bytes(got);
        // The peer must answer exactly the bytes asked for.
        exact = r.ok() && got == size;
        if (exact && size)
            std::memcpy(data, bytes, size);
    });
    return rc == reserrOk && !exact ? reserrSessionFailed : rc;
}

int CRemoteTree::ReadFileChunks(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size,
                                const FChunk& take) {
    if (!m_link->Pipelines())
        return CTree::ReadFileChunks(fileId, offset, size, take);
    // One chunk per request, as the peer answers at most kFileChunk bytes, but several requests
    // under way: the link does not wait a round trip per chunk, and the peer reads the next chunk
    // while this side takes the last one.
    struct SPosted {
        std::uint32_t id;
        std::uint32_t offset;
        std::uint32_t count;
    };
    std::deque<SPosted> posted;
    std::uint32_t asked = 0;
    int rc = reserrOk;
    // Each reply is taken where the link received it, and handed to take from there.
    wire::SPayloadView reply;
    std::vector<ILink::SRequest> requests;
    while (rc == reserrOk && (asked < size || !posted.empty())) {
        // The window is filled again once half of it is answered, so that the peer finds several
        // requests at a time and each side wakes once per few chunks rather than once per chunk.
        requests.clear();
        const bool refill = posted.size() <= kReadWindow / 2;
        while (refill && asked < size && posted.size() < kReadWindow) {
            const SPosted next{0, offset + asked, std::min(kFileChunk, size - asked)};
            std::uint32_t id = 0;
            CWriter w = Begin(wire::opReadFile, id);
            w.U32(fileId);
            w.U32(next.offset);
            w.U32(next.count);
            requests.push_back({std::move(w.data()), id});
            posted.push_back({id, next.offset, next.count});
            asked += next.count;
        }
        if (!requests.empty() && (rc = m_link->Post(requests)) != reserrOk)
            break;
        const SPosted chunk = posted.front();
        posted.pop_front();
        std::size_t at = 0;
        if ((rc = m_link->AwaitView(chunk.id, reply, m_timeout.load())) != reserrOk ||
            (rc = Status(reply.data, reply.size, chunk.id, wire::opReadFile, at)) != reserrOk)
            break;
        CReader r(reply.data + at, reply.size - at);
        std::uint32_t got = 0;
        const unsigned char* bytes = r.Bytes(got);
        // The peer must answer exactly the bytes asked for.
        if (!r.ok() || got != chunk.count)
            rc = reserrSessionFailed;
        else if (take(chunk.offset, const_cast<unsigned char*>(bytes), got) != 0)
            rc = reserrOperationFailed;
    }
    // Replies to requests still under way are dropped when they come.
    for (const SPosted& p : posted)
        m_link->Abandon(p.id);
    return rc;
}

int CRemoteTree::SendFile(const std::string& path, std::uint32_t size, resFileReadCallback read,
                          void* context, resProgressCallback progress, void* progressContext) {
    std::uint32_t session = 0;
    auto begin = [&](CWriter& w) {
        w.Str(path);
        w.U32(size);
    };
    int rc = Request(wire::opWriteBegin, begin, [&](CReader& r) { session = r.U32(); });
    if (rc != reserrOk)
        return rc;
    auto sessionField = [&](CWriter& w) { w.U32(session); };
    auto abort = [&](int code) {
        Request(wire::opWriteAbort, sessionField);
        return code;
    };
    std::vector<unsigned char> chunk(kFileChunk);
    std::uint32_t done = 0;
    if (size == 0 && progress && progress(0, 0, progressContext) != 0)
        return abort(reserrOperationFailed);
    while (done < size) {
        std::uint32_t count = std::min(kFileChunk, size - done);
        if (read(done, chunk.data(), count, context) != 0)
            return abort(reserrOperationFailed);
        rc = Request(wire::opWriteChunk, [&](CWriter& w) {
            w.U32(session);
            w.U32(done);
            w.Bytes(chunk.data(), count);
        });
        if (rc != reserrOk)
            return abort(rc);
        done += count;
        if (progress && progress(done, size, progressContext) != 0)
            return abort(reserrOperationFailed);
    }
    return Request(wire::opWriteEnd, sessionField);
}

} // namespace tyx::res
