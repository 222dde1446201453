// The interpreter: loaders, the walk over the description, the name map, the resolution, events
// and the access to its nodes.
#include "TinyGenICam.h"

#include "TinyFormulaNodes.h"
#include "TinyGenICamImpl.h"
#include "TinyPortNode.h"
#include "TinyRegisterNodes.h"
#include "TinyValueNodes.h"
#include "TinyZip.h"

#include "tyx/Exceptions.h"
#include "tyx/Log.h"
#include "tyx/TinyXmlText.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <type_traits>
#include <unordered_map>

namespace tyx::cam::gic {

namespace {

// Deepest element nesting accepted: the XML parser descends recursively, so hostile nesting
// must not reach it.
constexpr int kMaxNesting = 256;

// Scans the element nesting of a text without parsing it; answers false when it exceeds the
// limit.
bool NestingWithinLimit(const char* p) {
    // Keeps a running depth: an opening tag adds one, a closing tag takes one away, and a
    // self-closing tag leaves it alone. "<a><b/></a>" runs 1, 1, 0. Each pass jumps to the next
    // '<', so plain text between tags costs only a search.
    int depth = 0;
    while ((p = std::strchr(p, '<')) != nullptr) {
        // Tags inside a comment or a CDATA section are text, not elements, so both are passed over
        // as a block before the tag logic sees them. When the end mark is missing, the scan stops
        // with true and the text goes on to the XML parser.
        if (p[1] == '!' && std::strncmp(p, "<!--", 4) == 0) {
            const char* end = std::strstr(p + 4, "-->");
            if (!end)
                return true;
            p = end + 3;
            continue;
        }
        if (p[1] == '!' && std::strncmp(p, "<![CDATA[", 9) == 0) {
            const char* end = std::strstr(p + 9, "]]>");
            if (!end)
                return true;
            p = end + 3;
            continue;
        }
        // Comments and CDATA are handled above, so a '!' here begins a declaration such as
        // DOCTYPE. It and a '?' instruction are passed over without changing the depth.
        const bool closing = p[1] == '/';
        const bool other = p[1] == '?' || p[1] == '!';
        // Find the end of the tag, passing over quoted attribute values.
        const char* q = p + 1;
        // A '>' inside a quoted value does not end the tag: in <a t="x>y"> the scan jumps from the
        // first quote to its partner and stops at the last '>'. The closing quote must be the same
        // character as the opening one, so an apostrophe within double quotes is passed over too.
        for (;;) {
            q += std::strcspn(q, "\"'>");
            if (*q != '"' && *q != '\'')
                break;
            const char* close = std::strchr(q + 1, *q);
            if (!close)
                return true;
            q = close + 1;
        }
        if (!*q)
            return true;
        // Here q stands on the '>', so q[-1] is '/' for a self-closing tag. The increment comes
        // last in the condition so that only real opening tags count. Depth 256 is still accepted;
        // the tag that makes it 257 ends the scan with false.
        if (closing)
            --depth;
        else if (!other && q[-1] != '/' && ++depth > kMaxNesting)
            return false;
        p = q + 1;
    }
    return true;
}

tyx::CString FileNamePart(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* cut = slash > backslash ? slash : backslash;
    // A path without a separator is its own name; "a/b.xml" gives "b.xml".
    return tyx::CString(cut ? cut + 1 : path);
}

// Reads a whole file by path with the C library, zero-terminated.
std::vector<char> ReadWholeFile(const char* path) {
    // A null path takes the same route as a file that cannot be opened, so callers may use path
    // freely once this function has returned.
    FILE* f = path ? std::fopen(path, "r") : nullptr;
    if (!f)
        throw std::runtime_error("Failed to open file.");
    // A folder (or a device) opens but has no size to read: only regular files are descriptions.
    struct stat info {};
    if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(f);
        throw std::runtime_error("Failed to open file.");
    }
    // Stays -1 when the seek fails, and ftell also answers -1 on failure, so one test below covers
    // both.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size < 0) {
        std::fclose(f);
        throw std::runtime_error("Failed to open file.");
    }
    // One byte more than the file holds, for the terminator; even an empty file therefore gives a
    // vector of size 1.
    std::vector<char> data(static_cast<std::size_t>(size) + 1, '\0');
    const std::size_t read = std::fread(data.data(), 1, static_cast<std::size_t>(size), f);
    std::fclose(f);
    // fread may deliver fewer bytes than the size announced. The vector shrinks to what arrived
    // plus the terminator: 8 bytes read of 10 leave 9 elements, and size() - 1 remains the text
    // length.
    data.resize(read + 1);
    data[read] = '\0';
    return data;
}

} // namespace

