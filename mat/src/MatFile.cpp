#include "tyxmat/MatFile.h"

#include "tyxmat/MatInterface.h"

#include <cstring>

namespace tyx::mat {

CMatFile::CMatFile(CMatInterface* fileSystem, CMatClient* client, unsigned fileId, tyx::CString name,
                   unsigned short width, unsigned short height, unsigned long long numFrames)
    : m_fileSystem(fileSystem), m_client(client), m_fileId(fileId),
      m_frameSize(static_cast<std::int64_t>(width) * height * 2), m_name(std::move(name)) {
    tyx::CString mapping;
    if (!m_client || !m_client->OpenMovie(m_fileId, mapping) || !m_memory.Open(mapping.c_str()))
        return;
    // Every copy comes out of the mapping at an offset below one frame size: a mapping smaller
    // than a frame cannot serve a read, so such a movie reads as empty.
    if (m_frameSize <= 0 || m_memory.size() < static_cast<std::size_t>(m_frameSize)) {
        m_memory.Close();
        return;
    }
    // A frame count that would overflow the size is cut to what a signed 64-bit size can hold.
    const unsigned long long maxFrames = static_cast<unsigned long long>(INT64_MAX) / m_frameSize;
    m_fileSize = static_cast<std::int64_t>(numFrames < maxFrames ? numFrames : maxFrames) * m_frameSize;
}

CMatFile::~CMatFile() {
    if (m_client)
        m_client->CloseMovie(m_fileId);
    m_memory.Close();
}

tyx::IFileSystem* CMatFile::fileSystem() const {
    return m_fileSystem;
}

std::uint32_t CMatFile::Write(const void*, std::uint32_t) {
    return 0;
}

std::uint32_t CMatFile::Read(void* buffer, std::uint32_t count) {
    if (m_position >= m_fileSize || count == 0 || m_frameSize <= 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::int64_t frame = m_position / m_frameSize;
    std::int64_t offset = m_position % m_frameSize;
    std::uint32_t total = 0;
    for (;;) {
        if (frame != m_loadedFrame) {
            if (!m_client->ReadFrame(m_fileId, static_cast<unsigned long long>(frame))) {
                m_loadedFrame = -1;
                return total;
            }
            m_loadedFrame = frame;
        }
        // The mapping holds at least one frame (checked at open), so offset + part stays inside.
        std::int64_t part = m_frameSize - offset;
        if (part > static_cast<std::int64_t>(count - total))
            part = count - total;
        std::memcpy(out + total, static_cast<const unsigned char*>(m_memory.data()) + offset,
                    static_cast<std::size_t>(part));
        m_position += part;
        total += static_cast<std::uint32_t>(part);
        if (total == count)
            return total;
        ++frame;
        offset = 0;
    }
}

std::int64_t CMatFile::Seek(std::int64_t offset, std::uint32_t origin) {
    std::int64_t base;
    switch (origin) {
    case 1:
        base = 0;
        break;
    case 2:
        base = m_position;
        break;
    case 3:
        base = m_fileSize;
        break;
    default:
        return m_position;
    }
    // Clamped without signed overflow.
    std::int64_t target;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? 0 : m_fileSize;
    if (target < 0)
        target = 0;
    if (target > m_fileSize)
        target = m_fileSize;
    m_position = target;
    return m_position;
}

bool CMatFile::SetSize(std::int64_t) {
    return false;
}

bool CMatFile::Flush() {
    return true;
}

void CMatFile::Close() {
    CloseMovie();
}

bool CMatFile::CloseMovie() {
    return m_client && m_client->CloseMovie(m_fileId);
}

} // namespace tyx::mat
