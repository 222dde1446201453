/*
 * Builds an in-memory GenICam camera whose description is the test catalogue plus nodes for a file
 * store, a directory listing and their registers. The description text is put together first, the
 * register addresses are then read back out of that text, and the camera is started on it. From
 * there control comes from register writes: a client sets parameter registers, writes 1 to an
 * execute register, and the write hook runs the operation on the shared fake store and puts
 * results and status back into registers. Parameters must therefore be written before the execute
 * register. The returned struct lets a test reach the same store, query headers and command log
 * directly.
 */
#include "KdwFileCamera.h"

#include "MemoryPortCamera.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kdw::test {

namespace {

// The catalogue's registers end well below; the file store's start here.
constexpr std::uint32_t kBase = 0x8000;
constexpr std::uint32_t kFileCameraMemoryBytes = 0x10000;
// Length of the text registers, both those laid out here and the catalogue's: the load and store
// helpers below clear or scan this many bytes whichever text register they are given.
constexpr std::uint32_t kTextBytes = 64;
// The room the access buffer has; its length in the description may be shorter.
constexpr std::uint32_t kBufferBytes = 4096;
// Where each register lies: an 8-byte little-endian integer unless a text or the access buffer.
enum ERegister : std::uint32_t {
    // Each address is the previous one plus that register's size, so inserting or resizing a
    // register moves those after it and the description follows, since it is built from these
    // constants. For example kFileName is 0x8008 and, after its 64 bytes, kFileNewName is 0x8048.
    kFileSelector = kBase,
    kFileName = kFileSelector + 8,
    kFileNewName = kFileName + kTextBytes,
    kFileOperation = kFileNewName + kTextBytes,
    kFileExecute = kFileOperation + 8,
    kFileOpenMode = kFileExecute + 8,
    kFileOffset = kFileOpenMode + 8,
    kFileLength = kFileOffset + 8,
    kFileStatus = kFileLength + 8,
    kFileResult = kFileStatus + 8,
    kFileSize = kFileResult + 8,
    kFileTime = kFileSize + 8,
    kFileCompression = kFileTime + 8,
    kFileBuffer = kFileCompression + 8,
    // Placed after the full 4096 bytes of room (0x80D8 + 0x1000 = 0x90D8), so the address stays
    // the same whatever buffer length the description announces.
    kDirSelector = kFileBuffer + kBufferBytes,
    kDirName = kDirSelector + 8,
    kDirOperation = kDirName + kTextBytes,
    kDirExecute = kDirOperation + 8,
    kDirStatus = kDirExecute + 8,
    kEntryIndex = kDirStatus + 8,
    kEntryIndexMax = kEntryIndex + 8,
    kEntryName = kEntryIndexMax + 8,
    kEntrySize = kEntryName + kTextBytes,
    kEntryAttrib = kEntrySize + 8,
    kEntryTime = kEntryAttrib + 8,
    kFreeSpace = kEntryTime + 8,
    kEnd = kFreeSpace + 8
};
// The layout ends at 0x91A8, within the 0x10000 bytes the camera allocates; registers added past
// that size fail the build instead of running over the memory.
static_assert(kEnd <= kFileCameraMemoryBytes);

// Upper-case digits and no padding, which is the form the pattern in FindRegisters accepts: 0x8008
// gives "0x8008". Eight digits, the prefix and the terminator take 11 of the 16 characters.
std::string Hex(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", address);
    return text;
}

// The node takes one line, indented by two spaces, with Address directly after the name. Omit
// relies on the first, FindRegisters on the second. The access mode binds clients of the
// description; the camera itself writes RO registers straight into memory.
std::string IntReg(const std::string& name, std::uint32_t address, const char* access = "RW") {
    return "  <IntReg Name=\"" + name + "\"><Address>" + Hex(address) +
           "</Address><Length>8</Length><AccessMode>" + access +
           "</AccessMode><pPort>Device</pPort><Cachable>NoCache</Cachable><Sign>Signed</Sign>"
           "<Endianess>LittleEndian</Endianess></IntReg>\n";
}

std::string Text(const std::string& name, std::uint32_t address) {
    return "  <StringReg Name=\"" + name + "\"><Address>" + Hex(address) + "</Address><Length>" +
           std::to_string(kTextBytes) +
           "</Length><AccessMode>RW</AccessMode><pPort>Device</pPort><Cachable>NoCache</Cachable></"
           "StringReg>\n";
}

std::string Enumeration(const std::string& name, const std::string& reg,
                        std::initializer_list<std::pair<int, const char*>> entries) {
    std::string text = "  <Enumeration Name=\"" + name + "\">";
    for (const auto& [value, entry] : entries)
        text += "<EnumEntry Name=\"" + std::string(entry) + "\"><Value>" + std::to_string(value) +
                "</Value></EnumEntry>";
    return text + "<pValue>" + reg + "</pValue></Enumeration>\n";
}

// Without a maximum the upper limit is the largest signed 64-bit value. Otherwise maximum is the
// name of a node, and the limit follows that node's value at run time.
std::string Integer(const std::string& name, const std::string& reg, const std::string& maximum = "") {
    const std::string max =
        maximum.empty() ? "<Max>9223372036854775807</Max>" : "<pMax>" + maximum + "</pMax>";
    return "  <Integer Name=\"" + name + "\"><pValue>" + reg + "</pValue><Min>0</Min>" + max + "</Integer>\n";
}

std::string Command(const std::string& name, const std::string& reg) {
    return "  <Command Name=\"" + name + "\"><pValue>" + reg +
           "</pValue><CommandValue>1</CommandValue></Command>\n";
}

// The values are the store numbers the operations receive from the selector register, and
// kNamedCommands uses the same numbers. The backing array lives as long as this namespace-scope
// list, so it can be passed around by value.
const std::initializer_list<std::pair<int, const char*>> kStores = {
    {0, "Path"},     {1, "States"},       {2, "NUCs"},           {3, "LensStates"},
    {4, "Palettes"}, {5, "FactoryState"}, {6, "CalibrationLuts"}};
const std::initializer_list<std::pair<int, const char*>> kStatus = {
    {0, "Success"}, {1, "Failure"}, {2, "Empty"}, {3, "Unknown"}};

// The file-access and directory nodes and the names of the features among them.
std::string FileStoreNodes(std::string& features, std::uint32_t bufferBytes) {
    std::string nodes;
    // Adds the name to the root category's list and the node to the description together. The
    // registers below go into nodes alone, because they serve the features and are not features
    // themselves.
    const auto feature = [&](const std::string& name, const std::string& node) {
        features += "<pFeature>" + name + "</pFeature>";
        nodes += node;
    };
    nodes += IntReg("FsSelectorReg", kFileSelector) + IntReg("FsOperationReg", kFileOperation) +
             IntReg("FsExecuteReg", kFileExecute) + IntReg("FsOpenModeReg", kFileOpenMode) +
             IntReg("FsOffsetReg", kFileOffset) + IntReg("FsLengthReg", kFileLength) +
             IntReg("FsStatusReg", kFileStatus, "RO") + IntReg("FsResultReg", kFileResult, "RO") +
             IntReg("FsSizeReg", kFileSize) + IntReg("FsTimeReg", kFileTime, "RO") +
             IntReg("FsCompressionReg", kFileCompression);
    // Both name sets point at the same registers, so they are two views of one state: a name
    // written through FileName (0x8008) reads back through CameraFileName.
    for (const std::string p : {"File", "CameraFile"}) {
        feature(p + "Selector", Enumeration(p + "Selector", "FsSelectorReg", kStores));
        feature(p + "Name", Text(p + "Name", kFileName));
        feature(p + "NewName", Text(p + "NewName", kFileNewName));
        feature(p + "OperationSelector", Enumeration(p + "OperationSelector", "FsOperationReg",
                                                     {{0, "Open"},
                                                      {1, "Close"},
                                                      {2, "Read"},
                                                      {3, "Write"},
                                                      {4, "Delete"},
                                                      {5, "Rename"},
                                                      {6, "GetInfo"}}));
        feature(p + "OperationExecute", Command(p + "OperationExecute", "FsExecuteReg"));
        feature(p + "OpenMode", Enumeration(p + "OpenMode", "FsOpenModeReg", {{0, "Read"}, {1, "Write"}}));
        // A plain Register node, which FindRegisters does not match, so StoreValue cannot reach
        // the buffer by name; the transfer code addresses it by its constant.
        feature(p + "AccessBuffer", "  <Register Name=\"" + p + "AccessBuffer\"><Address>" +
                                        Hex(kFileBuffer) + "</Address><Length>" +
                                        std::to_string(bufferBytes) +
                                        "</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>"
                                        "<Cachable>NoCache</Cachable></Register>\n");
        feature(p + "AccessOffset", Integer(p + "AccessOffset", "FsOffsetReg"));
        feature(p + "AccessLength", Integer(p + "AccessLength", "FsLengthReg"));
        feature(p + "OperationStatus", Enumeration(p + "OperationStatus", "FsStatusReg", kStatus));
        feature(p + "OperationResult", Integer(p + "OperationResult", "FsResultReg"));
        feature(p + "Size", Integer(p + "Size", "FsSizeReg"));
        feature(p + "ModifiedTime", Integer(p + "ModifiedTime", "FsTimeReg"));
        feature(p + "Compression",
                Enumeration(p + "Compression", "FsCompressionReg", {{0, "None"}, {1, "Zlib"}}));
    }
    nodes += IntReg("DirSelectorReg", kDirSelector) + IntReg("DirOperationReg", kDirOperation) +
             IntReg("DirExecuteReg", kDirExecute) + IntReg("DirStatusReg", kDirStatus, "RO") +
             IntReg("DirEntryIndexReg", kEntryIndex) + IntReg("DirEntryIndexMaxReg", kEntryIndexMax, "RO") +
             IntReg("DirEntrySizeReg", kEntrySize, "RO") + IntReg("DirEntryAttribReg", kEntryAttrib, "RO") +
             IntReg("DirEntryTimeReg", kEntryTime, "RO") + IntReg("DirFreeSpaceReg", kFreeSpace, "RO");
    feature("DirectorySelector",
            Enumeration("DirectorySelector", "DirSelectorReg",
                        {{0, "Path"}, {1, "States"}, {2, "NUCs"}, {3, "LensStates"}, {4, "Palettes"}}));
    feature("DirectoryName", Text("DirectoryName", kDirName));
    feature("DirectoryOperationSelector",
            Enumeration("DirectoryOperationSelector", "DirOperationReg",
                        {{0, "List"}, {1, "Create"}, {2, "Remove"}, {3, "FreeSpace"}}));
    feature("DirectoryOperationExecute", Command("DirectoryOperationExecute", "DirExecuteReg"));
    feature("DirectoryOperationStatus", Enumeration("DirectoryOperationStatus", "DirStatusReg", kStatus));
    // The upper limit is the register RunDirectory fills after a listing, so the valid range
    // follows the number of entries last listed.
    feature("DirectoryEntryIndex", Integer("DirectoryEntryIndex", "DirEntryIndexReg", "DirEntryIndexMaxReg"));
    feature("DirectoryEntryName", Text("DirectoryEntryName", kEntryName));
    feature("DirectoryEntrySize", Integer("DirectoryEntrySize", "DirEntrySizeReg"));
    feature("DirectoryEntryAttrib", Enumeration("DirectoryEntryAttrib", "DirEntryAttribReg",
                                                {{0, "Normal"}, {16, "Directory"}, {32, "Archive"}}));
    feature("DirectoryEntryModifiedTime", Integer("DirectoryEntryModifiedTime", "DirEntryTimeReg"));
    feature("DirectoryFreeSpace", Integer("DirectoryFreeSpace", "DirFreeSpaceReg"));
    return nodes;
}

// Drops the catalogue feature's node and its entry in the root category; its register stays,
// unreferenced.
void Omit(std::string& text, const std::string& name) {
    const std::string ref = "<pFeature>" + name + "</pFeature>";
    const std::size_t at = text.find(ref);
    // A name that is not in the root category is an error rather than a silent no-op, so a
    // misspelt name cannot leave a test running with the feature still present. The same name
    // given twice fails on its second pass.
    if (at == std::string::npos)
        throw std::runtime_error("the test camera has no feature " + name);
    text.erase(at, ref.size());
    // Matches the newline before the node and the rest of its line, leaving the newline after it
    // in place, so the neighbouring lines stay separate. This needs the node to sit on a single
    // line with Name as its first attribute. The name goes into the pattern unescaped.
    const std::regex node("\n  <\\w+ Name=\"" + name + "\">[^\\n]*");
    text = std::regex_replace(text, node, "", std::regex_constants::format_first_only);
}

std::string Description(std::uint32_t bufferBytes, bool compression, const std::vector<std::string>& omit) {
    std::ifstream in(KDW_TEST_CAMERA_XML);
    if (!in)
        throw std::runtime_error("cannot read " KDW_TEST_CAMERA_XML);
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    std::string features;
    std::string nodes = FileStoreNodes(features, bufferBytes);
    if (!compression) {
        // A camera without compression: neither name set has the feature.
        for (const std::string p : {"File", "CameraFile"}) {
            const std::string name = p + "Compression";
            const std::string ref = "<pFeature>" + name + "</pFeature>";
            // The opening tag is part of the search text, so "FileCompression" does not match
            // inside "CameraFileCompression". FileStoreNodes has just added both names, so the
            // search succeeds.
            features.erase(features.find(ref), ref.size());
            const std::size_t from = nodes.find("  <Enumeration Name=\"" + name + "\">");
            // Removes the node up to and including its newline. FsCompressionReg remains, and
            // RunTransfer goes on reading it.
            nodes.erase(from, nodes.find('\n', from) + 1 - from);
        }
    }
    const std::string root = "<Category Name=\"Root\">";
    const std::size_t category = text.find(root);
    const std::size_t port = text.find("  <Port Name=\"Device\"/>");
    if (category == std::string::npos || port == std::string::npos)
        throw std::runtime_error("the test camera description has no root category or port");
    // The nodes go in first, at the port. Both positions were found beforehand, and category stays
    // valid because the root category is expected to come before the port; inserting the feature
    // names first would shift the port's position.
    text.insert(port, nodes);
    text.insert(category + root.size(), features);
    // Runs on the merged text, so file store features can be left out as well as catalogue ones.
    for (const std::string& name : omit)
        Omit(text, name);
    return text;
}

// A register of the description: where it lies and how its value is held.
struct SRegister {
    enum EKind { Integer, Float, Text } kind;
    std::uint32_t address;
};

// Maps register names to kind and address by scanning the text, so catalogue registers need no
// second table here. A node is found when its Name is directly followed by an upper-case
// hexadecimal Address: an IntReg named FsSelectorReg at 0x8000 becomes {Integer, 0x8000}.
// Registers of omitted features are still found, as Omit leaves them in place.
std::map<std::string, SRegister> FindRegisters(const std::string& description) {
    std::map<std::string, SRegister> registers;
    const std::regex reg("<(IntReg|FloatReg|StringReg) Name=\"([^\"]+)\"><Address>0x([0-9A-F]+)</Address>");
    for (auto it = std::sregex_iterator(description.begin(), description.end(), reg);
         it != std::sregex_iterator(); ++it) {
        const std::string kind = (*it)[1];
        const SRegister::EKind k = kind == "IntReg"     ? SRegister::Integer
                                   : kind == "FloatReg" ? SRegister::Float
                                                        : SRegister::Text;
        registers[(*it)[2]] = {k, static_cast<std::uint32_t>(std::stoul((*it)[3], nullptr, 16))};
    }
    return registers;
}

// A command that makes the named state, lens state or palette current; a save also stores it.
struct SNamedCommand {
    const char* command;
    const char* name;    // the text register the name was written to
    const char* current; // the text register of the current one
    // The store number as in kStores: 1 for states, 3 for lens states, 4 for palettes.
    long long store;
    bool save;
};

// Commands are looked up as the name plus "Reg", while the text registers are looked up by the
// names as written here.
constexpr SNamedCommand kNamedCommands[] = {
    {"StateLoad", "StateLoadName", "StateName", 1, false},
    {"StateSave", "StateSaveName", "StateName", 1, true},
    {"LensStateLoad", "LensStateLoadName", "LensStateName", 3, false},
    {"LensStateSave", "LensStateSaveName", "LensStateName", 3, true},
    {"PaletteLoad", "PaletteLoadName", "PaletteName", 4, false},
};

class CFileCamera : public CMemoryPortCamera {
public:
    // bufferBytes must equal the length given to the description, since transfers copy that many
    // bytes from and to the access buffer.
    explicit CFileCamera(std::uint32_t bufferBytes)
        : CMemoryPortCamera(kFileCameraMemoryBytes), m_bufferBytes(bufferBytes) {}
    SFakeFileStore files;
    std::map<std::string, SFakeNucHeader> nucHeaders;
    std::vector<std::string> commands;

