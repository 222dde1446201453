#include "tyx/test/Network.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tyx::test {

namespace {

std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Maps the caller's own user and group to themselves in a new user namespace, which an
// unprivileged process needs before it may make a network namespace.
bool WriteIdMap(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

std::string Unshare() {
    if (::geteuid() == 0)
        return ::unshare(CLONE_NEWNET) == 0 ? std::string() : Failed("unshare(CLONE_NEWNET)");
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return Failed("unshare(CLONE_NEWUSER | CLONE_NEWNET)");
    if (!WriteIdMap("/proc/self/setgroups", "deny") ||
        !WriteIdMap("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteIdMap("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return Failed("mapping the user into the new user namespace");
    return {};
}

// A new namespace starts with its loopback adapter down.
std::string LoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Failed("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        failure = Failed("SIOCGIFFLAGS lo");
    } else {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
            failure = Failed("SIOCSIFFLAGS lo");
    }
    ::close(fd);
    return failure;
}

} // namespace

std::string EnterOwnNetwork() {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        failure = Unshare();
        if (failure.empty())
            failure = LoopbackUp();
    });
    return failure;
}

} // namespace tyx::test
