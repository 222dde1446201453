// The action table, the help text and the dispatch.
#include "Report.h"
#include "kdwnucutil/KdwNucUtil.h"
#include "tyx/Log.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace kdwnucutil {

namespace {

// Turns one command line into one action call and its exit status. Main first settles the cases
// without an action: no argument at all, or a help word. It then looks the name up in kActions,
// checks the parameter count against the row's limits and calls the row's function with argc and
// argv unchanged. kHelp serves two readers: PrintHelp writes it whole, while WrongCount cuts one
// action's part out of it by indentation. The layout of those lines is therefore something the
// code depends on, not just decoration.
struct SAction {
    const char* name;
    int minParams; // parameters after the action's name
    int maxParams;
    int (*run)(int argc, char** argv);
};

// In the order the first argument is compared with them; the first match wins.
const SAction kActions[] = {
    {"unittest", 0, INT_MAX, UnitTest},
    {"CameraToGrevix", 2, 2, CameraToGrevix},
    {"GrevixToCamera", 2, INT_MAX, GrevixToCamera},
    {"ClearBadPixels", 1, 2, ClearBadPixels},
    {"ClearFactoryBadPixels", 1, 2, ClearFactoryBadPixels},
    {"ClearTwinklingBadPixels", 1, 2, ClearTwinklingBadPixels},
    {"ClearGainBadPixels", 1, 2, ClearGainBadPixels},
    {"CalcGainBadPixels", 3, 4, CalcGainBadPixels},
    {"AddToBPL", 2, 2, AddToBPL},
    {"ApplyBPL", 2, 2, ApplyBPL},
    {"PrintBPL", 1, 1, PrintBPL},
    {"CountBPL", 1, 1, CountBPL},
    {"BplToGrevix", 2, 2, BplToGrevix},
    {"SwapColumns", 2, 2, SwapColumns},
};

// The lines "If the out nuc file is given ..." that several actions repeat.
#define KDWNUCUTIL_OUT_FILE_LINES                                                                            \
    "    If the out nuc file is given the nuc is saved with that filename otherwise",                        \
        "    the original nuc file is overwritten."

// The help text as users have always seen it, spelling included.
const char* const kHelp[] = {
    "Useage is:",
    "  kdwnucutil <action> <params>",
    "Actions:",
    "  CameraToGrevix <in camera nuc file> <out grevix nuc files>",
    "    Converts a camera .nuc file to Grevix .sco, sbp, scg files.",
    "    Output filename may be basename or a .sco/.sbp/.scg file.",
    "    Example:",
    "      kdwnucutil cameratogrevix cameranucfile.nuc grevixnucfile",
    "  GrevixToCamera <in grevix nuc file> <out camera nuc file> [-inv -rev]",
    "    Converts Grevix NUC file set to a camera .nuc file.",
    "    Input filename may be basename or a .sco/.sbp/.scg file.",
    "    .sco/.scg/.sbp files with matching basename will be automatically loaded.",
    "    -inv and -rev are used to set the invert and revert fields.",
    "    if the flag is present the field will be true, else it will be false.",
    "    Example:",
    "      kdwnucutil grevixtocamera grevixnucfile cameranucfile.nuc",
    "  ClearBadPixels <nuc file> [<out nuc file>]",
    "    Remove all bad pixels from a camera .nuc file.",
    KDWNUCUTIL_OUT_FILE_LINES,
    "    Example:",
    "      kdwnucutil clearbadpixels infile.nuc outfile.nuc",
    "  ClearFactoryBadPixels <nuc file> [<out nuc file>]",
    "    Remove factory bad pixels from a camera .nuc file. Bad pixels that are bad",
    "    for other reasons will be kept.",
    KDWNUCUTIL_OUT_FILE_LINES,
    "    Example:",
    "      kdwnucutil clearfactorybadpixels infile.nuc outfile.nuc",
    "  ClearGainBadPixels <nuc file> [<out nuc file>]",
    "    Remove bad pixels from a camera .nuc file that are marked as bad due to",
    "    gain. Bad pixels that are marked bad for other reasons will be kept.",
    KDWNUCUTIL_OUT_FILE_LINES,
    "    Example:",
    "      kdwnucutil cleargainbadpixels infile.nuc outfile.nuc",
    "  CalcGainBadPixels <nuc file> <gain min> <gain max> [<out nuc file>]",
    "    Mark pixels that have a gain outside the given rage as bad due to gain.",
    KDWNUCUTIL_OUT_FILE_LINES,
    "  AddToBPL <bpl file> <nuc file>",
    "    Add all the bad pixels in a nuc file to a bpl file. The bpl file is",
    "    oerwritten.",
    "    Example:",
    "      kdwnucutil addtobpl factory.bpl infile.nuc",
    "  ApplyBPL <bpl file> <nuc file>",
    "    Apply all the bad pixels in a bpl file to a nuc file as factory bad.",
    "    The nuc file is overwritten.",
    "    Example:",
    "      kdwnucutil applybpl factory.bpl camera.nuc",
    "  PrintBPL <bpl/nuc file>",
    "    Print all the bad pixels from a bpl or camera nuc file to standard output.",
    "    Examples:",
    "      kdwnucutil printbpl factory.bpl",
    "      kdwnucutil printbpl camera.nuc",
    "  CountBPL <bpl/nuc file>",
    "    Print the number of bad pixels in bpl or camera nuc file to standard output",
    "    Examples:",
    "      kdwnucutil countbpl factory.bpl",
    "      kdwnucutil countbpl camera.nuc",
    "  BplToGrevix <in bpl file> <out sbp file>",
    "    Convert a camera bpl file to an Grevix bad pixel file.",
    "    Example:",
    "      kdwnucutil bpltogrevix factory.bpl factory.sbp",
    "  SwapColumns <in nuc file> <out nuc file>",
    "    Swaps adjacent columns in a camera .nuc file. This is to fix column out of",
    "    order issue on early Jzv cameras.",
    "    Example:",
    "      kdwnucutil swapcolumns infile.nuc outfile.nuc",
};
#undef KDWNUCUTIL_OUT_FILE_LINES

// Walks the table from the top and ignores case, so "printbpl" and "PrintBPL" reach the same row.
// The answer points into the static table and needs no release; nullptr means no row matched.
const SAction* Find(const char* name) {
    for (const SAction& action : kActions)
        if (strcasecmp(name, action.name) == 0)
            return &action;
    return nullptr;
}

// Compared without regard to case. Main asks this before Find, so an action given one of these
// names could not be reached.
bool IsHelpWord(const char* word) {
    return strcasecmp(word, "--help") == 0 || strcasecmp(word, "-h") == 0 || strcasecmp(word, "help") == 0;
}

// The stream is a parameter because the same text is an answer when it was asked for and an error
// message when the arguments are missing.
void PrintHelp(std::FILE* stream) {
    for (const char* line : kHelp)
        std::fprintf(stream, "%s\n", line);
}

// An action given too few or too many parameters: how many it takes, then its lines of the help
// text (its name's line and the indented lines below it), to standard error.
int WrongCount(const SAction& action, int params) {
    // INT_MAX in a row stands for no upper limit, so this case is taken first and the number
    // itself is not printed.
    if (action.maxParams == INT_MAX)
        std::fprintf(stderr, "%s takes at least %d parameters, not %d.\n", action.name, action.minParams,
                     params);
    else if (action.minParams == action.maxParams)
        std::fprintf(stderr, "%s takes %d parameters, not %d.\n", action.name, action.minParams, params);
    else
        std::fprintf(stderr, "%s takes %d or %d parameters, not %d.\n", action.name, action.minParams,
                     action.maxParams, params);
    // Built from the table's spelling, not the user's, because the comparison below is
    // case-sensitive. The blank at the end makes the whole name match, not just the start of a
    // longer one.
    const std::string heading = std::string("  ") + action.name + " ";
    bool inside = false;
    for (const char* line : kHelp) {
        // Only a line indented by fewer than four blanks can switch the copying on or off; deeper
        // lines stay with the action above them. For CountBPL, copying starts at its two-blank
        // line and ends at the one for BplToGrevix. An action without a heading in kHelp gets the
        // count message alone.
        if (std::strncmp(line, "    ", 4) != 0)
            inside = std::strncmp(line, heading.c_str(), heading.size()) == 0;
        if (inside) {
            // Among the copied lines only the heading has exactly this indentation, so the title
            // appears once, just before it.
            if (std::strncmp(line, "  ", 2) == 0 && std::strncmp(line, "    ", 4) != 0)
                std::fprintf(stderr, "Usage is:\n");
            std::fprintf(stderr, "%s\n", line);
        }
    }
    return kFailed;
}

} // namespace

void printhelp() {
    PrintHelp(stdout);
}

int Main(int argc, char** argv) {
    // The core library's log stays off the console: the tool's own messages are the only lines a
    // user sees.
    tyx::logger().setEcho(false);
    if (argc < 2) {
        PrintHelp(stderr);
        return kFailed;
    }
    // Help asked for is no failure.
    if (IsHelpWord(argv[1])) {
        printhelp();
        return 0;
    }
    const SAction* action = Find(argv[1]);
    if (!action)
        return Fail("Unknown action \"%s\". Run \"kdwnucutil --help\" for the actions.", argv[1]);
    // Leaves out the program's name and the action's name: "kdwnucutil CountBPL a.nuc" has argc 3
    // and so 1 parameter.
    const int params = argc - 2;
    // Actions such as ApplyBPL read argv[2] and argv[3] without looking at argc, so a row's
    // minimum must cover every parameter its function reads unconditionally.
    if (params < action->minParams || params > action->maxParams)
        return WrongCount(*action, params);
    const int status = action->run(argc, argv);
    // Lines an action printed may still sit in the stdio buffer; they are pushed out before the
    // status goes back to the caller.
    std::fflush(stdout);
    return status;
}

} // namespace kdwnucutil
