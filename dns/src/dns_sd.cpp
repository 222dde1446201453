// The C entry of the service browser: one browse per IPv4 adapter, all at once.
#include "dns/dns.h"

#include "dns/internal/DnsMessage.h"
#include "dns/internal/ServiceBrowser.h"
#include "tyx/Log.h"

#include <arpa/inet.h>
#include <exception>
#include <thread>

extern "C" void dns_sd(const char* service, dns_sd_callback callback, void* context, int timeoutMs) {
    if (service == nullptr || callback == nullptr) {
        return;
    }
    // Nothing may escape into a C caller; threads already started are joined by their owners.
    try {
        dns::SBrowseRequest request;
        if (!dns::BuildPtrQuery(service, request.query)) {
            return;
        }
        request.timeoutMs = dns::ClampTimeout(timeoutMs);
        request.callback = callback;
        request.context = context;
        request.destination.sin_family = AF_INET;
        request.destination.sin_port = htons(dns::kMulticastPort);
        inet_pton(AF_INET, dns::kMulticastGroup, &request.destination.sin_addr);

        const std::vector<std::uint32_t> adapters = dns::BrowseAdapters();
        if (adapters.empty()) {
            return;
        }
        std::vector<std::jthread> others;
        others.reserve(adapters.size() - 1);
        for (std::size_t i = 1; i < adapters.size(); ++i) {
            try {
                others.emplace_back([&request, address = adapters[i]] {
                    try {
                        dns::BrowseFrom(address, request);
                    } catch (const std::exception& e) {
                        tyxLogWrite("dns_sd: browsing from one adapter failed: %s", e.what());
                    } catch (...) {
                        tyxLogWrite("dns_sd: browsing from one adapter failed");
                    }
                });
            } catch (const std::system_error&) {
                // No thread for this adapter: it is left out, like an adapter that cannot send.
            }
        }
        dns::BrowseFrom(adapters.front(), request);
        // The jthreads join here, before the request they share goes away.
    } catch (const std::exception& e) {
        tyxLogWrite("dns_sd: browse for %s failed: %s", service, e.what());
    } catch (...) {
        tyxLogWrite("dns_sd: browse for %s failed", service);
    }
}
