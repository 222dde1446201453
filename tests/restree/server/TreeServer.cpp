#include "TreeServer.h"

#include "Handle.h"
#include "Wire.h"
#include "linklayer/LinkLayer.h"
#include "tyx/Crc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <locale>
#include <sstream>

namespace tyx::res::test {

using wire::CReader;
using wire::CWriter;

namespace {

// Uploads larger than this are refused before anything is allocated, and a peer holds at most
// a few unfinished ones at a time.
constexpr std::uint32_t kMaxUpload = 64u << 20;
constexpr std::size_t kMaxOpenUploads = 4;

SValue FromC(const resSValue& in) {
    SValue out;
    ToSValue(in, out);
    return out;
}

std::string ValueText(const SValue& value) {
    switch (value.type) {
    case resTypeBool:
        return value.boolValue ? "true" : "false";
    case resTypeInt32:
        return std::to_string(value.int32Value);
    case resTypeDouble: {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << value.doubleValue;
        return text.str();
    }
    default:
        return value.text;
    }
}

} // namespace

std::vector<unsigned char> CSession::Handle(const std::vector<unsigned char>& request) {
    std::optional<std::uint32_t> crc;
    return Handle(request, {}, crc);
}

std::vector<unsigned char> CSession::Handle(const std::vector<unsigned char>& request,
                                            std::vector<unsigned char> storage,
                                            std::optional<std::uint32_t>& crc) {
    crc.reset();
    CReader r(request.data(), request.size());
    std::uint32_t id = r.U32();
    std::uint8_t op = r.U8();
    if (!r.ok() || id == 0)
        return {};
    resSResTree* tree = m_server.tree();
    CWriter out;
    int rc = reserrOk;
    CWriter fields;
    auto path = [&] { return r.Str(); };
    // The result injected for the path, read once, or else what the call answers.
    auto answer = [&](const std::string& p, auto call) {
        const int injected = m_server.InjectedResult(p);
        return injected ? injected : call();
    };
    switch (op) {
    case wire::opVerify: {
        std::string p = path();
        rc = !r.ok() ? reserrSessionFailed : answer(p, [&] { return resVerify(tree, p.c_str()); });
        break;
    }
    case wire::opGet: {
        std::string p = path();
        resSValue value;
        if (r.ok())
            m_server.CallValueHook(CTreeServer::EValueRequest::read, p);
        rc = !r.ok() ? reserrSessionFailed : answer(p, [&] { return resGet(tree, p.c_str(), &value); });
        if (rc == reserrOk) {
            fields.Value(FromC(value));
            resFiniValue(&value);
        }
        break;
    }
    case wire::opSet: {
        std::string p = path();
        bool notify = r.U8() != 0;
        SValue value = r.Value();
        if (!r.ok()) {
            rc = reserrSessionFailed;
            break;
        }
        m_server.RecordWrite(SWrite{p, ValueText(value), notify});
        resSValue view = ViewSValue(value);
        rc = answer(p, [&] { return resSet(tree, p.c_str(), &view, notify); });
        if (rc == reserrOk)
            m_server.CallValueHook(CTreeServer::EValueRequest::write, p);
        break;
    }
    case wire::opGetAttributes: {
        std::string p = path();
        resSAttributes a;
        rc = r.ok() ? resGetAttributes(tree, p.c_str(), &a) : reserrSessionFailed;
        if (rc == reserrOk)
            fields.Attributes(a);
        break;
    }
    case wire::opGetLimits: {
        std::string p = path();
        resSLimits l;
        rc = !r.ok() ? reserrSessionFailed : answer(p, [&] { return resGetLimits(tree, p.c_str(), &l); });
        if (rc == reserrOk) {
            SLimits own;
            own.kind = l.kind;
            own.minInt32 = l.minInt32;
            own.maxInt32 = l.maxInt32;
            own.minDouble = l.minDouble;
            own.maxDouble = l.maxDouble;
            for (const char* v = resGetFirstASCIIAllowedValue(l.allowedValues); v;
                 v = resGetNextASCIIAllowedValue(v))
                own.allowed.emplace_back(v);
            fields.Limits(own);
            resFiniLimits(&l);
        }
        break;
    }
    case wire::opGetChildren: {
        std::string p = path();
        char* list = nullptr;
        rc =
            !r.ok() ? reserrSessionFailed : answer(p, [&] { return resGetChildren(tree, p.c_str(), &list); });
        if (rc == reserrOk) {
            std::vector<std::string> names;
            for (const char* n = resGetFirstChild(list); n; n = resGetNextChild(n))
                names.emplace_back(n);
            fields.U32(static_cast<std::uint32_t>(names.size()));
            for (const std::string& n : names)
                fields.Str(n);
            resFreeString(&list);
        }
        break;
    }
    case wire::opSubscribe:
    case wire::opUnsubscribe: {
        std::string p = path();
        if (!r.ok()) {
            rc = reserrSessionFailed;
            break;
        }
        std::string node = p[0] == '.' ? p : "." + p;
        rc = op == wire::opSubscribe ? resVerify(tree, node.c_str()) : reserrOk;
        if (rc == reserrOk) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (op == wire::opSubscribe)
                m_subscriptions.insert(node);
            else
                m_subscriptions.erase(node);
        }
        break;
    }
    case wire::opUnsubscribeAll: {
        std::lock_guard<std::mutex> guard(m_lock);
        m_subscriptions.clear();
        break;
    }
    case wire::opListDir: {
        std::string dir = path();
        std::string pattern = r.Str();
        resSDir* listing = nullptr;
        rc = r.ok() ? resDirOpen(tree, &listing, dir.c_str(), pattern.c_str()) : reserrSessionFailed;
        if (rc == reserrOk) {
            std::vector<SFileEntry> entries;
            const char* name;
            SFileEntry e;
            while (resDirRead(listing, &name, &e.attribute, &e.size, &e.time) == reserrOk) {
                e.name = name;
                entries.push_back(e);
            }
            resDirClose(listing);
            fields.U32(static_cast<std::uint32_t>(entries.size()));
            for (const SFileEntry& entry : entries) {
                fields.Str(entry.name);
                fields.U8(entry.attribute);
                fields.U32(entry.size);
                fields.U64(entry.time);
            }
        }
        break;
    }
    case wire::opFileInfo: {
        std::string p = path();
        std::uint8_t attribute = 0;
        std::uint32_t size = 0;
        std::uint64_t time = 0;
        rc = r.ok() ? resGetFileInfo(tree, p.c_str(), &attribute, &size, &time) : reserrSessionFailed;
        if (rc == reserrOk) {
            fields.U8(attribute);
            fields.U32(size);
            fields.U64(time);
        }
        break;
    }
    case wire::opCreateFile: {
        std::string p = path();
        std::uint32_t flags = r.U32();
        rc = r.ok() ? resCreateFile(tree, p.c_str(), flags) : reserrSessionFailed;
        break;
    }
    case wire::opDeleteFile:
    case wire::opCreateDir:
    case wire::opRemoveDir: {
        std::string p = path();
        if (!r.ok())
            rc = reserrSessionFailed;
        else if (op == wire::opDeleteFile)
            rc = resDeleteFile(tree, p.c_str());
        else if (op == wire::opCreateDir)
            rc = resCreateDir(tree, p.c_str());
        else
            rc = resRemoveDir(tree, p.c_str());
        break;
    }
    case wire::opRenameFile: {
        std::string from = path();
        std::string to = r.Str();
        rc = r.ok() ? resRenameFile(tree, from.c_str(), to.c_str()) : reserrSessionFailed;
        break;
    }
    case wire::opGetFileID: {
        std::string p = path();
        std::uint32_t fileId = 0;
        rc = r.ok() ? resGetFileID(tree, p.c_str(), &fileId) : reserrSessionFailed;
        if (rc == reserrOk)
            fields.U32(fileId);
        break;
    }
    case wire::opReadFile: {
        std::uint32_t fileId = r.U32();
        std::uint32_t offset = r.U32();
        std::uint32_t size = r.U32();
        if (!r.ok() || size > kFileChunk) {
            rc = r.ok() ? reserrWrongInDataSize : reserrSessionFailed;
            break;
        }
        // The chunk is read straight into its reply, in the storage given: sized without clearing
        // it first, as the read fills every byte or fails.
        wire::Reply(out, id, op, reserrOk);
        out.U32(size);
        const std::size_t at = out.data().size();
        storage.resize(at + size);
        std::memcpy(storage.data(), out.data().data(), at);
        out.data().clear();
        // The files version is read with the chunk under the tree's lock, so that it is the
        // version of the bytes read.
        std::uint64_t version = 0;
        rc = WithTree(tree, [&](CTree& t) {
            const int read = size ? t.ReadFile(fileId, offset, size, storage.data() + at) : reserrOk;
            version = read == reserrOk ? t.FilesVersion() : 0;
            return read;
        });
        if (rc != reserrOk)
            break;
        if (version) {
            std::optional<std::uint32_t> chunk = m_server.KeptChunkCRC(fileId, offset, size, version);
            if (!chunk) {
                chunk = tyx::CalcCRC32(storage.data() + at, size);
                m_server.KeepChunkCRC(fileId, offset, size, version, *chunk);
            }
            crc = tyx::CombineCRC32(tyx::CalcCRC32(storage.data(), at), *chunk, size);
        }
        return storage;
    }
    case wire::opWriteBegin: {
        std::string p = path();
        std::uint32_t size = r.U32();
        if (!r.ok()) {
            rc = reserrSessionFailed;
            break;
        }
        if (size > kMaxUpload) {
            rc = reserrWrongInDataSize;
            break;
        }
        if (m_uploads.size() >= kMaxOpenUploads) {
            rc = reserrOperationFailed;
            break;
        }
        std::uint32_t session = ++m_nextUpload;
        m_uploads[session] = SUpload{p, std::vector<unsigned char>(size)};
        fields.U32(session);
        break;
    }
    case wire::opWriteChunk: {
        std::uint32_t session = r.U32();
        std::uint32_t offset = r.U32();
        std::uint32_t size = 0;
        const unsigned char* bytes = r.Bytes(size);
        auto it = m_uploads.find(session);
        if (!r.ok() || it == m_uploads.end()) {
            rc = reserrSessionFailed;
            break;
        }
        std::vector<unsigned char>& data = it->second.data;
        if (offset > data.size() || size > data.size() - offset) {
            rc = reserrWrongInDataSize;
            break;
        }
        std::memcpy(data.data() + offset, bytes, size);
        break;
    }
    case wire::opWriteEnd:
    case wire::opWriteAbort: {
        std::uint32_t session = r.U32();
        auto it = m_uploads.find(session);
        if (!r.ok() || it == m_uploads.end()) {
            rc = reserrSessionFailed;
            break;
        }
        SUpload upload = std::move(it->second);
        m_uploads.erase(it);
        if (op == wire::opWriteEnd) {
            auto read = [](std::uint32_t offset, void* data, std::uint32_t count, void* context) {
                auto* bytes = static_cast<std::vector<unsigned char>*>(context);
                std::memcpy(data, bytes->data() + offset, count);
                return 0;
            };
            rc = resSendFile(tree, upload.path.c_str(), static_cast<std::uint32_t>(upload.data.size()), read,
                             &upload.data, nullptr, nullptr);
        }
        break;
    }
    default:
        rc = reserrNotSupported;
        break;
    }
    storage.clear();
    out.data().swap(storage);
    wire::Reply(out, id, op, rc);
    if (rc == reserrOk)
        out.data().insert(out.data().end(), fields.data().begin(), fields.data().end());
    return std::move(out.data());
}

