// "print": every block of a movie in file order, its descriptor and its decoded payload. It
// only reads: the movie is opened for reading and never written.
#include "Commands.h"
#include "Output.h"
#include "PrintPayloads.h"

#include <cstdio>

namespace zdqfileutil {

namespace {

constexpr int kColumn = 10;

// A frame line around a block or its payload.
void Rule(const char* label, int hyphens, char end) {
    std::printf("%s", label);
    for (int i = 0; i < hyphens; ++i)
        std::putchar('-');
    std::printf("%c\n", end);
}

void PrintFlags(std::uint32_t flags) {
    tyx::CString text;
    if (flags & tyx::file::kBlockValid)
        text += "valid";
    if (flags & tyx::file::kBlockHasCRC)
        text += text.empty() ? "hasCRC" : "|hasCRC";
    PrintText(kColumn, "Flags:", text.empty() ? tyx::CString("(none)") : text);
}

void PrintDescriptor(const tyx::file::SInfoFileBlock& block) {
    PrintText(kColumn, "Name:", block.name);
    PrintGuid(kColumn, "TypeID:", block.typeID);
    PrintField(kColumn, "Version:", "0x%08X", block.version);
    if (block.preset == -1)
        PrintText(kColumn, "Preset:", "(none)");
    else
        PrintField(kColumn, "Preset:", "%d", block.preset);
    if (block.frame == tyx::file::kNoFrame)
        PrintText(kColumn, "Frame:", "(none)");
    else
        PrintField(kColumn, "Frame:", "%u", block.frame);
    PrintFlags(block.flags);
    // The scan gives an open-ended block the size the file holds; the header says "to the end".
    if (block.openEnded)
        PrintText(kColumn, "Size:", "(to eof)");
    else
        PrintField(kColumn, "Size:", "%llu", static_cast<unsigned long long>(block.size));
    PrintField(kColumn, "CRC:", "0x%08X", block.crc);
}

} // namespace

int CommandPrint(int, char** argv) {
    tyx::TSharedPtr<tyx::IFile> file;
    tyx::TArray<tyx::file::SInfoFileBlock> blocks;
    if (!OpenMovie(argv[2], kOpenRead, file, blocks))
        return 1;
    if (blocks.empty())
        return Fail("Can't scan input file.\n%s: the file holds no blocks.", argv[2]);
    for (const auto& block : blocks) {
        Rule("Start block ", 35, '\\');
        PrintDescriptor(block);
        Rule("Start payload", 54, '\\');
        PrintPayload(*file, block);
        Rule("End payload ", 55, '/');
        Rule("End block ", 37, '/');
    }
    return 0;
}

} // namespace zdqfileutil
