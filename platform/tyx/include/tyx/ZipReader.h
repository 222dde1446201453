#pragma once
// tyx::CZipReader: a ZIP archive read through minizip, from bytes in memory or from an open file.
//
// The reader walks the central directory; the current entry is inflated into the caller's buffer,
// and only when it has exactly the size that its directory record states and the CRC matches.
// The stated sizes come from the archive: check them with Plausible before sizing a buffer by
// them.
#include "tyx/Export.h"
#include "tyx/File.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tyx {

class TYX_EXPORT CZipReader {
public:
    struct SEntry {
        std::string name;             // the whole stored name ("dir/" for a directory)
        std::uint64_t size = 0;       // inflated bytes, as the directory states
        std::uint64_t packedSize = 0; // stored bytes, as the directory states
        // The DOS date and time of the entry: full year, month 1 to 12, day 1 to 31.
        int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    };

    // Deflate shrinks by at most about 1032:1; a larger claim is a damaged or hostile archive.
    static constexpr std::uint64_t kMaxRatio = 1100;

    // The bytes stay the caller's and must outlive the reader.
    CZipReader(const void* data, std::uint64_t size);
    // The file stays the caller's and open; the reader moves its position.
    explicit CZipReader(IFile& file);
    ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    // Whether the archive's central directory was found.
    bool IsOpen() const noexcept;
    // Bytes of the archive (0 for a file whose size is unknown).
    std::uint64_t archiveSize() const noexcept;

    // Moves to the first entry, the next one, or the one with exactly this name; false when there
    // is none or the directory is damaged.
    bool First();
    bool Next();
    bool Locate(const std::string& name);
    // The current entry's directory record.
    bool Entry(SEntry& entry);
    // Whether the stated sizes fit the archive: size at most maxSize, the packed bytes within the
    // archive and the inflated size within deflate's ratio of them.
    bool Plausible(const SEntry& entry, std::uint64_t maxSize) const noexcept;

    // Opens the current entry for Read.
    bool Open();
    // Inflates the open entry into out, which holds size bytes, and closes it: true when the entry
    // gave exactly size bytes and its CRC matched.
    bool Read(void* out, std::uint64_t size);

private:
    struct SData;
    std::unique_ptr<SData> m_d;
};

} // namespace tyx
