#include "tyxmat/MatInterface.h"

#include "MatMeta.h"
#include "tyx/Array.h"
#include "tyx/INIStore.h"
#include "tyx/Path.h"
#include "tyx/UriHandler.h"
#include "tyxmat/MatFile.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace tyx::mat {

namespace {

// How long destruction waits for the service to end the event queue before it breaks the
// event connection itself.
constexpr std::uint32_t kEventShutdownWaitMs = 2000;
// A recorder drive holds a few thousand movies; a larger count is a broken reply, and the list
// is cut there rather than sized (and asked for) by it.
constexpr unsigned kMaxMovies = 1u << 16;
// The URI scheme under which the process reaches the movies.
constexpr const char kScheme[] = "mat:";

struct STimeFields {
    int day, hours, minutes, seconds;
    std::uint32_t millis, rest;
};

STimeFields splitTimeWord(std::uint64_t word) {
    const std::uint32_t w0 = word & 0xFFFF, w1 = (word >> 16) & 0xFFFF, w2 = (word >> 32) & 0xFFFF,
                        w3 = (word >> 48) & 0xFFFF;
    const std::uint32_t a = w0 * 65536u + w1;
    const std::uint32_t b = w2 * 65536u + w3;
    STimeFields t;
    t.seconds = a & 0x3F;
    t.minutes = (a >> 6) & 0x3F;
    t.hours = (a >> 12) & 0x3F;
    t.day = (a >> 18) & 0x1FF;
    t.millis = static_cast<std::uint16_t>(b / 1000);
    t.rest = b % 1000;
    return t;
}

bool parseUnsigned(const tyx::CString& text, std::uint64_t& value) {
    const char* begin = text.c_str();
    const char* end = begin + text.length();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

tyx::CString decimalProperty(std::uint64_t value) {
    return tyx::CString::FromFormat("%llu", (unsigned long long)value);
}

bool endsWithInfo(const tyx::CString& path) {
    return path.EndsWithNoCase(":info");
}

tyx::CString homeDirectory() {
    if (const char* home = std::getenv("HOME"))
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()))
        return pw->pw_dir ? pw->pw_dir : "";
    return "";
}

} // namespace

tyx::CString FormatTimeWord(std::uint64_t word) {
    const STimeFields t = splitTimeWord(word);
    return tyx::CString::FromFormat("%03d:%02d:%02d:%02d.%03u%03u", t.day, t.hours, t.minutes, t.seconds,
                                    t.millis, t.rest);
}

std::uint64_t DurationOfTimeWords(std::uint64_t start, std::uint64_t end) {
    const STimeFields s = splitTimeWord(start), e = splitTimeWord(end);
    const std::int64_t seconds = ((static_cast<std::int64_t>(e.day - s.day) * 24 + (e.hours - s.hours)) * 60 +
                                  (e.minutes - s.minutes)) *
                                     60 +
                                 (e.seconds - s.seconds);
    const std::int64_t micros = static_cast<std::int64_t>(e.millis * 1000 + e.rest) -
                                static_cast<std::int64_t>(s.millis * 1000 + s.rest);
    return static_cast<std::uint64_t>(seconds * 1000000 + micros);
}

tyx::CString MovieFileName(const SMatMovieInfo& info) {
    char name[sizeof info.name + 1];
    std::memcpy(name, info.name, sizeof info.name);
    name[sizeof info.name] = '\0';
    return tyx::CString::FromFormat("%llu-%s", static_cast<unsigned long long>(info.number), name);
}

struct SMatInterfaceData {
    tyx::TArray<SMatMovieInfo> movies;
    tyx::CString workingDirectory;
    CMatClient requests;
    CMatClient events;
    std::thread eventThread;
    std::atomic<std::uint32_t> queueId{0xFFFFFFFFu};
    tyx::TArray<tyx::delegate<void()>> handlers;
    std::recursive_mutex lock;
    bool emulator = false;
    tyx::CEvent started{false, false};
    // Signalled when the event thread has left its loop.
    tyx::CEvent finished{false, true};
};

CMatInterface::CMatInterface() : d(new SMatInterfaceData) {
    const char* emulate = std::getenv("TYXMAT_ENABLE_EMULATOR");
    d->emulator = emulate && *emulate;
    if (!d->emulator) {
        if (d->requests.Connect() && d->requests.DetectDrive())
            refresh();
        if (d->events.Connect()) {
            d->eventThread = std::thread([this] { eventThread(); });
            d->started.Wait();
        }
    }
    tyx::CUriHandler::instance()->RegisterHandler(kScheme, this);
}

