// tyx::CXMLFile: an element tree of our own with a cursor; TinyXML parses and prints it.
#include "tyx/XMLFile.h"
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/TinyXmlText.h"

#include "IOLog.h"
#include "XMLText.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <unistd.h>

namespace tyx {

namespace {

// TinyXML parses recursively; a document nested deeper than this is refused before parsing so
// that hostile input cannot exhaust the stack.
constexpr int kMaxDepth = 512;

// Nesting depth of the elements of text, skipping comments, CDATA, declarations and quoted
// attribute values. Answers kMaxDepth + 1 as soon as the limit is passed.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // Comments and CDATA are tested before the general "<!" case below because they may
        // contain '>'. In "<!-- a > <b> -->" a skip to the first '>' would leave <b> to be counted
        // as an element. A section that is never closed ends the scan, and judging it is left to
        // the parser.
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", i + 4);
            i = end == std::string_view::npos ? text.size() : end + 3;
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t end = text.find("]]>", i + 9);
            i = end == std::string_view::npos ? text.size() : end + 3;
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '?' || text[i + 1] == '!')) {
            const std::size_t end = text.find('>', i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '/') {
            --depth;
            const std::size_t end = text.find('>', i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        // An opening tag: find its end outside quoted values.
        std::size_t j = i + 1;
        // Holds the quote character that opened the current attribute value, or 0 outside one. In
        // <a b="x>y"> the first '>' is met while quote is set, so the tag ends at the second. The
        // other kind of quote inside a value is plain text.
        char quote = 0;
        while (j < text.size()) {
            const char c = text[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            ++j;
        }
        // An element closed in its own tag adds no level, since no closing tag will follow to take
        // it back. <a><b/><c></c></a> counts 1 for a, nothing for b and 2 for c, so the answer is
        // 2. A tag cut off by the end of the text counts as opened.
        const bool selfClosing = j < text.size() && j > i && text[j - 1] == '/';
        if (!selfClosing) {
            ++depth;
            deepest = std::max(deepest, depth);
            if (deepest > kMaxDepth)
                return deepest;
        }
        i = j + 1;
    }
    return deepest;
}

// Builds a detached copy of element and everything below it, owned by the caller until it is
// linked into a parent. Comments and other node kinds are dropped. The recursion is as deep as the
// elements, so text has to pass the depth check in ParseXmlText first.
CXMLFile::CNode* fromTiny(const TiXmlElement& element) {
    auto* node = new CXMLFile::CNode(CString(element.Value()));
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
        node->attributes()[a->Name()] = CString(a->Value());
    // All text pieces directly inside the element are joined into one value, so their places
    // between the children are not kept: <a>x<b/>y</a> gives a the value "xy" and one child b.
    CString value;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* e = child->ToElement())
            node->InsertChild(fromTiny(*e), true);
        else if (const TiXmlText* t = child->ToText())
            value += t->Value();
    }
    node->SetValue(value);
    return node;
}

// A new element for the parent to take: linked rather than inserted, since an insert copies the
// whole subtree again at every level above it.
TiXmlElement* toTiny(const CXMLFile::CNode& node) {
    auto* element = new TiXmlElement(node.GetName().c_str());
    const CXMLFile::CAttribArray& attributes = node.attributes();
    for (std::size_t i = 0; i < attributes.size(); ++i)
        element->SetAttribute(attributes.at(i).name.c_str(), attributes.at(i).value.c_str());
    // The value goes in ahead of the children, whatever order a loaded document had. An empty
    // value makes no text node, which lets an element without children print as a self-closing
    // tag.
    if (!node.GetValue().empty())
        element->LinkEndChild(new TiXmlText(node.GetValue().c_str()));
    for (std::size_t i = 0; i < node.childCount(); ++i)
        element->LinkEndChild(toTiny(*node.childAt(i)));
    return element;
}

