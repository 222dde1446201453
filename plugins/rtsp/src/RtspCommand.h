#pragma once
// One RTSP 1.0 request and its reply over a connected TCP socket, and the helpers the session and
// the SDP parser share. Header names compare without regard to letter case, as RTSP defines them.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tyx::cam {

// Letter case is ignored in both the hash and the comparison, so "Cseq" finds "CSeq".
struct SHeaderNameHash {
    std::size_t operator()(std::string_view name) const;
};
struct SHeaderNameEqual {
    bool operator()(std::string_view a, std::string_view b) const;
};
using RtspHeaders = std::unordered_map<std::string, std::string, SHeaderNameHash, SHeaderNameEqual>;

// Bounds of a reply: a line, the number of header lines and the body. Each keeps a server that
// never stops talking from growing our memory without end.
inline constexpr std::size_t kRtspMaxLineLength = 8191;
inline constexpr std::size_t kRtspMaxHeaderLines = 256;
inline constexpr std::size_t kRtspMaxBodyLength = 32768;

// How long a request waits for its whole reply unless the caller gives another time.
inline constexpr std::chrono::milliseconds kRtspDefaultTimeout{5000};
// The result of a request whose reply was not complete when its time ran out.
inline constexpr int kRtspTimedOut = -2;
// The result of a request abandoned because its abort descriptor became readable.
inline constexpr int kRtspAborted = -3;

// Sends request and reads the reply: the status (100 … 999 and more); -1 when the request did not
// go out whole, the reply is malformed or exceeds a bound, or the connection fails; kRtspTimedOut
// when the whole reply has not arrived within timeout of the call, however it trickles in;
// kRtspAborted as soon as abort (a descriptor that another thread makes readable, -1 for none) can
// be read. headers and body are emptied first and hold the reply.
int RtspCommand(int socket, const std::string& request, RtspHeaders& headers, std::string& body,
                std::chrono::milliseconds timeout = kRtspDefaultTimeout, int abort = -1);
// The next reply on the connection, as RtspCommand reads it, without sending anything: the reply
// that follows one the caller did not want.
int RtspReadReply(int socket, RtspHeaders& headers, std::string& body, std::chrono::milliseconds timeout,
                  int abort = -1);

// The reply's "CSeq" header is the decimal form of cseq.
bool RtspCheckSequence(const RtspHeaders& headers, std::uint32_t cseq);
// The reply's "CSeq" header is a decimal number below cseq: it answers an earlier request.
bool RtspEarlierSequence(const RtspHeaders& headers, std::uint32_t cseq);

// text cut at every character of delimiters, empty pieces dropped.
std::vector<std::string> split(std::string_view text, std::string_view delimiters);

// The decimal digits at the start of text as a number; 0 when there are none or they do not fit.
int LeadingNumber(std::string_view text);

} // namespace tyx::cam