CMatInterface::~CMatInterface() {
    // Only this instance's own registration goes: a later instance may have taken the scheme.
    tyx::CUriHandler::instance()->UnregisterHandler(kScheme, this);
    const std::uint32_t queue = d->queueId.load();
    if (queue != 0xFFFFFFFFu)
        d->requests.DestroyEventQueue(queue);
    if (d->eventThread.joinable()) {
        // A service that does not end the queue (hung or gone) must not hold up the exit.
        if (!d->finished.Wait(kEventShutdownWaitMs))
            d->events.Interrupt();
        d->eventThread.join();
    }
    d->requests.Disconnect();
    delete d;
}

bool CMatInterface::emulator() const {
    return d->emulator;
}

CMatClient* CMatInterface::client() {
    return &d->requests;
}

void CMatInterface::eventThread() {
    unsigned queue = 0;
    const bool created = d->events.CreateEventQueue(queue);
    if (created)
        d->queueId.store(queue);
    d->started.Signal();
    if (created) {
        // Events come when they come: the reads of the loop wait without a time-out and are
        // ended by the queue's end, a broken connection or Interrupt.
        d->events.SetTimeout(LocalSocket::kNoTimeout);
        SMatEvent event{};
        while (d->events.ReadEventQueue(queue, event)) {
            if (event.type == 0)
                break;
            if (event.type == 1)
                refresh();
        }
    }
    d->events.Disconnect();
    d->finished.Signal();
}

void CMatInterface::callHandlers() {
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    // A handler may add or remove handlers: walk a copy.
    tyx::TArray<tyx::delegate<void()>> handlers = d->handlers;
    for (const auto& handler : handlers)
        if (handler)
            handler();
}

void CMatInterface::refresh() {
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    d->movies.clear();
    unsigned count = 0;
    if (d->requests.ListMovies(count)) {
        // The count is the service's word; the list grows with the records that arrive, and a
        // service that stops answering ends the refresh at the first failed exchange.
        if (count > kMaxMovies)
            count = kMaxMovies;
        for (unsigned i = 0; i < count; ++i) {
            SMatMovieInfo info{};
            const bool ok = d->requests.GetMovieInfo(i, &info);
            if (!ok)
                info = SMatMovieInfo{};
            d->movies.push_back(info);
            if (!ok && !d->requests.connected())
                break;
        }
    }
    callHandlers();
}

bool CMatInterface::drivePresent() {
    if (d->emulator)
        return true;
    return d->requests.DetectDrive();
}

void CMatInterface::AddFilesChangedHandler(tyx::delegate<void()>&& handler) {
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    for (const auto& h : d->handlers)
        if (h == handler)
            return;
    d->handlers.push_back(std::move(handler));
}

void CMatInterface::AddFilesChangedHandler(const tyx::delegate<void()>& handler) {
    tyx::delegate<void()> copy(handler);
    AddFilesChangedHandler(std::move(copy));
}

void CMatInterface::RemoveFilesChangedHandler(const tyx::delegate<void()>& handler) {
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    for (std::uint64_t i = 0; i < d->handlers.size(); ++i) {
        if (d->handlers[i] == handler) {
            d->handlers.remove(i);
            return;
        }
    }
}

tyx::CString CMatInterface::GetFullPath(const tyx::CString& path) {
    tyx::CString rest = path.StartsWith("mat://") ? path.Mid(6) : path;
    return tyx::path::ExpandRelativePath(d->workingDirectory, rest, '/');
}

bool CMatInterface::SetCurrentWorkingDirectory(const tyx::CString& path) {
    d->workingDirectory = path;
    return true;
}

tyx::CString CMatInterface::GetCurrentWorkingDirectory() {
    return d->workingDirectory;
}

bool CMatInterface::MakeDir(const tyx::CString&, bool) {
    return false;
}

bool CMatInterface::RemoveDir(const tyx::CString&, bool) {
    return false;
}

tyx::CString CMatInterface::CacheDirectory() {
    return tyx::path::MakePath(homeDirectory(), ".cache/VURK Systems/MAT", '/');
}

