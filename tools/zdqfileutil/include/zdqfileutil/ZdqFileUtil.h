#pragma once
// The movie-file tool: one command per run; listings and asked-for help on standard output, errors
// on standard error. Main answers the process exit status: 0 on success, 1 for a usage error or a
// reported failure, after which no output file that the command created is left.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/file/ZdqContainer.h"

namespace zdqfileutil {

int Main(int argc, char** argv);

// Identifiers the tool names itself.
extern const tyx::SGuid pixelUInt16PS;      // samples whose two top bits hold the preset
extern const tyx::SGuid kUserFrameHeaderID; // a frame block of the camera's own header
extern const tyx::SGuid kZdqFileIdentityID; // the block that identifies a file

// The readable name of a type identifier: the tool's own blocks, "Empty", a pixel type, a reduce
// object, a filter (with " (filter)"), else "Unknown".
tyx::CString GuidName(const tyx::SGuid& id);

// Gives an open-ended last block the size the file holds and, on a file open for writing,
// writes its header again; false when that write fails. A file open for reading is never
// written: the descriptor alone gets the size.
bool FixLastBlock(tyx::TSharedPtr<tyx::IFile> file, tyx::TArray<tyx::file::SInfoFileBlock>& blocks);

// The smallest power of two, at least 2, that is not less than n (held at 2^31).
std::uint32_t PowerOfTwo(std::uint32_t n);

// A text progress bar of 50 cells on one console line; last holds the percentage shown.
void AsciiProgressStart(int& last);
void AsciiProgressUpdate(int& last, int percent);
void AsciiProgressFinish(int& last);
void AsciiProgressAbort(int& last);

} // namespace zdqfileutil
