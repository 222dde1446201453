#pragma once
// CCalcCrcQmtFile, the checksum of package files: a write-only sink whose every written byte
// advances a reflected 32-bit CRC (the usual CRC-32 procedure with the package's own generator
// polynomial, initial state 0xFFFFFFFF). The package stores the complement of the state. The
// package code feeds header and directory values through the IFile helpers, in the encoding they
// have in the file, and content bytes through Write.
//
// The look-up table is shared by the process and built once by the first object, whichever
// thread makes it.
#include "tyx/File.h"

#include <cstddef>
#include <cstdint>

class CCalcCrcQmtFile : public tyx::IFile {
public:
    CCalcCrcQmtFile();
    ~CCalcCrcQmtFile() override;

    // The running state, and the value a package stores (its complement).
    std::uint32_t crc() const { return m_crc; }
    std::uint32_t value() const { return m_crc ^ 0xFFFFFFFFu; }

    tyx::CString filename() const override;
    tyx::IFileSystem* fileSystem() const override;
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::int64_t GetSize() const override;
    std::int64_t GetPosition() const override;
    // Moves nothing: the answer is the count of bytes written.
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    bool SetSize(std::int64_t size) override;
    bool Flush() override;
    void Close() override;
    bool canRead() const override { return false; }
    bool canWrite() const override { return true; }

    // The shared table (entry i is the CRC step of byte i); built on first use.
    static const std::uint32_t* Table();

private:
    std::uint32_t m_crc = 0xFFFFFFFFu;
    std::uint64_t m_count = 0;
};