CTreeServer::CTreeServer(resSResTree* tree) : m_tree(tree) {
    resSetValueSetCallback(tree, &ValueSet, this);
}

CTreeServer::~CTreeServer() {
    Stop();
    resSetValueSetCallback(m_tree, nullptr, nullptr);
}

int CTreeServer::ValueSet(void* tree, const char* path, const resSValue* value, void* user) {
    auto* self = static_cast<CTreeServer*>(user);
    CWriter w;
    w.U32(0);
    w.U8(wire::opNotify);
    w.Str(path);
    w.Value(FromC(*value));
    std::lock_guard<std::mutex> guard(self->m_sessionsLock);
    for (CSession* session : self->m_sessions) {
        bool wanted;
        {
            std::lock_guard<std::mutex> subscriptions(session->m_lock);
            wanted = session->m_subscriptions.count(path) != 0;
        }
        if (wanted && session->send)
            session->send(w.data());
    }
    return 0;
}

std::vector<SWrite> CTreeServer::writes() const {
    std::lock_guard<std::mutex> guard(m_recordLock);
    return m_writes;
}

void CTreeServer::ClearWrites() {
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_writes.clear();
}

void CTreeServer::InjectResult(const std::string& path, int code) {
    std::lock_guard<std::mutex> guard(m_recordLock);
    if (code == reserrOk)
        m_injected.erase(path);
    else
        m_injected[path] = code;
}

