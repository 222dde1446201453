// The fake node map's behaving camera file store: the file-access and directory features and the
// operations their execute commands run on SFakeFileStore.
#include "FakeKdwNodeMap.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace kdw::test {

namespace {

// These numbers are the values of kStatusEntries, as they are poked straight into the status
// features. kNoSuchFile reads there as "Failure" and serves for the other refusals too, such as a
// rename onto an existing name.
enum : long long { kDone = 0, kNoSuchFile = 1, kEmptyListing = 2, kUnknownOperation = 3 };
// In this store names are paths, resolved through the directories map; the other stores are flat
// lists of files.
constexpr long long kPathStore = 0;
// Find ignores the name in this store and takes the first file.
constexpr long long kFactoryStateStore = 5;

// The order matters as well as the values: AddFileStore offers the first five entries for the
// directory selector.
const std::vector<SFakeEntry> kStoreEntries = {{"Path", 0},           {"States", 1},   {"NUCs", 2},
                                               {"LensStates", 3},     {"Palettes", 4}, {"FactoryState", 5},
                                               {"CalibrationLuts", 6}};
const std::vector<SFakeEntry> kStatusEntries = {{"Success", 0}, {"Failure", 1}, {"Empty", 2}, {"Unknown", 3}};

// "/a/b.txt" gives "b.txt", a name without a slash comes back whole, and "/a/" gives an empty
// leaf, which a rename refuses.
std::string Leaf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/a/b.txt" gives "/a" and "/b.txt" gives "/", so the root keeps its slash. A name without a
// slash has an empty parent, which Folder looks up like any other directory key.
std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The files a name of the store lies among (null: none, as for a path in no directory).
std::vector<SFakeFile>* Folder(SFakeFileStore& files, long long store, const std::string& name) {
    // A flat store gives a list whatever the name, so null can come from the path store alone.
    if (store != kPathStore)
        return &files.stores[store];
    const auto it = files.directories.find(Parent(name));
    return it == files.directories.end() ? nullptr : &it->second;
}

std::vector<SFakeFile>::iterator Find(std::vector<SFakeFile>& folder, long long store,
                                      const std::string& name) {
    // On an empty list begin() equals end(), so callers still see "not found".
    if (store == kFactoryStateStore)
        return folder.begin();
    const std::string leaf = store == kPathStore ? Leaf(name) : name;
    return std::find_if(folder.begin(), folder.end(), [&](const SFakeFile& f) { return f.name == leaf; });
}

// One name set of the file-access features.
struct SFileNames {
    // Full feature names, put together once by AddFileNames, so that the same operations can serve
    // both the "File" and the "CameraFile" features.
    std::string selector, name, newName, operation, execute, status, size, modifiedTime;
    std::string openMode, offset, length, buffer, compression;
};

std::string Deflate(const std::string& data) {
    // compressBound is the worst case for this input, so the output buffer is large enough.
    // compress2 then overwrites size with the length used, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

// The data of a zlib stream that holds exactly size bytes; false for any other stream.
bool Inflate(const std::string& stream, long long size, std::string& data) {
    data.assign(static_cast<std::size_t>(size), '\0');
    uLongf got = static_cast<uLongf>(size);
    const int result =
        uncompress(reinterpret_cast<Bytef*>(data.data()), &got, reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size()));
    // A stream with more data than the buffer makes uncompress fail, and one with less succeeds
    // with a smaller count, so both tests are needed to insist on the exact size.
    return result == Z_OK && got == static_cast<uLongf>(size);
}

} // namespace

// Runs operation 4 (delete), 5 (rename) or 6 (get info) on one file and returns a status number.
// It works on the store alone, without touching features, which RunFile does around it.
long long RunFakeFileOperation(SFakeFileStore& files, long long store, long long operation,
                               const std::string& name, const std::string& newName, SFakeFile* info) {
    std::vector<SFakeFile>* folder = Folder(files, store, name);
    if (!folder)
        return kNoSuchFile;
    const auto file = Find(*folder, store, name);
    // Checked after the folder but before the file: an unknown operation is reported as such even
    // when the file does not exist, but a path in no directory is reported first.
    if (operation < 4 || operation > 6)
        return kUnknownOperation;
    if (file == folder->end())
        return kNoSuchFile;
    if (operation == 4) {
        folder->erase(file);
    } else if (operation == 5) {
        // A rename stays in its folder, because the leaf of the new name is all that is used:
        // "/x/b" renames a file of "/a" to "b" inside "/a". A name already taken is refused, the
        // file's own included. In the factory state store Find matches any name, so a rename there
        // is refused every time.
        const std::string target = Leaf(newName);
        if (target.empty() || Find(*folder, store, target) != folder->end())
            return kNoSuchFile;
        file->name = target;
    } else if (info) {
        *info = *file;
    }
    return kDone;
}