// Looks through the descendants of node in document order, never at node itself. Each child is
// tested before its own subtree, and that subtree before the next sibling, so a deep match under
// the first child wins over a direct match that comes later.
CXMLFile::CNode* findDepthFirst(CXMLFile::CNode* node, const char* name) {
    for (std::size_t i = 0; i < node->childCount(); ++i) {
        CXMLFile::CNode* child = node->childAt(i);
        if (child->GetName().Equals(name))
            return child;
        if (CXMLFile::CNode* found = findDepthFirst(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// ---- CAttribArray ----

CString& CXMLFile::CAttribArray::operator[](const char* name) {
    // A name that is absent is added with an empty value, so even a read through this operator can
    // change the element; Find is the lookup that adds nothing. The items are held by pointer, so
    // a returned reference stays valid while the list grows, until that attribute is removed.
    for (const auto& item : m_items) {
        if (item->name.Equals(name))
            return item->value;
    }
    m_items.push_back(std::make_unique<SNameValuePair>(SNameValuePair{CString(name), CString()}));
    return m_items.back()->value;
}

// The pointer leads into the stored item and must not be used after that attribute is removed.
// Null means absent, which differs from an attribute whose value is empty.
const CString* CXMLFile::CAttribArray::Find(const char* name) const {
    for (const auto& item : m_items) {
        if (item->name.Equals(name))
            return &item->value;
    }
    return nullptr;
}

bool CXMLFile::CAttribArray::Remove(const char* name) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->name.Equals(name)) {
            // The erase invalidates the iterator, so the loop must end here. One match is enough,
            // because operator[] does not add a name twice.
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

// ---- CNode ----

CXMLFile::CNode::CNode() = default;
CXMLFile::CNode::CNode(const CString& name) : m_name(name) {}
CXMLFile::CNode::CNode(const CString& name, const CString& value) : m_name(name), m_value(value) {}

CXMLFile::CNode::CNode(const CString& name, const TArray<SNameValuePair>& attributes) : m_name(name) {
    // Goes through operator[], so a name given twice keeps its first position and takes the last
    // value.
    for (const SNameValuePair& pair : attributes)
        m_attributes[pair.name] = pair.value;
}

// A node owns its children, and deleting it takes the whole subtree along. It does not unlink
// itself from its parent, so a linked node has to be deleted through RemoveChild, or the parent
// would delete it again.
CXMLFile::CNode::~CNode() {
    for (CNode* child : m_children)
        delete child;
}

CString CXMLFile::CNode::GetAttribute(const char* name, const char* def) const {
    // The default applies only when the attribute is absent; one that is present but empty gives
    // the empty string.
    const CString* value = m_attributes.Find(name);
    return value ? *value : CString(def);
}

// Every insertion into the tree ends here, which keeps m_parent and the child list in step. On
// success this node owns child, so child must not be linked under another parent at the same time.
// An index past the end is clamped: with 3 children, index 7 appends.
bool CXMLFile::CNode::insertAt(std::size_t index, CNode* child) {
    if (!child)
        return false;
    if (child == this) {
        return false; // a node cannot hold itself; the caller keeps it
    }
    child->m_parent = this;
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_children.size())),
                      child);
    return true;
}

// The flag has no effect here, as a node has no cursor to move. When this returns false the child
// still belongs to the caller.
bool CXMLFile::CNode::InsertChild(CNode* child, bool) {
    return insertAt(m_children.size(), child);
}

// Accepts direct children only; a deeper descendant gives false and stays untouched. On success
// the node and its subtree are destroyed, so no pointer into them may be used afterwards.
bool CXMLFile::CNode::RemoveChild(CNode* child) {
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    delete child;
    return true;
}

CXMLFile::CNode* CXMLFile::CNode::FindChild(const char* name) const {
    for (CNode* child : m_children) {
        if (child->m_name.Equals(name))
            return child;
    }
    return nullptr;
}

// Searches the later siblings of this node by asking the parent. A node without a parent has no
// siblings and gives null.
CXMLFile::CNode* CXMLFile::CNode::FindNext(const char* name) const {
    return m_parent ? m_parent->FindNext(name, this) : nullptr;
}

CXMLFile::CNode* CXMLFile::CNode::FindNext(const char* name, const CNode* after) const {
    const std::size_t start = indexOf(after);
    // This test has to come before the addition below: the "not found" value plus 1 wraps to 0,
    // and the search would then start at the first child instead of failing.
    if (start == static_cast<std::size_t>(-1))
        return nullptr;
    for (std::size_t i = start + 1; i < m_children.size(); ++i) {
        if (m_children[i]->m_name.Equals(name))
            return m_children[i];
    }
    return nullptr;
}

std::size_t CXMLFile::CNode::indexOf(const CNode* child) const {
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? static_cast<std::size_t>(-1)
                                  : static_cast<std::size_t>(it - m_children.begin());
}

// ---- CXMLFile ----

CXMLFile::CXMLFile() : m_level(&m_document) {}

CXMLFile::~CXMLFile() = default;

// Also the first step of loading. m_document is a member that lives as long as the file, so its
// children are deleted by hand, and both cursor pointers are reset because they may point into the
// deleted tree.
void CXMLFile::Clear() {
    for (CNode* child : m_document.m_children)
        delete child;
    m_document.m_children.clear();
    m_level = &m_document;
    m_current = nullptr;
}

// The cursor is a pair: m_level is the node whose children are being walked, and m_current is the
// selected child or null. At the start m_level is m_document, which holds the top-level elements
// and is not printed itself.
void CXMLFile::Reset() {
    m_level = &m_document;
    m_current = m_document.firstChild();
}

bool CXMLFile::LoadFromString(const CString& text) {
    // Clearing comes before parsing, so a failed load leaves an empty document and not the
    // previous one.
    Clear();
    TiXmlDocument document;
    if (!detail::ParseXmlText(document, text.view()))
        return false;
    // Each top-level element is kept, not just the first. Declarations and comments outside them
    // are skipped, and SaveToString writes a declaration of its own.
    for (const TiXmlNode* child = document.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* element = child->ToElement())
            m_document.insertAt(m_document.m_children.size(), fromTiny(*element));
    }
    Reset();
    return true;
}