int CTreeServer::InjectedResult(const std::string& path) const {
    std::lock_guard<std::mutex> guard(m_recordLock);
    auto it = m_injected.find(path);
    return it == m_injected.end() ? reserrOk : it->second;
}

void CTreeServer::DamageFileReads(std::optional<std::uint32_t> offset) {
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_damagedOffset = offset;
}

bool CTreeServer::DamagesReplyTo(const std::vector<unsigned char>& request) const {
    CReader r(request.data(), request.size());
    r.U32(); // id
    const std::uint8_t op = r.U8();
    r.U32(); // file
    const std::uint32_t offset = r.U32();
    std::lock_guard<std::mutex> guard(m_recordLock);
    return r.ok() && op == wire::opReadFile && m_damagedOffset == offset;
}

std::optional<std::uint32_t> CTreeServer::KeptChunkCRC(std::uint32_t fileId, std::uint32_t offset,
                                                       std::uint32_t size, std::uint64_t version) const {
    std::lock_guard<std::mutex> guard(m_recordLock);
    if (version != m_keptVersion)
        return std::nullopt;
    auto it = m_keptCRCs.find({fileId, offset, size});
    return it == m_keptCRCs.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
}

void CTreeServer::KeepChunkCRC(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size,
                               std::uint64_t version, std::uint32_t crc) {
    // Those of 256 MiB of files at most; a change of the files drops them all.
    constexpr std::size_t kMostKept = 16384;
    std::lock_guard<std::mutex> guard(m_recordLock);
    if (version != m_keptVersion || m_keptCRCs.size() >= kMostKept) {
        m_keptCRCs.clear();
        m_keptVersion = version;
    }
    m_keptCRCs[{fileId, offset, size}] = crc;
}

