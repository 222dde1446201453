// Running the movie tool as a child process with its streams in files.
#include "ToolRun.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace zdqtest {

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
std::string ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

SRun RunTool(const tyx::test::CTempDir& dir, const std::vector<std::string>& args, rlim_t fileLimit) {
    const std::string out = dir.file("stdout.txt"), err = dir.file("stderr.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child sets the limit, so the test process keeps its own; the two stream files opened
        // below fall under it too. The ignored signal stays ignored across execv.
        if (fileLimit) {
            rlimit limit{fileLimit, fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // A write past the limit then fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
        }
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv{const_cast<char*>(ZDQFILEUTIL_PROGRAM)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. It returns only when the
        // program could not be started, and the child then ends with 127.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    SRun run;
    int status = 0;
    // A failed fork or an end by a signal leaves the status at -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    // The next run in the same folder truncates both stream files, so their texts are copied now.
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

} // namespace zdqtest