    // Has to run before commands can be recognised or values stored by name, as both look
    // registers up in this map.
    void Describe(const std::string& description) { m_registers = FindRegisters(description); }
    // Writes into the camera's memory by register name, bypassing the access mode and the Written
    // hook, so storing 1 in a command register starts nothing. The offset reaches later elements
    // of a register that holds several values. An unknown name or an overlong text throws before
    // memory is touched.
    void StoreValue(const std::string& reg, const SFakeValue& value, std::uint32_t offset = 0) {
        const auto it = m_registers.find(reg);
        if (it == m_registers.end())
            throw std::invalid_argument("the test camera has no register " + reg);
        const std::uint32_t address = it->second.address + offset;
        if (it->second.kind == SRegister::Text) {
            // A text that fills the whole register goes in without its terminator.
            if (value.text.size() > kTextBytes)
                throw std::invalid_argument("a text register holds at most 64 bytes");
            std::memset(Registers(address), 0, kTextBytes);
            std::memcpy(Registers(address), value.text.data(), value.text.size());
        } else if (it->second.kind == SRegister::Float) {
            std::memcpy(Registers(address), &value.real, 8);
        } else {
            Save(address, value.integer);
        }
    }

protected:
    // Reacts to the start address of a write and reads the value back from memory, so the bytes
    // must already be stored when this is called. Writing 0 to an execute register does nothing.
    void Written(std::uint64_t address) override {
        if (Runs(address, "CorrectionQueryExecute")) {
            RunQuery();
            return;
        }
        for (const SNamedCommand& c : kNamedCommands)
            if (Runs(address, c.command)) {
                RunNamed(c);
                return;
            }
        if (address == kFileExecute && Load(kFileExecute) == 1) {
            RunFile();
            // Cleared after the operation has stored its status and results, so a client that sees
            // the command register leave 1 finds them complete.
            Save(kFileExecute, 0);
        } else if (address == kDirExecute && Load(kDirExecute) == 1) {
            RunDirectory();
            Save(kDirExecute, 0);
        } else if (address == kEntryIndex) {
            ShowEntry();
        }
    }

private:
    // Copies the bytes in host order, which agrees with the LittleEndian registers of the
    // description on a little-endian host.
    long long Load(std::uint32_t address) {
        long long value = 0;
        std::memcpy(&value, Registers(address), 8);
        return value;
    }
    void Save(std::uint32_t address, long long value) { std::memcpy(Registers(address), &value, 8); }
    std::string LoadText(std::uint32_t address) {
        const char* text = reinterpret_cast<const char*>(Registers(address));
        // The scan stops at 64 bytes, because a text that fills the register has no terminator.
        return std::string(text, strnlen(text, kTextBytes));
    }
    void SaveText(std::uint32_t address, const std::string& text) {
        std::memset(Registers(address), 0, kTextBytes);
        // Cuts at 63 bytes so that the cleared last byte remains as terminator; a 70-character
        // entry name shows its first 63 characters. StoreValue differs here: it accepts 64 bytes
        // and throws beyond that.
        std::memcpy(Registers(address), text.data(), std::min<std::size_t>(text.size(), kTextBytes - 1));
    }

