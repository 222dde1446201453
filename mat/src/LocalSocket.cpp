#include "tyxmat/LocalSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

std::string strprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n >= 1) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return text;
}

namespace {

// The address of a socket file; a path longer than the field holds is cut.
sockaddr_un makeAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return address;
}

std::string tmpPath(const char* name) {
    return strprintf("/tmp/%s", name ? name : "");
}

std::string shmName(const char* name) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "/%s", name ? name : "");
    return buffer;
}

int newSocket() {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
#ifdef SO_NOSIGPIPE
    if (fd >= 0) {
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
    }
#endif
    return fd;
}

} // namespace

// ---- LocalSocket ----------------------------------------------------------------------------

LocalSocket::LocalSocket(LocalSocket&& other) noexcept
    : m_fd(other.m_fd), m_timeoutMs(other.m_timeoutMs), m_ahead(std::move(other.m_ahead)),
      m_aheadBegin(other.m_aheadBegin), m_aheadEnd(other.m_aheadEnd) {
    other.m_fd = -1;
    other.m_aheadBegin = other.m_aheadEnd = 0;
}

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_timeoutMs = other.m_timeoutMs;
        m_ahead = std::move(other.m_ahead);
        m_aheadBegin = other.m_aheadBegin;
        m_aheadEnd = other.m_aheadEnd;
        other.m_fd = -1;
        other.m_aheadBegin = other.m_aheadEnd = 0;
    }
    return *this;
}

LocalSocket::~LocalSocket() {
    close();
}

void LocalSocket::close() noexcept {
    if (m_fd >= 0) {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_fd = -1;
    }
    m_aheadBegin = m_aheadEnd = 0;
}

bool LocalSocket::Connect(const char* name) {
    return ConnectPath(tmpPath(name).c_str());
}

