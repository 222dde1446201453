#pragma once
// The movie service's transport: a Unix-domain stream socket (a Stream of the MessagePack
// reader and writer), its listening side, and a POSIX shared-memory object through which the
// service hands over movie frames.
#include "tyxmat/Export.h"
#include "tyxmat/TinyMsgPack.h"

#include <cstddef>
#include <string>
#include <vector>

// A printf-style formatted standard string; "" when the formatted length is below 1.
TYXMAT_EXPORT std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

class TYXMAT_EXPORT LocalSocket : public Stream {
public:
    // Wait forever.
    static constexpr int kNoTimeout = -1;

    LocalSocket() noexcept = default;
    explicit LocalSocket(int fd) noexcept : m_fd(fd) {}
    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;
    ~LocalSocket() override;

    // Connects to "/tmp/" + name.
    bool Connect(const char* name);
    // Connects to a socket file given by its full path (the test services and a
    // re-located service live elsewhere than "/tmp").
    bool ConnectPath(const char* path);
    // All count bytes, or 0: a peer that closes or fails (or stays silent past the time-out)
    // closes the socket and the bytes of this call are dropped.
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    void Disconnect();
    // Shuts the connection down without closing the descriptor: a Read blocked on another
    // thread returns at once. The socket stays in place until Disconnect.
    void Interrupt();
    bool connected() const noexcept { return m_fd >= 0; }
    int descriptor() const noexcept { return m_fd; }

    // Milliseconds that one Read or Write waits for the peer to move; kNoTimeout waits forever.
    void SetTimeout(int milliseconds) noexcept { m_timeoutMs = milliseconds; }
    int timeout() const noexcept { return m_timeoutMs; }

    // Names of the "/tmp" entries that begin with prefix.
    static std::vector<std::string> Enum(const char* prefix);

private:
    void close() noexcept;
    bool wait(short events);
    // Receives what is there (at least one byte) into the read-ahead buffer; false when the
    // connection ended, failed or stayed silent past the time-out.
    bool fill();

    int m_fd = -1;
    int m_timeoutMs = kNoTimeout;
    // Read-ahead: replies arrive in one piece but are read token by token.
    std::vector<char> m_ahead;
    size_t m_aheadBegin = 0;
    size_t m_aheadEnd = 0;
};

class TYXMAT_EXPORT LocalSocketServer {
public:
    enum EFlags : unsigned { flagNone = 0, flagWorldAccess = 1 };

    LocalSocketServer() = default;
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    // Listens on "/tmp/" + name.
    bool Create(const char* name, EFlags flags = flagNone);
    bool CreatePath(const char* path, EFlags flags = flagNone);
    // Raises std::runtime_error "socket closed", "select() failed" or "accept() failed".
    LocalSocket Accept();
    void Destroy();

private:
    std::string m_path;
    int m_fd = -1;
};

class TYXMAT_EXPORT CSharedMemory {
public:
    enum EFlags : unsigned { flagNone = 0 };

    CSharedMemory() noexcept = default;
    CSharedMemory(CSharedMemory&& other) noexcept;
    CSharedMemory& operator=(CSharedMemory&& other) noexcept;
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;
    ~CSharedMemory() { Close(); }

    bool Open(const char* name);
    bool Create(const char* name, size_t size, EFlags flags = flagNone);
    bool CreateRandom(const char* prefix, size_t size, EFlags flags = flagNone);
    void Close() noexcept;

    std::string name() const { return m_name; }
    void* data() const noexcept { return m_data; }
    size_t size() const noexcept { return m_size; }

private:
    std::string m_name;
    int m_fd = -1;
    bool m_owner = false;
    void* m_data = nullptr;
    size_t m_size = 0;
};
