#pragma once
// Log lines of the imager-file library: every refusal of a file says why, with a common prefix.
namespace tyx::file {
void FileLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
