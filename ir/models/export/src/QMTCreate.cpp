// Writing a package (docs/formats/qmt-package.md). Every write is checked for the count it
// stored: a package that lacks a byte is deleted, never reported as written.
#include "tyxir/export/QMTFileSystem.h"

#include "QmtFormat.h"
#include "tyxir/export/internal/CalcCrcQmtFile.h"
#include "tyxir/export/internal/ScrambleQmtFile.h"
#include "tyxir/export/internal/WriteCombiningFile.h"

#include "tyx/Path.h"

#include <tbb/task_group.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace {

// Packed contents are copied in blocks of this size.
constexpr std::uint32_t kCopyBlock = 524288;

struct SInput {
    tyx::CString path;
    tyx::CString name; // relative to the common parent, "/" separators
    std::int64_t size = 0;
};

bool seekTo(tyx::IFile& file, std::int64_t position) {
    return file.Seek(position, tyx::SEEK_FROM_BEGIN) == position;
}

// Writes the directory records and answers false on a short write or when it does not end at
// the expected end. Each record's size is written after the record, where it is known.
bool writeDirectory(tyx::IFile& file, const std::vector<SInput>& inputs, std::int64_t directoryEnd,
                    CCalcCrcQmtFile& crc) {
    std::int64_t dataOffset = directoryEnd;
    for (const SInput& input : inputs) {
        const std::int64_t start = file.GetPosition();
        if (!file.PutDWORD(0) || !file.PutString(input.name) || !file.PutInt64(dataOffset) ||
            !file.PutInt64(input.size))
            return false;
        const std::int64_t end = file.GetPosition();
        const auto recordSize = static_cast<std::uint32_t>(end - start);
        if (!seekTo(file, start) || !file.PutDWORD(recordSize) || !seekTo(file, end))
            return false;
        crc.PutDWORD(recordSize);
        crc.PutString(input.name);
        crc.PutInt64(dataOffset);
        crc.PutInt64(input.size);
        dataOffset += input.size;
    }
    return file.GetPosition() == directoryEnd;
}

// Copies every input whole (exactly the size its record states) and feeds the checksum the first
// bytes of each. False when an input cannot be read whole, a write is short or progress stops it.
bool writeContents(CScrambleQmtFile& file, const std::vector<SInput>& inputs, CCalcCrcQmtFile& crc,
                   const CQMTFileSystem::FProgress& progress) {
    long long total = 0;
    for (const SInput& input : inputs)
        total += input.size;
    // Two blocks: while this thread writes one, the pool reads the next and substitutes it, so
    // that the substitution costs no time beside the writes, and the block's bytes are in the
    // caches of the thread that substitutes them right after reading. Every block is read again
    // for every chunk, so it may be substituted where it is.
    std::vector<std::uint8_t> blocks[2] = {std::vector<std::uint8_t>(kCopyBlock),
                                           std::vector<std::uint8_t>(kCopyBlock)};
    long long done = 0;
    for (const SInput& input : inputs) {
        tyx::CFile in;
        if (!in.Open(input.path, tyx::FILE_OPEN_EXISTING | tyx::FILE_READ))
            return false;
        std::int64_t unread = input.size;
        std::int64_t checked = 0;
        // Reads the next block of the input into block, feeds the checksum from it and
        // substitutes it for its offset in the package; 0 when the input ends early or is read
        // whole. One load runs at a time, and only it touches the input and the checksum.
        auto load = [&](std::uint8_t* block, std::int64_t position) -> std::uint32_t {
            if (unread <= 0)
                return 0;
            const std::uint32_t got =
                in.Read(block, static_cast<std::uint32_t>(std::min<std::int64_t>(unread, kCopyBlock)));
            unread -= got;
            if (checked < qmt::kCheckedContent) {
                const auto fed =
                    static_cast<std::uint32_t>(std::min<std::int64_t>(got, qmt::kCheckedContent - checked));
                crc.Write(block, fed);
                checked += fed;
            }
            file.SubstituteInPlace(position, block, got);
            return got;
        };
        int current = 0;
        std::uint32_t got = load(blocks[current].data(), file.GetPosition());
        for (std::int64_t remaining = input.size; remaining > 0;) {
            if (got == 0)
                return false;
            std::uint8_t* next = blocks[current ^ 1].data();
            const std::int64_t nextPosition = file.GetPosition() + got;
            std::uint32_t nextGot = 0;
            tbb::task_group loading;
            loading.run([&load, &nextGot, next, nextPosition] { nextGot = load(next, nextPosition); });
            const bool written = file.WriteSubstituted(blocks[current].data(), got) == got;
            loading.wait();
            if (!written)
                return false;
            remaining -= got;
            done += got;
            if (progress && progress(done, total))
                return false;
            got = nextGot;
            current ^= 1;
        }
        in.Close();
    }
    return true;
}

