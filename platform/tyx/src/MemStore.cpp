// tyx::CMemStore: a configuration store tree in memory.
#include "tyx/MemStore.h"

#include <vector>

namespace tyx {

struct CMemStore::SNode {
    CString name;
    SNode* parent = nullptr;
    std::vector<std::pair<CString, CString>> keys;
    std::vector<std::unique_ptr<SNode>> children;

    std::unique_ptr<SNode> clone(SNode* newParent) const {
        auto copy = std::make_unique<SNode>();
        copy->name = name;
        copy->parent = newParent;
        copy->keys = keys;
        for (const auto& c : children)
            copy->children.push_back(c->clone(copy.get()));
        return copy;
    }

    SNode* findChild(const CString& childName) const {
        for (const auto& c : children) {
            if (c->name.Equals(childName))
                return c.get();
        }
        return nullptr;
    }

    const std::pair<CString, CString>* findKey(const CString& key) const {
        for (const auto& k : keys) {
            if (k.first.Equals(key))
                return &k;
        }
        return nullptr;
    }
};

CMemStore::CMemStore() : m_root(std::make_unique<SNode>()), m_current(m_root.get()) {}

CMemStore::~CMemStore() = default;

CMemStore::CMemStore(const CMemStore& other)
    : m_root(other.m_root->clone(nullptr)), m_current(m_root.get()) {}

CMemStore& CMemStore::operator=(const CMemStore& other) {
    if (this != &other) {
        m_root = other.m_root->clone(nullptr);
        m_current = m_root.get();
    }
    return *this;
}

bool CMemStore::cd(const CString& path) {
    SNode* node = m_current;
    std::size_t start = 0;
    const std::string_view text = path.view();
    if (!text.empty() && text.front() == '/') {
        node = m_root.get();
        start = 1;
    }
    while (start <= text.size()) {
        const std::size_t slash = text.find('/', start);
        const std::string_view part =
            text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") {
            if (!node->parent)
                return false;
            node = node->parent;
        } else if (!part.empty() && part != ".") {
            node = node->findChild(CString(part));
            if (!node)
                return false;
        }
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    m_current = node;
    return true;
}

bool CMemStore::cdinNode(const CString& name) {
    if (SNode* existing = m_current->findChild(name)) {
        m_current = existing;
        return true;
    }
    auto node = std::make_unique<SNode>();
    node->name = name;
    node->parent = m_current;
    m_current->children.push_back(std::move(node));
    m_current = m_current->children.back().get();
    return true;
}

bool CMemStore::cdout() {
    if (!m_current->parent)
        return false;
    m_current = m_current->parent;
    return true;
}

CString CMemStore::pwd() const {
    if (!m_current->parent)
        return CString("/");
    CString path;
    for (const SNode* node = m_current; node->parent; node = node->parent)
        path = "/" + node->name + path;
    return path;
}

bool CMemStore::GetValue(const CString& key, CString& value) const {
    const auto* entry = m_current->findKey(key);
    if (!entry)
        return false;
    value = entry->second;
    return true;
}

bool CMemStore::SetValue(const CString& key, const CString& value) {
    for (auto& k : m_current->keys) {
        if (k.first.Equals(key)) {
            k.second = value;
            return true;
        }
    }
    m_current->keys.emplace_back(key, value);
    return true;
}

bool CMemStore::HasKey(const CString& key) const {
    return m_current->findKey(key) != nullptr;
}

bool CMemStore::HasNode(const CString& name) const {
    return m_current->findChild(name) != nullptr;
}

bool CMemStore::RemoveKey(const CString& key) {
    auto& keys = m_current->keys;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it->first.Equals(key)) {
            keys.erase(it);
            return true;
        }
    }
    return false;
}

bool CMemStore::RemoveNode(const CString& name) {
    auto& children = m_current->children;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if ((*it)->name.Equals(name)) {
            children.erase(it);
            return true;
        }
    }
    return false;
}

void CMemStore::Clear() {
    m_current->keys.clear();
    m_current->children.clear();
}

TArray<CString> CMemStore::GetKeyNames() const {
    TArray<CString> names;
    for (const auto& k : m_current->keys)
        names.push_back(k.first);
    return names;
}

TArray<CString> CMemStore::GetNodeNames() const {
    TArray<CString> names;
    for (const auto& c : m_current->children)
        names.push_back(c->name);
    return names;
}

void CMemStore::Reset() {
    m_root = std::make_unique<SNode>();
    m_current = m_root.get();
}

CMemStore::SNode* CMemStore::root() const {
    return m_root.get();
}
CMemStore::SNode* CMemStore::current() const {
    return m_current;
}
void CMemStore::setCurrent(SNode* node) {
    m_current = node ? node : m_root.get();
}

std::size_t CMemStore::keyCount(const SNode* node) {
    return node->keys.size();
}
const CString& CMemStore::keyName(const SNode* node, std::size_t index) {
    return node->keys[index].first;
}
const CString& CMemStore::keyValue(const SNode* node, std::size_t index) {
    return node->keys[index].second;
}
std::size_t CMemStore::childCount(const SNode* node) {
    return node->children.size();
}
CMemStore::SNode* CMemStore::child(const SNode* node, std::size_t index) {
    return node->children[index].get();
}
const CString& CMemStore::nodeName(const SNode* node) {
    return node->name;
}

} // namespace tyx
