#pragma once
// Writing a file over one that may already hold the user's data: the new contents go to a
// temporary file beside it, which is renamed over it only once it is written whole, so a failed
// write (a full disk, a file-size limit) leaves the original as it was.
#include <functional>

namespace kdwnucutil {

// write is given the temporary file's path and answers whether it wrote it whole. The new file
// takes the old one's permission bits and, where the process may, its owner (a new one: the usual
// ones of the process); a symbolic link keeps pointing at the file it names, which is the one
// replaced. Where the folder takes no temporary file, write is given the target itself. false when
// anything fails; no temporary file is left then.
bool ReplaceFile(const char* target, const std::function<bool(const char* path)>& write);

} // namespace kdwnucutil
