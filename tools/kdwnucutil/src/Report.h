#pragma once
// How the tool reports what went wrong: every failure and usage error goes to standard error, its
// message first and, where a file is to blame, a second line "<path>: <why>", and the run ends
// with kFailed. Standard output carries only what an action was asked to print and the help text
// asked for.
#include <string>

namespace kdwnucutil {

constexpr int kFailed = 1;

// A printf-style line to standard error; answers kFailed.
int Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Why a file named on the command line could not be read: the system's reason when it cannot be
// reached, a folder named where a file belongs, else whatIsWrong (the file is there but does not
// read as what the action needs).
std::string WhyUnreadable(const char* path, const char* whatIsWrong);

} // namespace kdwnucutil
