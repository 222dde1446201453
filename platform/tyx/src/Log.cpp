#include "tyx/Log.h"

#include "FormatC.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace tyx {

struct CLog::SData {
    std::atomic<bool> verbose{false};
    std::atomic<bool> echo{true};
    std::mutex mutex; // guards everything below and keeps lines whole
    CString pending;  // text of Write calls not yet ended by WriteLine
    std::FILE* file = nullptr;
    std::vector<std::pair<int, Listener>> listeners;
    int nextId = 1;
};

CLog::CLog() : m_data(std::make_unique<SData>()) {
    if (const char* v = std::getenv("TYX_LOG_VERBOSE"))
        m_data->verbose = stob(v);
    if (const char* path = std::getenv("TYX_LOG_FILE"); path && *path)
        m_data->file = std::fopen(path, "a");
}

CLog::~CLog() {
    if (m_data->file)
        std::fclose(m_data->file);
}

bool CLog::verbose() const noexcept {
    return m_data->verbose.load(std::memory_order_relaxed);
}

void CLog::setVerbose(bool on) noexcept {
    m_data->verbose = on;
}

void CLog::setEcho(bool on) noexcept {
    m_data->echo = on;
}

void CLog::WriteLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteLineV(format, args);
    va_end(args);
}

void CLog::WriteLineV(const char* format, va_list args) {
    const std::string text = internal::FormatC(format, args);
    Output(CString(text), true);
}

void CLog::Write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteV(format, args);
    va_end(args);
}

void CLog::WriteV(const char* format, va_list args) {
    const std::string text = internal::FormatC(format, args);
    Output(CString(text), false);
}

void CLog::WriteUnformatted(const char* text) {
    Output(CString(text), false);
}

int CLog::AddListener(Listener listener) {
    std::lock_guard lock(m_data->mutex);
    const int id = m_data->nextId++;
    m_data->listeners.emplace_back(id, std::move(listener));
    return id;
}

void CLog::RemoveListener(int id) {
    std::lock_guard lock(m_data->mutex);
    auto& list = m_data->listeners;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == id) {
            list.erase(it);
            return;
        }
    }
}

void CLog::Output(const CString& text, bool endLine) {
    std::lock_guard lock(m_data->mutex);
    m_data->pending += text;
    if (endLine)
        m_data->pending += '\n';
    // Every complete line leaves at once; a rest without line end waits for the next write.
    std::size_t begin = 0;
    for (std::size_t end = m_data->pending.find('\n'); end != CString::npos;
         end = m_data->pending.find('\n', begin)) {
        const CString line = m_data->pending.substr(begin, end - begin);
        begin = end + 1;
        if (m_data->echo) {
            std::fwrite(line.c_str(), 1, line.length(), stderr);
            std::fputc('\n', stderr);
        }
        if (m_data->file) {
            std::fwrite(line.c_str(), 1, line.length(), m_data->file);
            std::fputc('\n', m_data->file);
            std::fflush(m_data->file);
        }
        for (auto& [id, listener] : m_data->listeners)
            listener(line);
    }
    if (begin > 0)
        m_data->pending.erase(0, begin);
}

CLog& logger() {
    // Never destroyed: threads and static destructors of other libraries may log at exit.
    static CLog* log = new CLog();
    return *log;
}

} // namespace tyx

extern "C" {

void tyxLogWrite(const char* format, ...) {
    va_list args;
    va_start(args, format);
    tyx::logger().WriteLineV(format, args);
    va_end(args);
}

int tyxLogVerbose(void) {
    return tyx::logger().verbose() ? 1 : 0;
}
}