void CTreeServer::SetValueHook(FValueHook hook) {
    std::lock_guard<std::mutex> guard(m_hookLock);
    m_hook = std::move(hook);
}

void CTreeServer::CallValueHook(EValueRequest request, const std::string& path) {
    std::lock_guard<std::mutex> guard(m_hookLock);
    if (m_hook)
        m_hook(request, path);
}

void CTreeServer::RecordWrite(SWrite write) {
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_writes.push_back(std::move(write));
}

int CTreeServer::acceptedConnections() const {
    std::lock_guard<std::mutex> guard(m_recordLock);
    return m_accepted;
}

int CTreeServer::openConnections() const {
    std::lock_guard<std::mutex> guard(m_recordLock);
    return m_open;
}

bool CTreeServer::WaitForConnections(int accepted, int open, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(m_recordLock);
    return m_connectionsChanged.wait_for(guard, timeout,
                                         [&] { return m_accepted >= accepted && m_open == open; });
}

void CTreeServer::Register(CSession* session) {
    std::lock_guard<std::mutex> guard(m_sessionsLock);
    m_sessions.push_back(session);
}

void CTreeServer::Unregister(CSession* session) {
    std::lock_guard<std::mutex> guard(m_sessionsLock);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
}

std::uint16_t CTreeServer::ListenTCP(std::uint16_t port, const char* host) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host ? host : "127.0.0.1", &address.sin_addr) != 1)
        return 0;
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return 0;
    socklen_t length = sizeof(address);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    std::lock_guard<std::mutex> guard(m_threadsLock);
    m_threads.emplace_back([this] { AcceptLoop(); });
    return ntohs(address.sin_port);
}

