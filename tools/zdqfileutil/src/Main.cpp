// The command table and the dispatch.
#include "Commands.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdio>
#include <strings.h>

namespace zdqfileutil {

namespace {

struct SCommand {
    const char* word;
    int minArgs;         // counted as the process gets them: program and command word included
    const char* usage;   // the lines after "Usage is:"
    const char* summary; // the line of the general usage text; null: not listed there
    CommandFunction run; // null: the command is not part of this build
};

// In the order the command word is compared.
const SCommand kCommands[] = {
    {"extractcal", 4, "zdqfileutil extractcal <zdq file> <out cal file>\n",
     "  extractcal:       extract the user cal from a file", CommandExtractCal},
    {"embedcal", 4, "zdqfileutil embedcal <zdq file> <cal file>\n",
     "  embedcal:         embed a user cal into an zdq file", CommandEmbedCal},
    {"extractnuc", 5, "zdqfileutil extractnuc <zdq file> <out nuc file> <preset>\n",
     "  extractnuc:       extract a pc side nuc from a file", CommandExtractNuc},
    {"embednuc", 5, "zdqfileutil embednuc <zdq file> <nuc file> <preset>\n",
     "  embednuc:         embed a pc side nuc into an zdq file", CommandEmbedNuc},
    {"print", 3, "zdqfileutil print <zdq file>\n", "  print:            print all the blocks in an zdq file",
     CommandPrint},
    {"extract", 4, "zdqfileutil extract <zdqfile> <outfile> [-crop <x>,<y>;<w>x<h>]\n",
     "  extract:          extract a portion of a file to another file", nullptr},
    {"abate", 4, "zdqfileutil abate <zdqfile> <outfile> [-seperatepsm] [-unit <code>]\n",
     "  abate:            create an abated file from a superframing file", nullptr},
    {"tosaf", 4, "zdqfileutil tosaf <zdqfile> <saffile> [<calfile>]\n",
     "  tosaf:            convert an zdq file to a qfmov file", nullptr},
    {"tozdq", 4, "zdqfileutil tozdq <saffile> <zdqfile>\n",
     "  tozdq:            convert a qfmov file to an zdq file", nullptr},
    {"extractdata", 4, "zdqfileutil extractdata <zdqfile> <rawfile>\n",
     "  extractdata:      extract raw image data from an zdq file.", nullptr},
    {"extractinfo", 4, "zdqfileutil extractinfo <zdqfile> <infofile>\n",
     "  extractinfo:      extract info file from an zdq file.", nullptr},
    {"checkfile", 3, "zdqfileutil checkfile <zdqfile>\n", nullptr, nullptr},
    {"fixabatecfg", 3, "zdqfileutil fixabatecfg <zdq file>\n", nullptr, nullptr},
    {"rjpgextract", 4, "zdqfileutil rjpgextract <rjpeg file> <out file>\n", nullptr, nullptr},
    {"rjpgstrip", 4, "zdqfileutil rjpgstrip <in rjpeg file> <out jpeg file>\n", nullptr, nullptr},
    {"rjpgembed", 5, "zdqfileutil rjpgembed <in seq/zdq file> <in jpeg file> <out rjpeg file>\n", nullptr,
     nullptr},
    {"resizenuc", 8, "zdqfileutil resizenuc <in base name> <out base name> <x> <y> <width> <height>\n",
     nullptr, nullptr},
};

const SCommand* Find(const char* word) {
    for (const auto& command : kCommands)
        if (strcasecmp(word, command.word) == 0)
            return &command;
    return nullptr;
}

int PrintGeneralUsage() {
    std::printf("Usage is zdqfileutil <command> <arguments>.\n"
                "To get help on a command run it with no arguments.\n"
                "Commands are:\n");
    for (const auto& command : kCommands)
        if (command.summary)
            std::printf("%s\n", command.summary);
    return 1;
}

} // namespace

int PrintUsage(const char* word) {
    const SCommand* command = Find(word);
    std::printf("Usage is:\n%s", command ? command->usage : "");
    return 1;
}

int Main(int argc, char** argv) {
    if (argc < 2)
        return PrintGeneralUsage();
    const SCommand* command = Find(argv[1]);
    if (!command) {
        // A failure: nothing was done.
        std::printf("Unknown command\n");
        return 1;
    }
    // A command of a later build answers like one given too few arguments: nothing runs.
    if (argc < command->minArgs || !command->run)
        return PrintUsage(command->word);
    return command->run(argc, argv);
}

} // namespace zdqfileutil