void CMatInterface::fillEntry(CDirectoryEntry& entry, const SMatMovieInfo& info, std::uint64_t index) const {
    entry.attributes = ATTR_FILE;
    entry.size =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(info.width) * info.height * info.numFrames * 2);
    entry.time = tyx::CDateTime::NewTimestamp(
        static_cast<long long>(info.rtcTime) * 10000000LL + 116444736000000000LL, 0);
    entry.properties.Set("width", decimalProperty(info.width));
    entry.properties.Set("height", decimalProperty(info.height));
    entry.properties.Set("numFrames", decimalProperty(info.numFrames));
    entry.properties.Set("index", decimalProperty(index));
    entry.properties.Set("startTime", FormatTimeWord(info.startTime));
    entry.properties.Set("endTime", FormatTimeWord(info.endTime));
    entry.properties.Set("duration", decimalProperty(DurationOfTimeWords(info.startTime, info.endTime)));
}

tyx::IFileSystem::CDirectoryListing CMatInterface::GetDirectoryListing(const tyx::CString& path,
                                                                       const tyx::CString& pattern) {
    CDirectoryListing listing;
    const tyx::CString full = GetFullPath(path);
    if (full != "/")
        return listing;
    if (d->emulator) {
        CDirectoryListing files = tyx::fileSystem()->GetDirectoryListing(CacheDirectory(), "*.dat");
        for (auto& entry : files) {
            entry.name = tyx::path::RemoveExtension(entry.name);
            entry.fullPath = tyx::path::MakePath("/", entry.name, '/');
            if (GetDirectoryEntryMeta(entry))
                listing.push_back(entry);
        }
        return listing;
    }
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    for (std::uint64_t i = 0; i < d->movies.size(); ++i) {
        const SMatMovieInfo& info = d->movies[i];
        char name[sizeof info.name + 1];
        std::memcpy(name, info.name, sizeof info.name);
        name[sizeof info.name] = '\0';
        if (!pattern.empty() && !tyx::path::WildcardMatch(pattern, name))
            continue;
        CDirectoryEntry entry;
        entry.name = MovieFileName(info);
        entry.fullPath = tyx::path::MakePath(full, entry.name, '/');
        fillEntry(entry, info, i);
        listing.push_back(entry);
    }
    return listing;
}

tyx::IFileSystem::CDirectoryEntry CMatInterface::GetInfo(const tyx::CString& path) {
    CDirectoryEntry entry;
    const tyx::CString full = GetFullPath(path);
    const tyx::CString name = tyx::path::GetFilename(full, '/');
    if (d->emulator) {
        entry = tyx::fileSystem()->GetInfo(tyx::path::MakePath(CacheDirectory(), name + ".dat", '/'));
        entry.name = name;
        entry.fullPath = tyx::path::MakePath("/", name, '/');
        if (!entry.exists() || !GetDirectoryEntryMeta(entry))
            entry.attributes = ATTR_MISSING;
        return entry;
    }
    entry.fullPath = full;
    entry.name = name;
    std::lock_guard<std::recursive_mutex> guard(d->lock);
    for (std::uint64_t i = 0; i < d->movies.size(); ++i) {
        if (MovieFileName(d->movies[i]) == name) {
            fillEntry(entry, d->movies[i], i);
            return entry;
        }
    }
    entry.attributes = ATTR_MISSING;
    return entry;
}

tyx::TSharedPtr<tyx::IFile> CMatInterface::OpenFile(const tyx::CString& path, std::uint32_t flags) {
    const bool info = endsWithInfo(path);
    if (d->emulator) {
        tyx::CString local = info ? path.Left(static_cast<int>(path.length()) - 5) + ".info" : path + ".dat";
        const tyx::CString name = tyx::path::GetFilename(local, '/');
        if (name.empty())
            return {};
        return tyx::fileSystem()->OpenFile(tyx::path::MakePath(CacheDirectory(), name, '/'), flags);
    }
    const tyx::CString rest = info ? path.Left(static_cast<int>(path.length()) - 5) : path;
    const CDirectoryEntry entry = GetInfo(rest);
    if (!entry.exists())
        return {};
    std::uint64_t index = 0, width = 0, height = 0, frames = 0;
    if (!parseUnsigned(entry.properties.Get("index"), index) || index > 0xFFFFFFFFu)
        return {};
    if (info) {
        tyx::TSharedPtr<tyx::CMemFile> memory = tyx::CMemFile::Create();
        tyx::TSharedPtr<tyx::IFile> file = memory;
        if (!d->requests.ReadInfoFile(static_cast<unsigned>(index), file))
            return {};
        file->SeekToBegin();
        return file;
    }
    parseUnsigned(entry.properties.Get("width"), width);
    parseUnsigned(entry.properties.Get("height"), height);
    parseUnsigned(entry.properties.Get("numFrames"), frames);
    return tyx::TSharedPtr<tyx::IFile>(new CMatFile(this, &d->requests, static_cast<unsigned>(index),
                                                    entry.name, static_cast<unsigned short>(width),
                                                    static_cast<unsigned short>(height), frames));
}

