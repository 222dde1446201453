// The packet-socket receive of the stream: ring set-up, the socket filter, and the walk over the
// ring's blocks.
#include "GevPacketRing.h"

#include "tyx/ByteOrder.h"

#include <arpa/inet.h>
#include <cstring>
#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tyx::gev {

namespace {

// 32 blocks of 1 MiB: several frames of any size the receiver takes, as the UDP socket's buffer.
constexpr unsigned kBlockBytes = 1u << 20;
constexpr unsigned kBlocks = 32;
constexpr unsigned kFrameBytes = 2048; // a unit the kernel asks for; packets are packed in V3
// A block is handed over this long after its first packet at the latest (milliseconds).
constexpr unsigned kBlockTimeoutMs = 2;
constexpr int kPollMs = 10;
// As the UDP receive buffer: larger datagrams are dropped.
constexpr std::size_t kMaxDatagram = 16384;

// Keeps IPv4 UDP datagrams to the port that are not fragments (offset and more-fragments clear),
// whole; drops the rest. The socket delivers from the IP header on (cooked, SOCK_DGRAM).
bool AttachFilter(int socket, std::uint16_t port) {
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 0),           // version and header length
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0x45, 1, 0), // plain IPv4 headers take the quick way
        BPF_STMT(BPF_RET | BPF_K, 0),                    // (options: not from a GVSP camera)
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 9),           // protocol
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 17, 0, 5),   // UDP
        BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 6),           // flags and fragment offset
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 0x3FFF, 3, 0),
        BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 22), // UDP destination port
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, port, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0x40000),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    return setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

} // namespace

bool CGevPacketRing::DiscardAll(int socket) {
    sock_filter code[] = {BPF_STMT(BPF_RET | BPF_K, 0)};
    sock_fprog program{1, code};
    return setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

CGevPacketRing::~CGevPacketRing() {
    if (m_ring != nullptr) {
        munmap(m_ring, m_ringBytes);
    }
    if (m_socket >= 0) {
        close(m_socket);
    }
}

bool CGevPacketRing::Open(std::uint16_t port) {
    if (m_socket >= 0) {
        return false;
    }
    // Bound to no protocol until the filter is on, so nothing unfiltered is queued.
    m_socket = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        return false; // no right to raw sockets: the UDP socket receives
    }
    const int version = TPACKET_V3;
    const int ignoreOutgoing = 1;
    tpacket_req3 request{};
    request.tp_block_size = kBlockBytes;
    request.tp_block_nr = kBlocks;
    request.tp_frame_size = kFrameBytes;
    request.tp_frame_nr = kBlockBytes / kFrameBytes * kBlocks;
    request.tp_retire_blk_tov = kBlockTimeoutMs;
    sockaddr_ll local{};
    local.sll_family = AF_PACKET;
    local.sll_protocol = htons(ETH_P_IP);
    bool ok = AttachFilter(m_socket, port) &&
              setsockopt(m_socket, SOL_PACKET, PACKET_VERSION, &version, sizeof version) == 0 &&
              setsockopt(m_socket, SOL_PACKET, PACKET_RX_RING, &request, sizeof request) == 0;
    if (ok) {
        // Loopback shows each datagram twice, going out and coming in; only the second counts.
        setsockopt(m_socket, SOL_PACKET, PACKET_IGNORE_OUTGOING, &ignoreOutgoing, sizeof ignoreOutgoing);
        m_ringBytes = std::size_t(kBlockBytes) * kBlocks;
        void* ring = mmap(nullptr, m_ringBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_LOCKED, m_socket, 0);
        if (ring == MAP_FAILED) {
            ring = mmap(nullptr, m_ringBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_socket, 0);
        }
        ok = ring != MAP_FAILED;
        m_ring = ok ? static_cast<std::uint8_t*>(ring) : nullptr;
    }
    ok = ok && bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    if (!ok) {
        if (m_ring != nullptr) {
            munmap(m_ring, m_ringBytes);
            m_ring = nullptr;
        }
        close(m_socket);
        m_socket = -1;
        return false;
    }
    m_blockCount = kBlocks;
    m_blockBytes = kBlockBytes;
    return true;
}

void CGevPacketRing::HandleBlock(std::uint8_t* block, const CGevChannel& channel,
                                 CGevBlockAssembler& assembler) {
    auto* descriptor = reinterpret_cast<tpacket_block_desc*>(block);
    const std::uint32_t count = descriptor->hdr.bh1.num_pkts;
    std::size_t offset = descriptor->hdr.bh1.offset_to_first_pkt;
    for (std::uint32_t i = 0; i < count && offset + sizeof(tpacket3_hdr) <= m_blockBytes; ++i) {
        const auto* header = reinterpret_cast<const tpacket3_hdr*>(block + offset);
        const auto* link =
            reinterpret_cast<const sockaddr_ll*>(block + offset + TPACKET_ALIGN(sizeof(tpacket3_hdr)));
        const std::size_t net = offset + header->tp_net;
        const std::size_t captured = header->tp_snaplen;
        // Whole datagrams only, inside the block, with a plain 20-byte IPv4 header (the filter's).
        if (link->sll_pkttype != PACKET_OUTGOING && captured == header->tp_len && captured >= 28 &&
            net + captured <= m_blockBytes) {
            const std::uint8_t* ip = block + net;
            const std::size_t udpLength = LoadBE16(ip + 24);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            std::memcpy(&from.sin_addr.s_addr, ip + 12, 4);
            if (udpLength >= 8 && 20 + udpLength <= captured && udpLength - 8 <= kMaxDatagram &&
                channel.Accepts(from, 0)) {
                ++m_datagrams;
                assembler.Handle(ip + 28, udpLength - 8);
            }
        }
        if (header->tp_next_offset == 0) {
            break;
        }
        offset += header->tp_next_offset;
    }
}

void CGevPacketRing::Run(const CGevChannel& channel, CGevBlockAssembler& assembler) {
    unsigned current = 0;
    while (!channel.stopping()) {
        std::uint8_t* block = m_ring + std::size_t(current) * m_blockBytes;
        auto* descriptor = reinterpret_cast<tpacket_block_desc*>(block);
        if ((__atomic_load_n(&descriptor->hdr.bh1.block_status, __ATOMIC_ACQUIRE) & TP_STATUS_USER) == 0) {
            pollfd wait{m_socket, POLLIN | POLLERR, 0};
            poll(&wait, 1, kPollMs);
            continue;
        }
        HandleBlock(block, channel, assembler);
        __atomic_store_n(&descriptor->hdr.bh1.block_status, TP_STATUS_KERNEL, __ATOMIC_RELEASE);
        current = (current + 1) % m_blockCount;
    }
}

} // namespace tyx::gev
