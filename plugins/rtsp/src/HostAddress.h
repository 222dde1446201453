#pragma once
#include <netinet/in.h>

namespace tyx::cam {

// Dotted IPv4 text, else the first IPv4 address a host-name look-up gives; false when none.
bool ResolveIPv4(const char* host, in_addr& address);

} // namespace tyx::cam
