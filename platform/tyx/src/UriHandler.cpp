// The URI scheme table: schemes kept in lower case without their ":", under one mutex. Each
// scheme keeps its registrations in order; the latest answers, and taking it back brings the one
// before it back.
#include "tyx/UriHandler.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tyx {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The scheme in its one stored form, or nothing for a text that is no scheme.
std::optional<std::string> SchemeKey(std::string_view text) {
    if (!text.empty() && text.back() == ':')
        text.remove_suffix(1);
    if (text.empty() || !IsAsciiLetter(text.front()))
        return std::nullopt;
    std::string key;
    key.reserve(text.size());
    for (char c : text) {
        const bool allowed = IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!allowed)
            return std::nullopt;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

} // namespace

struct CUriHandler::SData {
    mutable std::mutex lock;
    std::map<std::string, std::vector<IFileSystem*>> handlers;
};

CUriHandler::CUriHandler() : d(new SData) {}

CUriHandler::~CUriHandler() {
    delete d;
}

CUriHandler* CUriHandler::instance() {
    // Never destroyed: file systems that outlive static destruction may still unregister.
    static CUriHandler* const handler = new CUriHandler;
    return handler;
}

bool CUriHandler::RegisterHandler(const CString& scheme, IFileSystem* fileSystem) {
    const std::optional<std::string> key = SchemeKey(scheme.view());
    if (!key || !fileSystem)
        return false;
    std::lock_guard<std::mutex> guard(d->lock);
    std::vector<IFileSystem*>& stack = d->handlers[*key];
    std::erase(stack, fileSystem);
    stack.push_back(fileSystem);
    return true;
}

bool CUriHandler::UnregisterHandler(const CString& scheme, IFileSystem* fileSystem) {
    const std::optional<std::string> key = SchemeKey(scheme.view());
    if (!key)
        return false;
    std::lock_guard<std::mutex> guard(d->lock);
    auto found = d->handlers.find(*key);
    if (found == d->handlers.end())
        return false;
    std::vector<IFileSystem*>& stack = found->second;
    if (!fileSystem)
        stack.clear();
    else if (std::erase(stack, fileSystem) == 0)
        return false;
    if (stack.empty())
        d->handlers.erase(found);
    return true;
}

IFileSystem* CUriHandler::GetHandler(const CString& scheme) const {
    const std::optional<std::string> key = SchemeKey(scheme.view());
    if (!key)
        return nullptr;
    std::lock_guard<std::mutex> guard(d->lock);
    auto found = d->handlers.find(*key);
    return found == d->handlers.end() ? nullptr : found->second.back();
}

IFileSystem* CUriHandler::GetFileSystem(const CString& uri) const {
    const std::string_view text = uri.view();
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return nullptr;
    return GetHandler(CString(text.substr(0, colon)));
}

} // namespace tyx
