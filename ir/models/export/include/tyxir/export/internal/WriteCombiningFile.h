#pragma once
// CWriteCombiningFile, a file over another file that gathers consecutive writes into one buffer
// and hands them to the wrapped file in a single write when the buffer fills, before any seek,
// read, size change or flush, and at Flush. A writer that stores a file in small pieces (a header
// field at a time, blocks of a few KiB) thus reaches the wrapped file in large sequential writes.
//
// A gathered write that the wrapped file takes short is reported by the next operation that
// needs the buffer empty (Flush and Seek answer false and the old position) and by every later
// Write, which then stores nothing: a caller that checks its writes and its final Flush never
// takes a short file for a whole one.
#include "tyx/File.h"

#include <cstdint>
#include <memory>

class CWriteCombiningFile : public tyx::IFile {
public:
    // Writes of at least this many bytes are gathered before they reach the wrapped file.
    static constexpr std::uint32_t kDefaultCapacity = 1u << 20;

    explicit CWriteCombiningFile(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t capacity = kDefaultCapacity);
    ~CWriteCombiningFile() override;
    CWriteCombiningFile(const CWriteCombiningFile&) = delete;
    CWriteCombiningFile& operator=(const CWriteCombiningFile&) = delete;

    // Hands the gathered bytes to the wrapped file without flushing it; false when any byte
    // since the start was not taken.
    bool Drain();

    tyx::CString filename() const override;
    tyx::IFileSystem* fileSystem() const override;
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::int64_t GetSize() const override;
    std::int64_t GetPosition() const override;
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    bool SetSize(std::int64_t size) override;
    // Drain, then the wrapped file's own Flush.
    bool Flush() override;
    // Hands the gathered bytes on and closes the wrapped file.
    void Close() override;
    bool canRead() const override;
    bool canWrite() const override;
    bool Reopen(std::uint32_t mode) override;
    bool IsOpen() const override;

private:
    tyx::TSharedPtr<tyx::IFile> m_file;
    std::uint32_t m_capacity;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint32_t m_gathered = 0;
    bool m_failed = false;
};