CTinyGenICamImpl::CTinyGenICamImpl() {
    map.max_load_factor(1.0f);
}

// Runs while features still holds every node, before the members of this object are destroyed, so
// each category lets go of its members while those nodes are alive.
CTinyGenICamImpl::~CTinyGenICamImpl() {
    for (const auto& f : features)
        if (auto* category = dynamic_cast<CTinyCategory*>(f.get()))
            category->ReleaseMembers();
}

// Registers and port nodes reach the device through here, because Add gives them this object as
// their port. Without a connected port the answer is false and the buffer is left untouched.
bool CTinyGenICamImpl::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    return port && port->Read(address, buffer, length);
}

bool CTinyGenICamImpl::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
    return port && port->Write(address, buffer, length);
}

// Copies the text and appends a terminator and kTextPadding further zeros; rawSize counts only the
// text itself. Null data counts as empty whatever size says. The data must not point into
// source.raw, which is cleared before the copy.
void CTinyGenICamImpl::KeepText(const char* data, std::size_t size, tyx::CString name) {
    source.fileName = std::move(name);
    source.raw.clear();
    source.raw.reserve((data ? size : 0) + 1 + detail::kTextPadding);
    source.raw.insert(source.raw.end(), data, data + (data ? size : 0));
    source.raw.insert(source.raw.end(), 1 + detail::kTextPadding, '\0');
    source.rawSize = data ? size : 0;
    // Taken last, since it points into raw: any later change to that vector would leave text
    // dangling.
    source.text = source.raw.data();
}

// Keeps the archive in raw, with rawSize as its packed size, and the description in unzipped,
// which text points to. LoadXMLFromStringImpl reads text up to a zero byte, so the unpacked buffer
// has to contain one.
void CTinyGenICamImpl::KeepZip(const void* data, std::size_t size, tyx::CString name) {
    source.fileName = std::move(name);
    const char* bytes = static_cast<const char*>(data);
    source.raw.assign(bytes, bytes + (bytes ? size : 0));
    source.rawSize = source.raw.size();
    source.unzipped = detail::UnzipFirstEntry(source.raw.data(), source.raw.size());
    source.text = source.unzipped.data();
}

void CTinyGenICamImpl::LoadPath(const char* path) {
    const std::vector<char> data = ReadWholeFile(path);
    // ReadWholeFile returns at least the terminator, so the subtraction cannot wrap; it leaves the
    // terminator out because KeepText appends its own.
    KeepText(data.data(), data.size() - 1, FileNamePart(path));
    LoadXMLFromStringImpl();
}

void CTinyGenICamImpl::LoadFile(tyx::IFile& file, tyx::CString name) {
    const std::int64_t length = file.GetLength();
    // A zero or negative length yields an empty text, and ReadBytes is then not called.
    tyx::CString text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        file.ReadBytes(text.data(), static_cast<std::size_t>(length));
    // Text loads stop at the first zero byte.
    KeepText(text.c_str(), std::strlen(text.c_str()), std::move(name));
    LoadXMLFromStringImpl();
}

