#pragma once
// One connection to the local movie service: the version check and the service's thirteen
// numbered operations as blocking calls. Every call holds the client's lock for its whole
// exchange, so threads may share a client.
//
// The service's socket is "/tmp/tyxmatsvc"; the environment variable "TYXMAT_SOCKET_PATH" (or
// SetSocketPath) points a client at another socket file. Every exchange of a request client is
// bounded by its time-out (5000 ms unless SetTimeout says otherwise), so that a hung service
// gives a failure instead of a frozen caller; a time-out closes the connection.
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/Sync.h"
#include "tyxmat/Export.h"
#include "tyxmat/LocalSocket.h"
#include "tyxmat/TinyMsgPack.h"

#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TYXMAT_EXPORT SMatMovieInfo {
    uint32_t size;
    char name[64];
    uint16_t width;
    uint16_t height;
    uint64_t numFrames;
    uint64_t number;
    uint32_t rtcTime;
    uint64_t startTime;
    uint64_t endTime;
    uint32_t status;
};
#pragma pack(pop)

struct TYXMAT_EXPORT SMatEvent {
    uint32_t type;  // 0 the queue has ended, 1 the movie list has changed
    uint32_t drive; // the drive the event concerns
};

class TYXMAT_EXPORT CMatClient {
public:
    static constexpr const char* kSocketName = "tyxmatsvc";
    static constexpr int kDefaultTimeoutMs = 5000;

    CMatClient();
    ~CMatClient();
    CMatClient(const CMatClient&) = delete;
    CMatClient& operator=(const CMatClient&) = delete;

    // The socket file the next Connect uses: "TYXMAT_SOCKET_PATH" when set, else "/tmp/tyxmatsvc".
    static std::string DefaultSocketPath();
    void SetSocketPath(const std::string& path);
    // Milliseconds one exchange may wait for the service; LocalSocket::kNoTimeout waits forever
    // (the event client, whose reads wait for events, is such a client).
    void SetTimeout(int milliseconds);

    bool Connect();
    void Disconnect();
    // Wakes an exchange that waits on another thread; it fails at once.
    void Interrupt();
    bool connected() const { return m_connected; }

    bool DetectDrive();
    bool ListMovies(unsigned& count);
    bool GetMovieInfo(unsigned index, SMatMovieInfo* info);
    bool GetMovieIndex(const char* name, unsigned& index);
    bool OpenMovie(unsigned fileId, tyx::CString& mapping);
    bool CloseMovie(unsigned fileId);
    bool ReadFrame(unsigned fileId, unsigned long long frameNumber);
    bool DeleteMovie(unsigned fileId);
    bool DeleteAllMovies();
    bool ReadInfoFile(unsigned fileId, tyx::TSharedPtr<tyx::IFile> file);
    bool CreateEventQueue(unsigned& queueId);
    bool DestroyEventQueue(unsigned queueId);
    bool ReadEventQueue(unsigned queueId, SMatEvent& event);

private:
    struct SParam {
        const char* key;
        const char* text; // a string value when set, else number
        unsigned long long number;
    };
    // Sends "exec" with ord and params, reads the reply; false on an error reply or a broken
    // exchange. The result map is left in reply.
    bool exchange(unsigned ord, const SParam* params, unsigned count, TinyMsgPackObject& reply);

    LocalSocket m_socket;
    tyx::CCriticalSection m_lock;
    bool m_connected = false;
    TinyMsgPackReader m_reader;
    TinyMsgPackWriter m_writer;
    std::string m_path;
    int m_timeoutMs = kDefaultTimeoutMs;
};