bool CMatInterface::RemoveFile(const tyx::CString& path) {
    if (d->emulator) {
        const tyx::CString name = tyx::path::GetFilename(GetFullPath(path), '/');
        if (name.empty())
            return false;
        const tyx::CString base = tyx::path::MakePath(CacheDirectory(), name, '/');
        if (!tyx::fileSystem()->RemoveFile(base + ".dat"))
            return false;
        tyx::fileSystem()->RemoveFile(base + ".info");
        tyx::fileSystem()->RemoveFile(base + ".meta");
        callHandlers();
        return true;
    }
    const CDirectoryEntry entry = GetInfo(path);
    std::uint64_t index = 0;
    if (entry.attributes != ATTR_FILE || !parseUnsigned(entry.properties.Get("index"), index) ||
        index > 0xFFFFFFFFu)
        return false;
    if (!d->requests.DeleteMovie(static_cast<unsigned>(index)))
        return false;
    refresh();
    return true;
}

CMatInterface* instance() {
    static CMatInterface the;
    return &the;
}

} // namespace tyx::mat

using tyx::mat::CMatInterface;

bool GetDirectoryEntryMeta(tyx::IFileSystem::CDirectoryEntry& entry) {
    const tyx::CString settings =
        tyx::path::MakePath(CMatInterface::CacheDirectory(), entry.name + ".meta", '/');
    tyx::CINIStore store;
    if (!tyx::fileSystem()->FileExists(settings) || !store.Load(tyx::fileSystem(), settings)) {
        store = tyx::CINIStore();
        if (!tyx::mat::BuildMovieMeta(tyx::path::ChangeExtension(settings, ".dat", '/'), store))
            return false;
        const std::size_t dash = entry.name.find("-");
        store.SetValue("meta/index",
                       dash != tyx::CString::npos ? entry.name.substr(0, dash) : tyx::CString("0"));
        store.Save(tyx::fileSystem(), settings);
    }
    struct SField {
        const char* name;
        const char* def;
    };
    static const SField fields[] = {
        {"index", "0"},
        {"width", "0"},
        {"height", "0"},
        {"numFrames", "0"},
        {"duration", "0"},
        {"startTime", "000:00:00:00.000.000"},
        {"endTime", "000:00:00:00.000.000"},
    };
    for (const SField& f : fields) {
        tyx::CString value;
        if (!store.GetValue(tyx::CString("meta/") + f.name, value))
            value = f.def;
        entry.properties.Set(f.name, value);
    }
    return true;
}

void tyxmat_Load() {
    (void)tyx::mat::instance();
}

bool tyxmat_drivePresent() {
    return tyx::mat::instance()->drivePresent();
}

tyx::delegate<void()> tyxmat_AddFilesChangedHandler(void (*callback)(void*), void* context) {
    auto handler = tyx::delegate<void()>::FromLamda([callback, context] {
        if (callback)
            callback(context);
    });
    tyx::mat::instance()->AddFilesChangedHandler(handler);
    return handler;
}

void tyxmat_RemoveFilesChangedHandler(tyx::delegate<void()> handler) {
    tyx::mat::instance()->RemoveFilesChangedHandler(handler);
    // The by-value copy releases its hold on the callback block when it goes.
}

tyx::IFileSystem::CDirectoryListing* tyxmat_GetDirectoryListing(const char* path, const char* pattern) {
    return new tyx::IFileSystem::CDirectoryListing(
        tyx::mat::instance()->GetDirectoryListing(path ? path : "", pattern ? pattern : ""));
}

tyx::IFileSystem::CDirectoryEntry* tyxmat_GetInfo(const char* path) {
    return new tyx::IFileSystem::CDirectoryEntry(tyx::mat::instance()->GetInfo(path ? path : ""));
}

bool tyxmat_RemoveFile(const char* path) {
    return tyx::mat::instance()->RemoveFile(path ? path : "");
}