bool CXMLFile::Load(TSharedPtr<IFile> file) {
    std::string bytes;
    if (!detail::ReadXmlText(file, bytes)) {
        Clear();
        return false;
    }
    return LoadFromString(CString(bytes));
}

bool CXMLFile::Load(IFileSystem* fileSystem, const CString& path) {
    // Tested here because OpenXmlFile calls through the pointer. Each early return clears the
    // tree, so a failed load looks the same whichever step failed.
    if (!fileSystem) {
        Clear();
        return false;
    }
    TSharedPtr<IFile> file = detail::OpenXmlFile(fileSystem, path);
    if (!file) {
        Clear();
        return false;
    }
    if (!Load(file)) {
        detail::LogIOFailure("CXMLFile: cannot load \"%s\"", path.c_str());
        return false;
    }
    return true;
}

bool CXMLFile::Load(const CString& path) {
    return Load(fileSystem(), path);
}

CString CXMLFile::SaveToString() const {
    TiXmlDocument document;
    // InsertEndChild stores a copy, so a temporary will do here. LinkEndChild below takes over the
    // pointer itself, and the document then frees those elements.
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    for (const CNode* node : m_document.m_children)
        document.LinkEndChild(toTiny(*node));
    TiXmlPrinter printer;
    // CXMLWriter produces the same layout by hand with its own indent constant, so a change here
    // has to be made there as well.
    printer.SetIndent("    ");
    document.Accept(&printer);
    return CString(printer.CStr(), static_cast<long long>(printer.Size()));
}

bool CXMLFile::Save(TSharedPtr<IFile> file) const {
    if (!file)
        return false;
    const CString text = SaveToString();
    if (!file->WriteBytes(text.c_str(), text.length())) {
        detail::LogIOFailure("CXMLFile: writing the document failed");
        return false;
    }
    return true;
}

bool CXMLFile::Save(IFileSystem* fileSystem, const CString& path) const {
    const CString text = SaveToString();
    return SaveFileSafely(fileSystem, path, text.c_str(), text.length());
}

bool CXMLFile::Save(const CString& path) const {
    return Save(fileSystem(), path);
}

// Call only after a successful insertAt, which sets the m_parent that becomes the new level.
// Without makeCurrent the cursor stays where it was.
void CXMLFile::place(CNode* node, bool makeCurrent) {
    if (makeCurrent) {
        m_level = node->m_parent;
        m_current = node;
    }
}

bool CXMLFile::Insert(CNode* node, bool makeCurrent) {
    if (!node)
        return false;
    // The new node becomes the next sibling of the current one: with children a, b, c and a
    // current, the index is 0 + 1 and the result is a, node, b, c. With no current node it goes to
    // the front of the level. Node is taken over even when false is returned, so the caller must
    // not delete it.
    const std::size_t index = m_current ? m_level->indexOf(m_current) + 1 : 0;
    if (!m_level->insertAt(index, node)) {
        delete node;
        return false;
    }
    place(node, makeCurrent);
    return true;
}

bool CXMLFile::InsertChild(CNode* node, bool makeCurrent) {
    if (!node)
        return false;
    // Without a current node the level itself becomes the parent, which is how an empty document
    // gets its first element. With makeCurrent set, repeated calls nest deeper; without it they
    // append siblings.
    CNode* parent = m_current ? m_current : m_level;
    if (!parent->insertAt(parent->m_children.size(), node)) {
        delete node;
        return false;
    }
    place(node, makeCurrent);
    return true;
}

bool CXMLFile::Child(bool last) {
    if (!m_current)
        return false;
    // Succeeds even when the current node has no children: the level moves down and m_current
    // becomes null. An insert then adds the first child, and Parent leads back up.
    m_level = m_current;
    m_current = last ? m_level->lastChild() : m_level->firstChild();
    return true;
}

bool CXMLFile::Parent() {
    if (m_level == &m_document)
        return false;
    // The level becomes the current node, so this also works when m_current is null, as after
    // Child on a node without children.
    m_current = m_level;
    m_level = m_level->m_parent ? m_level->m_parent : &m_document;
    return true;
}

bool CXMLFile::FindFirst(const char* name) {
    // Searches the whole document from the top, wherever the cursor stands. The cursor moves only
    // when something is found.
    CNode* found = findDepthFirst(&m_document, name);
    if (!found)
        return false;
    m_level = found->m_parent;
    m_current = found;
    return true;
}

