#pragma once
// The NUC-file tool: converts camera NUC files to and from Grevix NUC sets, edits the bad-pixel
// flags of camera NUC files and moves bad pixels between them and bad-pixel list files. One action
// per run. What an action was asked to print, and the help text asked for with "--help", "-h" or
// "help", go to standard output; usage errors and failures go to standard error, naming the action
// or the file to blame.
//
// Every action takes argc and argv as the process received them (argv[1] is the action's name,
// its parameters follow) and answers the process exit status: 0 on success, 1 after a usage error
// or a reported failure (the two conversions report "Failed" when the conversion fails).
namespace kdwnucutil {

int Main(int argc, char** argv);
// The help text, to standard output.
void printhelp();

// A fixed round trip of the NUC-file functions in a private scratch folder; always 0.
int UnitTest(int argc, char** argv);

int CameraToGrevix(int argc, char** argv);
int GrevixToCamera(int argc, char** argv);

int ClearBadPixels(int argc, char** argv);
int ClearFactoryBadPixels(int argc, char** argv);
int ClearTwinklingBadPixels(int argc, char** argv);
int ClearGainBadPixels(int argc, char** argv);
int CalcGainBadPixels(int argc, char** argv);
int SwapColumns(int argc, char** argv);

int AddToBPL(int argc, char** argv);
int ApplyBPL(int argc, char** argv);
int PrintBPL(int argc, char** argv);
int CountBPL(int argc, char** argv);
int BplToGrevix(int argc, char** argv);

} // namespace kdwnucutil
