// The actions between camera NUC files and bad-pixel list files: adding a NUC's bad pixels to a
// list, applying a list to a NUC as factory bad pixels, listing and counting the bad pixels of
// either, and writing a list as a Grevix bad-pixel map.
#include "NucTable.h"
#include "ReplaceFile.h"
#include "Report.h"
#include "kdwnucutil/KdwNucUtil.h"
#include "tyx/FileSystem.h"
#include "tyx/cam/kdw/BadPixelList.h"

#include <cstdio>
#include <unordered_set>
#include <vector>

namespace kdwnucutil {

namespace {

using tyx::cam::kdw::CBadPixelList;

constexpr std::uint8_t kFactoryBad = 3;

// A list file that did not load: the message and the file with why.
int FailList(const char* message, const char* path) {
    return Fail("%s\n%s: %s", message, path, WhyUnreadable(path, "not a bad-pixel list").c_str());
}

std::uint32_t Key(std::uint16_t x, std::uint16_t y) {
    return std::uint32_t{y} << 16 | x;
}

// The pixels of a list as keys of Key.
std::unordered_set<std::uint32_t> Keys(const CBadPixelList& list) {
    std::unordered_set<std::uint32_t> keys;
    keys.reserve(list.GetCount());
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        std::uint16_t x = 0, y = 0;
        if (list.GetAt(i, x, y))
            keys.insert(Key(x, y));
    }
    return keys;
}

// "PrintBPL" and "CountBPL": a list file when it loads as one, else a camera NUC file.
int ListOrCount(const char* path, bool print) {
    CBadPixelList list;
    if (list.Load(tyx::CString(path))) {
        const unsigned count = list.GetCount();
        if (!print) {
            std::printf("%u\n", count);
            return 0;
        }
        for (unsigned i = 0; i < count; ++i) {
            std::uint16_t x = 0, y = 0;
            if (!list.GetAt(i, x, y))
                return Fail("GetAt(%u) failed.\n%s: the list ends early", i, path);
            std::printf("%u, %u\n", unsigned{x}, unsigned{y});
        }
        return 0;
    }
    CNucTable nuc;
    if (!nuc.Load(path))
        return Fail("Failed to load file as factory bpl or nuc file.\n%s: %s", path,
                    WhyUnreadable(path, "neither a bad-pixel list nor a camera NUC file").c_str());
    // Window coordinates: the offset is not added.
    const std::uint32_t* words = nuc.words();
    const unsigned width = nuc.info().windowWidth;
    unsigned count = 0;
    for (std::size_t i = 0; i < nuc.size(); ++i) {
        if (Flags(words[i]) == 0)
            continue;
        ++count;
        if (print)
            std::printf("%u, %u\n", static_cast<unsigned>(i % width), static_cast<unsigned>(i / width));
    }
    if (!print)
        std::printf("%u\n", count);
    return 0;
}

} // namespace

int AddToBPL(int /*argc*/, char** argv) {
    const char* bplPath = argv[2];
    CBadPixelList list;
    const bool existed = tyx::fileSystem()->IsFile(tyx::CString(bplPath));
    if (existed && !list.Load(tyx::CString(bplPath)))
        return FailList("Failed to open bpl file.", bplPath);
    CNucTable nuc;
    if (!LoadOrReport(nuc, argv[3]))
        return kFailed;
    // A loaded list keeps the sensor size it was made for.
    if (!existed)
        list.Create(nuc.info().maxWidth, nuc.info().maxHeight);
    // What the list holds is kept in a hash set, so that a pixel already listed is not added
    // again without searching the whole list for every bad pixel.
    std::unordered_set<std::uint32_t> listed = Keys(list);
    const std::uint32_t* words = nuc.words();
    for (std::size_t i = 0; i < nuc.size(); ++i) {
        const std::uint16_t x = nuc.SensorX(i), y = nuc.SensorY(i);
        if (Flags(words[i]) != 0 && listed.insert(Key(x, y)).second && !list.Append(x, y))
            return Fail("Failed to save bpl file.\n%s: no memory for more pixels", bplPath);
    }
    if (!ReplaceFile(bplPath, [&list](const char* path) { return list.Save(tyx::CString(path)); }))
        return Fail("Failed to save bpl file.\n%s: could not be written", bplPath);
    return 0;
}

int ApplyBPL(int /*argc*/, char** argv) {
    CBadPixelList list;
    if (!list.Load(tyx::CString(argv[2])))
        return FailList("Failed to open bpl file.", argv[2]);
    CNucTable nuc;
    if (!LoadOrReport(nuc, argv[3]))
        return kFailed;
    // The list's pixels once in a hash set, so a long list does not turn every word of the table
    // into a search through the whole list.
    const std::unordered_set<std::uint32_t> listed = Keys(list);
    std::uint32_t* words = nuc.words();
    for (std::size_t i = 0; i < nuc.size(); ++i)
        if (Flags(words[i]) == 0 && listed.count(Key(nuc.SensorX(i), nuc.SensorY(i))))
            words[i] = WithFlags(words[i], kFactoryBad);
    return SaveOrReport(nuc, argv[3], nullptr);
}

int PrintBPL(int /*argc*/, char** argv) {
    return ListOrCount(argv[2], true);
}

int CountBPL(int /*argc*/, char** argv) {
    return ListOrCount(argv[2], false);
}

int BplToGrevix(int /*argc*/, char** argv) {
    CBadPixelList list;
    if (!list.Load(tyx::CString(argv[2])))
        return FailList("Failed to load file as factory bpl file.", argv[2]);
    std::uint16_t width = 0, height = 0;
    if (!list.GetSize(width, height))
        return Fail("GetSize failed.\n%s: the list names no sensor size", argv[2]);
    const unsigned count = list.GetCount();
    std::vector<std::uint16_t> pairs(std::size_t{count} * 2);
    for (unsigned i = 0; i < count; ++i) {
        if (!list.GetAt(i, pairs[2 * std::size_t{i}], pairs[2 * std::size_t{i} + 1]))
            return Fail("GetAt(%u) failed.\n%s: the list ends early", i, argv[2]);
    }
    if (kdwSaveBplAsGrevixSbp(argv[3], width, height, pairs.data(), count) != 0)
        return Fail("Failed to save sbp file.\n%s: could not be written with the pixels of %s", argv[3],
                    argv[2]);
    return 0;
}

} // namespace kdwnucutil
