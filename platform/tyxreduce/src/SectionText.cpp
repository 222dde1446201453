// The section layout of the library's text files.
#include "SectionText.h"

#include <charconv>
#include <sstream>

namespace tyx::reduce::detail {

namespace {

// Turns the text of a section file into a list of sections, and moves whole files between an IFile
// and a string. The parser walks the text once, line by line: the first line must carry the magic
// word and the version, and after it a flag tells whether the next line opens a section or belongs
// to the open one. SplitWords serves the first line and the section headers, while field lines are
// cut at '=' and keep their spaces.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

} // namespace

bool ParseSections(const std::string& text, const char* magic, int maxVersion,
                   std::vector<SSection>& sections, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // Cleared before any check, so a failed parse leaves just the sections read up to the bad
    // line.
    sections.clear();
    std::size_t pos = 0;
    bool first = true;
    bool inSection = false;
    std::size_t lineNumber = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            const std::vector<std::string> words = SplitWords(line);
            int version = 0;
            if (words.size() != 2 || words[0] != magic)
                return fail("not a file of this kind");
            auto [p, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), version);
            // The whole word must be a number: "2x" parses as 2 but stops at the x, and is
            // refused.
            if (ec != std::errc() || p != words[1].data() + words[1].size() || version < 1 ||
                version > maxVersion)
                return fail("unknown version");
            first = false;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (!inSection) {
            std::vector<std::string> words = SplitWords(line);
            // A line of blanks alone is not empty() yet yields no words; passing over it keeps
            // every header at one word or more.
            if (words.empty())
                continue;
            sections.push_back(SSection{std::move(words), {}});
            inSection = true;
            continue;
        }
        if (line == "end") {
            inSection = false;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            return fail("line " + std::to_string(lineNumber) + ": not a field");
        // The first '=' splits, so "a=b=c" stores "b=c" under "a"; a repeated name keeps its last
        // value.
        sections.back().values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (first)
        return fail("empty file");
    if (inSection)
        return fail("section without end");
    return true;
}

bool ReadWholeFile(IFile& file, std::string& text, std::size_t maxBytes) {
    text.clear();
    char buffer[65536];
    for (;;) {
        const std::uint32_t got = file.Read(buffer, sizeof buffer);
        if (got == 0)
            break;
        // Tested before appending, so text never outgrows maxBytes; a file of exactly maxBytes
        // passes.
        if (text.size() + got > maxBytes)
            return false;
        text.append(buffer, got);
    }
    return true;
}

bool WriteWholeFile(IFile& file, const std::string& text) {
    return file.WriteBytes(text.data(), text.size());
}

} // namespace tyx::reduce::detail
