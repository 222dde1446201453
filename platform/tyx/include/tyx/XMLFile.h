#pragma once
// tyx::CXMLFile, an XML document with a cursor, parsed and printed through TinyXML.
//
// The cursor is a level (the element whose children are being walked, or the document for the
// top-level elements) and a current element at that level, which may be none (right after
// Child entered an empty element, or in an empty document):
// - Insert(node, makeCurrent) puts node right after the current element, or first at the level
//   when there is none;
// - InsertChild(node, makeCurrent) appends node to the current element's children (to the level
//   when there is no current element);
// - Child(last) enters the current element: its last child (last true, so that Insert appends)
//   or its first child becomes current, none when it has no children;
// - Parent() makes the level's element current again (false at the document level);
// - FindFirst/FindFirstChild/FindNext move to a matching element and answer true, or answer false
//   and leave the cursor where it was.
// With makeCurrent the inserted node becomes current (at its own level). The document owns every
// node given to Insert and InsertChild, also when they answer false.
//
// Loading answers false, logs a line and leaves an empty document for a missing or unreadable
// file and for text that is not well-formed XML. Saving to a path writes a temporary file beside
// the target and renames it over the target, so a failed save leaves the previous file whole.
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/PropertyArray.h"
#include "tyx/String.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tyx {

class IFileSystem;

class TYX_EXPORT CXMLFile {
public:
    // The attributes of one element, in the order of their first assignment.
    class CAttribArray {
    public:
        // The value of name, created empty when absent. The reference stays valid as long as the
        // attribute exists.
        CString& operator[](const char* name);
        CString& operator[](const CString& name) { return (*this)[name.c_str()]; }
        bool Exists(const char* name) const { return Find(name) != nullptr; }
        const CString* Find(const char* name) const;
        bool Remove(const char* name);
        std::size_t size() const { return m_items.size(); }
        const SNameValuePair& at(std::size_t index) const { return *m_items[index]; }
        void clear() { m_items.clear(); }

    private:
        // One allocation per attribute keeps references valid; an element without attributes
        // allocates nothing, which matters for documents of many small elements.
        std::vector<std::unique_ptr<SNameValuePair>> m_items;
    };

    // One element: a name, ordered attributes, a text value and child elements it owns.
    class CNode {
    public:
        CNode();
        explicit CNode(const CString& name);
        CNode(const CString& name, const CString& value);
        CNode(const CString& name, const TArray<SNameValuePair>& attributes);
        ~CNode();
        CNode(const CNode&) = delete;
        CNode& operator=(const CNode&) = delete;

        const CString& GetName() const { return m_name; }
        void SetName(const CString& name) { m_name = name; }
        const CString& GetValue() const { return m_value; }
        void SetValue(const CString& value) { m_value = value; }
        CAttribArray& attributes() { return m_attributes; }
        const CAttribArray& attributes() const { return m_attributes; }
        CAttribArray& GetAttributes() { return m_attributes; }
        // The attribute's value, def when it is absent.
        CString GetAttribute(const char* name, const char* def = "") const;
        void SetAttribute(const char* name, const CString& value) { m_attributes[name] = value; }
        bool HasAttribute(const char* name) const { return m_attributes.Exists(name); }

        // Appends child (taken over; the flag is accepted for the callers' sake: children always
        // keep the order of the calls). False for a null child.
        bool InsertChild(CNode* child, bool append = true);
        // Detaches and deletes child; false when it is not a child of this node.
        bool RemoveChild(CNode* child);
        // The first child of that name, null when absent.
        CNode* FindChild(const char* name) const;
        // The next sibling of this node with that name, null when absent.
        CNode* FindNext(const char* name) const;
        // The next child of this node after the child after, with that name.
        CNode* FindNext(const char* name, const CNode* after) const;

        CNode* GetParent() const { return m_parent; }
        std::size_t childCount() const { return m_children.size(); }
        CNode* childAt(std::size_t index) const {
            return index < m_children.size() ? m_children[index] : nullptr;
        }
        CNode* firstChild() const { return m_children.empty() ? nullptr : m_children.front(); }
        CNode* lastChild() const { return m_children.empty() ? nullptr : m_children.back(); }
        std::size_t indexOf(const CNode* child) const;

    private:
        friend class CXMLFile;
        bool insertAt(std::size_t index, CNode* child);

        CString m_name;
        CString m_value;
        CAttribArray m_attributes;
        std::vector<CNode*> m_children;
        CNode* m_parent = nullptr;
    };

    CXMLFile();
    ~CXMLFile();
    CXMLFile(const CXMLFile&) = delete;
    CXMLFile& operator=(const CXMLFile&) = delete;

    // Loading replaces the document; afterwards the first top-level element is current.
    bool Load(TSharedPtr<IFile> file);
    bool Load(IFileSystem* fileSystem, const CString& path);
    bool Load(const CString& path);
    bool LoadFromString(const CString& text);

    bool Save(TSharedPtr<IFile> file) const;
    bool Save(IFileSystem* fileSystem, const CString& path) const;
    bool Save(const CString& path) const;
    // The document's text: declaration, then the elements indented by four spaces.
    CString SaveToString() const;

    // Empties the document; the cursor returns to the empty top level.
    void Clear();
    // The cursor returns to the top level with the first top-level element current.
    void Reset();

    CNode* GetCurr() const { return m_current; }
    CNode* Curr() const { return m_current; }
    // The first top-level element, null for an empty document.
    CNode* GetRoot() const { return m_document.firstChild(); }
    // The element whose children the cursor walks, null at the top level.
    CNode* GetLevel() const { return m_level == &m_document ? nullptr : m_level; }

    bool Insert(CNode* node, bool makeCurrent);
    bool InsertChild(CNode* node, bool makeCurrent);
    bool Child(bool last = true);
    bool Parent();
    bool FindFirst(const char* name);
    bool FindFirstChild(const char* name);
    bool FindNext(const char* name);
    // An attribute of the current element; def when there is none or no current element.
    CString GetAttribute(const char* name, const char* def = "") const;

private:
    void place(CNode* node, bool makeCurrent);

    CNode m_document; // holds the top-level elements
    CNode* m_level;
    CNode* m_current = nullptr;
};

// Writes bytes to path on the file system through a temporary file in the same folder that is
// renamed over the target; on any failure the temporary file is removed and the target is left
// as it was. Used by every saver of documents.
TYX_EXPORT bool SaveFileSafely(IFileSystem* fileSystem, const CString& path, const void* data,
                               std::size_t size);

} // namespace tyx
