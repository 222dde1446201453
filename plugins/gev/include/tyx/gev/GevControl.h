// GevControl: the GVCP control channel to one device. It owns the UDP control socket, sends
// register and memory commands (one in flight at a time, three transmissions at most, pending
// acknowledges honoured), holds the control privilege with a heartbeat thread, downloads the
// device description named by the first URL register, points the stream and message channels at
// the host and negotiates the stream packet size.
//
// Threads: any thread may call the register and memory operations; the command lock serialises
// whole exchanges. Connect, Disconnect and Reconnect belong to the owner's thread. The
// link-disconnected callback runs on the heartbeat thread with the heartbeat lock held: it hands
// its work on and never calls Disconnect or Reconnect.
//
// A device that has gone quiet is not waited for twice when it is let go: once an exchange has had
// no datagram at all from the device (every transmission timed out), commands sent inside a
// CBestEffort scope on that thread fail at once until the device answers again. An exchange
// inside a CAbortScope ends within kAbortSliceMs of its flag going up, so a thread that is told
// to stop never waits out a command to a camera that has gone.
//
// Values cross this interface in host order; IPv4 addresses written into registers carry the first
// octet in the most significant byte. Diagnostics go to standard error.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

// The largest stream packet size (a whole IP datagram, in steps of 4 bytes, at most 16384) that an
// interface of this MTU carries unfragmented; 0 for an MTU below 576 (unknown or unusable).
std::uint32_t GevLargestPacketForMtu(int mtu);

class GevControl {
public:
    // How long one command waits for its answers before it fails: three transmissions of a second.
    static constexpr int kRegisterTimeoutMs = 1000;
    static constexpr int kTransmissions = 3;
    static constexpr int kCommandTimeoutMs = kRegisterTimeoutMs * kTransmissions;
    static constexpr int kAbortSliceMs = 50;

    // Commands of this thread, while the scope lives, are the polite steps of letting a device go
    // (stop acquisition, close channels, release control): skipped when the device is quiet.
    class CBestEffort {
    public:
        CBestEffort();
        ~CBestEffort();
        CBestEffort(const CBestEffort&) = delete;
        CBestEffort& operator=(const CBestEffort&) = delete;
    };
    // Exchanges of this thread, while the scope lives, end as failed once stop is true.
    class CAbortScope {
    public:
        explicit CAbortScope(const std::atomic<bool>& stop);
        ~CAbortScope();
        CAbortScope(const CAbortScope&) = delete;
        CAbortScope& operator=(const CAbortScope&) = delete;

    private:
        const std::atomic<bool>* m_previous;
    };

    GevControl();
    ~GevControl();
    GevControl(const GevControl&) = delete;
    GevControl& operator=(const GevControl&) = delete;

    bool Connect(const std::string& ip);
    void Disconnect();
    bool Reconnect(const std::string& ip);
    bool CheckControlPrivilege();
    std::uint16_t NextRequestId();

    bool ReadReg(std::uint32_t address, std::uint32_t& value);
    bool WriteReg(std::uint32_t address, std::uint32_t value);
    // Multi-register forms are not supported: false, nothing sent.
    bool ReadRegs(const std::uint32_t* addresses, std::uint32_t* values, std::uint16_t count);
    bool WriteRegs(const std::uint32_t* addresses, const std::uint32_t* values, std::uint16_t count);
    // At most 536 bytes a call.
    bool ReadMem(std::uint32_t address, void* data, std::uint16_t count);
    bool WriteMem(std::uint32_t address, const void* data, std::uint16_t count);

    bool DownloadXml();
    const std::uint8_t* xmlRawData() const { return m_xml.data(); }
    std::uint32_t xmlRawSize() const { return static_cast<std::uint32_t>(m_xml.size()); }
    std::string xmlFilename() const { return m_xmlFilename; }
    std::string xmlUri() const { return m_xmlUri; }

    bool OpenStream(std::uint32_t hostIp, std::uint16_t port);
    bool CloseStream();
    bool OpenMessage(std::uint32_t hostIp, std::uint16_t port);
    bool CloseMessage();
    void SetLinkDisconnectedCallback(std::function<void()> callback);
    // Test packets of 8944, 4016, 1444 and 576 bytes; the first that arrives stays. When none
    // arrives the device keeps the size it reported, unless that is below 576 or above what the
    // route's MTU allows, in which case it gets the largest the MTU allows; the choice is logged.
    bool NegotiatePacketSize(std::uint32_t hostIp);

    // The pending timeout in use for memory commands (milliseconds).
    std::uint32_t pendingTimeout() const { return m_pendingTimeout; }
    // True once an exchange had no datagram at all from the device, until one arrives again.
    bool quiet() const { return m_quiet.load(); }

private:
    struct SExchange;
    bool Exchange(const SExchange& exchange, std::uint8_t* answer, std::size_t& answerSize);
    bool IsOpen();
    // The MTU of the route towards the device; 0 when unknown.
    int RouteMtu();
    void StartHeartbeat();
    void StopHeartbeat();
    void HeartbeatThreadProc();
    void CloseSocket();

    std::uint16_t m_requestId = 1;
    std::mutex m_commandLock; // held for the whole exchange of every command
    int m_socket = -1;        // guarded by m_commandLock once connected
    sockaddr_in m_device{};
    std::thread m_heartbeat;
    std::mutex m_heartbeatLock; // guards the heartbeat thread's run and the callback
    std::condition_variable m_heartbeatWake;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint32_t> m_pendingTimeout{200};
    std::atomic<bool> m_quiet{false};
    std::vector<std::uint8_t> m_xml;
    std::function<void()> m_linkDisconnected;
    std::string m_xmlUri;
    std::string m_xmlFilename;
};
