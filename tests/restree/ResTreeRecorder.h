#pragma once
// CResTreeRecorder: a resource-tree function table (restree/ResApi.h) for any client that reaches
// the tree through one (the Kdw SDK's back-end, the camera plug-ins' controllers). It logs every
// request (function, path, value, notify flag, the time-out then in force and how deep the handle
// is acquired), answers injected codes for chosen paths without asking the tree, and forwards the
// rest to the real tree. One recorder is in use at a time: a newer one takes over until it is
// destroyed, and the one before is in use again. It is safe to call from many threads.
#include "restree/ResApi.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::res::test {

struct SResCall {
    std::string function; // "resGetUInt32", "resSetString", ...
    std::string path;     // "" for calls without one
    // Written value, or the value read on success ("" otherwise); "set" or "cleared" for the
    // notification callback.
    std::string value;
    bool notify = false;
    std::uint32_t timeoutMs = 0; // in force when the call was made
    int acquireDepth = 0;
    int code = 0;
};

class CResTreeRecorder {
public:
    // Becomes the recorder in use; the time-out in force starts at the tree's default.
    CResTreeRecorder();
    ~CResTreeRecorder();
    CResTreeRecorder(const CResTreeRecorder&) = delete;
    CResTreeRecorder& operator=(const CResTreeRecorder&) = delete;

    // The table to give the client.
    static const tyx::res::SResApi& Api();

    // Every request on path answers code from now on (0 removes the injection); getters then
    // deliver zero, as the tree does on failure.
    void Inject(const std::string& path, int code);
    // Only function's requests on path.
    void Inject(const std::string& function, const std::string& path, int code);

    std::vector<SResCall> Calls() const;
    // The calls on path (any function).
    std::vector<SResCall> CallsOn(const std::string& path) const;
    void Clear();
    std::uint32_t timeoutMs() const;

    // For the table's functions.
    static CResTreeRecorder& Current();
    bool Injected(const char* function, const char* path, int* code) const;
    void Log(SResCall call);
    void NoteTimeout(std::uint32_t ms);
    void NoteAcquire(int delta);
    // The time-out and depth for a call being logged.
    void Stamp(SResCall& call) const;

private:
    mutable std::mutex m_lock;
    std::vector<SResCall> m_calls;
    std::map<std::string, int> m_byPath;
    std::map<std::pair<std::string, std::string>, int> m_byFunction;
    std::uint32_t m_timeoutMs;
    int m_depth = 0;
    CResTreeRecorder* m_previous = nullptr;
};

} // namespace tyx::res::test
