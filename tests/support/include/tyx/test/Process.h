#pragma once
// Outside programs for the tests: independent readers and oracles whose output a test compares,
// and helper processes (peers, scripted devices, services) that live as long as the test needs.
#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tyx::test {

// The standard output of a shell command; its wait status in *status (-1 when it did not start).
std::string RunCommand(const std::string& command, int* status = nullptr);
// text in single quotes for sh, any single quote inside kept.
std::string ShellQuote(std::string_view text);

// Starts argv[0] (looked up on PATH) with the process's environment; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv);
// Ends a started process: SIGTERM, then SIGKILL when it is still there after grace; pid becomes -1.
void Stop(pid_t& pid, std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
// Runs argv to its end; its exit status, or -1 when it did not start or ended by a signal.
int Run(const std::vector<std::string>& argv);

// Runs a Python script with the interpreter of Python() to its end, as Run does.
int RunPython(const std::string& script, const std::vector<std::string>& args = {});

} // namespace tyx::test
