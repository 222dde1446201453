// The command table and the dispatch.
#include "Commands.h"
#include "tyx/Log.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdio>
#include <strings.h>
#include <sys/stat.h>

namespace zdqfileutil {

namespace {

struct SCommand {
    const char* word;
    int minArgs;         // counted as the process gets them: program and command word included
    const char* usage;   // the lines after "Usage is:"
    const char* summary; // the line of the general usage text; null: not listed there
    CommandFunction run; // null: the command is not part of this build
    int output;          // the argument that names the file the command creates; 0: none
};

const char kExtractUsage[] =
    "zdqfileutil extract <zdqfile> <outfile> [-crop <x>,<y>;<w>x<h>]\n"
    "  [-presets <preset>[,<preset>...] [-markers <start>,<end>[;<start>,<end>...]]\n"
    "  [-skip <num>] [-normalize] [-count <num frames>]\n"
    "\n"
    "crop will extract just that portion of the image, implies normalize.\n"
    "presets determines which preset(s) are extracted, it is a comma separated list\n"
    " and if omitted all presets are extracted.\n"
    "markers is a semicolon delimited list of <start frame>,<end frame> pairs. Only\n"
    "  frames within the marker ranges will be extracted. If omitted all frames are\n"
    "  extracted. If end frame is negative it is an offset from the end of the\n"
    "  file. Frame numbers given here start at zero and are inclusive, so a file\n"
    "  with 10 frames would range 0 to 9.\n"
    "skip is the number of frames to skip after extracting a frame.\n"
    "normalize will unpack packed frames, extract embedded image headers to\n"
    "  separate per frame blocks, and create a basic frame info per frame block.\n"
    "count is the maximum number of frames to extract, if omitted the max is the\n"
    "  number of frames in the file.\n";

const char kAbateUsage[] = "zdqfileutil abate <zdqfile> <outfile> [-seperatepsm] [-unit <code>]\n"
                           "\n"
                           "seperatepsm will create a separate per frame block with the preset map,\n"
                           "  otherwise the preset is encoded into the upper bits of the image data if\n"
                           "  possible.\n"
                           "unit sets the output unit that is \"burned in\" to the file, if omitted enough\n"
                           "  information is left in the file for the calibration to be applied later.\n"
                           "  unit may be one of:\n"
                           "    C: Celsius (Factory)\n"
                           "    F: Fahrenheit (Factory)\n"
                           "    K: Kelvin (Factory)\n"
                           "    R: Rankine (Factory)\n"
                           "    O: Object Signal\n"
                           "    W: Radiance (Factory)\n"
                           "    N: Counts (default)\n"
                           "    CU: Celsius (User)\n"
                           "    FU: Fahrenheit (User)\n"
                           "    KU: Kelvin (User)\n"
                           "    RU: Rankine (User)\n"
                           "    WU: Radiance (User)\n";

// In the order the command word is compared.
const SCommand kCommands[] = {
    {"extractcal", 4, "zdqfileutil extractcal <zdq file> <out cal file>\n",
     "  extractcal:       extract the user cal from a file", CommandExtractCal, 3},
    {"embedcal", 4, "zdqfileutil embedcal <zdq file> <cal file>\n",
     "  embedcal:         embed a user cal into a zdq file", CommandEmbedCal, 0},
    {"extractnuc", 5, "zdqfileutil extractnuc <zdq file> <out nuc file> <preset>\n",
     "  extractnuc:       extract a pc side nuc from a file", CommandExtractNuc, 3},
    {"embednuc", 5, "zdqfileutil embednuc <zdq file> <nuc file> <preset>\n",
     "  embednuc:         embed a pc side nuc into a zdq file", CommandEmbedNuc, 0},
    {"print", 3, "zdqfileutil print <zdq file>\n", "  print:            print all the blocks in a zdq file",
     CommandPrint, 0},
    {"extract", 4, kExtractUsage, "  extract:          extract a portion of a file to another file",
     CommandExtract, 3},
    {"abate", 4, kAbateUsage, "  abate:            create an abated file from a superframing file",
     CommandAbate, 3},
    {"tosaf", 4, "zdqfileutil tosaf <zdqfile> <saffile> [<calfile>]\n",
     "  tosaf:            convert a zdq file to a qfmov (saf) file, optionally with a cal pack", CommandToSaf,
     3},
    {"tozdq", 4, "zdqfileutil tozdq <saffile> <zdqfile>\n",
     "  tozdq:            convert a qfmov file to a zdq file", CommandToZdq, 3},
    {"extractdata", 4, "zdqfileutil extractdata <zdqfile> <rawfile>\n",
     "  extractdata:      extract raw image data from a zdq file.", CommandExtractData, 3},
    {"extractinfo", 4, "zdqfileutil extractinfo <zdqfile> <infofile>\n",
     "  extractinfo:      extract info file from a zdq file.", CommandExtractInfo, 3},
    {"checkfile", 3, "zdqfileutil checkfile <zdqfile>\n",
     "  checkfile:        read every frame of a zdq file and report damaged frames", CommandCheckFile, 0},
    {"fixabatecfg", 3, "zdqfileutil fixabatecfg <zdq file>\n",
     "  fixabatecfg:      repair the abatement configuration of a zdq file", CommandFixAbateCfg, 0},
    {"rjpgextract", 4, "zdqfileutil rjpgextract <rjpeg file> <out file>\n",
     "  rjpgextract:      extract the radiometric file from a radiometric jpeg", CommandRjpgExtract, 3},
    {"rjpgstrip", 4, "zdqfileutil rjpgstrip <in rjpeg file> <out jpeg file>\n",
     "  rjpgstrip:        write a radiometric jpeg without its radiometric data", CommandRjpgStrip, 3},
    {"rjpgembed", 5, "zdqfileutil rjpgembed <in seq/zdq file> <in jpeg file> <out rjpeg file>\n",
     "  rjpgembed:        embed a radiometric file into a jpeg", CommandRjpgEmbed, 4},
    {"resizenuc", 8, "zdqfileutil resizenuc <in base name> <out base name> <x> <y> <width> <height>\n",
     "  resizenuc:        cut a set of nuc files to a window", CommandResizeNuc, 0},
};

const SCommand* Find(const char* word) {
    for (const auto& command : kCommands)
        if (strcasecmp(word, command.word) == 0)
            return &command;
    return nullptr;
}

// The general usage text, to standard output when asked for and to standard error after a wrong
// command line.
void PrintGeneralUsage(std::FILE* stream) {
    std::fprintf(stream, "Usage is zdqfileutil <command> <arguments>.\n"
                         "To get help on a command run it with no arguments.\n"
                         "Commands are:\n");
    for (const auto& command : kCommands)
        if (command.summary)
            std::fprintf(stream, "%s\n", command.summary);
}

bool Exists(const char* path) {
    struct stat info;
    return ::lstat(path, &info) == 0;
}

// A command word that names no command: the word itself, and where the commands are listed.
int UnknownCommand(const char* word) {
    std::fprintf(stderr, "Unknown command \"%s\". Run \"zdqfileutil --help\" for the commands.\n", word);
    return 1;
}

bool IsHelpWord(const char* word) {
    return strcasecmp(word, "--help") == 0 || strcasecmp(word, "-h") == 0 || strcasecmp(word, "help") == 0;
}

} // namespace

int PrintUsage(const char* word) {
    const SCommand* command = Find(word);
    std::fprintf(stderr, "Usage is:\n%s", command ? command->usage : "");
    return 1;
}

int Main(int argc, char** argv) {
    // The libraries' log lines stay off the console (they still reach a log file named in the
    // environment): the tool's own messages are the only ones a user sees.
    tyx::logger().setEcho(false);
    if (argc < 2) {
        PrintGeneralUsage(stderr);
        return 1;
    }
    if (IsHelpWord(argv[1])) {
        // "help <command>" shows that command's usage; help asked for is no failure.
        if (argc > 2) {
            const SCommand* command = Find(argv[2]);
            if (!command)
                return UnknownCommand(argv[2]);
            std::printf("Usage is:\n%s", command->usage);
            return 0;
        }
        PrintGeneralUsage(stdout);
        return 0;
    }
    const SCommand* command = Find(argv[1]);
    if (!command)
        return UnknownCommand(argv[1]); // a failure: nothing was done
    // A command of a later build answers like one given too few arguments: nothing runs.
    if (argc < command->minArgs || !command->run)
        return PrintUsage(command->word);
    // A failed command leaves no file behind that it created: a partial output would pass for
    // a good one. A file that was there before the run is the user's and stays.
    const char* output = command->output && command->output < argc ? argv[command->output] : nullptr;
    const bool existed = output && Exists(output);
    const int status = command->run(argc, argv);
    if (status != 0 && output && !existed && Exists(output))
        std::remove(output);
    return status;
}

} // namespace zdqfileutil
