#include "tyxir/export/internal/CalcCrcQmtFile.h"

#include "QmtFormat.h"

#include "tyx/FileSystem.h"

#include <array>

namespace {

constexpr std::uint32_t reverseBits(std::uint32_t value) {
    std::uint32_t reversed = 0;
    for (int bit = 0; bit < 32; ++bit)
        reversed |= ((value >> bit) & 1u) << (31 - bit);
    return reversed;
}
static_assert(reverseBits(qmt::kPolynomial) == qmt::kPolynomialReversed);

// Entry i: i shifted right eight times, folding in the reversed polynomial whenever a 1 leaves.
std::array<std::uint32_t, 256> buildTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t entry = i;
        for (int step = 0; step < 8; ++step)
            entry = (entry & 1u) ? (entry >> 1) ^ qmt::kPolynomialReversed : entry >> 1;
        table[i] = entry;
    }
    return table;
}

} // namespace

const std::uint32_t* CCalcCrcQmtFile::Table() {
    // A function-local static is built exactly once, and a second first user waits for it.
    static const std::array<std::uint32_t, 256> table = buildTable();
    return table.data();
}

CCalcCrcQmtFile::CCalcCrcQmtFile() {
    Table();
}

CCalcCrcQmtFile::~CCalcCrcQmtFile() = default;

std::uint32_t CCalcCrcQmtFile::Write(const void* data, std::uint32_t count) {
    const std::uint32_t* table = Table();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t crc = m_crc;
    for (std::uint32_t i = 0; i < count; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    m_crc = crc;
    m_count += count;
    return count;
}

std::uint32_t CCalcCrcQmtFile::Read(void*, std::uint32_t) {
    return 0;
}
std::int64_t CCalcCrcQmtFile::GetSize() const {
    return static_cast<std::int64_t>(m_count);
}
std::int64_t CCalcCrcQmtFile::GetPosition() const {
    return static_cast<std::int64_t>(m_count);
}
std::int64_t CCalcCrcQmtFile::Seek(std::int64_t, std::uint32_t) {
    return static_cast<std::int64_t>(m_count);
}
bool CCalcCrcQmtFile::SetSize(std::int64_t) {
    return false;
}
bool CCalcCrcQmtFile::Flush() {
    return true;
}
void CCalcCrcQmtFile::Close() {}

tyx::CString CCalcCrcQmtFile::filename() const {
    return "none";
}
tyx::IFileSystem* CCalcCrcQmtFile::fileSystem() const {
    return tyx::fileSystem();
}
