#pragma once
// A test server of the resource tree: answers the wire protocol from a local tree (normally a
// database tree), over TCP on loopback, over a serial control channel (a pty) and over an
// in-process UVC tunnel. Notifications go to sessions that subscribed to the written node.
#include "restree/ResTree.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace tyx::res::test {

class CTreeServer;

// One value write a peer made, as the server received it.
struct SWrite {
    std::string path;
    std::string value; // the value's text: "true"/"false", a decimal number or the text itself
    bool notify = false;
};

// One peer's state: its subscriptions and unfinished uploads.
class CSession {
public:
    explicit CSession(CTreeServer& server) : m_server(server) {}
    // The reply to one request payload (empty for a payload that is no request).
    std::vector<unsigned char> Handle(const std::vector<unsigned char>& request);
    // The same, the reply written into storage (a spare buffer whose capacity it reuses), and
    // for the reply to a read of a file chunk its CRC-32 in crc, framed from the chunk's CRC the
    // server keeps (nullopt for other replies: the sender takes their CRC).
    std::vector<unsigned char> Handle(const std::vector<unsigned char>& request,
                                      std::vector<unsigned char> storage, std::optional<std::uint32_t>& crc);
    // Sends a notification payload to the peer; unset for links without notifications.
    std::function<void(const std::vector<unsigned char>& payload)> send;

private:
    friend class CTreeServer;
    struct SUpload {
        std::string path;
        std::vector<unsigned char> data;
    };
    CTreeServer& m_server;
    std::mutex m_lock; // guards subscriptions (read by the notifying thread)
    std::set<std::string> m_subscriptions;
    std::map<std::uint32_t, SUpload> m_uploads;
    std::uint32_t m_nextUpload = 0;
};

// The camera side of a UVC tunnel: request segments written into the control, and the reply
// segment a read of the control answers. The in-process tunnel (CreateUVCControl) carries reply
// segments of up to kUVCInProcessSegment bytes with a second byte of 0; a camera's extension-unit
// control carries at most 256 bytes each way and marks a ready reply with a second byte of 1, as
// the control reads all zero until the camera has its reply (docs/formats/restree-protocol.md).
// Not thread-safe: the owner serialises the calls.
constexpr std::size_t kUVCInProcessSegment = 512;
constexpr std::size_t kUVCCameraSegment = 256;

class CUVCTunnelEndpoint {
public:
    CUVCTunnelEndpoint(CTreeServer& server, std::size_t segment, unsigned char mark);
    ~CUVCTunnelEndpoint();
    CUVCTunnelEndpoint(const CUVCTunnelEndpoint&) = delete;
    CUVCTunnelEndpoint& operator=(const CUVCTunnelEndpoint&) = delete;
    // Takes one written segment (trailing padding of a fixed-length control is harmless: the
    // session reads a request's fields and ignores what follows); false for one under 2 bytes.
    bool Write(const unsigned char* bytes, std::size_t size);
    // The reply segment waiting (empty when none), without taking it.
    const std::vector<unsigned char>& pending() const { return m_pending; }
    // The reply segment waiting, taken.
    std::vector<unsigned char> Take();

private:
    void NextSegment();
    CSession* m_session;
    std::size_t m_segment;
    unsigned char m_mark;
    std::vector<unsigned char> m_request;
    std::vector<unsigned char> m_reply;
    std::size_t m_replySent = 0;
    std::vector<unsigned char> m_pending;
};

class CTreeServer {
public:
    // Serves tree, which stays the caller's; installs the tree's value-set callback.
    explicit CTreeServer(resSResTree* tree);
    ~CTreeServer();

    resSResTree* tree() const { return m_tree; }

    // Listens on address (dotted IPv4; 127.0.0.1 unless given) at port (an ephemeral one for 0);
    // answers the port, 0 on failure. A fixed port, or an address other than loopback, is for
    // tests in a network namespace of their own, where no other test holds it.
    std::uint16_t ListenTCP(std::uint16_t port = 0, const char* address = "127.0.0.1");
    // Serves one stream session over an open control channel (closed by Stop).
    bool ServeControl(int control);
    // Creates a control channel that behaves like a UVC tunnel to this server; -1 on failure.
    int CreateUVCControl();
    void Stop();

