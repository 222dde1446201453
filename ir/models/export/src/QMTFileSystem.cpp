// Opening a package and serving its packed files (docs/formats/qmt-package.md).
#include "tyxir/export/QMTFileSystem.h"

#include "QmtFormat.h"
#include "tyxir/export/internal/CalcCrcQmtFile.h"
#include "tyxir/export/internal/ScrambleQmtFile.h"

#include "tyx/DateTime.h"
#include "tyx/Numbers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kReadMode = tyx::FILE_OPEN_EXISTING | tyx::FILE_READ;
constexpr std::uint32_t kReadWriteMode = tyx::FILE_OPEN_EXISTING | tyx::FILE_READ | tyx::FILE_WRITE;
constexpr const char* kOffsetProperty = "Offset";

bool readU32(tyx::IFile& file, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (!file.ReadBytes(bytes, sizeof bytes))
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return true;
}

bool readI64(tyx::IFile& file, std::int64_t& value) {
    std::uint8_t bytes[8];
    if (!file.ReadBytes(bytes, sizeof bytes))
        return false;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    value = static_cast<std::int64_t>(bits);
    return true;
}

// A string's bytes after its count; the caller has checked the count against the file.
bool readText(tyx::IFile& file, std::uint32_t length, std::vector<char>& text) {
    text.resize(length);
    return length == 0 || file.ReadBytes(text.data(), length);
}

// Reads the bytes from the current position up to end into the checksum, in blocks of 4096.
bool feedUpTo(tyx::IFile& file, std::int64_t end, CCalcCrcQmtFile& crc) {
    std::uint8_t block[qmt::kCheckedContent];
    for (std::int64_t position = file.GetPosition(); position < end;) {
        const auto want = static_cast<std::uint32_t>(std::min<std::int64_t>(end - position, sizeof block));
        const std::uint32_t got = file.Read(block, want);
        if (got == 0)
            return false;
        crc.Write(block, got);
        position += got;
    }
    return true;
}

struct SRecord {
    tyx::CString name;
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

} // namespace

CQMTFileSystem::CQMTFileSystem() = default;

CQMTFileSystem::~CQMTFileSystem() {
    Close();
}

bool CQMTFileSystem::IsQMTFile(const tyx::CString& path) {
    tyx::CFile file;
    if (!file.Open(path, kReadMode))
        return false;
    char magic[4];
    const bool isPackage = file.ReadBytes(magic, sizeof magic) && std::memcmp(magic, qmt::kMagic, 4) == 0;
    file.Close();
    return isPackage;
}

bool CQMTFileSystem::Open(tyx::IFileSystem* fs, const tyx::CString& path) {
    Close();
    if (!fs)
        return false;
    tyx::TSharedPtr<tyx::IFile> raw = fs->OpenFile(path, kReadMode);
    if (!raw)
        return false;
    char magic[4];
    if (!raw->ReadBytes(magic, sizeof magic) || std::memcmp(magic, qmt::kMagic, 4) != 0)
        return false;
    auto* scrambler = new CScrambleQmtFile(raw, qmt::kScrambleStart, raw->GetSize());
    m_file = tyx::TSharedPtr<tyx::IFile>(scrambler);
    m_scrambler = scrambler;
    if (!ReadPackage()) {
        Close();
        return false;
    }
    return true;
}