// Runs list (0), create (1), remove (2) or free space (3). A list leaves its result in
// files.listing, from which the entry features read afterwards.
long long RunFakeDirectoryOperation(SFakeFileStore& files, long long store, long long operation,
                                    const std::string& path, long long* freeBytes) {
    switch (operation) {
    case 0: {
        const std::vector<SFakeFile>* folder = nullptr;
        if (store != kPathStore) {
            folder = &files.stores[store];
        } else if (const auto it = files.directories.find(path); it != files.directories.end()) {
            folder = &it->second;
        }
        if (!folder)
            return kNoSuchFile;
        // The listing is a copy, so files deleted or renamed later do not change the entries being
        // read. It is replaced before the empty check, so an empty folder also clears the previous
        // listing.
        files.listing = *folder;
        return folder->empty() ? kEmptyListing : kDone;
    }
    case 1:
        // Directories exist in the path store alone, and creating one twice is refused. Each
        // directory is a key of its own, so the parent is not looked up.
        if (store != kPathStore || files.directories.count(path))
            return kNoSuchFile;
        // Indexing the map is what inserts the new, empty directory.
        files.directories[path];
        return kDone;
    case 2: {
        const auto it = files.directories.find(path);
        // A directory that still holds files is kept and the removal refused.
        if (store != kPathStore || it == files.directories.end() || !it->second.empty())
            return kNoSuchFile;
        files.directories.erase(it);
        return kDone;
    }
    case 3:
        if (freeBytes)
            *freeBytes = files.freeSpace[store];
        return kDone;
    default:
        return kUnknownOperation;
    }
}

// Runs open (0), close (1), read (2) or write (3) on the single transfer kept in files.transfer.
// An open must come first, and the transfer's direction then decides whether reads or writes are
// accepted. The request carries values both ways: a download's open sets its size, and a read sets
// its chunk.
long long RunFakeTransferOperation(SFakeFileStore& files, long long operation,
                                   SFakeTransferRequest& request) {
    SFakeTransfer& t = files.transfer;
    if (operation == 0) {
        // A second open is refused before anything is reset, so the transfer under way goes on
        // undisturbed.
        if (t.open)
            return kNoSuchFile;
        // Starting from a fresh record drops the bytes of the previous transfer. The open flag is
        // set last, so an open that fails below leaves no transfer open.
        t = SFakeTransfer();
        t.store = request.store;
        t.name = request.name;
        t.upload = request.upload;
        t.compressed = request.compressed;
        std::vector<SFakeFile>* folder = Folder(files, t.store, t.name);
        if (!folder)
            return kNoSuchFile;
        if (t.upload) {
            // An upload need not name an existing file; its announced size is kept for the check
            // at close.
            t.announced = request.size;
        } else {
            const auto file = Find(*folder, t.store, t.name);
            if (file == folder->end())
                return kNoSuchFile;
            // The size of the file itself is reported, even when the stream that follows is
            // compressed and has another length.
            request.size = static_cast<long long>(file->data.size());
            // The last compressed stream is kept with the data it came from, so opening the same
            // content again does not compress it again.
            if (t.compressed && files.deflatedFrom != file->data) {
                files.deflatedFrom = file->data;
                files.deflated = Deflate(file->data);
            }
            t.stream = t.compressed ? files.deflated : file->data;
            // The hook alters the transfer's own copy, so the stored file and the kept compressed
            // stream stay as they were.
            if (files.mangleStream)
                files.mangleStream(t.stream);
        }
        t.open = true;
        return kDone;
    }
    if (!t.open)
        return kNoSuchFile;
    const long long offset = request.offset;
    const long long length = request.length;
    if (operation == 2) {
        // An offset equal to the stream's size is allowed and reads an empty chunk. substr
        // shortens the last one: with 10 bytes, offset 8 and length 4 give 2 bytes.
        if (t.upload || offset < 0 || offset > static_cast<long long>(t.stream.size()) || length < 0)
            return kNoSuchFile;
        request.chunk = t.stream.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
        return kDone;
    }
    if (operation == 3) {
        // Writes must follow on without gaps: after 4096 bytes the next offset must be 4096, so a
        // repeated or skipped chunk is refused. The length may be less than the buffer holds, and
        // the rest of the buffer is then ignored.
        if (!t.upload || offset != static_cast<long long>(t.stream.size()) || length < 0 ||
            length > static_cast<long long>(request.chunk.size()))
            return kNoSuchFile;
        t.stream.append(request.chunk, 0, static_cast<std::size_t>(length));
        return kDone;
    }
    if (operation != 1)
        return kUnknownOperation;
    // Close: an upload's file is stored when its bytes are the size it announced.
    t.open = false;
    // The transfer counts as closed from here on, so an upload refused below has to be opened
    // again, not closed again.
    if (!t.upload)
        return kDone;
    SFakeFile file;
    file.name = t.store == kPathStore ? Leaf(t.name) : t.name;
    if (t.compressed) {
        // The announced size is that of the uncompressed data, so it is compared with the inflated
        // bytes and not with the stream's length.
        if (!Inflate(t.stream, t.announced, file.data))
            return kNoSuchFile;
    } else {
        file.data = t.stream;
    }
    if (static_cast<long long>(file.data.size()) != t.announced)
        return kNoSuchFile;
    file.size = t.announced;
    std::vector<SFakeFile>& folder = *Folder(files, t.store, t.name);
    // A file of that name is replaced as a whole; otherwise the upload is added at the end. In the
    // factory state store the first file is replaced whatever its name.
    const auto old = Find(folder, t.store, t.name);
    if (old != folder.end())
        *old = file;
    else
        folder.push_back(file);
    return kDone;
}

