// The bad-pixel list and its "KDWBPLST" file. Fields are little-endian, the order of the core
// library's word functions (IFile::PutWORD/PutDWORD, GetWORD/GetDWORD); the entries move in blocks
// rather than one word at a time, because a local file answers each word with a system call.
//
// The reader trusts nothing it reads: the count is checked against the bytes the file still
// holds and against width x height before a single entry is read, so a short or crafted file is
// refused instead of driving billions of reads or an allocation sized by the count alone.
#include "tyx/cam/kdw/BadPixelList.h"

#include "tyx/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tyx::cam::kdw {

namespace {

// Entries per block read or written.
constexpr std::uint32_t kBlockEntries = 4096;

constexpr std::uint32_t kOpenRead = tyx::FILE_READ | tyx::FILE_OPEN_EXISTING;
constexpr std::uint32_t kCreateWrite = tyx::FILE_WRITE | tyx::FILE_CREATE;

} // namespace

CBadPixelList::~CBadPixelList() = default;

void CBadPixelList::Destroy() {
    mEntries.Destroy();
    mWidth = 0;
    mHeight = 0;
}

bool CBadPixelList::Create(std::uint16_t width, std::uint16_t height) {
    mEntries.Destroy();
    mWidth = width;
    mHeight = height;
    return true;
}

bool CBadPixelList::Add(std::uint16_t x, std::uint16_t y) {
    if (IsBadPixel(x, y))
        return false;
    return Append(x, y);
}

bool CBadPixelList::Append(std::uint16_t x, std::uint16_t y) {
    return mEntries.Add(SBadPixel{x, y});
}

bool CBadPixelList::IsBadPixel(std::uint16_t x, std::uint16_t y) const {
    unsigned index = 0;
    return Find(x, y, index);
}

bool CBadPixelList::Remove(std::uint16_t x, std::uint16_t y) {
    unsigned index = 0;
    if (!Find(x, y, index))
        return false;
    mEntries.remove(index);
    return true;
}

bool CBadPixelList::Find(std::uint16_t x, std::uint16_t y, unsigned& index) const {
    const unsigned count = GetCount();
    for (unsigned i = 0; i < count; ++i) {
        if (mEntries[i].x == x && mEntries[i].y == y) {
            index = i;
            return true;
        }
    }
    index = count;
    return false;
}

bool CBadPixelList::GetSize(std::uint16_t& width, std::uint16_t& height) const {
    width = mWidth;
    height = mHeight;
    return true;
}

unsigned CBadPixelList::GetCount() const {
    return static_cast<unsigned>(mEntries.size());
}

bool CBadPixelList::GetAt(unsigned index, std::uint16_t& x, std::uint16_t& y) const {
    if (index >= GetCount())
        return false;
    x = mEntries[index].x;
    y = mEntries[index].y;
    return true;
}

bool CBadPixelList::Load(const tyx::CString& path) {
    Destroy();
    tyx::CFile file;
    if (!file.Open(path, kOpenRead))
        return false;
    return Load(&file);
}

bool CBadPixelList::Load(tyx::IFile* file) {
    Destroy();
    if (!file)
        return false;
    const std::int64_t left = file->GetSize() - file->GetPosition();
    std::uint8_t header[kHeaderSize];
    if (left < static_cast<std::int64_t>(kHeaderSize) || !file->ReadBytes(header, kHeaderSize))
        return false;
    if (std::memcmp(header, kMagic, kMagicSize) != 0 || header[8] != 0 || header[9] != 0)
        return false;
    const std::uint16_t width = tyx::LoadLE16(header + 10);
    const std::uint16_t height = tyx::LoadLE16(header + 12);
    const std::uint32_t count = tyx::LoadLE32(header + 14);
    if (count > static_cast<std::uint64_t>(left - kHeaderSize) / kEntrySize ||
        count > static_cast<std::uint64_t>(width) * height)
        return false;

    // The count is bounded by the file now, so the entries get their storage in one piece and are
    // decoded in place. Should that storage not be had, they are appended one by one, and an entry
    // that finds no room is left out while the rest still load.
    bool inPlace = true;
    try {
        mEntries.resize(count);
    } catch (const std::bad_alloc&) {
        inPlace = false;
    }
    std::uint8_t block[kBlockEntries * kEntrySize];
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = std::min(kBlockEntries, count - done);
        if (!file->ReadBytes(block, std::size_t{n} * kEntrySize)) {
            Destroy();
            return false;
        }
        const auto entry = [&](std::uint32_t i) {
            const std::uint8_t* bytes = block + std::size_t{i} * kEntrySize;
            return SBadPixel{tyx::LoadLE16(bytes), tyx::LoadLE16(bytes + 2)};
        };
        if (inPlace) {
            SBadPixel* out = mEntries.data() + done;
            for (std::uint32_t i = 0; i < n; ++i)
                out[i] = entry(i);
        } else {
            for (std::uint32_t i = 0; i < n; ++i)
                mEntries.Add(entry(i));
        }
        done += n;
    }
    mWidth = width;
    mHeight = height;
    return true;
}

bool CBadPixelList::Save(const tyx::CString& path) const {
    tyx::CFile file;
    if (!file.Open(path, kCreateWrite))
        return false;
    const bool written = Save(&file);
    file.Close();
    return written;
}

bool CBadPixelList::Save(tyx::IFile* file) const {
    if (!file)
        return false;
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kMagic, kMagicSize);
    tyx::StoreLE16(header + 10, mWidth);
    tyx::StoreLE16(header + 12, mHeight);
    const std::uint32_t count = GetCount();
    tyx::StoreLE32(header + 14, count);
    if (!file->WriteBytes(header, kHeaderSize))
        return false;
    std::uint8_t block[kBlockEntries * kEntrySize];
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = std::min(kBlockEntries, count - done);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t* entry = block + std::size_t{i} * kEntrySize;
            tyx::StoreLE16(entry, mEntries[done + i].x);
            tyx::StoreLE16(entry + 2, mEntries[done + i].y);
        }
        if (!file->WriteBytes(block, std::size_t{n} * kEntrySize))
            return false;
        done += n;
    }
    return true;
}

} // namespace tyx::cam::kdw
