// The command table and the dispatch.
#include "Commands.h"
#include "tyx/Log.h"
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

const char kExtractUsage[] =
    "zdqfileutil extract <zdqfile> <outfile> [-crop <x>,<y>;<w>x<h>]\n"
    "  [-presets <preset>[,<preset>...] [-markers <start>,<end>[;<start>,<end>...]]\n"
    "  [-skip <num>] [-normalize] [-count <num frames>]\n"
    "\n"
    "crop will extract just that portion of the image, implies normalize.\n"
    "presets determines which preset(s) are extracted, it is a comma seperated list\n"
    " and if ommited all presets are extracted.\n"
    "markers is a semicolon delimited list of <start frame>,<end frame> pairs. Only\n"
    "  frames within the marker ranges will be extracted. If ommited all frames are\n"
    "  extracted. If end frame is negative it is an offset from the end of the\n"
    "  file. Frame numbers given here start at zero and are inclusive, so a file\n"
    "  with 10 frames would range 0 to 9.\n"
    "skip is the number of frames to skip after extracting a frame.\n"
    "normalize will unpack packed frames, extract embedded image headers to\n"
    "  seperate per frame blocks, and create a basic frame info per frame block.\n"
    "count is the maximum number of frames to extract, if ommited the max is the\n"
    "  number of frames in the file.\n";

const char kAbateUsage[] = "zdqfileutil abate <zdqfile> <outfile> [-seperatepsm] [-unit <code>]\n"
                           "\n"
                           "seperatepsm will create a seperate per frame block with the preset map,\n"
                           "  otherwise the preset is encoded into the upper bits of the image data if\n"
                           "  possible.\n"
                           "unit sets the output unit that is \"burned in\" to the file, if ommited enough\n"
                           "  information is left in the file for the calibration to be applied later.\n"
                           "  unit may be one of:\n"
                           "    C: Celcius (Factory)\n"
                           "    F: Fahrienheit (Factory)\n"
                           "    K: Kelvin (Factory)\n"
                           "    R: Rankine (Factory)\n"
                           "    O: Object Signal\n"
                           "    W: Radiance (Factory)\n"
                           "    N: Counts (default)\n"
                           "    CU: Celsius (User)\n"
                           "    FU: Fahrienheit (User)\n"
                           "    KU: Kelvin (User)\n"
                           "    RU: Rankine (User)\n"
                           "    WU: Radiance (User)\n";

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
    {"extract", 4, kExtractUsage, "  extract:          extract a portion of a file to another file",
     CommandExtract},
    {"abate", 4, kAbateUsage, "  abate:            create an abated file from a superframing file",
     CommandAbate},
    {"tosaf", 4, "zdqfileutil tosaf <zdqfile> <saffile> [<calfile>]\n",
     "  tosaf:            convert an zdq file to a qfmov file", CommandToSaf},
    {"tozdq", 4, "zdqfileutil tozdq <saffile> <zdqfile>\n",
     "  tozdq:            convert a qfmov file to an zdq file", CommandToZdq},
    {"extractdata", 4, "zdqfileutil extractdata <zdqfile> <rawfile>\n",
     "  extractdata:      extract raw image data from an zdq file.", CommandExtractData},
    {"extractinfo", 4, "zdqfileutil extractinfo <zdqfile> <infofile>\n",
     "  extractinfo:      extract info file from an zdq file.", CommandExtractInfo},
    {"checkfile", 3, "zdqfileutil checkfile <zdqfile>\n", nullptr, CommandCheckFile},
    {"fixabatecfg", 3, "zdqfileutil fixabatecfg <zdq file>\n", nullptr, CommandFixAbateCfg},
    {"rjpgextract", 4, "zdqfileutil rjpgextract <rjpeg file> <out file>\n", nullptr, CommandRjpgExtract},
    {"rjpgstrip", 4, "zdqfileutil rjpgstrip <in rjpeg file> <out jpeg file>\n", nullptr, CommandRjpgStrip},
    {"rjpgembed", 5, "zdqfileutil rjpgembed <in seq/zdq file> <in jpeg file> <out rjpeg file>\n", nullptr,
     CommandRjpgEmbed},
    {"resizenuc", 8, "zdqfileutil resizenuc <in base name> <out base name> <x> <y> <width> <height>\n",
     nullptr, CommandResizeNuc},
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
    // Every message of the tool goes to standard output; the libraries' log lines stay off
    // standard error (they still reach a log file named in the environment).
    tyx::logger().setEcho(false);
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