namespace {

// The map's side of a transfer operation: the features' values in, a read chunk and a download's
// size out.
long long RunTransfer(FakeKdwNodeMap& map, const SFileNames& n, long long operation) {
    SFakeTransferRequest request;
    request.store = map.PeekInteger(n.selector);
    request.name = map.Peek(n.name).text;
    request.upload = map.PeekInteger(n.openMode) == 1;
    // A map without the compression feature transfers plain data; the node is tested first for
    // that reason.
    request.compressed = map.Node(n.compression) && map.PeekInteger(n.compression) == 1;
    request.size = map.PeekInteger(n.size);
    request.offset = map.PeekInteger(n.offset);
    request.length = map.PeekInteger(n.length);
    request.chunk = map.Peek(n.buffer).text;
    const long long status = RunFakeTransferOperation(map.Files(), operation, request);
    // Only a download's open writes the size back; for an upload the feature holds what the client
    // announced and stays untouched.
    if (status == kDone && operation == 0 && !request.upload)
        map.PokeInteger(n.size, request.size);
    if (status == kDone && operation == 2) {
        // The buffer's text becomes exactly the chunk, so a short last chunk leaves no bytes of
        // the one before it.
        SFakeValue chunk;
        chunk.text = request.chunk;
        map.Poke(n.buffer, chunk);
    }
    return status;
}

long long RunFile(FakeKdwNodeMap& map, const SFileNames& n) {
    const long long operation = map.PeekInteger(n.operation);
    // A status scripted for this operation is returned before anything runs, so the store and the
    // transfer stay unchanged.
    if (const auto it = map.Files().operationStatus.find(operation); it != map.Files().operationStatus.end())
        return it->second;
    if (operation >= 0 && operation <= 3)
        return RunTransfer(map, n, operation);
    SFakeFile info;
    const long long status =
        RunFakeFileOperation(map.Files(), map.PeekInteger(n.selector), map.PeekInteger(n.operation),
                             map.Peek(n.name).text, map.Peek(n.newName).text, &info);
    // Size and time are published after a successful get info alone; a failed one leaves the
    // features' earlier values.
    if (status == kDone && map.PeekInteger(n.operation) == 6) {
        map.PokeInteger(n.size, info.size);
        map.PokeInteger(n.modifiedTime, info.modifiedTime);
    }
    return status;
}

long long RunDirectory(FakeKdwNodeMap& map) {
    long long freeBytes = 0;
    const long long operation = map.PeekInteger("DirectoryOperationSelector");
    const long long status = RunFakeDirectoryOperation(map.Files(), map.PeekInteger("DirectorySelector"),
                                                       operation, map.Peek("DirectoryName").text, &freeBytes);
    // A listing of 3 entries allows the indexes 0 to 2. An empty one returns kEmptyListing, so the
    // limits are then left alone and no maximum of -1 is set.
    if (status == kDone && operation == 0)
        map.SetLimits("DirectoryEntryIndex", 0, static_cast<long long>(map.Files().listing.size()) - 1);
    if (status == kDone && operation == 3)
        map.PokeInteger("DirectoryFreeSpace", freeBytes);
    return status;
}

// The listing's entry that "DirectoryEntryIndex" selects.
const SFakeFile& Entry(FakeKdwNodeMap& map, bool name) {
    SFakeFileStore& files = map.Files();
    const long long index = map.PeekInteger("DirectoryEntryIndex");
    // The scripted entry fails when its name is read, while its size, attribute and time remain
    // readable.
    if (name && index == files.failEntry)
        throw std::runtime_error("fake entry unreadable");
    // The index feature may still hold a position from an earlier, longer listing, because setting
    // new limits does not change its value.
    if (index < 0 || index >= static_cast<long long>(files.listing.size()))
        throw std::out_of_range("fake entry index beyond the listing");
    return files.listing[static_cast<std::size_t>(index)];
}

void AddFileNames(FakeKdwNodeMap& map, const std::string& p) {
    const SFileNames n{p + "Selector",
                       p + "Name",
                       p + "NewName",
                       p + "OperationSelector",
                       p + "OperationExecute",
                       p + "OperationStatus",
                       p + "Size",
                       p + "ModifiedTime",
                       p + "OpenMode",
                       p + "AccessOffset",
                       p + "AccessLength",
                       p + "AccessBuffer",
                       p + "Compression"};
    map.AddEnum(n.selector, 0, kStoreEntries);
    map.AddString(n.name, "");
    map.AddString(n.newName, "");
    map.AddEnum(
        n.operation, 0,
        {{"Open", 0}, {"Close", 1}, {"Read", 2}, {"Write", 3}, {"Delete", 4}, {"Rename", 5}, {"GetInfo", 6}});
    map.AddCommand(n.execute);
    map.AddEnum(p + "OpenMode", 0, {{"Read", 0}, {"Write", 1}});
    map.AddInteger(p + "AccessOffset", 0);
    map.AddInteger(p + "AccessLength", 0);
    map.AddRegister(n.buffer, 4096);
    map.AddEnum(n.status, 0, kStatusEntries);
    map.AddInteger(p + "OperationResult", 0);
    map.AddInteger(n.size, 0);
    map.AddInteger(n.modifiedTime, 0, 0, 0x7FFFFFFFFFFFFFFFLL);
    map.AddEnum(p + "Compression", 0, {{"None", 0}, {"Zlib", 1}});
    // The names are captured by value, since n is gone by the time the command runs. The hook runs
    // inside Execute, so the status is set when that call returns.
    map.OnExecute(n.execute, [n](FakeKdwNodeMap& m) {
        // A forced status of 0 or more takes the place of the whole operation, so even a forced
        // success does no work; a negative one lets it run.
        const long long forced = m.Files().forcedStatus;
        m.PokeInteger(n.status, forced >= 0 ? forced : RunFile(m, n));
    });
}

} // namespace

