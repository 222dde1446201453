// Probe programs: a child process with a chosen environment whose output is read back as
// "key=value" lines.
#include "tyx/test/Probe.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace tyx::test {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string SProbe::operator[](const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string("(missing)") : it->second;
}

bool SProbe::exited() const {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

SProbe RunProbe(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
                const ProbeEnvironment& env, const std::filesystem::path& capture) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool dropped = false;
        for (const std::string& name : drop)
            dropped = dropped || text.rfind(name + "=", 0) == 0;
        if (!dropped)
            environment.push_back(text);
    }
    for (const auto& [name, value] : env)
        environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> arguments = argv;
    std::vector<char*> args;
    for (std::string& text : arguments)
        args.push_back(text.data());
    args.push_back(nullptr);

    const std::filesystem::path output = capture.string() + ".out";
    const std::filesystem::path errors = capture.string() + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    SProbe probe;
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0)
        waitpid(pid, &probe.status, 0);
    posix_spawn_file_actions_destroy(&actions);

    std::istringstream lines(ReadFile(output));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            probe.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    probe.errors = ReadFile(errors);
    std::filesystem::remove(output);
    std::filesystem::remove(errors);
    return probe;
}

} // namespace tyx::test
