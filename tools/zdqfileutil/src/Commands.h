#pragma once
// The commands of the tool, one function each (argc and argv as the process received them), and
// what they share: how a movie is opened and scanned.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/file/ZdqContainer.h"
#include "tyx/reduce/ReduceObject.h"

namespace zdqfileutil {

using CommandFunction = int (*)(int argc, char** argv);

// Commands of this build; commands whose row has no function are not built yet.
int CommandExtractCal(int argc, char** argv);
int CommandEmbedCal(int argc, char** argv);
int CommandExtractNuc(int argc, char** argv);
int CommandEmbedNuc(int argc, char** argv);
int CommandPrint(int argc, char** argv);
int CommandExtract(int argc, char** argv);
int CommandAbate(int argc, char** argv);
int CommandExtractData(int argc, char** argv);
int CommandExtractInfo(int argc, char** argv);
int CommandToSaf(int argc, char** argv);
int CommandToZdq(int argc, char** argv);
int CommandCheckFile(int argc, char** argv);
int CommandFixAbateCfg(int argc, char** argv);
int CommandRjpgExtract(int argc, char** argv);
int CommandRjpgStrip(int argc, char** argv);
int CommandRjpgEmbed(int argc, char** argv);
int CommandResizeNuc(int argc, char** argv);

// Prints a command's usage text (its word looked up ignoring case) to standard error, as the
// answer to a wrong command line, and answers 1.
int PrintUsage(const char* word);

// Prints an error line to standard error and answers 1, the status of a failed command.
int Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads a whole decimal number from min to max; false for anything else (no digits, trailing
// characters, out of range).
bool ParseInteger(const char* text, long long min, long long max, long long& value);

// Open modes of the movie: read, and read and write in place.
constexpr std::uint32_t kOpenRead = tyx::FILE_OPEN_EXISTING | tyx::FILE_READ;
constexpr std::uint32_t kOpenReadWrite = tyx::FILE_OPEN_EXISTING | tyx::FILE_READ | tyx::FILE_WRITE;
// A new output file (an old one of the name is emptied).
constexpr std::uint32_t kOpenCreate = tyx::FILE_CREATE | tyx::FILE_READ | tyx::FILE_WRITE;

// Whether two paths name one existing file: an output that is the input would empty the input
// before it is read, so the commands that create a file refuse it.
bool SameFile(const char* a, const char* b);

// Opens the movie with a mode and scans its blocks; on failure prints the message and answers
// false ("Can't open input file." or "Can't scan input file.").
bool OpenMovie(const char* path, std::uint32_t mode, tyx::TSharedPtr<tyx::IFile>& file,
               tyx::TArray<tyx::file::SInfoFileBlock>& blocks);

// Writes a record into the movie in place (the record that moves is written before the old one
// is freed; an unfinished recording gets its end block); prints "Failed to write ZDQ file." and
// answers 1 when that fails, 0 when it is done.
int PlaceRecord(const char* path, const tyx::reduce::IReduceObject& object);

} // namespace zdqfileutil
