#pragma once
// Probe programs: test drivers that run in a process of their own (for code that acts once per
// process, such as the plug-in loaders), in an environment the test chooses, and print what they
// saw as lines of "key=value" on standard output.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tyx::test {

using ProbeEnvironment = std::vector<std::pair<std::string, std::string>>;

struct SProbe {
    int status = -1; // the wait status; -1 when the program did not start
    std::map<std::string, std::string> values;
    std::string errors; // standard error

    // The value of key, "(missing)" when the probe printed none.
    std::string operator[](const std::string& key) const;
    // Ran to its end with exit status 0.
    bool exited() const;
};

// Runs argv (argv[0] a path) to its end in this process's environment without the variables named
// in drop, plus env. Its output passes through the files capture + ".out" and capture + ".err",
// which are removed afterwards.
SProbe RunProbe(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
                const ProbeEnvironment& env, const std::filesystem::path& capture);

} // namespace tyx::test
