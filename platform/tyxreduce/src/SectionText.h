#pragma once
// The shared layout of this library's text files (info files, region files): a first line with
// a magic word and a version, then sections. A section starts with a header line of words,
// holds "name=value" lines and ends with the line "end". Blank lines and lines that start with
// '#' are passed over.
#include "tyx/File.h"
#include "tyx/SharedPtr.h"

#include <map>
#include <string>
#include <vector>

namespace tyx::reduce::detail {

struct SSection {
    std::vector<std::string> header;
    std::map<std::string, std::string, std::less<>> values;
};

// Splits text into sections; false for a wrong magic, a version above maxVersion, a line
// outside a section, a field line without '=', or a section without "end".
bool ParseSections(const std::string& text, const char* magic, int maxVersion,
                   std::vector<SSection>& sections, std::string* error = nullptr);

// Reads a whole file from its current position; false when it cannot be read or is larger than
// maxBytes.
bool ReadWholeFile(IFile& file, std::string& text, std::size_t maxBytes);
bool WriteWholeFile(IFile& file, const std::string& text);

} // namespace tyx::reduce::detail
