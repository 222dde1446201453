// tyx::CMemFile, a file in memory, and tyx::CBoundedFile, a window onto another file.
#include "tyx/File.h"
#include "tyx/Memory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tyx {

namespace {

// Resolves origin and offset against the current position and the size; -1 when refused.
std::int64_t seekTarget(std::int64_t offset, std::uint32_t origin, std::int64_t position, std::int64_t size) {
    // SEEK_FROM_BEGIN leaves the base at 0. With size 100, an offset of -30 from the end gives 70,
    // while -130 gives -30 and is refused.
    std::int64_t base = 0;
    switch (origin) {
    case SEEK_FROM_BEGIN:
        break;
    case SEEK_FROM_CURRENT:
        base = position;
        break;
    case SEEK_FROM_END:
        base = size;
        break;
    default:
        return -1;
    }
    // Only a positive offset can overflow, because the base is not negative. The test subtracts so
    // that it cannot overflow itself.
    if (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset)
        return -1;
    const std::int64_t target = base + offset;
    return target < 0 ? -1 : target;
}

} // namespace

CMemFile::CMemFile() = default;

CMemFile::CMemFile(void* data, std::size_t size, bool takeOver) {
    Attach(data, size, takeOver);
}

CMemFile::~CMemFile() {
    Destroy();
}

TSharedPtr<CMemFile> CMemFile::Create() {
    return TSharedPtr<CMemFile>(new CMemFile());
}

// Destroy runs first, so a block owned until now is freed and the read-only mark is cleared. Null
// data leaves an empty, owned file that can grow by writing.
void CMemFile::Attach(void* data, std::size_t size, bool takeOver) {
    Destroy();
    m_data = static_cast<std::uint8_t*>(data);
    m_size = data ? size : 0;
    m_capacity = m_size;
    m_position = 0;
    m_owned = takeOver || !data;
}

void CMemFile::Attach(const void* data, std::size_t size) {
    Attach(const_cast<void*>(data), size, false);
    // Set after the other Attach, which clears the mark through Destroy.
    m_readOnly = data != nullptr;
}

// Gives up the pointer without freeing it, whether the block was owned or only attached. The file
// is then empty and can be written again.
void* CMemFile::Detach() {
    void* data = m_data;
    m_data = nullptr;
    m_size = m_capacity = m_position = 0;
    m_owned = true;
    m_readOnly = false;
    return data;
}

// An owned block is kept with its capacity, so later writes reuse it; Destroy is what frees it.
void CMemFile::Empty() {
    if (!m_owned) {
        // Attached bytes belong to the caller: forget them rather than writing into them later.
        m_data = nullptr;
        m_capacity = 0;
        m_owned = true;
        m_readOnly = false;
    }
    m_size = 0;
    m_position = 0;
}

void CMemFile::Destroy() {
    if (m_owned)
        Free(m_data);
    m_data = nullptr;
    m_size = m_capacity = m_position = 0;
    m_owned = true;
    m_readOnly = false;
}

// Only rewinds: the bytes stay and can be read again.
void CMemFile::Close() {
    m_position = 0;
}

bool CMemFile::Reserve(std::size_t capacity) {
    if (capacity <= m_capacity)
        return true;
    if (!m_owned)
        return false;
    // Growing by half keeps a run of small writes from reallocating each time. From a capacity of
    // 256, a request for 300 gives 384 and a request for 1000 gives exactly 1000.
    std::size_t grown = std::max<std::size_t>(m_capacity + m_capacity / 2, 256);
    grown = std::max(grown, capacity);
    void* block = Realloc(m_data, grown);
    // A failed Realloc leaves the old block valid, so m_data is replaced only after this test.
    if (!block)
        return false;
    m_data = static_cast<std::uint8_t*>(block);
    m_capacity = grown;
    return true;
}

std::uint32_t CMemFile::Read(void* buffer, std::uint32_t count) {
    // Seek and SetSize can leave the position beyond the size; without this test the subtraction
    // below would wrap around.
    if (m_position >= m_size)
        return 0;
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(count, m_size - m_position));
    std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

