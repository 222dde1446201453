/*
 * Implements the tyx file interface on top of QFile. The constructor opens the file according to
 * the mode bits and reports no failure itself, so callers check isOpen() before use. Reads, writes
 * and seeks share QFile's single position.
 */
#include "tyxir/document/QtFileAdapter.h"

#include "tyx/FileSystem.h"

namespace {

// Maps the read and write bits; a mode with neither yields NotOpen, and the constructor then
// leaves the file closed.
QIODevice::OpenMode QtMode(unsigned int mode) {
    const bool read = (mode & tyx::FILE_READ) != 0;
    const bool write = (mode & tyx::FILE_WRITE) != 0;
    if (read && write)
        return QIODevice::ReadWrite;
    if (read)
        return QIODevice::ReadOnly;
    // In Qt, WriteOnly on its own truncates an existing file, whereas ReadWrite keeps its content.
    if (write)
        return QIODevice::WriteOnly;
    return QIODevice::NotOpen;
}

} // namespace

QtFileAdapter::QtFileAdapter(QString path, unsigned int mode) : m_file(path) {
    const QIODevice::OpenMode qtMode = QtMode(mode);
    if (qtMode != QIODevice::NotOpen)
        m_file.open(qtMode);
}

QtFileAdapter::~QtFileAdapter() = default;

tyx::CString QtFileAdapter::filename() const {
    const QByteArray path = m_file.fileName().toUtf8();
    return tyx::CString(path.constData(), path.size());
}

tyx::IFileSystem* QtFileAdapter::fileSystem() const {
    return tyx::fileSystem();
}

std::uint32_t QtFileAdapter::Write(const void* data, std::uint32_t size) {
    const qint64 written = m_file.write(static_cast<const char*>(data), size);
    return written < 0 ? 0u : static_cast<std::uint32_t>(written);
}

// A failed read returns 0, just like the end of the file.
std::uint32_t QtFileAdapter::Read(void* data, std::uint32_t size) {
    const qint64 read = m_file.read(static_cast<char*>(data), size);
    return read < 0 ? 0u : static_cast<std::uint32_t>(read);
}

std::int64_t QtFileAdapter::GetSize() const {
    return m_file.size();
}

std::int64_t QtFileAdapter::GetPosition() const {
    return m_file.pos();
}

// Returns the resulting position. In a file of 100 bytes, -30 from the end gives 70.
std::int64_t QtFileAdapter::Seek(std::int64_t offset, std::uint32_t origin) {
    std::int64_t target = -1;
    switch (origin) {
    case tyx::SEEK_FROM_BEGIN:
        target = offset;
        break;
    case tyx::SEEK_FROM_CURRENT:
        target = m_file.pos() + offset;
        break;
    case tyx::SEEK_FROM_END:
        target = m_file.size() + offset;
        break;
    default:
        break;
    }
    // A negative target or an unknown origin leaves the position unchanged, so callers compare the
    // result to detect it.
    if (target >= 0)
        m_file.seek(target);
    return m_file.pos();
}

bool QtFileAdapter::SetSize(std::int64_t size) {
    return m_file.resize(size);
}

bool QtFileAdapter::Flush() {
    return m_file.flush();
}

void QtFileAdapter::Close() {
    m_file.close();
}

bool QtFileAdapter::canRead() const {
    return m_file.isOpen() && m_file.isReadable();
}

bool QtFileAdapter::canWrite() const {
    return m_file.isOpen() && m_file.isWritable();
}
