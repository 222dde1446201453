// The reply is read one byte at a time so that nothing after the body is consumed: the next reply
// on the connection starts exactly where this one ended. Every wait for bytes is bounded by what
// is left of the request's one deadline, so a server that sends a byte now and then cannot keep a
// request open longer than its time-out.
#include "RtspCommand.h"

#include <cerrno>
#include <charconv>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

namespace tyx::cam {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

using Clock = std::chrono::steady_clock;

// Where one reply is read from, and until when.
struct SReader {
    int socket;
    Clock::time_point deadline;
    int abort = -1;
    bool timedOut = false;
    bool aborted = false;

    // Waits until bytes can be read; false once the deadline has passed or the abort descriptor
    // can be read.
    bool Wait() {
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                timedOut = true;
                return false;
            }
            pollfd p[2] = {{socket, POLLIN, 0}, {abort, POLLIN, 0}};
            const int ready = ::poll(p, abort >= 0 ? 2 : 1, static_cast<int>(left));
            if (ready > 0 && abort >= 0 && p[1].revents != 0) {
                aborted = true;
                return false;
            }
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    // Up to size bytes; 0 on a close, an error or the deadline.
    std::size_t Receive(char* data, std::size_t size) {
        for (;;) {
            if (!Wait())
                return 0;
            const ssize_t n = ::recv(socket, data, size, MSG_DONTWAIT);
            if (n > 0)
                return static_cast<std::size_t>(n);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            return 0;
        }
    }
};

// A line without its CR and LF; false on a failed read or a line longer than the bound.
bool ReadLine(SReader& reader, std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        if (reader.Receive(&c, 1) != 1)
            return false;
        if (c == '\n')
            return true;
        if (c == '\r')
            continue;
        if (line.size() == kRtspMaxLineLength)
            return false;
        line.push_back(c);
    }
}

bool ReceiveAll(SReader& reader, char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t n = reader.Receive(data, size);
        if (n == 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The whole value as an unsigned decimal number; trailing blanks are allowed.
template <class T> bool ParseDecimal(std::string_view text, T& value) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool StoreHeader(const std::string& line, RtspHeaders& headers) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::size_t start = colon + 1;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    if (start == line.size())
        return false;
    std::string name = line.substr(0, colon);
    std::string value = line.substr(start);
    const auto found = headers.find(name);
    if (found == headers.end()) {
        headers.emplace(std::move(name), std::move(value));
        return true;
    }
    // A second length would leave the body's end ambiguous.
    if (SHeaderNameEqual()(name, "Content-Length"))
        return false;
    found->second += ',';
    found->second += value;
    return true;
}

} // namespace

std::size_t SHeaderNameHash::operator()(std::string_view name) const {
    // FNV-1a over the lower-case letters.
    std::size_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(Lower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SHeaderNameEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

int RtspCommand(int socket, const std::string& request, RtspHeaders& headers, std::string& body,
                std::chrono::milliseconds timeout, int abort) {
    // MSG_NOSIGNAL: a server that has gone away fails the request instead of ending the process.
    const ssize_t sent = ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    if (sent < 0 || static_cast<std::size_t>(sent) != request.size())
        return -1;
    return RtspReadReply(socket, headers, body, timeout, abort);
}

int RtspReadReply(int socket, RtspHeaders& headers, std::string& body, std::chrono::milliseconds timeout,
                  int abort) {
    SReader reader{socket, Clock::now() + timeout, abort};
    const auto failed = [&reader] {
        return reader.aborted ? kRtspAborted : reader.timedOut ? kRtspTimedOut : -1;
    };
    headers.clear();
    body.clear();

    std::string line;
    if (!ReadLine(reader, line))
        return failed();
    if (line.size() < 12 || line.compare(0, 9, "RTSP/1.0 ") != 0)
        return -1;
    for (std::size_t i = 9; i < 12; ++i)
        if (line[i] < '0' || line[i] > '9')
            return -1;
    int status = 0;
    std::size_t digits = 9;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (std::from_chars(line.data() + 9, line.data() + digits, status).ec != std::errc())
        return -1;

    for (std::size_t count = 0;; ++count) {
        if (!ReadLine(reader, line))
            return failed();
        if (line.empty())
            break;
        if (count == kRtspMaxHeaderLines || !StoreHeader(line, headers))
            return -1;
    }

    const auto length = headers.find("Content-Length");
    if (length != headers.end()) {
        std::size_t size = 0;
        if (!ParseDecimal(length->second, size) || size > kRtspMaxBodyLength)
            return -1;
        body.resize(size);
        if (!ReceiveAll(reader, body.data(), size)) {
            body.clear();
            return failed();
        }
    }
    return status;
}

namespace {

// The reply's "CSeq" as a number; false without one that reads as one.
bool ReplySequence(const RtspHeaders& headers, std::uint32_t& value) {
    const auto found = headers.find("CSeq");
    return found != headers.end() && ParseDecimal(found->second, value);
}

} // namespace

bool RtspCheckSequence(const RtspHeaders& headers, std::uint32_t cseq) {
    std::uint32_t value = 0;
    return ReplySequence(headers, value) && value == cseq;
}

bool RtspEarlierSequence(const RtspHeaders& headers, std::uint32_t cseq) {
    std::uint32_t value = 0;
    return ReplySequence(headers, value) && value < cseq;
}

std::vector<std::string> split(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(delimiters, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start)
            pieces.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return pieces;
}

int LeadingNumber(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    int value = 0;
    if (digits == 0 || std::from_chars(text.data(), text.data() + digits, value).ec != std::errc())
        return 0;
    return value;
}

} // namespace tyx::cam
