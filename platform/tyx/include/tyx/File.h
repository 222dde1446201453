#pragma once
// Files of the core library: the interface tyx::IFile with its typed readers and writers, a local
// file (CFile), a file in memory (CMemFile) and a window onto another file (CBoundedFile).
//
// Open modes (bit set): 0x10 read access, 0x20 write access; 0x02 open an existing file,
// 0x08 create the file or cut an existing one to nothing. So 0x12 reads an existing file, 0x28
// creates one for writing, 0x38 creates one for reading and writing at any position and 0x32
// opens an existing one for both. A mode without access bits reads.
//
// Seek origins: 1 from the beginning, 2 from the current position, 3 from the end.
//
// Byte order of the typed helpers: little-endian (the hosts' order) for the WORD/DWORD/QWORD
// forms and for every 32- and 64-bit form. The 16-bit forms PutUInt16/GetUInt16 and
// PutInt16/GetInt16 are big-endian, the order of segment lengths in JPEG and similar formats
// that their callers write; PutWORD/GetWORD are the little-endian 16-bit forms.
// A string (PutString/GetString) is an unsigned 32-bit byte count followed by the bytes.
#include "tyx/Export.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tyx {

enum EFileMode : std::uint32_t {
    FILE_OPEN_EXISTING = 0x02,
    FILE_CREATE = 0x08,
    FILE_READ = 0x10,
    FILE_WRITE = 0x20,
};

enum ESeekOrigin : std::uint32_t { SEEK_FROM_BEGIN = 1, SEEK_FROM_CURRENT = 2, SEEK_FROM_END = 3 };

class IFileSystem;

class TYX_EXPORT IFile {
public:
    virtual ~IFile();

    // The path the file was opened under, "" for files without one (memory files).
    virtual CString filename() const;
    // The file system the file belongs to, null for files of none.
    virtual IFileSystem* fileSystem() const;
    // Raw transfer at the current position; the answer is the number of bytes moved.
    virtual std::uint32_t Write(const void* data, std::uint32_t count) = 0;
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual std::int64_t GetSize() const = 0;
    virtual std::int64_t GetPosition() const = 0;
    // Moves to offset from the origin and answers the position after the call. A move before
    // the start or an unknown origin is refused: the position stays and is answered.
    virtual std::int64_t Seek(std::int64_t offset, std::uint32_t origin) = 0;
    // Grows (with zeros) or cuts the file; false when the file cannot be resized (the default).
    virtual bool SetSize(std::int64_t size);
    // Sets room aside on the disk for the file to grow from its end to size bytes, leaving its
    // size and bytes as they are, so that writes up to there find their room at once; false
    // where the file cannot (the default: writes then find room as they go). SetSize to the
    // file's own size gives back the room left unused past its end.
    virtual bool Preallocate(std::int64_t size);
    virtual bool Flush();
    // Closes the file; later transfers move nothing. Destruction closes as well.
    virtual void Close() = 0;
    virtual bool canRead() const;
    virtual bool canWrite() const;
    // Opens the file again under its name on its file system with another open mode; false
    // (and the file unchanged) for files without a name or when the new mode cannot be had.
    virtual bool Reopen(std::uint32_t mode);
    // Whether the file can still move bytes; files that cannot be closed early answer true.
    virtual bool IsOpen() const;

    CString GetFilePath() const { return filename(); }

    std::int64_t GetLength() const { return GetSize(); }
    std::int64_t SeekToBegin() { return Seek(0, SEEK_FROM_BEGIN); }
    std::int64_t SeekToEnd() { return Seek(0, SEEK_FROM_END); }
    bool SetPosition(std::int64_t position) { return Seek(position, SEEK_FROM_BEGIN) == position; }

    // All or nothing: true when every byte was moved (false at the end of the file).
    bool ReadBytes(void* buffer, std::size_t count);
    bool WriteBytes(const void* data, std::size_t count);
    // All or nothing, like WriteBytes: first then second, written one after the other at the
    // current position. Files of the local file system hand both to one system call, so a header
    // and the data after it reach the file without being copied together first.
    virtual bool WriteBytes(const void* first, std::size_t firstCount, const void* second,
                            std::size_t secondCount);

    // Typed readers answer 0 (false) when the file ends early; typed writers answer success.
    std::uint8_t GetBYTE();
    std::uint16_t GetWORD();
    std::uint32_t GetDWORD();
    std::uint64_t GetQWORD();
    bool PutBYTE(std::uint8_t value);
    bool PutWORD(std::uint16_t value);
    bool PutDWORD(std::uint32_t value);
    bool PutQWORD(std::uint64_t value);
    bool PutChar(char value) { return PutBYTE(static_cast<std::uint8_t>(value)); }

    std::uint8_t GetUInt8() { return GetBYTE(); }
    std::int8_t GetInt8() { return static_cast<std::int8_t>(GetBYTE()); }
    std::uint16_t GetUInt16();
    std::int16_t GetInt16() { return static_cast<std::int16_t>(GetUInt16()); }
    std::uint32_t GetUInt32() { return GetDWORD(); }
    std::int32_t GetInt32() { return static_cast<std::int32_t>(GetDWORD()); }
    std::uint64_t GetUInt64() { return GetQWORD(); }
    std::int64_t GetInt64() { return static_cast<std::int64_t>(GetQWORD()); }
    float GetFlt32();
    double GetFlt64();
    bool GetBool() { return GetBYTE() != 0; }