    // Operations 0 to 3 (open, close, read, write) belong to a transfer and go to RunTransfer. The
    // other values, including ones the enumeration lacks, go to the plain file operation. Size and
    // time change after a successful GetInfo (6) alone, so a failure leaves the former values
    // beside its status.
    void RunFile() {
        const long long operation = Load(kFileOperation);
        if (operation >= 0 && operation <= 3) {
            Save(kFileStatus, RunTransfer(operation));
            return;
        }
        SFakeFile info;
        const long long status = RunFakeFileOperation(files, Load(kFileSelector), Load(kFileOperation),
                                                      LoadText(kFileName), LoadText(kFileNewName), &info);
        if (status == 0 && Load(kFileOperation) == 6) {
            Save(kFileSize, info.size);
            Save(kFileTime, info.modifiedTime);
        }
        Save(kFileStatus, status);
    }
    // Builds the request afresh from the registers at each step; this class keeps no state of an
    // open file, so whatever has to last between open and close must be held by the store passed
    // along. Returns the status for the caller to publish.
    long long RunTransfer(long long operation) {
        SFakeTransferRequest request;
        request.store = Load(kFileSelector);
        request.name = LoadText(kFileName);
        request.upload = Load(kFileOpenMode) == 1;
        request.compressed = Load(kFileCompression) == 1;
        request.size = Load(kFileSize);
        request.offset = Load(kFileOffset);
        request.length = Load(kFileLength);
        // Passes the whole announced buffer whatever the requested length is; the length travels
        // separately in the request.
        request.chunk.assign(reinterpret_cast<const char*>(Registers(kFileBuffer)), m_bufferBytes);
        const long long status = RunFakeTransferOperation(files, operation, request);
        // Opening for reading tells the client how large the file is. When opening for writing the
        // size register is an input, so it is left as the client set it.
        if (status == 0 && operation == 0 && !request.upload)
            Save(kFileSize, request.size);
        if (status == 0 && operation == 2) {
            // Clearing first keeps bytes of an earlier chunk from showing after a short one: with
            // a 16-byte buffer and a 10-byte chunk the last 6 bytes read as zero. A longer chunk
            // is cut to the buffer.
            std::memset(Registers(kFileBuffer), 0, m_bufferBytes);
            std::memcpy(Registers(kFileBuffer), request.chunk.data(),
                        std::min<std::size_t>(request.chunk.size(), m_bufferBytes));
        }
        return status;
    }
    void RunDirectory() {
        long long freeBytes = 0;
        const long long status = RunFakeDirectoryOperation(files, Load(kDirSelector), Load(kDirOperation),
                                                           LoadText(kDirName), &freeBytes);
        if (status == 0 && Load(kDirOperation) == 0)
            Save(kEntryIndexMax, static_cast<long long>(files.listing.size()) - 1);
        if (status == 0 && Load(kDirOperation) == 3)
            Save(kFreeSpace, freeBytes);
        // Stored on success and failure alike, after the results; a failed listing or free-space
        // query leaves the earlier maximum or free space standing.
        Save(kDirStatus, status);
    }
    // Whether the write at address started the command (its register now holds 1).
    bool Runs(std::uint64_t address, const std::string& command) {
        const auto it = m_registers.find(command + "Reg");
        return it != m_registers.end() && it->second.address == address && Load(it->second.address) == 1;
    }
    // The text of the register, empty for one the description lacks.
    std::string TextOf(const std::string& reg) {
        const auto it = m_registers.find(reg);
        return it == m_registers.end() ? std::string() : LoadText(it->second.address);
    }

