// The gathered bytes always continue the wrapped file at its own position: the wrapped file is
// moved only after they were handed on, so its position plus the bytes gathered is this file's.
#include "tyxir/export/internal/WriteCombiningFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

CWriteCombiningFile::CWriteCombiningFile(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t capacity)
    : m_file(std::move(file)), m_capacity(std::max<std::uint32_t>(capacity, 1)) {}

CWriteCombiningFile::~CWriteCombiningFile() {
    Drain();
}

bool CWriteCombiningFile::Drain() {
    if (m_gathered == 0)
        return !m_failed;
    const std::uint32_t count = m_gathered;
    m_gathered = 0;
    if (!m_file || m_file->Write(m_buffer.get(), count) != count)
        m_failed = true;
    return !m_failed;
}

std::uint32_t CWriteCombiningFile::Write(const void* data, std::uint32_t count) {
    if (!m_file || m_failed)
        return 0;
    const auto* in = static_cast<const std::uint8_t*>(data);
    // A write as large as the buffer goes on as it is, behind what was gathered before it.
    if (count >= m_capacity) {
        if (!Drain())
            return 0;
        const std::uint32_t put = m_file->Write(in, count);
        if (put != count)
            m_failed = true;
        return put;
    }
    if (!m_buffer)
        m_buffer = std::make_unique<std::uint8_t[]>(m_capacity);
    if (count > m_capacity - m_gathered && !Drain())
        return 0;
    std::memcpy(m_buffer.get() + m_gathered, in, count);
    m_gathered += count;
    return count;
}

std::uint32_t CWriteCombiningFile::Read(void* buffer, std::uint32_t count) {
    if (!m_file || !Drain())
        return 0;
    return m_file->Read(buffer, count);
}

std::int64_t CWriteCombiningFile::GetSize() const {
    if (!m_file)
        return 0;
    return std::max(m_file->GetSize(), m_file->GetPosition() + m_gathered);
}

std::int64_t CWriteCombiningFile::GetPosition() const {
    return m_file ? m_file->GetPosition() + m_gathered : 0;
}

std::int64_t CWriteCombiningFile::Seek(std::int64_t offset, std::uint32_t origin) {
    if (!m_file)
        return 0;
    // Moving on from bytes that never arrived would hide the gap: the position stays.
    if (!Drain())
        return m_file->GetPosition();
    return m_file->Seek(offset, origin);
}

bool CWriteCombiningFile::SetSize(std::int64_t size) {
    return m_file && Drain() && m_file->SetSize(size);
}

bool CWriteCombiningFile::Flush() {
    return m_file && Drain() && m_file->Flush();
}

void CWriteCombiningFile::Close() {
    if (!m_file)
        return;
    Drain();
    m_file->Close();
    m_file = nullptr;
}

tyx::CString CWriteCombiningFile::filename() const {
    return m_file ? m_file->filename() : tyx::CString();
}
tyx::IFileSystem* CWriteCombiningFile::fileSystem() const {
    return m_file ? m_file->fileSystem() : nullptr;
}
bool CWriteCombiningFile::canRead() const {
    return m_file && m_file->canRead();
}
bool CWriteCombiningFile::canWrite() const {
    return m_file && m_file->canWrite();
}
bool CWriteCombiningFile::Reopen(std::uint32_t mode) {
    return m_file && Drain() && m_file->Reopen(mode);
}
bool CWriteCombiningFile::IsOpen() const {
    return m_file && m_file->IsOpen();
}
