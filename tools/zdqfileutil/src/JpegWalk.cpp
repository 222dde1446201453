// The JPEG marker walk. The input is read through one 64 KiB block at a time (a call per byte on
// a file would dominate the run); segments are gathered into a work buffer of the longest
// payload and written whole.
#include "zdqfileutil/JpegWalk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zdqfileutil {

namespace {

constexpr std::size_t kBlock = 65536;
constexpr std::uint8_t kApp1 = 0xE1;
const std::uint8_t kSignature[5] = {'V', 'U', 'R', 'K', 0};

// Buffered byte source over a file.
class CReader {
public:
    explicit CReader(tyx::IFile& file) : m_file(file), m_block(kBlock) {}

    bool Byte(std::uint8_t& value) {
        if (m_next == m_end && !Fill())
            return false;
        value = m_block[m_next++];
        return true;
    }
    // Exactly count bytes; false when the input ends first.
    bool Bytes(std::uint8_t* target, std::size_t count) {
        while (count) {
            if (m_next == m_end && !Fill())
                return false;
            const std::size_t n = std::min(count, m_end - m_next);
            std::memcpy(target, m_block.data() + m_next, n);
            m_next += n;
            target += n;
            count -= n;
        }
        return true;
    }

private:
    bool Fill() {
        m_next = 0;
        m_end = std::min<std::size_t>(m_file.Read(m_block.data(), kBlock), kBlock);
        return m_end > 0;
    }

    tyx::IFile& m_file;
    std::vector<std::uint8_t> m_block;
    std::size_t m_next = 0, m_end = 0;
};

// Buffered byte sink over a file; a failed write is remembered.
class CWriter {
public:
    explicit CWriter(tyx::IFile& file) : m_file(file) { m_block.reserve(kBlock); }

    void Bytes(const std::uint8_t* data, std::size_t count) {
        if (m_block.size() + count > kBlock)
            Flush();
        if (count >= kBlock) {
            m_ok = m_ok && m_file.WriteBytes(data, count);
            return;
        }
        m_block.insert(m_block.end(), data, data + count);
    }
    void Byte(std::uint8_t value) { Bytes(&value, 1); }
    bool Flush() {
        if (!m_block.empty())
            m_ok = m_ok && m_file.WriteBytes(m_block.data(), m_block.size());
        m_block.clear();
        return m_ok;
    }

private:
    tyx::IFile& m_file;
    std::vector<std::uint8_t> m_block;
    bool m_ok = true;
};

bool StandAlone(std::uint8_t marker) {
    return (marker >= 0xD0 && marker <= 0xD9) || marker == 0x00 || marker == 0xFF;
}

bool InsertsBefore(std::uint8_t marker) {
    return marker != 0xD8 && marker != 0xE0 && marker != kApp1 && marker != 0xFF && marker != 0x00;
}

// Writes the radiometric file as numbered segments, streamed through the work buffer.
EJpegWalk Insert(CWriter& out, tyx::IFile& embedded, std::uint64_t size, std::vector<std::uint8_t>& work) {
    if (size == 0)
        return EJpegWalk::Done;
    const auto chunks = static_cast<std::uint32_t>((size + kRjpgChunkSize - 1) / kRjpgChunkSize);
    if (embedded.Seek(0, tyx::SEEK_FROM_BEGIN) != 0)
        return EJpegWalk::ReadFailed;
    std::uint8_t header[12] = {0xFF, kApp1, 0, 0, 'V', 'U',
                               'R',  'K',   0, 1, 0,   static_cast<std::uint8_t>(chunks - 1)};
    for (std::uint64_t left = size; left;) {
        const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, kRjpgChunkSize));
        if (!embedded.ReadBytes(work.data(), chunk))
            return EJpegWalk::ReadFailed;
        const std::uint32_t length = chunk + 10;
        header[2] = static_cast<std::uint8_t>(length >> 8);
        header[3] = static_cast<std::uint8_t>(length);
        out.Bytes(header, sizeof header);
        out.Bytes(work.data(), chunk);
        ++header[10];
        left -= chunk;
    }
    return EJpegWalk::Done;
}

} // namespace

bool IsRadiometricSegment(std::uint8_t marker, const std::uint8_t* payload, std::size_t size) {
    return marker == kApp1 && size >= sizeof kSignature &&
           std::memcmp(payload, kSignature, sizeof kSignature) == 0;
}

EJpegWalk WalkJpeg(tyx::IFile& input, tyx::IFile& output, tyx::IFile* embedded, std::uint64_t size) {
    CReader in(input);
    CWriter out(output);
    std::vector<std::uint8_t> work(kBlock);
    bool pending = embedded != nullptr && size <= kRjpgMaxEmbedded;
    if (embedded && !pending)
        return EJpegWalk::ReadFailed;
    std::uint8_t byte = 0;
    while (in.Byte(byte)) {
        if (byte != 0xFF) {
            out.Byte(byte);
            continue;
        }
        std::uint8_t marker = 0;
        if (!in.Byte(marker)) {
            // A lone 0xFF at the very end is kept as it came.
            out.Byte(byte);
            break;
        }
        if (pending && InsertsBefore(marker)) {
            pending = false;
            const EJpegWalk inserted = Insert(out, *embedded, size, work);
            if (inserted != EJpegWalk::Done)
                return inserted;
        }
        if (StandAlone(marker)) {
            const std::uint8_t pair[2] = {0xFF, marker};
            out.Bytes(pair, 2);
            continue;
        }
        std::uint8_t lengthBytes[2];
        if (!in.Bytes(lengthBytes, 2))
            return EJpegWalk::Damaged;
        const std::uint32_t length = (std::uint32_t(lengthBytes[0]) << 8) | lengthBytes[1];
        if (length < 2)
            return EJpegWalk::Damaged;
        const std::uint32_t payload = length - 2;
        if (!in.Bytes(work.data(), payload))
            return EJpegWalk::Damaged;
        if (IsRadiometricSegment(marker, work.data(), payload))
            continue;
        const std::uint8_t head[4] = {0xFF, marker, lengthBytes[0], lengthBytes[1]};
        out.Bytes(head, 4);
        out.Bytes(work.data(), payload);
    }
    // An input without a marker to insert before would lose the radiometric file unnoticed.
    if (pending && size)
        return EJpegWalk::Damaged;
    return out.Flush() ? EJpegWalk::Done : EJpegWalk::WriteFailed;
}

} // namespace zdqfileutil