    // Logs the command before checking anything, so a load that finds no such name still appears
    // in commands. Saving a new name adds an empty entry to the store; saving an existing one adds
    // no duplicate. Loading an unknown name returns early and leaves the current one as it was:
    // with "A" current, loading a missing "B" keeps "A".
    void RunNamed(const SNamedCommand& c) {
        commands.push_back(c.command);
        const std::string name = TextOf(c.name);
        std::vector<SFakeFile>& store = files.stores[c.store];
        const auto held =
            std::find_if(store.begin(), store.end(), [&](const SFakeFile& f) { return f.name == name; });
        if (c.save && held == store.end())
            store.push_back(SFakeFile(name, 0, 0));
        else if (!c.save && held == store.end())
            return;
        SFakeValue current;
        current.text = name;
        StoreValue(c.current, current);
    }

    // Looks up the name in CorrectionQueryName among the headers the test supplied and copies the
    // header's values into the answer registers. The status is 0 when found and 1 when not; in the
    // latter case the answer registers keep their former contents, so a reader has to check the
    // status first.
    void RunQuery() {
        commands.push_back("CorrectionQueryExecute");
        SFakeValue status;
        const auto header = nucHeaders.find(TextOf("CorrectionQueryName"));
        status.integer = header == nucHeaders.end() ? 1 : 0;
        if (header != nucHeaders.end()) {
            for (const auto& [feature, value] : header->second.values)
                StoreValue(m_registers.count(feature) ? feature : feature + "Reg", value);
            for (std::size_t i = 0; i < header->second.biases.size(); ++i) {
                SFakeValue bias;
                bias.real = header->second.biases[i];
                // The biases lie one after another as 8-byte reals from the start of the register,
                // so the third one (i = 2) goes to offset 16.
                StoreValue("CorrectionQueryDetectorBiasReg", bias, static_cast<std::uint32_t>(8 * i));
            }
        }
        StoreValue("CorrectionQueryStatusReg", status);
    }