bool CXMLFile::FindFirstChild(const char* name) {
    if (!m_current)
        return false;
    CNode* found = m_current->FindChild(name);
    if (!found)
        return false;
    m_level = m_current;
    m_current = found;
    return true;
}

bool CXMLFile::FindNext(const char* name) {
    if (!m_current)
        return false;
    // Looks at later siblings only, so m_level stays as it is. FindFirstChild followed by FindNext
    // until it fails visits all children of one name, and the failing call leaves the cursor on
    // the last match.
    CNode* found = m_level->FindNext(name, m_current);
    if (!found)
        return false;
    m_current = found;
    return true;
}

CString CXMLFile::GetAttribute(const char* name, const char* def) const {
    return m_current ? m_current->GetAttribute(name, def) : CString(def);
}

// ---- safe saving ----

bool SaveFileSafely(IFileSystem* fileSystem, const CString& path, const void* data, std::size_t size) {
    if (!fileSystem || path.empty())
        return false;
    // The process id keeps processes apart and the atomic counter keeps calls within one process
    // apart, so two saves of the same path do not share a temporary file. For the name "app.xml",
    // process 42 and the first call this gives ".app.xml.42-0.tmp".
    static std::atomic<unsigned> counter{0};
    const CString directory = path::GetDirectory(path);
    const CString name = CString::FromFormat(".%s.%d-%u.tmp", path::GetFilename(path).c_str(),
                                             static_cast<int>(::getpid()), counter.fetch_add(1));
    // The temporary file sits in the target's own directory, since a rename across file systems
    // generally cannot replace a file in one step.
    const CString temporary = directory.empty() ? name : path::MakePath(directory, name, '/');
    TSharedPtr<IFile> file = fileSystem->OpenFile(temporary, FILE_WRITE | FILE_CREATE);
    if (!file) {
        detail::LogIOFailure("Save: cannot create \"%s\"", temporary.c_str());
        return false;
    }
    // The target is not touched until the data is written, flushed and the file closed; only then
    // does the rename put it in place. If any step fails, the temporary file is removed.
    bool ok = file->WriteBytes(data, size) && file->Flush();
    file->Close();
    file = TSharedPtr<IFile>();
    if (ok && !fileSystem->Rename(temporary, path)) {
        detail::LogIOFailure("Save: cannot replace \"%s\"", path.c_str());
        ok = false;
    } else if (!ok) {
        detail::LogIOFailure("Save: writing \"%s\" failed; the previous file is kept", path.c_str());
    }
    if (!ok)
        fileSystem->RemoveFile(temporary);
    return ok;
}

namespace detail {

bool ParseXmlText(TiXmlDocument& document, std::string_view text) {
    // Must run before the parser, whose recursion this limits. A result of exactly 512 is accepted
    // and 513 is refused.
    if (nestingDepth(text) > kMaxDepth) {
        LogIOFailure("CXMLFile: document nested deeper than %d elements", kMaxDepth);
        return false;
    }
    ParseTinyXml(document, text, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        LogIOFailure("CXMLFile: not well-formed XML (%s, line %d, column %d)", document.ErrorDesc(),
                     document.ErrorRow(), document.ErrorCol());
        return false;
    }
    // Text with nothing but a comment can parse without error, so this is a separate test.
    // CXMLStore uses the root element without a null check and relies on it.
    if (!document.RootElement()) {
        LogIOFailure("CXMLFile: the document holds no element");
        return false;
    }
    return true;
}

bool ReadXmlText(const TSharedPtr<IFile>& file, std::string& text) {
    if (!file) {
        LogIOFailure("CXMLFile: no file to load");
        return false;
    }
    // Reading starts at the file's present position: with 100 bytes and position 40, the last 60
    // are taken. A position past the end makes the size negative and is refused below.
    const std::int64_t size = file->GetSize() - file->GetPosition();
    // A document is text held in memory whole; refuse sizes that cannot be meant as one.
    if (size < 0 || size > (std::int64_t{1} << 31)) {
        LogIOFailure("CXMLFile: file size %lld out of range", static_cast<long long>(size));
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    if (!file->ReadBytes(text.data(), text.size())) {
        LogIOFailure("CXMLFile: file could not be read");
        return false;
    }
    // The text ends at its first zero byte, as a C text would.
    text.resize(std::strlen(text.c_str()));
    return true;
}

// The file system must not be null; both callers test it first.
TSharedPtr<IFile> OpenXmlFile(IFileSystem* fileSystem, const CString& path) {
    TSharedPtr<IFile> file = fileSystem->OpenFile(path, FILE_READ | FILE_OPEN_EXISTING);
    if (!file)
        LogIOFailure("CXMLFile: cannot open \"%s\"", path.c_str());
    return file;
}

} // namespace detail

} // namespace tyx