    void Register(CSession* session);
    void Unregister(CSession* session);

    // The value writes peers made, in the order they arrived.
    std::vector<SWrite> writes() const;
    void ClearWrites();
    // Requests naming path (reads, writes, existence tests, limits and children) answer code
    // instead of what the tree would; reserrOk takes the injection away again.
    void InjectResult(const std::string& path, int code);
    // The injected code for path, or reserrOk.
    int InjectedResult(const std::string& path) const;
    void RecordWrite(SWrite write);

    // Replies over TCP to reads of file chunks that start at offset go out with a CRC that does
    // not match their bytes, as a damaged reply would come; nullopt ends it.
    void DamageFileReads(std::optional<std::uint32_t> offset);
    // Whether the reply to request is to be damaged so.
    bool DamagesReplyTo(const std::vector<unsigned char>& request) const;

    // The CRC-32 of the chunk of file fileId at offset, size bytes, that was read under the tree's
    // files version (CTree::FilesVersion), as the server kept it when it served the chunk before
    // under the same version; nullopt when it kept none.
    std::optional<std::uint32_t> KeptChunkCRC(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size,
                                              std::uint64_t version) const;
    void KeepChunkCRC(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size, std::uint64_t version,
                      std::uint32_t crc);

    // A value request of a peer, as a test hook sees it.
    enum class EValueRequest { read, write };
    using FValueHook = std::function<void(EValueRequest request, const std::string& path)>;
    // Called on the serving thread for every value read of a peer before it is answered, and for
    // every value write after the tree took it, so that a test can change the served tree as the
    // camera or a user at the camera would (through tree(), not through a peer). An empty hook
    // takes the hook away; once SetValueHook returns, the hook it replaced is no longer called.
    void SetValueHook(FValueHook hook);
    void CallValueHook(EValueRequest request, const std::string& path);

    // Connections over TCP that the server has accepted in all, and that are open now (a
    // connection counts as closed once the server has seen its peer go).
    int acceptedConnections() const;
    int openConnections() const;
    // Waits until at least accepted connections were accepted and open ones are open, or the
    // time-out has passed; answers whether both hold.
    bool WaitForConnections(int accepted, int open, std::chrono::milliseconds timeout) const;

private:
    static int ValueSet(void* tree, const char* path, const resSValue* value, void* user);
    void AcceptLoop();
    void ServeSocket(int fd);
    // Joins and forgets the connections whose threads have ended; m_threadsLock held.
    void ReapConnections();

    resSResTree* m_tree;
    std::mutex m_sessionsLock;
    std::vector<CSession*> m_sessions;
    int m_listen = -1;
    bool m_stop = false;
    std::mutex m_threadsLock;
    std::vector<std::thread> m_threads;
    // One per accepted socket, which its thread closes when the connection ends; the accepting
    // thread joins finished ones, so that connections leave neither descriptors nor threads.
    struct SConnection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<SConnection> m_connections;
    std::vector<int> m_controls;

    mutable std::mutex m_recordLock; // guards the fields below
    mutable std::condition_variable m_connectionsChanged;
    std::vector<SWrite> m_writes;
    std::map<std::string, int> m_injected;
    std::optional<std::uint32_t> m_damagedOffset;
    // The chunk CRCs kept, all of one files version: a camera frames the files it serves with
    // CRCs its own hardware takes, and a client's download is not to wait for this server's.
    std::uint64_t m_keptVersion = 0;
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::uint32_t> m_keptCRCs;
    // Held by m_hookLock while it runs, so that SetValueHook waits for a call under way.
    std::mutex m_hookLock;
    FValueHook m_hook;
    int m_accepted = 0;
    int m_open = 0;
};

} // namespace tyx::res::test