FakeKdwNodeMap& FakeKdwNodeMap::AddFileStore(bool cameraNames) {
    // The mutex is recursive because each Add method called below locks it again.
    std::lock_guard<std::recursive_mutex> lock(m_data);
    AddFileNames(*this, "File");
    if (cameraNames)
        AddFileNames(*this, "CameraFile");
    // The first five entries, which leaves FactoryState and CalibrationLuts without directory
    // operations.
    AddEnum("DirectorySelector", 0, {kStoreEntries.begin(), kStoreEntries.begin() + 5});
    AddString("DirectoryName", "");
    AddEnum("DirectoryOperationSelector", 0, {{"List", 0}, {"Create", 1}, {"Remove", 2}, {"FreeSpace", 3}});
    AddCommand("DirectoryOperationExecute");
    AddEnum("DirectoryOperationStatus", 0, kStatusEntries);
    AddInteger("DirectoryEntryIndex", 0, 0, 0);
    AddString("DirectoryEntryName", "");
    AddInteger("DirectoryEntrySize", 0);
    AddEnum("DirectoryEntryAttrib", 0, {{"Normal", 0}, {"Directory", 16}, {"Archive", 32}});
    AddInteger("DirectoryEntryModifiedTime", 0, 0, 0x7FFFFFFFFFFFFFFFLL);
    AddInteger("DirectoryFreeSpace", 0, 0, 0x7FFFFFFFFFFFFFFFLL);
    // The entry features are worked out at each read from the current index and listing, so
    // neither a new index nor a new listing has to update them. An exception from Entry reaches
    // the reader of the feature.
    Derive("DirectoryEntryName", [](FakeKdwNodeMap& m) {
        SFakeValue out;
        out.text = Entry(m, true).name;
        return out;
    });
    Derive("DirectoryEntrySize", [](FakeKdwNodeMap& m) { return Integer(Entry(m, false).size); });
    Derive("DirectoryEntryAttrib", [](FakeKdwNodeMap& m) { return Integer(Entry(m, false).attribute); });
    Derive("DirectoryEntryModifiedTime",
           [](FakeKdwNodeMap& m) { return Integer(Entry(m, false).modifiedTime); });
    OnExecute("DirectoryOperationExecute", [](FakeKdwNodeMap& m) {
        const long long forced = m.Files().forcedStatus;
        m.PokeInteger("DirectoryOperationStatus", forced >= 0 ? forced : RunDirectory(m));
    });
    return *this;
}

} // namespace kdw::test
