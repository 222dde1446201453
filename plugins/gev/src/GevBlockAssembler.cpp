// GVSP packet headers, block slots and the delivery of complete blocks.
#include "GevBlockAssembler.h"

#include "tyx/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tyx::gev {

namespace {

constexpr std::uint16_t kStatusPacketUnavailable = 0x800C;
constexpr std::size_t kExtendedHeader = 20;
constexpr std::uint8_t kExtendedIdFlag = 0x80;
// A block larger than this is dropped before anything is allocated for it.
constexpr std::uint64_t kMaxBlockBytes = 256ull << 20;
// Each packet can open one gap; a block with this many is not worth keeping.
constexpr std::size_t kMaxMissingRanges = 8192;

enum EFormat : std::uint8_t { eLeader = 1, eTrailer = 2, ePayload = 3, eAllIn = 4 };
enum EPayloadType : std::uint16_t { eImage = 0x0001, eChunk = 0x0004, eJpeg = 0x0006, eCompressed = 0x8003 };

// The header of an all-in packet ahead of its data, by payload type; 0 for types not handled.
std::size_t AllInHeaderSize(std::uint16_t payloadType) {
    switch (payloadType) {
    case eImage:
        return 44;
    case eJpeg:
        return 36;
    case eChunk:
        return 20;
    case eCompressed:
        return 16;
    default:
        return 0;
    }
}

std::uint32_t LoadBE24(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// The image size named by an image leader or all-in header (which share their first 36 bytes).
std::uint64_t ImageSize(const std::uint8_t* p) {
    return GevPayloadSize(LoadBE32(p + 16), LoadBE32(p + 20), LoadBE32(p + 12));
}

} // namespace

bool GevImage::CheckMissingPackets(std::uint32_t packetId) {
    if (packetId == nextPacketId) {
        nextPacketId = packetId + 1;
        return true;
    }
    if (packetId > nextPacketId) {
        missing.push_back({nextPacketId, packetId - 1});
        nextPacketId = packetId + 1;
        return true;
    }
    for (auto range = missing.begin(); range != missing.end(); ++range) {
        if (packetId < range->first || packetId > range->last) {
            continue;
        }
        if (range->first == range->last) {
            missing.erase(range);
        } else if (packetId == range->first) {
            range->first = packetId + 1;
        } else if (packetId == range->last) {
            range->last = packetId - 1;
        } else {
            const SMissingRange rest{packetId + 1, range->last};
            range->last = packetId - 1;
            missing.push_back(rest);
        }
        return true;
    }
    return false;
}

void CGevBlockAssembler::Handle(const std::uint8_t* p, std::size_t size) {
    if (size < kStandardHeader) {
        return;
    }
    const bool extended = (p[4] & kExtendedIdFlag) != 0;
    const std::size_t header = extended ? kExtendedHeader : kStandardHeader;
    if (size < header) {
        return;
    }
    const std::uint16_t status = LoadBE16(p);
    const std::uint8_t format = p[4] & 0x0F;
    std::uint16_t blockId = 0;
    std::uint32_t packetId = 0;
    bool isNew = false;
    if (extended) {
        const std::uint64_t id = LoadBE64(p + 8);
        packetId = LoadBE32(p + 16);
        isNew = !m_started64 || Block64IsNew(m_newest64, id);
        if (isNew) {
            m_newest64 = id;
        }
        m_started64 = true;
        blockId = static_cast<std::uint16_t>(id);
    } else {
        blockId = LoadBE16(p + 2);
        packetId = LoadBE24(p + 5);
        isNew = !m_started16 || Block16IsNew(m_newest16, blockId);
        if (isNew) {
            m_newest16 = blockId;
        }
        m_started16 = true;
    }
    if (status == kStatusPacketUnavailable) {
        for (GevImage& slot : m_slots) {
            if (slot.inUse && slot.blockId == blockId) {
                Free(slot);
            }
        }
        return;
    }
    if (status != 0 || format < eLeader || format > eAllIn) {
        return;
    }
    GevImage* slot = GetImage(blockId, isNew);
    if (slot == nullptr) {
        return;
    }
    const std::uint8_t* payload = p + header;
    const std::size_t payloadSize = size - header;
    switch (format) {
    case eLeader:
        Leader(*slot, payload, payloadSize, packetId);
        break;
    case eTrailer:
        Trailer(*slot, payload, payloadSize, packetId);
        break;
    case ePayload:
        Payload(*slot, payload, payloadSize, packetId);
        break;
    default:
        AllIn(*slot, payload, payloadSize);
        return;
    }
    Complete(*slot);
}

void CGevBlockAssembler::Complete(GevImage& slot) {
    if (slot.inUse && slot.missing.size() > kMaxMissingRanges) {
        Free(slot);
    }
    if (slot.inUse && slot.leaderReceived && slot.trailerReceived && slot.missing.empty()) {
        Deliver(slot);
    }
}

SPlacement CGevBlockAssembler::Predict(std::uint32_t ahead) {
    SPlacement placement;
    GevImage* slot = m_current;
    // Before its first payload a block is expected at the stream's payload length, as Payload
    // would place it.
    const std::uint32_t stride = slot != nullptr && slot->stride != 0 ? slot->stride : m_largestPayload;
    if (slot == nullptr || !slot->inUse || !slot->leaderReceived || stride == 0 ||
        stride != m_largestPayload || slot->nextPacketId == 0) {
        return placement;
    }
    const std::uint64_t packetId = std::uint64_t(slot->nextPacketId) + ahead;
    const std::uint64_t offset = (packetId - 1) * stride;
    if (packetId > 0xFFFFFFu || offset >= slot->data.size()) {
        return placement;
    }
    placement.data = slot->data.data() + offset;
    placement.size = static_cast<std::size_t>(std::min<std::uint64_t>(stride, slot->data.size() - offset));
    placement.stride = stride;
    placement.blockId = slot->blockId;
    placement.packetId = static_cast<std::uint32_t>(packetId);
    placement.slot = static_cast<std::uint32_t>(slot - m_slots.data());
    placement.generation = slot->generation;
    return placement;
}

bool CGevBlockAssembler::Matches(const SPlacement& placement, const std::uint8_t* p, std::size_t dataSize) {
    return placement.data != nullptr && dataSize <= placement.size && (p[4] & kExtendedIdFlag) == 0 &&
           (p[4] & 0x0F) == ePayload && LoadBE16(p) == 0 && LoadBE16(p + 2) == placement.blockId &&
           LoadBE24(p + 5) == placement.packetId;
}

void CGevBlockAssembler::HandlePlaced(const SPlacement& placement, std::size_t dataSize) {
    GevImage& slot = m_slots[placement.slot];
    // A slot taken or freed since the placement no longer holds that block, and a block once
    // given up is never begun again (its id is not newer than the newest): the packet is dropped.
    if (!slot.inUse || slot.generation != placement.generation) {
        return;
    }
    m_current = &slot;
    m_largestPayload = std::max(m_largestPayload, static_cast<std::uint32_t>(dataSize));
    if (!slot.CheckMissingPackets(placement.packetId) || dataSize == 0) {
        return;
    }
    // As Payload does, a block whose stride changes is dropped: its data would be misplaced.
    if ((slot.stride != 0 && slot.stride != m_largestPayload) || placement.stride != m_largestPayload) {
        Free(slot);
        return;
    }
    slot.stride = placement.stride;
    const std::uint64_t end = std::uint64_t(placement.packetId - 1) * slot.stride + dataSize;
    slot.filled = std::max(slot.filled, static_cast<std::uint32_t>(end));
    Complete(slot);
}

GevImage* CGevBlockAssembler::GetImage(std::uint16_t blockId, bool isNew) {
    if (m_current != nullptr && m_current->inUse && m_current->blockId == blockId) {
        return m_current;
    }
    for (GevImage& slot : m_slots) {
        if (slot.inUse && slot.blockId == blockId) {
            return m_current = &slot;
        }
    }
    return isNew ? (m_current = Allocate(blockId)) : nullptr;
}

GevImage* CGevBlockAssembler::Allocate(std::uint16_t blockId) {
    GevImage* taken = nullptr;
    for (GevImage& slot : m_slots) {
        if (slot.inUse) {
            ++slot.age;
        } else {
            taken = &slot; // the last free one
        }
    }
    if (taken == nullptr) {
        taken = &m_slots[0];
        for (GevImage& slot : m_slots) {
            if (slot.age > taken->age) {
                taken = &slot;
            }
        }
    }
    GevImage& slot = *taken;
    slot.inUse = true;
    slot.blockId = blockId;
    slot.leaderReceived = slot.trailerReceived = false;
    // Emptied, not shrunk: the capacity stays, and no byte of an older block can be delivered.
    slot.data.clear();
    slot.missing.clear();
    slot.nextPacketId = slot.age = 0;
    slot.payloadType = 0;
    slot.imageSize = slot.chunkLength = slot.filled = slot.stride = 0;
    ++slot.generation;
    return &slot;
}

bool CGevBlockAssembler::Grow(GevImage& slot, std::uint64_t size) {
    if (size > kMaxBlockBytes) {
        Free(slot);
        return false;
    }
    if (slot.data.size() < size) {
        slot.data.resize(static_cast<std::size_t>(size));
    }
    return true;
}

void CGevBlockAssembler::Leader(GevImage& slot, const std::uint8_t* p, std::size_t size,
                                std::uint32_t packetId) {
    if (size < 4) {
        return;
    }
    const std::uint16_t type = LoadBE16(p + 2);
    std::uint64_t expected = 0;
    switch (type) {
    case eImage:
        if (size < 24) {
            return;
        }
        expected = ImageSize(p);
        break;
    case eJpeg:
        if (size < 20) {
            return;
        }
        expected = LoadBE64(p + 12);
        break;
    case eChunk:
    case eCompressed:
        break;
    default:
        Free(slot);
        return;
    }
    if (expected > kMaxBlockBytes) {
        Free(slot);
        return;
    }
    slot.imageSize = static_cast<std::uint32_t>(expected);
    slot.leaderReceived = true;
    slot.payloadType = type;
    slot.CheckMissingPackets(packetId);
    Grow(slot, expected);
}

void CGevBlockAssembler::Trailer(GevImage& slot, const std::uint8_t* p, std::size_t size,
                                 std::uint32_t packetId) {
    if (size < 4) {
        return;
    }
    const std::uint16_t type = LoadBE16(p + 2);
    switch (type) {
    case eChunk:
        if (size < 8) {
            return;
        }
        slot.chunkLength = LoadBE32(p + 4);
        break;
    case eImage:
    case eJpeg:
    case eCompressed:
        break;
    default:
        Free(slot);
        return;
    }
    slot.trailerReceived = true;
    slot.CheckMissingPackets(packetId);
}

void CGevBlockAssembler::Payload(GevImage& slot, const std::uint8_t* p, std::size_t size,
                                 std::uint32_t packetId) {
    // Payload packets count from 1 (the leader is packet 0).
    if (packetId == 0) {
        return;
    }
    m_largestPayload = std::max(m_largestPayload, static_cast<std::uint32_t>(size));
    if (!slot.CheckMissingPackets(packetId)) {
        return;
    }
    if (size == 0) {
        return;
    }
    // Data placed with a smaller stride would sit at the wrong offsets: drop the block instead.
    if (slot.stride != 0 && slot.stride != m_largestPayload) {
        Free(slot);
        return;
    }
    const std::uint64_t offset = std::uint64_t(packetId - 1) * m_largestPayload;
    const std::uint64_t end = offset + size;
    if (!Grow(slot, end)) {
        return;
    }
    slot.stride = m_largestPayload;
    std::memcpy(slot.data.data() + offset, p, size);
    slot.filled = std::max(slot.filled, static_cast<std::uint32_t>(end));
}

void CGevBlockAssembler::AllIn(GevImage& slot, const std::uint8_t* p, std::size_t size) {
    const std::uint16_t type = size >= 4 ? LoadBE16(p + 2) : 0;
    const std::size_t header = AllInHeaderSize(type);
    if (header == 0 || size < header) {
        Free(slot);
        return;
    }
    const std::size_t length = size - header;
    m_largestPayload = std::max(m_largestPayload, static_cast<std::uint32_t>(length));
    std::uint64_t expected = length;
    if (type == eImage) {
        expected = ImageSize(p);
    } else if (type == eJpeg) {
        expected = LoadBE64(p + 12);
    } else if (type == eChunk) {
        expected = LoadBE32(p + 16);
    }
    if (expected > kMaxBlockBytes || !Grow(slot, length)) {
        Free(slot);
        return;
    }
    std::memcpy(slot.data.data(), p + header, length);
    slot.payloadType = type;
    slot.imageSize = slot.chunkLength = static_cast<std::uint32_t>(expected);
    slot.filled = static_cast<std::uint32_t>(length);
    Deliver(slot);
}

void CGevBlockAssembler::Deliver(GevImage& slot) {
    std::uint64_t size = slot.filled;
    if (slot.payloadType == eImage || slot.payloadType == eJpeg) {
        size = slot.imageSize;
    } else if (slot.payloadType == eChunk) {
        size = slot.chunkLength;
    }
    size = std::min<std::uint64_t>(size, slot.data.size());
    Free(slot);
    m_callback(m_context, slot.data.data(), static_cast<std::uint32_t>(size), slot.payloadType, slot.blockId);
}

} // namespace tyx::gev