void CTreeServer::AcceptLoop() {
    for (;;) {
        pollfd p{m_listen, POLLIN, 0};
        int ready = ::poll(&p, 1, 50);
        {
            std::lock_guard<std::mutex> guard(m_threadsLock);
            if (m_stop)
                return;
            ReapConnections();
        }
        if (ready <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard<std::mutex> record(m_recordLock);
            ++m_accepted;
            ++m_open;
            m_connectionsChanged.notify_all();
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard<std::mutex> guard(m_threadsLock);
        m_connections.push_back({std::thread([this, fd, done] {
                                     ServeSocket(fd);
                                     done->store(true);
                                 }),
                                 done});
    }
}

void CTreeServer::ReapConnections() {
    // A thread marks itself done as its last step, so joining it does not wait.
    auto finished = std::partition(m_connections.begin(), m_connections.end(),
                                   [](const SConnection& c) { return !c.done->load(); });
    for (auto it = finished; it != m_connections.end(); ++it)
        it->thread.join();
    m_connections.erase(finished, m_connections.end());
}

namespace {

// A payload on its way out: the running CRC of its first checked bytes, and the ends that frame it
// once the CRC of the rest is taken.
struct SFramed {
    std::vector<unsigned char> payload;
    std::size_t checked = 0;
    std::uint32_t running = 0;
    bool damaged = false;    // sent with a CRC that does not match
    bool framed = false;     // ends are set
    std::size_t written = 0; // bytes of the frame, ends included, on the socket already
    wire::SFrameEnds ends{};

    std::size_t size() const { return sizeof ends.header + payload.size() + sizeof ends.trailer; }
    // Takes the CRC of the bytes left unchecked and sets the ends.
    void Frame() {
        if (framed)
            return;
        const std::size_t size = payload.size();
        ends = wire::FrameEnds(size, tyx::CalcCRC32(payload.data() + checked, size - checked, running));
        if (damaged)
            ends.trailer[0] ^= 0xFF;
        framed = true;
    }
};

// The parts of the frames being written, and the frame each part belongs to.
struct SWriteParts {
    std::vector<iovec> parts;
    std::vector<std::size_t> frames;
};

// Writes what is left of the framed payloads in as few system calls as the socket allows, without
// copying them; flags go with every call (MSG_MORE, MSG_DONTWAIT). Each frame's written grows by
// what went out. False when the peer is gone; true with bytes left when MSG_DONTWAIT found the
// socket full.
bool SendFramed(int fd, std::vector<SFramed>& frames, int flags, SWriteParts& scratch) {
    std::vector<iovec>& parts = scratch.parts;
    std::vector<std::size_t>& owners = scratch.frames;
    parts.clear();
    owners.clear();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SFramed& frame = frames[i];
        std::size_t skip = frame.written;
        const auto add = [&](unsigned char* data, std::size_t size) {
            if (skip >= size) {
                skip -= size;
                return;
            }
            parts.push_back({data + skip, size - skip});
            owners.push_back(i);
            skip = 0;
        };
        add(frame.ends.header, sizeof frame.ends.header);
        add(frame.payload.data(), frame.payload.size());
        add(frame.ends.trailer, sizeof frame.ends.trailer);
    }
    std::size_t first = 0;
    while (first < parts.size()) {
        msghdr message{};
        message.msg_iov = parts.data() + first;
        message.msg_iovlen = std::min<std::size_t>(parts.size() - first, IOV_MAX);
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL | flags);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (flags & MSG_DONTWAIT) && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        for (auto sent = static_cast<std::size_t>(n); sent;) {
            const std::size_t part = std::min(sent, parts[first].iov_len);
            frames[owners[first]].written += part;
            parts[first].iov_base = static_cast<unsigned char*>(parts[first].iov_base) + part;
            parts[first].iov_len -= part;
            sent -= part;
            if (parts[first].iov_len == 0)
                ++first;
        }
    }
    return true;
}

// The replies of one TCP connection on their way out. The serving thread queues each reply as it
// makes it, with the CRC of its first part taken while the bytes just read are still in the
// cache; the connection's sending thread takes the CRC of the rest and writes what is queued
// together, so that the next requests are read and answered while the last replies are finished
// and sent, and the CRC's cost is shared by the two threads. A reply whose CRC is known (a file
// chunk's) goes out with it. Notifications from other threads go through the same queue, in order.
// The last reply to the requests at hand the serving thread writes itself when nothing is queued
// or being written, as far as the socket takes it at once: a lone reply then costs no hand-over
// to the sending thread and no wake-up of it.
class CReplySender {
public:
    explicit CReplySender(int fd) : m_fd(fd), m_thread([this] { Loop(); }) {}
    ~CReplySender() { Finish(); }

