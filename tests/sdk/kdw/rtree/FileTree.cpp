/*
 * Builds the node table of a camera with file stores and gives the tests two byte-level helpers.
 * One pulls a stored file out of the SQLite database with the sqlite3 program, by way of a
 * temporary file, and the other makes repeatable content. Neither helper goes through the tree
 * library, so what they yield can be compared with what the back-end stored or delivered.
 */
#include "FileTree.h"

#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace kdw::test {

using tyx::res::test::STreeNode;

std::vector<STreeNode> FileTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace,
                                     const std::vector<std::string>& drop) {
    constexpr auto A = resTypeASCII;
    constexpr auto B = resTypeBool;
    constexpr auto I = resTypeInt32;
    std::vector<STreeNode> nodes = {
        {".system.settings.nuc.directory", A, kNUCDir},
        {".system.settings.nuc.driveFreeSpace", I, "20480"},
        {".system.configurations.store.path", A, kStateDir},
        {".system.configurations.factory.load.path", A, "\\FlashFS\\config"},
        {".system.configurations.factory.load.file", A, "factory.rsc"},
        {".system.lens.stateDir", A, kLensDir},
        {".system.palette.directory", A, kPaletteDir},
        {".system.palette.name", A, "iron.pal"},
        {".system.palette.commit", B, "false"},
        {".system.info.driveFreeSpace", I, "3"},
    };
    // Edited last, so that replace and drop can address every node of the table above.
    EditTreeNodes(nodes, replace, drop);
    return nodes;
}

std::string StoredBytes(const std::string& database, const std::string& path) {
    tyx::test::CTempDir dir("kdw-stored");
    const std::string out = dir.file("bytes");
    // The paths are the tests' own constants: none holds a quote.
    const std::string sql = "SELECT writefile('" + out + "', data) FROM files WHERE path = '" + path + "';";
    int status = -1;
    tyx::test::RunCommand("sqlite3 " + tyx::test::ShellQuote(database) + " " + tyx::test::ShellQuote(sql),
                          &status);
    std::ifstream in(out, std::ios::binary);
    // A path without a row still lets sqlite3 exit with 0, but writefile then never runs and the
    // output does not exist, so both checks are needed. A stored file of no bytes gives an empty
    // string, not "<missing>".
    if (status != 0 || !in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    // The standard fixes the sequence of mt19937, so a seed gives the same bytes on every
    // platform.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace kdw::test
