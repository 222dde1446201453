// libFuzzer target: the input is a run of datagrams, each preceded by its 16-bit length. Every
// datagram goes through the RTP header reader into all three assemblers and through the RTCP
// sender-report walk; nothing may crash, and a delivered frame lies inside its buffer.
#include "FcamAssembler.h"
#include "MjlsAssembler.h"
#include "MjpgAssembler.h"
#include "RtcpPackets.h"
#include "RtpPacket.h"

#include <cstdlib>
#include <cstring>

namespace {
volatile std::uint32_t g_sink = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tyx::cam::CFcamAssembler fcam;
    tyx::cam::CMjlsAssembler mjls;
    tyx::cam::CMjpgAssembler mjpg;
    tyx::cam::CRtpAssembler* assemblers[] = {&fcam, &mjls, &mjpg};
    std::size_t at = 0;
    while (size - at >= 2) {
        const std::size_t length =
            std::min<std::size_t>(std::size_t(data[at]) << 8 | data[at + 1], size - at - 2);
        const std::uint8_t* datagram = data + at + 2;
        at += 2 + length;
        std::uint32_t sum = 0;
        tyx::cam::ForEachSenderReport(datagram, length, [&](std::uint32_t lsr) { sum += lsr; });
        tyx::cam::SRtpPacket packet;
        if (!tyx::cam::ParseRtpPacket(datagram, length, packet))
            continue;
        if (packet.payload < datagram || packet.payload + packet.payloadSize != datagram + length)
            std::abort();
        for (tyx::cam::CRtpAssembler* assembler : assemblers) {
            if (!assembler->Feed(packet.sequence, packet.timestamp, packet.marker, packet.payload,
                                 packet.payloadSize))
                continue;
            // Touch the frame's last byte: AddressSanitizer finds a size past the buffer.
            if (assembler->frameSize() > 0)
                sum += assembler->frame()[assembler->frameSize() - 1];
        }
        // The volatile store keeps the reads from being optimised away.
        g_sink = g_sink + sum;
    }
    return 0;
}