// Reads header and directory from position 4 and checks every stored number against the file
// before using it, then the checksum; adds the entries on success.
bool CQMTFileSystem::ReadPackage() {
    tyx::IFile& file = *m_file;
    const std::int64_t fileSize = file.GetSize();
    if (file.Seek(4, tyx::SEEK_FROM_BEGIN) != 4)
        return false;
    CCalcCrcQmtFile crc;
    crc.WriteBytes(qmt::kMagic, sizeof qmt::kMagic);

    std::uint8_t reserved[2];
    std::uint32_t directoryOffset = 0, storedChecksum = 0, count = 0, nameLength = 0;
    if (!file.ReadBytes(reserved, sizeof reserved) || !readU32(file, directoryOffset) ||
        !readU32(file, storedChecksum) || !readU32(file, count) || !readU32(file, nameLength))
        return false;
    if (nameLength > fileSize - file.GetPosition())
        return false;
    std::vector<char> text;
    if (!readText(file, nameLength, text))
        return false;
    // The directory lies after the header, and every record needs at least its fixed fields.
    const std::int64_t headerEnd = file.GetPosition();
    if (directoryOffset < headerEnd || directoryOffset > fileSize ||
        static_cast<std::int64_t>(count) * qmt::kRecordFixedBytes > fileSize - directoryOffset)
        return false;
    m_defaultFileName = tyx::CString(text.data(), static_cast<int>(nameLength));
    crc.WriteBytes(reserved, sizeof reserved);
    crc.PutDWORD(directoryOffset);
    crc.PutDWORD(count);
    crc.PutDWORD(nameLength);
    crc.Write(text.data(), nameLength);
    if (!feedUpTo(file, directoryOffset, crc))
        return false;

    std::vector<SRecord> records;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int64_t start = file.GetPosition();
        std::uint32_t recordSize = 0;
        if (!readU32(file, recordSize) || recordSize < qmt::kRecordFixedBytes ||
            recordSize > fileSize - start)
            return false;
        if (!readU32(file, nameLength) || nameLength > recordSize - qmt::kRecordFixedBytes ||
            !readText(file, nameLength, text))
            return false;
        SRecord record;
        if (!readI64(file, record.offset) || !readI64(file, record.size))
            return false;
        record.name = tyx::CString(text.data(), static_cast<int>(nameLength));
        crc.PutDWORD(recordSize);
        crc.PutDWORD(nameLength);
        crc.Write(text.data(), nameLength);
        crc.PutInt64(record.offset);
        crc.PutInt64(record.size);
        if (!feedUpTo(file, start + recordSize, crc))
            return false;
        records.push_back(record);
    }

    // Contents lie after the directory and inside the file. A package without entries keeps its
    // settings block right after the directory, where Create puts it.
    const std::int64_t directoryEnd = file.GetPosition();
    std::int64_t dataEnd = directoryEnd;
    for (const SRecord& record : records) {
        if (record.offset < directoryEnd || record.size < 0 || record.offset > fileSize ||
            record.size > fileSize - record.offset)
            return false;
        dataEnd = std::max(dataEnd, record.offset + record.size);
    }
    std::uint8_t block[qmt::kCheckedContent];
    for (const SRecord& record : records) {
        const auto length = static_cast<std::uint32_t>(std::min(record.size, qmt::kCheckedContent));
        if (file.Seek(record.offset, tyx::SEEK_FROM_BEGIN) != record.offset || !file.ReadBytes(block, length))
            return false;
        crc.Write(block, length);
    }
    if (storedChecksum != crc.value())
        return false;

    m_dataEnd = dataEnd;
    m_scrambler->SetRange(qmt::kScrambleStart, dataEnd);
    const tyx::CDateTime now = tyx::CDateTime::NewNow();
    for (const SRecord& record : records) {
        CDirectoryEntry entry;
        entry.name = record.name;
        entry.fullPath = GetFullPath(record.name);
        entry.attributes = ATTR_FILE;
        entry.size = record.size;
        entry.time = now;
        entry.properties.Set(kOffsetProperty, tyx::CInt64::ToString(record.offset));
        AddEntry(entry);
    }
    return true;
}

void CQMTFileSystem::Close() {
    m_file = nullptr;
    m_scrambler = nullptr;
    RemoveAllEntries();
}

tyx::TSharedPtr<tyx::IFile> CQMTFileSystem::OpenFile(const tyx::CString& name, std::uint32_t) {
    if (!m_file)
        return {};
    const CDirectoryEntry entry = GetInfo(name);
    std::int64_t offset = 0;
    if (!entry.isFile() || !entry.properties.Exists(kOffsetProperty) ||
        !tyx::CInt64::Parse(entry.properties.Get(kOffsetProperty), offset))
        return {};
    return tyx::TSharedPtr<tyx::IFile>(new tyx::CBoundedFile(m_file, offset, entry.size));
}

tyx::TSharedPtr<tyx::IFile> CQMTFileSystem::OpenSettings() {
    if (!m_file)
        return {};
    const std::int64_t length = std::max<std::int64_t>(m_file->GetSize() - m_dataEnd, 0);
    return tyx::TSharedPtr<tyx::IFile>(new tyx::CBoundedFile(m_file, m_dataEnd, length));
}

bool CQMTFileSystem::WriteSettings(const unsigned char* data, unsigned int size) {
    if (!m_file || (!data && size != 0))
        return false;
    if (!m_file->Reopen(kReadWriteMode))
        return false;
    // The block lies outside the scrambled range, so it is stored as given; cutting the file
    // after it drops the rest of an older, longer block.
    const bool written = m_file->Seek(m_dataEnd, tyx::SEEK_FROM_BEGIN) == m_dataEnd &&
                         (size == 0 || m_file->Write(data, size) == size) &&
                         m_file->SetSize(m_dataEnd + size);
    m_file->Reopen(kReadMode);
    return written;
}

bool CQMTFileSystem::RemoveFile(const tyx::CString&) {
    return false;
}
bool CQMTFileSystem::MakeDir(const tyx::CString&, bool) {
    return false;
}
bool CQMTFileSystem::RemoveDir(const tyx::CString&, bool) {
    return false;
}