bool LocalSocket::ConnectPath(const char* path) {
    close();
    int fd = newSocket();
    if (fd < 0)
        return false;
    sockaddr_un address = makeAddress(path ? path : "");
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void LocalSocket::Disconnect() {
    close();
}

void LocalSocket::Interrupt() {
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

bool LocalSocket::wait(short events) {
    if (m_timeoutMs < 0)
        return true;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(m_timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left < 0)
            left = 0;
        pollfd p{m_fd, events, 0};
        int rc = ::poll(&p, 1, static_cast<int>(left));
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

bool LocalSocket::fill() {
    constexpr size_t kAhead = 4096;
    if (m_ahead.size() < kAhead)
        m_ahead.resize(kAhead);
    m_aheadBegin = m_aheadEnd = 0;
    for (;;) {
        // Try first; wait only when nothing is there yet.
        ssize_t n = ::recv(m_fd, m_ahead.data(), m_ahead.size(), m_timeoutMs < 0 ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            m_aheadEnd = static_cast<size_t>(n);
            return true;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && m_timeoutMs >= 0 && wait(POLLIN))
            continue;
        return false;
    }
}

size_t LocalSocket::Read(void* buffer, size_t count) {
    if (count == 0)
        return 0;
    if (m_fd < 0)
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (m_aheadBegin == m_aheadEnd) {
            // Large reads go straight into the caller's buffer.
            if (count - done >= 4096) {
                if (m_timeoutMs >= 0 && !wait(POLLIN)) {
                    close();
                    return 0;
                }
                ssize_t n = ::recv(m_fd, bytes + done, count - done, 0);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    close();
                    return 0;
                }
                done += static_cast<size_t>(n);
                continue;
            }
            if (!fill()) {
                close();
                return 0;
            }
        }
        const size_t part = std::min(count - done, m_aheadEnd - m_aheadBegin);
        std::memcpy(bytes + done, m_ahead.data() + m_aheadBegin, part);
        m_aheadBegin += part;
        done += part;
    }
    return count;
}

size_t LocalSocket::Write(const void* buffer, size_t count) {
    if (count == 0 || m_fd < 0)
        return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (!wait(POLLOUT))
            break;
        ssize_t n = ::send(m_fd, bytes + done, count - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

std::vector<std::string> LocalSocket::Enum(const char* prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir("/tmp");
    if (!dir)
        return names;
    const size_t n = prefix ? std::strlen(prefix) : 0;
    while (dirent* e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, prefix ? prefix : "", n) == 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

// ---- LocalSocketServer ----------------------------------------------------------------------

LocalSocketServer::~LocalSocketServer() {
    Destroy();
}

bool LocalSocketServer::Create(const char* name, EFlags flags) {
    return CreatePath(tmpPath(name).c_str(), flags);
}

bool LocalSocketServer::CreatePath(const char* path, EFlags flags) {
    Destroy();
    int fd = newSocket();
    if (fd < 0)
        return false;
    m_path = path ? path : "";
    ::unlink(m_path.c_str());
    sockaddr_un address = makeAddress(m_path);
    mode_t mask = 0;
    if (flags & flagWorldAccess)
        mask = ::umask(0);
    int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (flags & flagWorldAccess)
        ::umask(mask);
    if (rc != 0 || ::listen(fd, 128) != 0) {
        ::close(fd);
        ::unlink(m_path.c_str());
        return false;
    }
    m_fd = fd;
    return true;
}

LocalSocket LocalSocketServer::Accept() {
    for (;;) {
        int fd = m_fd;
        if (fd < 0)
            throw std::runtime_error("socket closed");
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{1, 0};
        int rc = ::select(fd + 1, &set, nullptr, nullptr, &tv);
        if (rc < 0 && errno != EINTR)
            throw std::runtime_error("select() failed");
        if (rc <= 0) {
            if (m_fd < 0)
                throw std::runtime_error("socket closed");
            continue;
        }
        int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            throw std::runtime_error("accept() failed");
        return LocalSocket(client);
    }
}

void LocalSocketServer::Destroy() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.c_str());
        m_fd = -1;
    }
}

// ---- CSharedMemory --------------------------------------------------------------------------

CSharedMemory::CSharedMemory(CSharedMemory&& other) noexcept
    : m_name(std::move(other.m_name)), m_fd(other.m_fd), m_owner(other.m_owner), m_data(other.m_data),
      m_size(other.m_size) {
    other.m_name.clear();
    other.m_fd = -1;
    other.m_owner = false;
    other.m_data = nullptr;
    other.m_size = 0;
}

CSharedMemory& CSharedMemory::operator=(CSharedMemory&& other) noexcept {
    if (this != &other) {
        Close();
        m_name = std::move(other.m_name);
        m_fd = other.m_fd;
        m_owner = other.m_owner;
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_name.clear();
        other.m_fd = -1;
        other.m_owner = false;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

void CSharedMemory::Close() noexcept {
    if (m_data)
        ::munmap(m_data, m_size);
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_owner && !m_name.empty())
        ::shm_unlink(shmName(m_name.c_str()).c_str());
    m_data = nullptr;
    m_size = 0;
    m_fd = -1;
    m_owner = false;
    m_name.clear();
}

bool CSharedMemory::Open(const char* name) {
    Close();
    m_owner = false;
    m_fd = ::shm_open(shmName(name).c_str(), O_RDWR, 0);
    if (m_fd < 0)
        return false;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || st.st_size <= 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_data = p;
    m_size = static_cast<size_t>(st.st_size);
    m_name = name ? name : "";
    return true;
}

bool CSharedMemory::Create(const char* name, size_t size, EFlags) {
    Close();
    const std::string full = shmName(name);
    mode_t mask = ::umask(0);
    m_fd = ::shm_open(full.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ::umask(mask);
    if (m_fd < 0)
        return false;
    m_owner = true;
    void* p = MAP_FAILED;
    if (size > 0 && ::ftruncate(m_fd, static_cast<off_t>(size)) == 0)
        p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED) {
        ::close(m_fd);
        m_fd = -1;
        m_owner = false;
        ::shm_unlink(full.c_str());
        return false;
    }
    m_data = p;
    m_size = size;
    m_name = name ? name : "";
    return true;
}

bool CSharedMemory::CreateRandom(const char* prefix, size_t size, EFlags flags) {
    std::minstd_rand random(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::string name = strprintf("%s%X", prefix ? prefix : "", static_cast<unsigned>(random() & 0xFFFF));
        if (Create(name.c_str(), size, flags))
            return true;
    }
    return false;
}
