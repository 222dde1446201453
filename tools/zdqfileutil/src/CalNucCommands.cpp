// The user calibration and the PC-side NUCs of a movie, out to files of their own and in again.
// The embed commands rewrite the movie in place through the container's record placement, which
// writes a record that moves before it frees the old one.
#include "Commands.h"
#include "tyx/FileSystem.h"
#include "tyx/Numbers.h"
#include "tyx/Path.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdint>
#include <cstdio>
#include <strings.h>

namespace zdqfileutil {

namespace {

using tyx::file::SInfoFileBlock;
using tyx::reduce::CCorrectionReduceObject;
using tyx::reduce::CRCalReduceObject;

// The first block of a kind; of one preset unless anyPreset.
const SInfoFileBlock* FindBlock(const tyx::TArray<SInfoFileBlock>& blocks, const tyx::SGuid& type,
                                bool anyPreset, std::int8_t preset) {
    for (const auto& block : blocks)
        if (block.typeID == type && (anyPreset || block.preset == preset))
            return &block;
    return nullptr;
}

template <class T> tyx::TSharedPtr<T> LoadBlock(tyx::IFile& file, const SInfoFileBlock& block) {
    return tyx::TSharedPtr<T>(tyx::file::LoadObjectBlock(file, block));
}

// The preset argument of the NUC commands: a whole number from 0 to 127; false, with the
// message, for anything else.
bool PresetArgument(const char* text, std::int8_t& preset) {
    long long value = 0;
    if (!ParseInteger(text, 0, 127, value)) {
        Fail("<preset> takes a whole number from 0 to 127, not \"%s\".", text);
        return false;
    }
    preset = static_cast<std::int8_t>(value);
    return true;
}

} // namespace

// Places the record. An unfinished recording (an open-ended pixels block, no end block) gets
// that block's size, the record after it and then the end block that a finished movie ends with,
// so that the movie still opens; when any of it fails the file is cut back to its old length and
// the pixels block left open-ended again, as it was.
int PlaceRecord(const char* path, const tyx::reduce::IReduceObject& object) {
    tyx::TSharedPtr<tyx::IFile> file;
    tyx::TArray<SInfoFileBlock> blocks;
    if (!OpenMovie(path, kOpenReadWrite, file, blocks))
        return 1;
    const bool unfinished = !blocks.empty() && blocks[blocks.size() - 1].openEnded &&
                            blocks[blocks.size() - 1].typeID == tyx::file::kPixelsBlockID;
    std::uint32_t counts[tyx::file::kEndBlockCounts] = {};
    if (unfinished && !tyx::file::CountPresetFrames(*file, blocks[blocks.size() - 1], counts)) {
        std::fprintf(stderr, "Failed to write ZDQ file.\n");
        return 1;
    }
    const SInfoFileBlock pixels = unfinished ? blocks[blocks.size() - 1] : SInfoFileBlock();
    const std::int64_t length = file->GetSize();
    bool ok = FixLastBlock(file, blocks) &&
              tyx::file::PlaceObjectBlock(*file, tyx::file::kZdqMagic, blocks, object);
    if (unfinished) {
        ok = ok && file->Seek(0, tyx::SEEK_FROM_END) == file->GetSize() &&
             tyx::file::WriteBlock(*file, tyx::file::kZdqMagic, "End", tyx::file::kEndBlockID, -1,
                                   tyx::file::kNoFrame, counts, sizeof counts) &&
             file->Flush();
        if (!ok) {
            SInfoFileBlock open = pixels;
            open.size = tyx::file::kSizeToEnd;
            file->SetSize(length);
            if (file->Seek(open.position, tyx::SEEK_FROM_BEGIN) == open.position)
                tyx::file::WriteBlockHeader(*file, tyx::file::kZdqMagic, open);
            file->Flush();
        }
    }
    if (!ok) {
        std::fprintf(stderr, "Failed to write ZDQ file.\n");
        return 1;
    }
    return 0;
}

int CommandExtractCal(int, char** argv) {
    tyx::TSharedPtr<tyx::IFile> file;
    tyx::TArray<SInfoFileBlock> blocks;
    if (!OpenMovie(argv[2], kOpenRead, file, blocks))
        return 1;
    const SInfoFileBlock* block = FindBlock(blocks, CRCalReduceObject::classTypeID(), true, -1);
    if (!block)
        return Fail("No user cal in input file.");
    auto cal = LoadBlock<CRCalReduceObject>(*file, *block);
    if (!cal) {
        std::fprintf(stderr, "Can't load cal information.\n");
        return 1;
    }
    const tyx::CString name(argv[3]);
    const bool saved = name.EndsWith(".inc") ? cal->cal.Export(tyx::fileSystem(), name, false)
                                             : cal->cal.Save(tyx::fileSystem(), name, 0);
    if (!saved) {
        std::fprintf(stderr, "Can't save cal file.\n");
        return 1;
    }
    return 0;
}

int CommandEmbedCal(int, char** argv) {
    CRCalReduceObject cal;
    const tyx::CString name(argv[3]);
    const bool loaded = strcasecmp(tyx::path::GetExtension(name).c_str(), ".inc") == 0
                            ? cal.cal.Import(tyx::fileSystem(), name)
                            : cal.cal.Load(tyx::fileSystem(), name, 0);
    if (!loaded) {
        std::fprintf(stderr, "Can't load cal file.\n");
        return 1;
    }
    cal.valid = true;
    return PlaceRecord(argv[2], cal);
}

int CommandExtractNuc(int, char** argv) {
    std::int8_t preset = 0;
    if (!PresetArgument(argv[4], preset))
        return 1;
    tyx::TSharedPtr<tyx::IFile> file;
    tyx::TArray<SInfoFileBlock> blocks;
    if (!OpenMovie(argv[2], kOpenRead, file, blocks))
        return 1;
    const SInfoFileBlock* block = FindBlock(blocks, CCorrectionReduceObject::classTypeID(), false, preset);
    if (!block)
        return Fail("No nuc of preset %d in input file.", preset);
    auto nuc = LoadBlock<CCorrectionReduceObject>(*file, *block);
    if (!nuc) {
        std::fprintf(stderr, "Can't load nuc.\n");
        return 1;
    }
    if (!nuc->Save(tyx::fileSystem(), argv[3])) {
        std::fprintf(stderr, "Can't save nuc.\n");
        return 1;
    }
    return 0;
}

int CommandEmbedNuc(int, char** argv) {
    std::int8_t preset = 0;
    if (!PresetArgument(argv[4], preset))
        return 1;
    CCorrectionReduceObject nuc;
    if (!nuc.Load(tyx::fileSystem(), argv[3])) {
        std::fprintf(stderr, "Can't load nuc file.\n");
        return 1;
    }
    nuc.valid = true;
    nuc.setPreset(preset);
    return PlaceRecord(argv[2], nuc);
}

} // namespace zdqfileutil