void CTinyGenICamImpl::LoadZipPath(const char* path) {
    std::vector<char> data = ReadWholeFile(path);
    const std::size_t size = data.size() - 1;
    // Sizes up to 0xFFFFFFFF pass. The test comes before KeepZip, so a refused file leaves the
    // previously kept source as it was.
    if (size > 0xFFFFFFFFu)
        throw std::runtime_error("File is not a zip.");
    KeepZip(data.data(), size, FileNamePart(path));
    LoadXMLFromStringImpl();
}

void CTinyGenICamImpl::LoadZipFile(tyx::IFile& file, tyx::CString name) {
    const std::int64_t length = file.GetLength();
    // Tested before the buffer is allocated, so an oversized length never leads to a huge
    // allocation.
    if (length > 0xFFFFFFFFll)
        throw std::runtime_error("File is not a zip.");
    std::vector<char> data(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        file.ReadBytes(data.data(), data.size());
    KeepZip(data.data(), data.size(), std::move(name));
    LoadXMLFromStringImpl();
}

// The holder owns the node before Load runs, so a Load that throws frees it and no half-read node
// enters features. SetPort comes before Load, so registers and ports already have their port while
// reading their element. m_loaded keeps plain pointers for the Fixup pass; features keeps those
// nodes alive.
template <class T> void CTinyGenICamImpl::Add(const TiXmlElement* element) {
    T* node = new T;
    tyx::TSharedPtr<IFeature> holder(static_cast<IFeature*>(node));
    if constexpr (std::is_base_of_v<CTinyRegister, T> || std::is_same_v<T, CTinyPort>)
        node->SetPort(this);
    node->Load(element, features);
    features.push_back(holder);
    m_loaded.push_back(node);
}

namespace {
// The node kinds by element name, each with the loader that makes its nodes.
using FTinyAdd = void (CTinyGenICamImpl::*)(const TiXmlElement*);
} // namespace

// The StructReg element makes no node of its own: each StructEntry becomes a separate masked
// integer register, so two entries give two features.
void CTinyGenICamImpl::AddStruct(const TiXmlElement* e) {
    for (const TiXmlElement* entry = e->FirstChildElement("StructEntry"); entry;
         entry = entry->NextSiblingElement("StructEntry"))
        Add<CTinyMaskedIntegerReg>(entry);
}

// Looks the element name up in a table built on the first call. Names match exactly, case
// included. The string_view keys refer to string literals, so they stay valid as long as the
// table; a key made from a temporary string would not.
void CTinyGenICamImpl::Dispatch(const TiXmlElement* e) {
    static const std::unordered_map<std::string_view, FTinyAdd> kKinds = {
        {"Category", &CTinyGenICamImpl::Add<CTinyCategory>},
        {"Register", &CTinyGenICamImpl::Add<CTinyRawRegister>},
        {"Integer", &CTinyGenICamImpl::Add<CTinyInteger>},
        {"IntReg", &CTinyGenICamImpl::Add<CTinyIntegerReg>},
        {"MaskedIntReg", &CTinyGenICamImpl::Add<CTinyMaskedIntegerReg>},
        {"StructReg", &CTinyGenICamImpl::AddStruct},
        {"Boolean", &CTinyGenICamImpl::Add<CTinyBoolean>},
        {"Command", &CTinyGenICamImpl::Add<CTinyCommand>},
        {"Float", &CTinyGenICamImpl::Add<CTinyFloat>},
        {"FloatReg", &CTinyGenICamImpl::Add<CTinyFloatReg>},
        {"Enumeration", &CTinyGenICamImpl::Add<CTinyEnum>},
        {"String", &CTinyGenICamImpl::Add<CTinyString>},
        {"StringReg", &CTinyGenICamImpl::Add<CTinyStringReg>},
        {"Converter", &CTinyGenICamImpl::Add<CTinyConverter>},
        {"IntConverter", &CTinyGenICamImpl::Add<CTinyIntConverter>},
        {"SwissKnife", &CTinyGenICamImpl::Add<CTinySwissKnife>},
        {"IntSwissKnife", &CTinyGenICamImpl::Add<CTinyIntSwissKnife>},
        {"Port", &CTinyGenICamImpl::Add<CTinyPort>},
    };
    const auto it = kKinds.find(std::string_view(e->ValueStr()));
    if (it == kKinds.end())
        Skip(e);
    else
        (this->*it->second)(e);
}

// Only writes a log line, so an unknown element does not stop the load.
void CTinyGenICamImpl::Skip(const TiXmlElement* e) {
    const char* name = e->Attribute("Name");
    const std::string& kind = e->ValueStr();
    // Node kinds of earlier schema versions and of tools, which no feature of a camera needs.
    const bool known = kind == "ConfRom" || kind == "TextDesc" || kind == "IntKey" ||
                       kind == "AdvFeatureLock" || kind == "SmartFeature" || kind == "Node";
    tyx::logger().WriteLine("CTinyGenICam::Load(%s): %s %s; skipped.", name ? name : "", kind.c_str(),
                            known ? "nodes are not interpreted" : "is not a node kind");
}

void CTinyGenICamImpl::LoadXMLFromStringImpl() {
    const char* text = source.text ? source.text : "";
    // Must come before ParseTinyXml, whose recursion this limit bounds.
    if (!NestingWithinLimit(text))
        tyx::ThrowRuntimeException("Error parsing xml file: %s at %d:%d", "Elements nested too deeply", 0, 0);
    TiXmlDocument doc;
    tyx::ParseTinyXml(doc, text, TIXML_DEFAULT_ENCODING);
    if (doc.Error())
        tyx::ThrowRuntimeException("Error parsing xml file: %s at %d:%d", doc.ErrorDesc(), doc.ErrorRow(),
                                   doc.ErrorCol());
    const TiXmlElement* root = doc.RootElement();
    // A document without a root element adds nothing and raises no error.
    if (!root)
        return;

    // Nodes of earlier loads are resolved already; this load names and resolves its own.
    const CTinyFormulaParses parses;
    // Loads add up: features and map keep the nodes of earlier loads, and this index marks where
    // the new ones begin.
    const std::size_t first = features.size();
    m_loaded.clear();
    const TiXmlElement* e = root->FirstChildElement();
    // Walks the tree without recursion. For a root holding Group(A, B) and C it enters the Group,
    // dispatches A and B, climbs from B back to the Group and moves on to its sibling C. Children
    // of other elements are left to their loaders.
    while (e) {
        // Only a Group with child elements is entered; an empty one goes to Dispatch, which skips
        // it.
        if (e->ValueStr() == "Group" && e->FirstChildElement()) {
            e = e->FirstChildElement();
            continue;
        }
        Dispatch(e);
        // Next sibling, or climb until an ancestor below the root has one.
        while (e && !e->NextSiblingElement()) {
            const TiXmlNode* parent = e->Parent();
            // Reaching the root ends the walk: e becomes null, which stops both loops.
            e = parent && parent != root ? parent->ToElement() : nullptr;
        }
        if (e)
            e = e->NextSiblingElement();
    }

    map.reserve(map.size() + (features.size() - first));
    // Every name is entered before the first Fixup, so a node may refer to one that stands later
    // in the document. emplace keeps an existing entry: of two nodes with the same name the first
    // wins, even one from an earlier load, and the second is reachable by index only.
    for (std::size_t i = first; i < features.size(); ++i)
        map.emplace(features[i]->name(), features[i]);
    // The value references among this load's nodes are checked once all are resolved: a cycle
    // or a chain deeper than a read may follow is refused here rather than met at a read.
    CTinyReferenceGraph graph;
    for (CTinyFeature* node : m_loaded)
        node->Fixup(map);
    graph.Check();
}

void CTinyGenICamImpl::OnEvent(std::uint16_t event) {
    // Goes through all nodes without stopping at the first match, since several may carry the same
    // event id. Each match is invalidated before CheckInvalidatedByWrite is called on it.
    for (const auto& f : features) {
        auto* node = dynamic_cast<CTinyFeature*>(f.get());
        if (node && node->eventId() == event) {
            node->invalidate();
            node->CheckInvalidatedByWrite();
        }
    }
}

CTinyGenICam::CTinyGenICam() : m_impl(std::make_unique<CTinyGenICamImpl>()) {}

// Defined here because a unique_ptr can delete CTinyGenICamImpl only where that type is complete.
CTinyGenICam::~CTinyGenICam() = default;

void CTinyGenICam::LoadXMLFromString(const char* text, tyx::CString fileName) {
    // Null text is kept as an empty description; the test keeps strlen away from the null pointer.
    KeepText(text, text ? std::strlen(text) : 0, std::move(fileName));
    Parse();
}

void CTinyGenICam::LoadXMLFromFile(const char* path) {
    m_impl->LoadPath(path);
}

void CTinyGenICam::LoadXMLFromFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName) {
    // A null file raises the same error as a path that cannot be opened.
    if (!file)
        throw std::runtime_error("Failed to open file.");
    m_impl->LoadFile(*file, std::move(fileName));
}

