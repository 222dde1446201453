// Replacing a file through a temporary file and a rename in the same folder.
#include "ReplaceFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kdwnucutil {

bool ReplaceFile(const char* target, const std::function<bool(const char* path)>& write) {
    // The rename must reach the file itself, not replace a link to it.
    std::string destination = target;
    if (char* real = ::realpath(target, nullptr)) {
        destination = real;
        std::free(real);
    }
    std::string temporary = destination;
    temporary += ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    // A folder that takes no new file still lets the file itself be written, as it always could.
    if (fd < 0)
        return write(destination.c_str());
    struct stat old;
    mode_t mode = 0;
    if (::stat(destination.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        // The owner too, where the process may give it (a run as root leaves the user's file his);
        // a file that cannot keep its owner does not keep set-user or set-group bits either.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            mode &= ~mode_t{06000};
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool ready = ::fchmod(fd, mode) == 0;
    ::close(fd);
    if (!ready || !write(temporary.c_str()) || std::rename(temporary.c_str(), destination.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace kdwnucutil
