// DNS and mDNS client: DNS service discovery on every IPv4 network adapter of the machine.
#pragma once

#include "dns/Export.h"
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Called once for every response that names a service instance and carries an IPv4 address.
// `ip` is the address as carried in the record (network byte order: the first byte in memory is
// the first number of the dotted form). `name` is valid only during the call.
typedef void (*dns_sd_callback)(uint32_t ip, const char* name, void* context);

// Browses the DNS-SD service type `service` (for example "_vurk-ircam._tcp.local") by multicast
// DNS on every IPv4 adapter at once and returns when every adapter has listened for `timeoutMs`
// milliseconds (negative: 1000, above 120000: 120000). Callbacks of different adapters can run at
// the same time. Failures (no adapter, a socket that cannot be bound or cannot send, a service
// name that is not a valid DNS name) give no callback and are not reported to the caller; an
// unexpected error inside the browse is written to the process log.
DNS_EXPORT void dns_sd(const char* service, dns_sd_callback callback, void* context, int timeoutMs);

#ifdef __cplusplus
}
#endif
