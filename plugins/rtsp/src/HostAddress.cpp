#include "HostAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace tyx::cam {

bool ResolveIPv4(const char* host, in_addr& address) {
    if (::inet_pton(AF_INET, host, &address) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

} // namespace tyx::cam