std::uint32_t CMemFile::Write(const void* data, std::uint32_t count) {
    if (m_readOnly)
        return 0;
    // Returning here keeps an empty write beyond the end from filling the gap and extending the
    // file.
    if (count == 0)
        return 0;
    std::size_t end = m_position + count;
    if (end > m_capacity && !Reserve(end)) {
        // An attached block cannot grow: write what fits.
        if (m_owned || m_position >= m_capacity)
            return 0;
        // For an attached block of 10 bytes, 5 bytes written at position 8 are cut to 2.
        end = m_capacity;
    }
    // The gap left by a seek beyond the end may hold old or uninitialised bytes. With size 4 and
    // position 10, bytes 4 to 9 are cleared.
    if (m_position > m_size)
        std::memset(m_data + m_size, 0, m_position - m_size);
    const std::size_t n = end - m_position;
    std::memcpy(m_data + m_position, data, n);
    m_position = end;
    m_size = std::max(m_size, end);
    return static_cast<std::uint32_t>(n);
}

std::int64_t CMemFile::Seek(std::int64_t offset, std::uint32_t origin) {
    const std::int64_t target =
        seekTarget(offset, origin, static_cast<std::int64_t>(m_position), static_cast<std::int64_t>(m_size));
    // A refused seek leaves the position alone and returns it, so the result is not an error code.
    // A target beyond the end is accepted.
    if (target >= 0)
        m_position = static_cast<std::size_t>(target);
    return static_cast<std::int64_t>(m_position);
}

bool CMemFile::SetSize(std::int64_t size) {
    if (m_readOnly)
        return false;
    if (size < 0)
        return false;
    const auto n = static_cast<std::size_t>(size);
    if (n > m_capacity && !Reserve(n))
        return false;
    // Clears bytes that an earlier, larger size may have left behind. The position does not move,
    // even when the file shrinks below it.
    if (n > m_size)
        std::memset(m_data + m_size, 0, n - m_size);
    m_size = n;
    return true;
}

// ---- CBoundedFile ----

CBoundedFile::CBoundedFile(TSharedPtr<IFile> file, std::int64_t offset, std::int64_t length)
    : m_file(std::move(file)), m_offset(std::max<std::int64_t>(offset, 0)),
      m_length(std::max<std::int64_t>(length, 0)) {}

CBoundedFile::~CBoundedFile() = default;

std::uint32_t CBoundedFile::Read(void* buffer, std::uint32_t count) {
    if (!m_file || m_position >= m_length)
        return 0;
    // Cuts the request at the window's end: with length 100 and position 90, a request for 32
    // bytes becomes 10.
    const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(count, m_length - m_position));
    // The window keeps its own position and sets the file's before each transfer, so other users
    // of the same file may move it in between.
    if (!m_file->SetPosition(m_offset + m_position))
        return 0;
    const std::uint32_t got = m_file->Read(buffer, n);
    m_position += got;
    return got;
}

std::uint32_t CBoundedFile::Write(const void* data, std::uint32_t count) {
    if (!m_file || m_position >= m_length)
        return 0;
    const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(count, m_length - m_position));
    if (!m_file->SetPosition(m_offset + m_position))
        return 0;
    const std::uint32_t put = m_file->Write(data, n);
    // Advances by what the file accepted, so a short write can be continued from where it stopped.
    m_position += put;
    return put;
}

std::int64_t CBoundedFile::Seek(std::int64_t offset, std::uint32_t origin) {
    const std::int64_t target = seekTarget(offset, origin, m_position, m_length);
    if (target >= 0)
        m_position = target;
    return m_position;
}

// The window's length is fixed at construction.
bool CBoundedFile::SetSize(std::int64_t) {
    return false;
}

void CBoundedFile::Close() {
    // Drops this window's reference only. Reads and writes then return 0, while Seek still works
    // on the window's own numbers.
    m_file = nullptr;
}

} // namespace tyx