void CTinyGenICam::LoadXMLFromZip(const void* data, std::uint32_t size, tyx::CString fileName) {
    KeepZip(data, size, std::move(fileName));
    Parse();
}

void CTinyGenICam::LoadXMLFromZipFile(const char* path) {
    m_impl->LoadZipPath(path);
}

void CTinyGenICam::LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName) {
    if (!file)
        throw std::runtime_error("Failed to open file.");
    m_impl->LoadZipFile(*file, std::move(fileName));
}

void CTinyGenICam::KeepText(const char* data, std::size_t size, tyx::CString fileName) {
    m_impl->KeepText(data, size, std::move(fileName));
}

void CTinyGenICam::KeepZip(const void* data, std::size_t size, tyx::CString fileName) {
    m_impl->KeepZip(data, size, std::move(fileName));
}

// Reads whatever the last KeepText or KeepZip stored, so one of them has to come first. Calling it
// again on the same source appends a second set of nodes, while lookups by name still find the
// first.
void CTinyGenICam::Parse() {
    m_impl->LoadXMLFromStringImpl();
}

// Hands out a reference to the kept source, whose contents change with the next load.
const STinyXmlSource& CTinyGenICam::source() const {
    return m_impl->source;
}

tyx::TSharedPtr<IFeature> CTinyGenICam::feature(std::uint32_t index) const {
    // Indices follow the order in which nodes were added; one past the end gives a null pointer
    // instead of an error.
    return index < m_impl->features.size() ? m_impl->features[index] : tyx::TSharedPtr<IFeature>();
}

