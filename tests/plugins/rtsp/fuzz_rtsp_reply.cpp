// libFuzzer target: whatever a server sends, the reply reader stays within its bounds and never
// crashes or hangs; the bytes come through a socket pair, shut for writing after them.
#include "RtspCommand.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A socket pair holds a reply of the largest size the reader accepts and more.
    if (size > 200000)
        return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        std::abort();
    const int buffer = 1 << 20;
    ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    ::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fds[1], data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // The far end stays open for the request; the reader meets the end of the bytes.
    ::shutdown(fds[1], SHUT_WR);
    tyx::cam::RtspHeaders headers;
    std::string body;
    const int status = tyx::cam::RtspCommand(fds[0], "OPTIONS * RTSP/1.0\r\nCSeq: 0\r\n\r\n", headers, body);
    if (status >= 0 &&
        (headers.size() > tyx::cam::kRtspMaxHeaderLines || body.size() > tyx::cam::kRtspMaxBodyLength))
        std::abort();
    ::close(fds[0]);
    ::close(fds[1]);
    tyx::cam::RtspCheckSequence(headers, 0);
    return 0;
}
