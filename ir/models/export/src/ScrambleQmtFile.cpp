#include "tyxir/export/internal/ScrambleQmtFile.h"

#include "QmtFormat.h"
#include "QmtSubstitutionAvx2.h"

#include "tyxir/export/internal/QmtSubstitution.h"

#include "tyx/CpuFeatures.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// xorshift128+ (Vigna): the generator whose output order shuffles the base permutation.
class CXorShift128Plus {
public:
    CXorShift128Plus(std::uint64_t seed0, std::uint64_t seed1) : m_state{seed0, seed1} {}

    std::uint64_t Next() {
        std::uint64_t s1 = m_state[0];
        const std::uint64_t s0 = m_state[1];
        m_state[0] = s0;
        s1 ^= s1 << 23;
        m_state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
        return m_state[1] + s0;
    }

private:
    std::uint64_t m_state[2];
};

// Bands of a block substituted in place as one task: a task costs far more than handing it out.
constexpr std::uint32_t kInPlaceBand = 65536;

inline std::uint8_t offsetByte(std::int64_t offset) {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(offset) & 0xFFu);
}

} // namespace

CScrambleQmtFile::CScrambleQmtFile(tyx::TSharedPtr<tyx::IFile> file, std::int64_t rangeStart,
                                   std::int64_t rangeEnd)
    : m_file(std::move(file)), m_rangeStart(rangeStart), m_rangeEnd(rangeEnd),
      m_position(m_file ? m_file->GetPosition() : 0), m_table(qmt::BasePermutation()) {
    // A forward Fisher-Yates shuffle, one generator output per step.
    CXorShift128Plus generator(qmt::kSeed0, qmt::kSeed1);
    for (unsigned k = 0; k < 256; ++k) {
        const unsigned j = k + static_cast<unsigned>(generator.Next() % (256u - k));
        std::swap(m_table[k], m_table[j]);
    }
    for (unsigned i = 0; i < 256; ++i)
        m_inverseTable[m_table[i]] = static_cast<std::uint8_t>(i);
}

CScrambleQmtFile::~CScrambleQmtFile() = default;

void CScrambleQmtFile::SetRange(std::int64_t rangeStart, std::int64_t rangeEnd) {
    m_rangeStart = rangeStart;
    m_rangeEnd = rangeEnd;
}

void CScrambleQmtFile::RangeWithin(std::int64_t start, std::uint32_t count, std::uint32_t& first,
                                   std::uint32_t& last) const {
    // Both bounds relative to start, clamped to [0, count]; start + count never overflows since
    // positions come from the wrapped file.
    const std::int64_t end = start + count;
    const std::int64_t lo = std::clamp(m_rangeStart, start, end);
    const std::int64_t hi = std::clamp(m_rangeEnd, lo, end);
    first = static_cast<std::uint32_t>(lo - start);
    last = static_cast<std::uint32_t>(hi - start);
}

std::uint32_t CScrambleQmtFile::WriteBlock(const std::uint8_t* data, std::uint32_t count) {
    if (!m_writeBuffer)
        m_writeBuffer = std::make_unique<std::uint8_t[]>(kBlockSize);
    std::uint32_t first = 0, last = 0;
    RangeWithin(m_position, count, first, last);
    // Bytes outside the range are copied, those inside substituted straight from the caller's.
    std::uint8_t* out = m_writeBuffer.get();
    std::memcpy(out, data, first);
    std::memcpy(out + last, data + last, count - last);
    const auto base = static_cast<std::uint8_t>(offsetByte(m_position) + qmt::kAddend + first);
    QmtSubstitute(m_table.data(), data + first, out + first, last - first, base);
    const std::uint32_t put = m_file->Write(m_writeBuffer.get(), count);
    m_position += put;
    return put;
}

std::uint32_t CScrambleQmtFile::WriteInPlace(std::uint8_t* data, std::uint32_t count) {
    if (!m_file)
        return 0;
    SubstituteInPlace(m_position, data, count);
    return WriteSubstituted(data, count);
}

