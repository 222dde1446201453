#include "tyxmat/MatClient.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// Replies are small maps; a frame never travels on the socket. The information file is the
// largest field a reply carries.
constexpr uint32_t kMaxReplyBytes = 16u << 20;
constexpr uint32_t kMaxReplyCount = 4096;
constexpr unsigned kMaxReplyDepth = 8;

// A request is encoded here first and sent in one piece.
class CRequestBuffer : public Stream {
public:
    std::vector<unsigned char> bytes;
    size_t Read(void*, size_t) override { return 0; }
    size_t Write(const void* data, size_t count) override {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
};

unsigned long long posInteger(const TinyMsgPackObject& map, const char* key) {
    return map.valueForKey(key).posIntegerValue();
}

} // namespace

CMatClient::CMatClient() : m_reader(&m_socket), m_writer(&m_socket), m_path(DefaultSocketPath()) {
    m_reader.SetLimits(kMaxReplyBytes, kMaxReplyCount, kMaxReplyDepth);
}

CMatClient::~CMatClient() {
    Disconnect();
}

std::string CMatClient::DefaultSocketPath() {
    const char* path = std::getenv("TYXMAT_SOCKET_PATH");
    if (path && *path)
        return path;
    return std::string("/tmp/") + kSocketName;
}

void CMatClient::SetSocketPath(const std::string& path) {
    tyx::CAutoLock lock(m_lock);
    m_path = path;
}

void CMatClient::SetTimeout(int milliseconds) {
    tyx::CAutoLock lock(m_lock);
    m_timeoutMs = milliseconds;
    m_socket.SetTimeout(milliseconds);
}

bool CMatClient::Connect() {
    tyx::CAutoLock lock(m_lock);
    if (m_connected)
        return true;
    m_socket.SetTimeout(m_timeoutMs);
    m_connected = m_socket.ConnectPath(m_path.c_str());
    if (!m_connected)
        return false;
    try {
        m_writer.StartMap(2);
        m_writer.WriteString("act");
        m_writer.WriteString("verCheck");
        m_writer.WriteString("ver");
        m_writer.WritePosInteger(0);
        TinyMsgPackObject reply = m_reader.ReadObject();
        if (reply.hasKey("error") && reply.valueForKey("error").type() != TinyMsgPackObject::typeNil)
            throw std::runtime_error("error reply");
        (void)posInteger(reply.valueForKey("result"), "ver");
    } catch (const std::exception&) {
        m_connected = false;
        return false;
    }
    return true;
}

void CMatClient::Disconnect() {
    tyx::CAutoLock lock(m_lock);
    m_socket.Disconnect();
    m_connected = false;
}

void CMatClient::Interrupt() {
    // Deliberately without the lock: the exchange to wake holds it.
    m_socket.Interrupt();
}