    // Queues a reply; while many are queued it waits, as a full socket would hold a writer. False
    // once the peer is gone or the sender finished.
    // damaged: with a CRC that does not match; crc: the payload's CRC-32 when it is known.
    bool Queue(std::vector<unsigned char> payload, bool damaged = false,
               std::optional<std::uint32_t> crc = std::nullopt) {
        return Enqueue(Prepare(std::move(payload), damaged, crc));
    }

    // Queue, except that when nothing is queued or being written the reply is written on the
    // calling thread, as far as the socket takes it without waiting; the sending thread writes
    // what is left.
    bool Send(std::vector<unsigned char> payload, bool damaged = false,
              std::optional<std::uint32_t> crc = std::nullopt) {
        SFramed frame = Prepare(std::move(payload), damaged, crc);
        bool here = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_broken || m_finish)
                return false;
            here = !m_writing && m_queue.empty();
            m_writing = here;
        }
        if (!here)
            return Enqueue(std::move(frame));
        frame.Frame();
        m_direct.clear();
        m_direct.push_back(std::move(frame));
        const bool sent = SendFramed(m_fd, m_direct, MSG_DONTWAIT, m_directParts);
        std::lock_guard<std::mutex> guard(m_lock);
        m_writing = false;
        if (!sent) {
            Break();
            return false;
        }
        SFramed& written = m_direct.front();
        if (written.written < written.size())
            m_queue.push_front(std::move(written));
        else
            Recycle(std::move(written.payload));
        // The sending thread may be waiting for the writing to end.
        m_changed.notify_all();
        return true;
    }

    // A buffer of a reply already sent, for the next reply (empty when there is none).
    std::vector<unsigned char> Spare() {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<unsigned char> spare;
        if (!m_spare.empty()) {
            spare.swap(m_spare.back());
            m_spare.pop_back();
        }
        return spare;
    }

    // Writes what is queued (unless the peer is gone) and ends the sending thread.
    void Finish() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_finish = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Replies written with one system call at most (three parts each, within IOV_MAX), the bytes
    // after which a write takes no further reply, and replies queued at most.
    static constexpr std::size_t kRepliesPerWrite = IOV_MAX / 3;
    static constexpr std::size_t kBytesPerWrite = 1024 * 1024;
    static constexpr std::size_t kMostQueued = 64;

    // The reply with the CRC of its first part taken: all of it when crc is known; else the
    // thread that made the reply, which also read its bytes, takes the larger part.
    static SFramed Prepare(std::vector<unsigned char> payload, bool damaged,
                           std::optional<std::uint32_t> crc) {
        SFramed frame;
        frame.checked = crc ? payload.size() : payload.size() - payload.size() / 3;
        frame.running = crc ? *crc : tyx::CalcCRC32(payload.data(), frame.checked);
        frame.damaged = damaged;
        frame.payload = std::move(payload);
        return frame;
    }

    bool Enqueue(SFramed frame) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return m_queue.size() < kMostQueued || m_broken || m_finish; });
        if (m_broken || m_finish)
            return false;
        m_queue.push_back(std::move(frame));
        m_changed.notify_all();
        return true;
    }

    // The peer is gone: nothing queued is sent. m_lock held.
    void Break() {
        m_broken = true;
        m_queue.clear();
        m_changed.notify_all();
    }

    // Keeps the buffer of a reply sent for a later one, as many as are queued and written at a
    // time, so that a stream of replies allocates none. m_lock held.
    void Recycle(std::vector<unsigned char> payload) {
        if (m_spare.size() < 2 * kMostQueued)
            m_spare.push_back(std::move(payload));
    }

    void Loop() {
        std::vector<SFramed> batch;
        SWriteParts parts;
        for (;;) {
            batch.clear();
            int flags = 0;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_changed.wait(guard, [&] { return !m_writing && (!m_queue.empty() || m_finish); });
                if (m_queue.empty())
                    return;
                std::size_t bytes = 0;
                while (!m_queue.empty() && batch.size() < kRepliesPerWrite && bytes < kBytesPerWrite) {
                    bytes += m_queue.front().size() - m_queue.front().written;
                    batch.push_back(std::move(m_queue.front()));
                    m_queue.pop_front();
                }
                // The replies left queued are written next, at once: the kernel may hold the
                // last, part-filled segment of this write for them instead of sending it short.
                if (!m_queue.empty())
                    flags = MSG_MORE;
                m_writing = true;
                m_changed.notify_all();
            }
            for (SFramed& frame : batch)
                frame.Frame();
            const bool sent = SendFramed(m_fd, batch, flags, parts);
            std::lock_guard<std::mutex> guard(m_lock);
            m_writing = false;
            if (!sent) {
                Break();
                return;
            }
            for (SFramed& frame : batch)
                Recycle(std::move(frame.payload));
        }
    }

    int m_fd;
    std::mutex m_lock; // guards the fields below up to m_direct
    std::condition_variable m_changed;
    std::deque<SFramed> m_queue;
    std::vector<std::vector<unsigned char>> m_spare; // buffers of replies sent
    bool m_writing = false;                          // a thread is writing to the socket, outside the lock
    bool m_finish = false;
    bool m_broken = false;
    // Used by Send's writing on the calling thread, while it holds m_writing.
    std::vector<SFramed> m_direct;
    SWriteParts m_directParts;
    std::thread m_thread; // last: it starts once the fields above are there
};

} // namespace

