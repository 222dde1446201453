#pragma once
// The dump camera: a camera's own GenICam XML loaded into the adapter over an in-memory register
// space filled from a register dump, for the programs that read a real camera's description
// through the SDK. The dump holds lines "<address> <value>" (hexadecimal), each value a big-endian
// 32-bit word; past the dump the registers read as zeros, and writes are refused.
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <string>

namespace kdw::test {

// Null, with the reason in error, when the XML cannot be loaded.
tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeDumpCamera(const char* xmlPath, const char* dumpPath,
                                                        std::string& error);
// The dump camera of a probe's two arguments, <xml file> <register dump>; null after a usage or
// load message on stderr, with the probe's exit code in exitCode (2 usage, 1 load).
tyx::TSharedPtr<tyx::cam::gic::IGenICam> DumpCameraOfArguments(int argc, char** argv, int& exitCode);

} // namespace kdw::test
