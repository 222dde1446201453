#include "RemoteTree.h"

#include <algorithm>
#include <cstring>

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
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data(), reply.size());
    std::uint32_t replyId = r.U32();
    std::uint8_t replyOp = r.U8();
    std::int32_t status = r.I32();
    if (!r.ok() || replyId != id || replyOp != (op | wire::kReplyBit))
        return reserrSessionFailed;
    fieldsAt = 9;
    return status;
}

int CRemoteTree::Simple(std::uint8_t op, const std::string& a) {
    std::uint32_t id;
    CWriter w = Begin(op, id);
    w.Str(a);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    return Call(w, id, op, reply, at);
}

int CRemoteTree::Verify(const std::string& path) {
    return Simple(wire::opVerify, path);
}

int CRemoteTree::Get(const std::string& path, SValue& value) {
    std::uint32_t id;
    CWriter w = Begin(wire::opGet, id);
    w.Str(path);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opGet, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    value = r.Value();
    return r.ok() ? reserrOk : reserrSessionFailed;
}

int CRemoteTree::Set(const std::string& path, const SValue& value, bool notify) {
    std::uint32_t id;
    CWriter w = Begin(wire::opSet, id);
    w.Str(path);
    w.U8(notify ? 1 : 0);
    w.Value(value);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    return Call(w, id, wire::opSet, reply, at);
}

int CRemoteTree::GetAttributes(const std::string& path, resSAttributes& attributes) {
    std::uint32_t id;
    CWriter w = Begin(wire::opGetAttributes, id);
    w.Str(path);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opGetAttributes, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    attributes = r.Attributes();
    return r.ok() ? reserrOk : reserrSessionFailed;
}

int CRemoteTree::GetLimits(const std::string& path, SLimits& limits) {
    std::uint32_t id;
    CWriter w = Begin(wire::opGetLimits, id);
    w.Str(path);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opGetLimits, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    limits = r.Limits();
    return r.ok() ? reserrOk : reserrSessionFailed;
}

int CRemoteTree::GetChildren(const std::string& path, std::vector<std::string>& names) {
    std::uint32_t id;
    CWriter w = Begin(wire::opGetChildren, id);
    w.Str(path);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opGetChildren, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    std::uint32_t count = r.Count(4);
    names.clear();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i)
        names.push_back(r.Str());
    return r.ok() ? reserrOk : reserrSessionFailed;
}

int CRemoteTree::Subscribe(const std::string& path) {
    return m_notifications ? Simple(wire::opSubscribe, path) : reserrNotSupported;
}

int CRemoteTree::Unsubscribe(const std::string& path) {
    return m_notifications ? Simple(wire::opUnsubscribe, path) : reserrNotSupported;
}

int CRemoteTree::UnsubscribeAll() {
    if (!m_notifications)
        return reserrNotSupported;
    std::uint32_t id;
    CWriter w = Begin(wire::opUnsubscribeAll, id);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    return Call(w, id, wire::opUnsubscribeAll, reply, at);
}

int CRemoteTree::ListDir(const std::string& dir, const std::string& pattern,
                         std::vector<SFileEntry>& entries) {
    std::uint32_t id;
    CWriter w = Begin(wire::opListDir, id);
    w.Str(dir);
    w.Str(pattern);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opListDir, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    std::uint32_t count = r.Count(17);
    entries.clear();
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        SFileEntry e;
        e.name = r.Str();
        e.attribute = r.U8();
        e.size = r.U32();
        e.time = r.U64();
        entries.push_back(std::move(e));
    }
    return r.ok() ? reserrOk : reserrSessionFailed;
}

int CRemoteTree::FileInfo(const std::string& path, SFileEntry& entry) {
    std::uint32_t id;
    CWriter w = Begin(wire::opFileInfo, id);
    w.Str(path);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opFileInfo, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    entry.name = FileName(path);
    entry.attribute = r.U8();
    entry.size = r.U32();
    entry.time = r.U64();
    return r.ok() ? reserrOk : reserrSessionFailed;
}

int CRemoteTree::CreateFile(const std::string& path, std::uint32_t flags) {
    std::uint32_t id;
    CWriter w = Begin(wire::opCreateFile, id);
    w.Str(path);
    w.U32(flags);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    return Call(w, id, wire::opCreateFile, reply, at);
}

int CRemoteTree::DeleteFile(const std::string& path) {
    return Simple(wire::opDeleteFile, path);
}

int CRemoteTree::RenameFile(const std::string& from, const std::string& to) {
    std::uint32_t id;
    CWriter w = Begin(wire::opRenameFile, id);
    w.Str(from);
    w.Str(to);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    return Call(w, id, wire::opRenameFile, reply, at);
}

int CRemoteTree::CreateDir(const std::string& path) {
    return Simple(wire::opCreateDir, path);
}
int CRemoteTree::RemoveDir(const std::string& path) {
    return Simple(wire::opRemoveDir, path);
}

int CRemoteTree::GetFileID(const std::string& path, std::uint32_t& fileId) {
    std::uint32_t id;
    CWriter w = Begin(wire::opGetFileID, id);
    w.Str(path);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opGetFileID, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    fileId = r.U32();
    return r.ok() ? reserrOk : reserrSessionFailed;
}

int CRemoteTree::ReadFile(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size, void* data) {
    std::uint32_t id;
    CWriter w = Begin(wire::opReadFile, id);
    w.U32(fileId);
    w.U32(offset);
    w.U32(size);
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    int rc = Call(w, id, wire::opReadFile, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    std::uint32_t got = 0;
    const unsigned char* bytes = r.Bytes(got);
    // The peer must answer exactly the bytes asked for.
    if (!r.ok() || got != size)
        return reserrSessionFailed;
    if (size)
        std::memcpy(data, bytes, size);
    return reserrOk;
}

int CRemoteTree::SendFile(const std::string& path, std::uint32_t size, resFileReadCallback read,
                          void* context, resProgressCallback progress, void* progressContext) {
    std::uint32_t id;
    std::vector<unsigned char> reply;
    std::size_t at = 0;
    CWriter begin = Begin(wire::opWriteBegin, id);
    begin.Str(path);
    begin.U32(size);
    int rc = Call(begin, id, wire::opWriteBegin, reply, at);
    if (rc != reserrOk)
        return rc;
    CReader r(reply.data() + at, reply.size() - at);
    std::uint32_t session = r.U32();
    if (!r.ok())
        return reserrSessionFailed;
    auto abort = [&](int code) {
        CWriter w = Begin(wire::opWriteAbort, id);
        w.U32(session);
        std::vector<unsigned char> ignored;
        std::size_t skip = 0;
        Call(w, id, wire::opWriteAbort, ignored, skip);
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
        CWriter w = Begin(wire::opWriteChunk, id);
        w.U32(session);
        w.U32(done);
        w.Bytes(chunk.data(), count);
        rc = Call(w, id, wire::opWriteChunk, reply, at);
        if (rc != reserrOk)
            return abort(rc);
        done += count;
        if (progress && progress(done, size, progressContext) != 0)
            return abort(reserrOperationFailed);
    }
    CWriter end = Begin(wire::opWriteEnd, id);
    end.U32(session);
    return Call(end, id, wire::opWriteEnd, reply, at);
}

} // namespace tyx::res