    bool PutUInt8(std::uint8_t value) { return PutBYTE(value); }
    bool PutInt8(std::int8_t value) { return PutBYTE(static_cast<std::uint8_t>(value)); }
    bool PutUInt16(std::uint16_t value);
    bool PutInt16(std::int16_t value) { return PutUInt16(static_cast<std::uint16_t>(value)); }
    bool PutUInt32(std::uint32_t value) { return PutDWORD(value); }
    bool PutInt32(std::int32_t value) { return PutDWORD(static_cast<std::uint32_t>(value)); }
    bool PutUInt64(std::uint64_t value) { return PutQWORD(value); }
    bool PutInt64(std::int64_t value) { return PutQWORD(static_cast<std::uint64_t>(value)); }
    bool PutFlt32(float value);
    bool PutFlt64(double value);
    bool PutBool(bool value) { return PutBYTE(value ? 1 : 0); }

    // Length-prefixed string: u32 byte count, then the bytes, no terminator. GetString answers
    // false (and an empty text) when the count runs past the end of the file.
    bool PutString(const CString& text);
    bool GetString(CString& text);
    // Exactly size bytes: the text's first bytes, padded with zeros.
    bool PutFixedLengthString(const CString& text, std::uint32_t size);

    // Text without a terminator. A length with all bits set measures text up to its zero.
    bool WriteString(const char* text, std::size_t length = static_cast<std::size_t>(-1));
    bool WriteString(const std::string& text) { return WriteString(text.data(), text.size()); }
    bool WriteString(const CString& text);
    // printf-style in the "C" locale (a point before the decimals, whatever locale the process
    // has set); "%I64u"/"%I64d" are accepted as the 64-bit conversions (which is why the
    // compiler's format check is not asked for).
    bool WriteFormattedString(const char* format, ...);
};

using IFilePtr = TSharedPtr<IFile>;

// A file of the local file system.
class TYX_EXPORT CFile : public IFile {
public:
    CFile();
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens path (UTF-8) with an open mode; false when it cannot be opened. An open file is
    // closed first.
    bool Open(const CString& path, std::uint32_t mode);
    const CString& GetPath() const;
    CString filename() const override { return m_path; }
    IFileSystem* fileSystem() const override;
    bool canRead() const override { return m_fd >= 0 && m_canRead; }
    bool canWrite() const override { return m_fd >= 0 && m_canWrite; }
    bool Reopen(std::uint32_t mode) override;

    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    using IFile::WriteBytes;
    bool WriteBytes(const void* first, std::size_t firstCount, const void* second,
                    std::size_t secondCount) override;
    std::int64_t GetPosition() const override;
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    std::int64_t GetSize() const override;
    bool SetSize(std::int64_t size) override;
    bool Preallocate(std::int64_t size) override;
    bool Flush() override;
    void Close() override;
    bool IsOpen() const override;

private:
    int m_fd = -1;
    bool m_canRead = false;
    bool m_canWrite = false;
    std::int64_t m_position = 0;
    CString m_path;
};

// A file held in memory. It either owns its bytes (it grows with every write) or is attached to
// bytes of the caller without owning them; such a file reads and overwrites them in place but
// cannot grow beyond them.
class TYX_EXPORT CMemFile : public IFile {
public:
    CMemFile();
    // Attached: see Attach.
    CMemFile(void* data, std::size_t size, bool takeOver = false);
    ~CMemFile() override;
    CMemFile(const CMemFile&) = delete;
    CMemFile& operator=(const CMemFile&) = delete;

    // A new empty owning memory file.
    static TSharedPtr<CMemFile> Create();

    // Reads from (and writes into) the given bytes. With takeOver the file owns them from now
    // on; they must then come from tyx::Alloc. Without, the caller keeps them alive while the
    // file is used. The position returns to 0.
    void Attach(void* data, std::size_t size, bool takeOver);
    // Reads the given constant bytes (which the caller keeps alive); writing and resizing are
    // refused.
    void Attach(const void* data, std::size_t size);
    // Hands the bytes to the caller (who frees them with tyx::Free when the file owned them);
    // the file is empty afterwards.
    void* Detach();
    // Drops the content: size and position 0. Owned storage is kept for reuse.
    void Empty();
    // Drops the content and frees owned storage.
    void Destroy();

    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool owned() const { return m_owned; }

    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    std::int64_t GetPosition() const override { return static_cast<std::int64_t>(m_position); }
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(m_size); }
    bool SetSize(std::int64_t size) override;
    void Close() override;
    bool IsOpen() const override { return true; }

private:
    bool Reserve(std::size_t capacity);

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_position = 0;
    bool m_owned = true;
    bool m_readOnly = false;
};

// A window of another file: offset and length within it. Positions are relative to the window;
// reads stop at its end and writes never pass it (nor does the window grow).
class TYX_EXPORT CBoundedFile : public IFile {
public:
    CBoundedFile(TSharedPtr<IFile> file, std::int64_t offset, std::int64_t length);
    ~CBoundedFile() override;

    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    std::int64_t GetPosition() const override { return m_position; }
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    std::int64_t GetSize() const override { return m_length; }
    // The window cannot be resized: false.
    bool SetSize(std::int64_t size) override;
    void Close() override;
    bool IsOpen() const override { return static_cast<bool>(m_file); }
    CString filename() const override { return m_file ? m_file->filename() : CString(); }
    bool canRead() const override { return m_file && m_file->canRead(); }
    bool canWrite() const override { return m_file && m_file->canWrite(); }

private:
    TSharedPtr<IFile> m_file;
    std::int64_t m_offset;
    std::int64_t m_length;
    std::int64_t m_position = 0;
};

} // namespace tyx
