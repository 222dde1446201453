// The main of a fuzz target built without libFuzzer: feeds every file of the folders it is given
// (a target's seed corpus and the past crash inputs beside it), one after another in name order,
// to the target's entry, so that a normal or AddressSanitizer test run replays them. The folders
// are read when the program runs, so an input added to one needs no new configure. A folder that
// cannot be read, a file that cannot be read and no input at all fail the run; a fault an input
// brings back crashes it (or is reported by the sanitizer) after its name has been printed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The regular files of the folder in name order; dot files (a placeholder that keeps an empty
// folder in the repository) are left out. False when the folder cannot be listed.
bool ListInputs(const fs::path& folder, std::vector<fs::path>& inputs) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot list %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && !name.empty() && name[0] != '.')
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

// Feeds the file to the entry from an allocation of exactly its size, so that a read past its end
// reaches the sanitizer. False when the file cannot be read.
bool Replay(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t length = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[error ? 0 : length]);
    if (error || !in || !in.read(reinterpret_cast<char*>(data.get()), std::streamsize(length))) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::printf("%s (%ju bytes)\n", path.c_str(), length);
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(data.get(), std::size_t(length));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>...\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> inputs;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
        ok = ListInputs(argv[i], inputs) && ok;
    if (!ok)
        return 1;
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs in the folders given\n");
        return 1;
    }
    for (const fs::path& input : inputs) {
        if (!Replay(input))
            return 1;
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