void CTreeServer::ServeSocket(int fd) {
    // Replies go out as soon as they are made: a peer that keeps several requests under way
    // must not wait for the acknowledgement of the previous reply.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    CSession session(*this);
    CReplySender sender(fd);
    session.send = [&](const std::vector<unsigned char>& payload) { sender.Queue(payload); };
    Register(&session);
    wire::CFrameParser parser;
    std::vector<unsigned char> buffer(8192), payload;
    bool stopped = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, 50);
        {
            std::lock_guard<std::mutex> guard(m_threadsLock);
            if ((stopped = m_stop))
                break;
        }
        if (ready <= 0)
            continue;
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        parser.Feed(buffer.data(), static_cast<std::size_t>(n));
        bool gone = false;
        std::optional<std::uint32_t> crc;
        // Each reply is queued for the sending thread while further requests are at hand; the
        // last one goes out from here when the sending thread is idle.
        for (bool next = parser.Next(payload); !gone && next;) {
            std::vector<unsigned char> reply = session.Handle(payload, sender.Spare(), crc);
            const bool damaged = DamagesReplyTo(payload);
            next = parser.Next(payload);
            if (!reply.empty())
                gone = !(next ? sender.Queue(std::move(reply), damaged, crc)
                              : sender.Send(std::move(reply), damaged, crc));
        }
        if (gone)
            break;
    }
    Unregister(&session);
    // A peer that left gets the replies still queued; on Stop a sender held by a peer that reads
    // nothing is woken by the shutdown.
    if (stopped)
        ::shutdown(fd, SHUT_RDWR);
    sender.Finish();
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    std::lock_guard<std::mutex> guard(m_recordLock);
    --m_open;
    m_connectionsChanged.notify_all();
}

bool CTreeServer::ServeControl(int control) {
    if (commValidControl(control) != 0)
        return false;
    std::lock_guard<std::mutex> guard(m_threadsLock);
    m_controls.push_back(control);
    m_threads.emplace_back([this, control] {
        CSession session(*this);
        std::mutex writeLock;
        auto write = [&](const std::vector<unsigned char>& payload) {
            std::vector<unsigned char> frame = wire::Frame(payload);
            std::lock_guard<std::mutex> lock(writeLock);
            std::size_t done = 0;
            while (done < frame.size()) {
                int n = static_cast<int>(frame.size() - done);
                if (commWriteControl(control, frame.data() + done, &n) != 0)
                    return;
                done += static_cast<std::size_t>(std::max(n, 0));
            }
        };
        session.send = write;
        Register(&session);
        wire::CFrameParser parser;
        std::vector<unsigned char> buffer(4096), payload;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_threadsLock);
                if (m_stop)
                    break;
            }
            int n = static_cast<int>(buffer.size());
            if (commReadControl(control, buffer.data(), &n) != 0)
                break;
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            parser.Feed(buffer.data(), static_cast<std::size_t>(n));
            while (parser.Next(payload)) {
                std::vector<unsigned char> reply = session.Handle(payload);
                if (!reply.empty())
                    write(reply);
            }
        }
        Unregister(&session);
    });
    return true;
}