bool writePackage(CScrambleQmtFile& file, const std::vector<SInput>& inputs, const tyx::CString& defaultFile,
                  const unsigned char* settings, unsigned int settingsSize,
                  const CQMTFileSystem::FProgress& progress) {
    CCalcCrcQmtFile crc;
    const auto count = static_cast<std::uint32_t>(inputs.size());
    if (!file.WriteBytes(qmt::kMagic, sizeof qmt::kMagic) || !file.PutBYTE(0) || !file.PutBYTE(0) ||
        !file.PutDWORD(0) || !file.PutDWORD(0) || !file.PutDWORD(count) || !file.PutString(defaultFile))
        return false;
    const std::int64_t directoryOffset = file.GetSize();
    if (directoryOffset > std::numeric_limits<std::uint32_t>::max() || !seekTo(file, qmt::kScrambleStart) ||
        !file.PutDWORD(static_cast<std::uint32_t>(directoryOffset)) || !seekTo(file, directoryOffset))
        return false;
    crc.WriteBytes(qmt::kMagic, sizeof qmt::kMagic);
    crc.PutBYTE(0);
    crc.PutBYTE(0);
    crc.PutDWORD(static_cast<std::uint32_t>(directoryOffset));
    crc.PutDWORD(count);
    crc.PutString(defaultFile);

    std::int64_t directoryEnd = directoryOffset;
    for (const SInput& input : inputs)
        directoryEnd += qmt::kRecordFixedBytes + static_cast<std::int64_t>(input.name.length());
    if (!writeDirectory(file, inputs, directoryEnd, crc) || !writeContents(file, inputs, crc, progress))
        return false;
    if (!seekTo(file, qmt::kChecksumOffset) || !file.PutDWORD(crc.value()))
        return false;
    if (settings && settingsSize != 0) {
        // The block goes after the scrambled range, so it is stored as given.
        const std::int64_t end = file.GetSize();
        file.SetRange(qmt::kScrambleStart, end);
        if (!seekTo(file, end) || file.Write(settings, settingsSize) != settingsSize)
            return false;
    }
    return true;
}

// The path with a relative one taken from the working folder, so that entries are named below
// the inputs' common parent whether they were given relative or absolute.
tyx::CString AbsolutePath(const tyx::CString& path) {
    if (tyx::path::IsAbsolute(path))
        return path;
    std::error_code error;
    std::string cwd = std::filesystem::current_path(error).string();
    if (error || cwd.empty())
        return path;
    if (cwd.back() != '/')
        cwd += '/';
    return tyx::path::ExpandRelativePath(tyx::CString(cwd.c_str()), path);
}

tyx::TArray<tyx::CString> AbsolutePaths(const tyx::TArray<tyx::CString>& files) {
    tyx::TArray<tyx::CString> out;
    for (const tyx::CString& file : files)
        out.push_back(AbsolutePath(file));
    return out;
}

} // namespace

tyx::CString CQMTFileSystem::DefaultFileFor(const tyx::TArray<tyx::CString>& files,
                                            const tyx::CString& main) {
    // The same names as Create gives the entries.
    return tyx::path::RelativePath(tyx::path::CommonParent(AbsolutePaths(files)), AbsolutePath(main));
}

bool CQMTFileSystem::Create(const tyx::CString& path, const tyx::TArray<tyx::CString>& files,
                            tyx::CString defaultFile, const unsigned char* settings,
                            unsigned int settingsSize, FProgress progress) {
    tyx::IFileSystem* local = tyx::fileSystem();
    if (files.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    const tyx::TArray<tyx::CString> absolute = AbsolutePaths(files);
    const tyx::CString parent = tyx::path::CommonParent(absolute);
    std::vector<SInput> inputs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const CDirectoryEntry entry = local->GetInfo(files[i]);
        if (entry.type() < 0)
            return false;
        inputs.push_back({files[i], tyx::path::RelativePath(parent, absolute[i]), entry.size});
    }

    auto* out = new tyx::CFile;
    tyx::TSharedPtr<tyx::IFile> disk(out);
    if (!out->Open(path, tyx::FILE_CREATE | tyx::FILE_WRITE))
        return false;
    // The header's fields and the directory reach the disk in large writes; the chunks of the
    // contents are as large as the buffer, so they pass on as they are.
    auto* combining = new CWriteCombiningFile(disk, kCopyBlock);
    tyx::TSharedPtr<tyx::IFile> raw(combining);
    bool written = false;
    {
        CScrambleQmtFile file(raw, qmt::kScrambleStart, std::numeric_limits<std::int64_t>::max());
        written = writePackage(file, inputs, defaultFile, settings, settingsSize, progress);
    }
    written = combining->Drain() && written;
    raw->Close();
    raw = nullptr;
    if (!written)
        local->RemoveFile(path);
    return written;
}