void CScrambleQmtFile::SubstituteInPlace(std::int64_t position, std::uint8_t* data,
                                         std::uint32_t count) const {
    std::uint32_t first = 0, last = 0;
    RangeWithin(position, count, first, last);
    const auto base = static_cast<std::uint8_t>(offsetByte(position) + qmt::kAddend + first);
    // Every byte's substitute depends on its own offset alone, so a large block is substituted
    // in bands on several threads.
    std::uint8_t* range = data + first;
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, last - first, kInPlaceBand),
                      [&](const tbb::blocked_range<std::uint32_t>& r) {
                          QmtSubstitute(m_table.data(), range + r.begin(), range + r.begin(), r.size(),
                                        static_cast<std::uint8_t>(base + r.begin()));
                      });
}

std::uint32_t CScrambleQmtFile::WriteSubstituted(const std::uint8_t* data, std::uint32_t count) {
    if (!m_file)
        return 0;
    const std::uint32_t put = m_file->Write(data, count);
    m_position += put;
    return put;
}

std::uint32_t CScrambleQmtFile::Write(const void* data, std::uint32_t count) {
    if (!m_file)
        return 0;
    const auto* in = static_cast<const std::uint8_t*>(data);
    std::uint32_t done = 0;
    while (done < count) {
        const std::uint32_t piece = std::min(count - done, kBlockSize);
        const std::uint32_t put = WriteBlock(in + done, piece);
        done += put;
        // A short block ends the write: continuing would leave a gap behind it.
        if (put < piece)
            break;
    }
    return done;
}

std::uint32_t CScrambleQmtFile::Read(void* buffer, std::uint32_t count) {
    if (!m_file)
        return 0;
    const std::uint32_t got = m_file->Read(buffer, count);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::uint32_t first = 0, last = 0;
    RangeWithin(m_position, got, first, last);
    const std::uint8_t base = static_cast<std::uint8_t>(offsetByte(m_position) + qmt::kAddend);
    for (std::uint32_t i = first; i < last; ++i)
        bytes[i] = static_cast<std::uint8_t>(m_inverseTable[bytes[i]] - base - i);
    m_position += got;
    return got;
}

std::int64_t CScrambleQmtFile::Seek(std::int64_t offset, std::uint32_t origin) {
    if (!m_file)
        return m_position;
    m_position = m_file->Seek(offset, origin);
    return m_position;
}

bool CScrambleQmtFile::SetSize(std::int64_t size) {
    if (!m_file || !m_file->SetSize(size))
        return false;
    m_position = m_file->GetPosition();
    return true;
}

void CScrambleQmtFile::Close() {
    m_file = nullptr;
}

tyx::CString CScrambleQmtFile::filename() const {
    return m_file ? m_file->filename() : tyx::CString();
}
tyx::IFileSystem* CScrambleQmtFile::fileSystem() const {
    return m_file ? m_file->fileSystem() : nullptr;
}
std::int64_t CScrambleQmtFile::GetSize() const {
    return m_file ? m_file->GetSize() : 0;
}
bool CScrambleQmtFile::Flush() {
    return m_file && m_file->Flush();
}
bool CScrambleQmtFile::canRead() const {
    return m_file && m_file->canRead();
}
bool CScrambleQmtFile::canWrite() const {
    return m_file && m_file->canWrite();
}
bool CScrambleQmtFile::Reopen(std::uint32_t mode) {
    return m_file && m_file->Reopen(mode);
}

void QmtSubstitutePortable(const std::uint8_t* table, const std::uint8_t* in, std::uint8_t* out,
                           std::uint32_t count, std::uint8_t base) {
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = table[static_cast<std::uint8_t>(in[i] + base + i)];
}

void QmtSubstitute(const std::uint8_t* table, const std::uint8_t* in, std::uint8_t* out, std::uint32_t count,
                   std::uint8_t base) {
    static const bool vector = tyx::HasAvx2();
    std::uint32_t done = 0;
    if (vector)
        done = QmtSubstituteAvx2(table, in, out, count, base);
    QmtSubstitutePortable(table, in + done, out + done, count - done, static_cast<std::uint8_t>(base + done));
}
