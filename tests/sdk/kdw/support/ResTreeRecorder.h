#pragma once
// CResTreeRecorder: a resource-tree function table for the resource-tree back-end that logs every
// request (function, path, value, notify flag, the time-out then in force and how deep the handle
// is acquired), answers injected codes for chosen paths without asking the tree, and forwards the
// rest to the real tree. One recorder is in use at a time: a newer one takes over until it is
// destroyed, and the one before is in use again. It is safe to call from many threads.
#include "rtree/ResApi.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kdw::test {

struct SResCall {
    std::string function; // "resGetUInt32", "resSetString", ...
    std::string path;     // "" for calls without one
    std::string value;    // written value, or the value read on success ("" otherwise)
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

    // The table to give the back-end.
    static const kdw::rtree::SResApi& Api();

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

} // namespace kdw::test
