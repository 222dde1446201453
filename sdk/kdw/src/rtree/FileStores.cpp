#include "FileStores.h"

#include <cstring>
#include <limits>

namespace kdw::rtree {

namespace {

// Reads a text node and calls use with it (never null); the text is freed on every path.
template <class F> std::uint32_t WithText(const SContext& c, const char* node, F&& use) {
    char* text = nullptr;
    const int code = c.api.getString(c.tree, node, &text);
    const std::uint32_t result =
        code == reserrOk ? use(static_cast<const char*>(text ? text : "")) : Code(code);
    c.api.freeString(&text);
    return result;
}

// Seconds from 1601-01-01 to 1970-01-01, and 100-nanosecond intervals per second.
constexpr std::uint64_t kEpochDifference = 11644473600ull;
constexpr std::uint64_t kIntervalsPerSecond = 10000000ull;

} // namespace

std::uint32_t StoreFilePath(const SContext& c, const SStore& store, const char* name, SFileName& out) {
    if (!name || std::strlen(name) > kMaxNameLength)
        return kFailed;
    if (store.checkName) {
        SFileName accepted;
        if (const std::uint32_t code = AcceptedName(name, store.extension, accepted))
            return code;
    }
    const auto join = [&](const char* directory) -> std::uint32_t {
        return StorePath(directory, name, store.extension, out) ? 0 : kFailed;
    };
    if (store.fallbackDirectory && c.api.verify(c.tree, store.directoryNode) != reserrOk)
        return join(store.fallbackDirectory);
    return WithText(c, store.directoryNode, join);
}

std::uint32_t FactoryDefaultPath(const SContext& c, SFileName& out) {
    return WithText(c, ".system.configurations.factory.load.path", [&](const char* directory) {
        return WithText(c, ".system.configurations.factory.load.file",
                        [&](const char* file) -> std::uint32_t {
                            std::size_t used = 0;
                            out.text[0] = '\0';
                            if (!Append(out, used, directory))
                                return kFailed;
                            const char last = used > 0 ? out.text[used - 1] : '\0';
                            if (last != '/' && last != '\\' && !Append(out, used, "\\"))
                                return kFailed;
                            return Append(out, used, file) ? 0 : kFailed;
                        });
    });
}

std::uint64_t EntryTime(std::uint64_t treeSeconds) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max() / kIntervalsPerSecond;
    if (treeSeconds > kLargest - kEpochDifference)
        return std::numeric_limits<std::uint64_t>::max();
    return (treeSeconds + kEpochDifference) * kIntervalsPerSecond;
}

std::uint32_t ListDirectory(const SContext& c, const char* directory, const char* pattern, bool cutExtension,
                            tyx::TArray<kdwSDirEntry>& list) {
    list.clear();
    if (!directory)
        return kFailed;
    resSDir* dir = nullptr;
    if (const int code = c.api.dirOpen(c.tree, &dir, directory, pattern))
        return Code(code);
    const char* name = nullptr;
    kdwSDirEntry entry;
    std::uint64_t seconds = 0;
    while (c.api.dirRead(dir, &name, &entry.attribute, &entry.size, &seconds) == 0) {
        const char* dot = cutExtension ? std::strrchr(name, '.') : nullptr;
        entry.name =
            tyx::CString(name, dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name)));
        entry.timeLastModified = EntryTime(seconds);
        list.push_back(entry);
    }
    c.api.dirClose(dir);
    return 0;
}

std::uint32_t ListStore(const SContext& c, const SStore& store, tyx::TArray<kdwSDirEntry>& list) {
    list.clear();
    const auto listIn = [&](const char* directory) {
        return ListDirectory(c, directory, store.pattern, true, list);
    };
    if (store.fallbackDirectory && c.api.verify(c.tree, store.directoryNode) != reserrOk)
        return listIn(store.fallbackDirectory);
    return WithText(c, store.directoryNode, listIn);
}

int res_ifile_write(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    auto* file = static_cast<tyx::IFile*>(context);
    if (file->Seek(offset, tyx::SEEK_FROM_BEGIN) != static_cast<std::int64_t>(offset))
        return -1;
    return file->Write(data, count) == count ? 0 : -1;
}

int res_ifile_read(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    auto* file = static_cast<tyx::IFile*>(context);
    if (file->Seek(offset, tyx::SEEK_FROM_BEGIN) != static_cast<std::int64_t>(offset))
        return -1;
    return file->Read(data, count) == count ? 0 : -1;
}

int CProgressAdapter::res_progress(std::uint32_t done, std::uint32_t total, void* context) {
    return (*static_cast<Progress*>(context))(done, total);
}

std::uint32_t Receive(const SContext& c, const char* path, const tyx::TSharedPtr<tyx::IFile>& file,
                      Progress progress) {
    if (!file)
        return kFailed;
    if (c.api.fileExists(c.tree, path) != reserrOk)
        return kFailed;
    const bool bound = progress.isBound();
    return Code(c.api.recvFile(c.tree, path, res_ifile_write, file.get(),
                               bound ? CProgressAdapter::res_progress : nullptr,
                               bound ? &progress : nullptr));
}

std::uint32_t Send(const SContext& c, const char* path, const tyx::TSharedPtr<tyx::IFile>& file,
                   Progress progress) {
    if (!file)
        return kFailed;
    const std::int64_t size = file->GetSize();
    if (size < 0 || size > std::numeric_limits<std::uint32_t>::max())
        return kFailed;
    const bool bound = progress.isBound();
    return Code(c.api.sendFile(c.tree, path, static_cast<std::uint32_t>(size), res_ifile_read, file.get(),
                               bound ? CProgressAdapter::res_progress : nullptr,
                               bound ? &progress : nullptr));
}

} // namespace kdw::rtree