bool CMatClient::exchange(unsigned ord, const SParam* params, unsigned count, TinyMsgPackObject& reply) {
    if (!m_connected)
        return false;
    try {
        CRequestBuffer request;
        TinyMsgPackWriter writer(&request);
        writer.StartMap(count ? 3 : 2);
        writer.WriteString("act");
        writer.WriteString("exec");
        writer.WriteString("ord");
        writer.WritePosInteger(ord);
        if (count) {
            writer.WriteString("params");
            writer.StartMap(count);
            for (unsigned i = 0; i < count; ++i) {
                writer.WriteString(params[i].key);
                if (params[i].text)
                    writer.WriteString(params[i].text);
                else
                    writer.WritePosInteger(params[i].number);
            }
        }
        // A short write shows up as a failed read of the reply.
        m_writer.WriteBytes(request.bytes.data(), request.bytes.size());
        TinyMsgPackObject message = m_reader.ReadObject();
        if (message.hasKey("error") && message.valueForKey("error").type() != TinyMsgPackObject::typeNil)
            return false;
        (void)message.valueForKey("result");
        reply = std::move(message);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

#define TYXMAT_EXCHANGE(ord, ...)                                                                            \
    tyx::CAutoLock lock(m_lock);                                                                             \
    const SParam params[] = {__VA_ARGS__};                                                                   \
    TinyMsgPackObject reply;                                                                                 \
    if (!exchange(ord, params, sizeof params / sizeof params[0], reply))                                     \
        return false;

#define TYXMAT_EXCHANGE0(ord)                                                                                \
    tyx::CAutoLock lock(m_lock);                                                                             \
    TinyMsgPackObject reply;                                                                                 \
    if (!exchange(ord, nullptr, 0, reply))                                                                   \
        return false;

bool CMatClient::DetectDrive() {
    TYXMAT_EXCHANGE0(0)
    try {
        return reply.valueForKey("result").valueForKey("detected").boolValue();
    } catch (const std::exception&) {
        return false;
    }
}

bool CMatClient::ListMovies(unsigned& count) {
    TYXMAT_EXCHANGE0(1)
    try {
        count = static_cast<unsigned>(posInteger(reply.valueForKey("result"), "count"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CMatClient::GetMovieInfo(unsigned index, SMatMovieInfo* info) {
    TYXMAT_EXCHANGE(2, {"index", nullptr, index})
    if (!info)
        return false;
    try {
        const TinyMsgPackObject& m = reply.valueForKey("result").valueForKey("info");
        info->size = static_cast<uint32_t>(posInteger(m, "size"));
        const TinyMsgPackObject& name = m.valueForKey("name");
        const char* text = name.stringValue();
        // The name is copied only when it fits with its terminating zero.
        if (name.size() < sizeof info->name) {
            std::memset(info->name, 0, sizeof info->name);
            std::memcpy(info->name, text, name.size());
        } else {
            info->name[0] = '\0';
        }
        info->width = static_cast<uint16_t>(posInteger(m, "width"));
        info->height = static_cast<uint16_t>(posInteger(m, "height"));
        info->numFrames = posInteger(m, "numFrames");
        info->number = posInteger(m, "number");
        info->rtcTime = static_cast<uint32_t>(posInteger(m, "rtcTime"));
        info->startTime = posInteger(m, "startTime");
        info->endTime = posInteger(m, "endTime");
        info->status = static_cast<uint32_t>(posInteger(m, "status"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CMatClient::GetMovieIndex(const char* name, unsigned& index) {
    TYXMAT_EXCHANGE(3, {"name", name ? name : "", 0})
    try {
        index = static_cast<unsigned>(posInteger(reply.valueForKey("result"), "index"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CMatClient::OpenMovie(unsigned fileId, tyx::CString& mapping) {
    TYXMAT_EXCHANGE(4, {"fileId", nullptr, fileId})
    try {
        const TinyMsgPackObject& m = reply.valueForKey("result").valueForKey("mapping");
        mapping = tyx::CString(m.stringValue(), static_cast<long long>(m.size()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CMatClient::CloseMovie(unsigned fileId) {
    TYXMAT_EXCHANGE(5, {"fileId", nullptr, fileId})
    return true;
}

bool CMatClient::ReadFrame(unsigned fileId, unsigned long long frameNumber) {
    TYXMAT_EXCHANGE(6, {"fileId", nullptr, fileId}, {"frameNumber", nullptr, frameNumber})
    return true;
}

bool CMatClient::DeleteMovie(unsigned fileId) {
    TYXMAT_EXCHANGE(7, {"fileId", nullptr, fileId})
    return true;
}

bool CMatClient::DeleteAllMovies() {
    TYXMAT_EXCHANGE0(8)
    return true;
}

bool CMatClient::ReadInfoFile(unsigned fileId, tyx::TSharedPtr<tyx::IFile> file) {
    TYXMAT_EXCHANGE(9, {"fileId", nullptr, fileId})
    try {
        const TinyMsgPackObject& data = reply.valueForKey("result").valueForKey("data");
        if (!file)
            return false;
        return file->WriteBytes(data.blobData(), data.blobSize());
    } catch (const std::exception&) {
        return false;
    }
}

bool CMatClient::CreateEventQueue(unsigned& queueId) {
    TYXMAT_EXCHANGE0(10)
    try {
        queueId = static_cast<unsigned>(posInteger(reply.valueForKey("result"), "queueId"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CMatClient::DestroyEventQueue(unsigned queueId) {
    TYXMAT_EXCHANGE(11, {"queueId", nullptr, queueId})
    return true;
}

bool CMatClient::ReadEventQueue(unsigned queueId, SMatEvent& event) {
    TYXMAT_EXCHANGE(12, {"queueId", nullptr, queueId})
    try {
        const TinyMsgPackObject& e = reply.valueForKey("result").valueForKey("event");
        event.type = static_cast<uint32_t>(posInteger(e, "type"));
        event.drive = static_cast<uint32_t>(posInteger(e, "drive"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
