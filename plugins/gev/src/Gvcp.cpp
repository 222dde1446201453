// GVCP headers, status texts and socket helpers.
#include "tyx/gev/Gvcp.h"

#include "tyx/ByteOrder.h"

#include <sys/socket.h>
#include <sys/time.h>

namespace gvcp {

// Writes command headers and reads acknowledgement headers as four consecutive 16-bit big-endian
// fields, the key and flags sharing the first one of a command. The command writer takes no size,
// so the caller must provide at least 8 writable bytes. The status lookup and the timeout helper
// keep no state and depend on no call order.
void StoreCommandHeader(std::uint8_t* p, std::uint8_t flags, std::uint16_t command, std::uint16_t length,
                        std::uint16_t requestId) {
    p[0] = kKey;
    p[1] = flags;
    tyx::StoreBE16(p + 2, command);
    tyx::StoreBE16(p + 4, length);
    tyx::StoreBE16(p + 6, requestId);
}

// A true result means only that the fields were read: status and ackId are left for the caller to
// judge. A short datagram leaves header untouched.
bool LoadAckHeader(const std::uint8_t* p, std::size_t size, SAckHeader& header) {
    if (size < kHeaderSize) {
        return false;
    }
    header.status = tyx::LoadBE16(p);
    header.answer = tyx::LoadBE16(p + 2);
    header.length = tyx::LoadBE16(p + 4);
    header.ackId = tyx::LoadBE16(p + 6);
    return true;
}

} // namespace gvcp

namespace {

struct SStatusText {
    std::uint16_t code;
    const char* text;
};

constexpr SStatusText kStatusTexts[] = {
    {0x0000, "GEV_STATUS_SUCCESS"},
    {0x0100, "GEV_STATUS_PACKET_RESEND"},
    {0x8001, "GEV_STATUS_NOT_IMPLEMENTED"},
    {0x8002, "GEV_STATUS_INVALID_PARAMETER"},
    {0x8003, "GEV_STATUS_INVALID_ADDRESS"},
    {0x8004, "GEV_STATUS_WRITE_PROTECT"},
    {0x8005, "GEV_STATUS_BAD_ALIGNMENT"},
    {0x8006, "GEV_STATUS_ACCESS_DENIED"},
    {0x8007, "GEV_STATUS_BUSY"},
    {0x800C, "GEV_STATUS_PACKET_UNAVAILABLE"},
    {0x800D, "GEV_STATUS_DATA_OVERRUN"},
    {0x800E, "GEV_STATUS_INVALID_HEADER"},
    {0x8010, "GEV_STATUS_PACKET_NOT_YET_AVAILABLE"},
    {0x8011, "GEV_STATUS_PACKET_AND_PREV_REMOVED_FROM_MEMORY"},
    {0x8012, "GEV_STATUS_PACKET_REMOVED_FROM_MEMORY"},
    {0x8013, "GEV_STATUS_NO_REF_TIME"},
    {0x8014, "GEV_STATUS_PACKET_TEMPORARILY_UNAVAILABLE"},
    {0x8015, "GEV_STATUS_OVERFLOW"},
    {0x8016, "GEV_STATUS_ACTION_LATE"},
    {0x8FFF, "GEV_STATUS_ERROR"},
};

} // namespace

// Never null: a code absent from the table, such as 0x8008, gives "UNKNOWN".
const char* GevStatusToString(std::uint16_t status) {
    for (const SStatusText& entry : kStatusTexts) {
        if (entry.code == status) {
            return entry.text;
        }
    }
    return "UNKNOWN";
}

int setsocktimeout(int socket, int milliseconds) {
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 us, which keeps tv_usec below one million; 0 ms makes
    // receives wait without limit.
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void gevStartup() {}

void gevCleanup() {}