CUVCTunnelEndpoint::CUVCTunnelEndpoint(CTreeServer& server, std::size_t segment, unsigned char mark)
    : m_session(new CSession(server)), m_segment(segment), m_mark(mark) {}

CUVCTunnelEndpoint::~CUVCTunnelEndpoint() {
    delete m_session;
}

void CUVCTunnelEndpoint::NextSegment() {
    std::size_t count = std::min(m_segment - 2, m_reply.size() - m_replySent);
    bool more = m_replySent + count < m_reply.size();
    m_pending.assign(2 + count, 0);
    m_pending[0] = more ? 1 : 0;
    m_pending[1] = m_mark;
    std::copy_n(m_reply.begin() + static_cast<std::ptrdiff_t>(m_replySent), count, m_pending.begin() + 2);
    m_replySent += count;
}

bool CUVCTunnelEndpoint::Write(const unsigned char* bytes, std::size_t size) {
    if (size < 2)
        return false;
    if (bytes[0] & 0x02) {
        NextSegment();
        return true;
    }
    m_request.insert(m_request.end(), bytes + 2, bytes + size);
    if (bytes[0] & 0x01) {
        m_pending = {0, m_mark};
        return true;
    }
    m_reply = m_session->Handle(m_request);
    m_request.clear();
    m_replySent = 0;
    NextSegment();
    return true;
}

std::vector<unsigned char> CUVCTunnelEndpoint::Take() {
    std::vector<unsigned char> pending;
    pending.swap(m_pending);
    return pending;
}

namespace {

// The in-process tunnel: a control channel whose writes and reads reach the endpoint directly;
// a read takes the waiting segment.
struct SUVCDevice {
    explicit SUVCDevice(CTreeServer& server) : endpoint(server, kUVCInProcessSegment, 0) {}
    std::mutex lock;
    CUVCTunnelEndpoint endpoint;
};

int UVCWrite(int id, void* buffer, int* size) {
    void* param = nullptr;
    commGetControlParam(id, &param);
    auto* d = static_cast<SUVCDevice*>(param);
    if (!d || *size < 2 || *size > 256)
        return -1;
    std::lock_guard<std::mutex> guard(d->lock);
    d->endpoint.Write(static_cast<const unsigned char*>(buffer), static_cast<std::size_t>(*size));
    return 0;
}

int UVCRead(int id, void* buffer, int* size) {
    void* param = nullptr;
    commGetControlParam(id, &param);
    auto* d = static_cast<SUVCDevice*>(param);
    if (!d)
        return -1;
    std::lock_guard<std::mutex> guard(d->lock);
    std::vector<unsigned char> pending = d->endpoint.Take();
    int n = static_cast<int>(std::min<std::size_t>(pending.size(), static_cast<std::size_t>(*size)));
    std::memcpy(buffer, pending.data(), static_cast<std::size_t>(n));
    *size = n;
    return 0;
}

void UVCClose(int id, void* param) {
    delete static_cast<SUVCDevice*>(param);
}

} // namespace

int CTreeServer::CreateUVCControl() {
    int id = -1;
    if (commCreateControl(0, &id) != 0)
        return -1;
    commSetControlParam(id, new SUVCDevice(*this));
    commWriteControlFunction(id, &UVCWrite);
    commReadControlFunction(id, &UVCRead);
    commCloseControlFunction(id, &UVCClose);
    return id;
}

void CTreeServer::Stop() {
    std::vector<std::thread> threads;
    std::vector<SConnection> connections;
    {
        std::lock_guard<std::mutex> guard(m_threadsLock);
        m_stop = true;
        threads.swap(m_threads);
    }
    // The accepting thread ends first, so that no connection is added while they are joined.
    for (std::thread& t : threads)
        t.join();
    {
        std::lock_guard<std::mutex> guard(m_threadsLock);
        connections.swap(m_connections);
    }
    // Each connection's thread closes its own socket.
    for (SConnection& c : connections)
        c.thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

} // namespace tyx::res::test