tyx::TSharedPtr<IFeature> CTinyGenICam::feature(const char* name) const {
    // A null name is looked up as the empty string; a name that is not in the map gives a null
    // pointer.
    const auto it = m_impl->map.find(tyx::CString(name ? name : ""));
    return it == m_impl->map.end() ? tyx::TSharedPtr<IFeature>() : it->second;
}

std::uint32_t CTinyGenICam::featureCount() const {
    // Counts nodes, not names, so with duplicate names it exceeds the number of map entries.
    return static_cast<std::uint32_t>(m_impl->features.size());
}

void CTinyGenICam::OnEvent(std::uint16_t event) {
    m_impl->OnEvent(event);
}

void CTinyGenICam::Connect(IPort* port, const char*) {
    // Nodes hold the impl as their port, not this one, so connecting before or after a load works
    // alike and no node has to be updated.
    m_impl->port = port;
}

void CTinyGenICam::Disconnect() {
    // From here on reads and writes answer false until the next Connect; the loaded nodes stay.
    m_impl->port = nullptr;
}

bool CTinyGenICam::ReadData(std::uint64_t address, void* buffer, std::uint32_t length) {
    return m_impl->Read(address, buffer, length);
}

bool CTinyGenICam::WriteData(std::uint64_t address, const void* buffer, std::uint32_t length) {
    return m_impl->Write(address, buffer, length);
}

} // namespace tyx::cam::gic