    // Copies the chosen entry into the entry registers. It runs when the index register is
    // written, not when a listing is made, so after a new listing the index must be written again,
    // even if it is still 0. An index outside the listing leaves the previous entry showing.
    void ShowEntry() {
        const long long index = Load(kEntryIndex);
        if (index < 0 || index >= static_cast<long long>(files.listing.size()))
            return;
        const SFakeFile& entry = files.listing[static_cast<std::size_t>(index)];
        SaveText(kEntryName, entry.name);
        Save(kEntrySize, entry.size);
        Save(kEntryAttrib, entry.attribute);
        Save(kEntryTime, entry.modifiedTime);
    }

    std::uint32_t m_bufferBytes;
    std::map<std::string, SRegister> m_registers;
};

} // namespace

// Checks the buffer size before creating anything, because a longer buffer would run into the
// directory registers. Throws if the description cannot be built or BoardType is not an
// enumeration.
SKdwFileCamera MakeKdwFileCamera(std::uint8_t boardType, std::uint32_t bufferBytes, bool compression,
                                 const std::vector<std::string>& omit) {
    if (bufferBytes == 0 || bufferBytes > kBufferBytes)
        throw std::invalid_argument("the file camera's access buffer holds 1 to 4096 bytes");
    auto* camera = new CFileCamera(bufferBytes);
    // The shared pointer in out owns the camera; the three pointers and the callback refer into it
    // without owning it, so they are usable only while the camera is still held. It takes
    // ownership before the steps below that can throw, so a failure there still frees the camera.
    SKdwFileCamera out{tyx::TSharedPtr<tyx::cam::gic::IGenICam>(camera), &camera->files, &camera->nucHeaders,
                       &camera->commands, [camera](const std::string& reg, const SFakeValue& value) {
                           camera->StoreValue(reg, value);
                       }};
    const std::string description = Description(bufferBytes, compression, omit);
    // Registers are made known before the camera starts, so a write arriving from then on can
    // already be matched to its command.
    camera->Describe(description);
    camera->Start(description, "kdw-file-camera.xml");
    const auto board = tyx::dynamic_pointer_cast<tyx::cam::gic::IEnum>(out.gic->feature("BoardType"));
    if (!board)
        throw std::runtime_error("the test camera has no BoardType enumeration");
    board->setValue(boardType);
    return out;
}

} // namespace kdw::test
