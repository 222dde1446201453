#pragma once
// CScrambleQmtFile, the byte substitution of package files: a file over another file that stores
// every byte whose absolute offset p lies in [rangeStart, rangeEnd) through a 256-entry
// permutation indexed by (byte + p + K) mod 256, and restores such bytes on reading. Bytes outside
// the range pass unchanged. This obfuscates the package format; it protects nothing.
//
// Offsets count from the start of the wrapped file; the object keeps its own position, which
// starts at the wrapped file's position. Only the low 8 bits of an offset matter.
#include "tyx/File.h"

#include <array>
#include <cstdint>
#include <memory>

class CScrambleQmtFile : public tyx::IFile {
public:
    // The largest block handed to the wrapped file in one write.
    static constexpr std::uint32_t kBlockSize = 4096;

    CScrambleQmtFile(tyx::TSharedPtr<tyx::IFile> file, std::int64_t rangeStart, std::int64_t rangeEnd);
    ~CScrambleQmtFile() override;
    CScrambleQmtFile(const CScrambleQmtFile&) = delete;
    CScrambleQmtFile& operator=(const CScrambleQmtFile&) = delete;

    // The range may be moved at any time; it applies to the next transfer.
    void SetRange(std::int64_t rangeStart, std::int64_t rangeEnd);
    std::int64_t rangeStart() const { return m_rangeStart; }
    std::int64_t rangeEnd() const { return m_rangeEnd; }

    tyx::CString filename() const override;
    tyx::IFileSystem* fileSystem() const override;
    // Writes in blocks of at most kBlockSize through one buffer; the caller's bytes stay as they
    // are. The answer counts the bytes the wrapped file took, up to the first short block.
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    // Stores the same bytes as Write, substituting them in the caller's block itself and handing
    // the block to the wrapped file in one write: for a caller that owns a large block and needs
    // it no more (the package's contents), the copy through the block buffer is saved. The answer
    // is the count the wrapped file took; data holds substituted bytes afterwards.
    std::uint32_t WriteInPlace(std::uint8_t* data, std::uint32_t count);
    // The two halves of WriteInPlace, for a caller that substitutes a block while it does
    // something else: SubstituteInPlace turns count bytes of data into what the file stores for
    // them at offset position (bytes outside the range stay); it reads only the range and the
    // table, so it may run on another thread while this file reads or writes, though not while
    // the range moves. WriteSubstituted hands such a block, substituted for the current position,
    // to the wrapped file in one write and answers the count it took.
    void SubstituteInPlace(std::int64_t position, std::uint8_t* data, std::uint32_t count) const;
    std::uint32_t WriteSubstituted(const std::uint8_t* data, std::uint32_t count);
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::int64_t GetSize() const override;
    std::int64_t GetPosition() const override { return m_position; }
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    bool SetSize(std::int64_t size) override;
    bool Flush() override;
    // Drops the wrapped file; later transfers move nothing.
    void Close() override;
    bool canRead() const override;
    bool canWrite() const override;
    // Reopens the wrapped file; the position stays.
    bool Reopen(std::uint32_t mode) override;
    bool IsOpen() const override { return static_cast<bool>(m_file); }

private:
    std::uint32_t WriteBlock(const std::uint8_t* data, std::uint32_t count);
    // The part [first, last) of count bytes starting at offset start that lies in the range.
    void RangeWithin(std::int64_t start, std::uint32_t count, std::uint32_t& first,
                     std::uint32_t& last) const;

    tyx::TSharedPtr<tyx::IFile> m_file;
    std::int64_t m_rangeStart;
    std::int64_t m_rangeEnd;
    std::int64_t m_position = 0;
    std::unique_ptr<std::uint8_t[]> m_writeBuffer;
    std::array<std::uint8_t, 256> m_table{};
    std::array<std::uint8_t, 256> m_inverseTable{};
};
