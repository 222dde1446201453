// tyx::CMemStore: a configuration store tree in memory.
#include "tyx/MemStore.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace tyx {

// Keys and children are held in the order they were first set. Once a node holds more than a
// few of either they are indexed by name as well, so that a store read from a file with many keys
// or nodes in one element loads in time linear in its size, while the many small nodes of a
// usual store cost no index. The index is one open-addressed table of (hash, position) slots: a
// look-up touches one slot and reads a name only where the hashes agree, and a million names cost
// one allocation rather than one each. Names are read through the caller's list, so the index
// holds no text of its own.
namespace {

class CNameIndex {
public:
    template <class Names> std::size_t find(std::string_view name, const Names& names) const {
        if (m_slots.empty()) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names.nameAt(i) == name)
                    return i;
            }
            return npos;
        }
        const std::size_t hash = Hash(name);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const SSlot& slot = m_slots[i];
            if (slot.position == 0)
                return npos;
            if (slot.hash == hash && names.nameAt(slot.position - 1) == name)
                return slot.position - 1;
        }
    }
    bool indexed() const { return !m_slots.empty(); }
    // Indexed: the position of name, or npos after recording name at position names.size(), where
    // the caller then puts it; one look-up for both. Not indexed: find().
    template <class Names> std::size_t findOrRecord(std::string_view name, const Names& names) {
        if (m_slots.empty())
            return find(name, names);
        return insert(Hash(name), name, names.size(), names);
    }
    // names already holds the new name at its end. A name already indexed keeps its position.
    template <class Names> void added(const Names& names) {
        const std::size_t n = names.size();
        if (!m_slots.empty())
            insert(Hash(names.nameAt(n - 1)), names.nameAt(n - 1), n - 1, names);
        else if (n >= kIndexFrom)
            rebuild(names);
    }
    // Before names drops the name at position at.
    template <class Names> void removing(std::size_t at, const Names& names) {
        if (m_slots.empty())
            return;
        // Backward-shift deletion: each later slot of the probe run moves into the hole when the
        // hole lies between its home slot and where it is, so no probe run is cut short.
        std::size_t hole = slotOf(names.nameAt(at), at);
        for (std::size_t j = (hole + 1) & mask(); m_slots[j].position != 0; j = (j + 1) & mask()) {
            const std::size_t home = m_slots[j].hash & mask();
            if (((j - home) & mask()) >= ((j - hole) & mask())) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = {0, 0};
        --m_count;
    }
    // After: the names from at on moved down by one.
    template <class Names> void removed(std::size_t at, const Names& names) {
        if (m_slots.empty())
            return;
        for (std::size_t i = at; i < names.size(); ++i)
            m_slots[slotOf(names.nameAt(i), i + 1)].position = i + 1;
    }
    void clear() {
        m_slots.clear();
        m_count = 0;
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    static constexpr std::size_t kIndexFrom = 8;
    struct SSlot {
        std::size_t hash;
        std::size_t position; // one past the name's position; 0 marks an empty slot
    };

    static std::size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
    std::size_t mask() const { return m_slots.size() - 1; }
    // The slot that holds name at position, which the index holds.
    std::size_t slotOf(std::string_view name, std::size_t position) const {
        std::size_t i = Hash(name) & mask();
        while (m_slots[i].position != position + 1)
            i = (i + 1) & mask();
        return i;
    }

    // The position of name if it is indexed; otherwise records it at position and answers npos.
    template <class Names>
    std::size_t insert(std::size_t hash, std::string_view name, std::size_t position, const Names& names) {
        std::size_t i = hash & mask();
        for (;; i = (i + 1) & mask()) {
            const SSlot& slot = m_slots[i];
            if (slot.position == 0)
                break;
            if (slot.hash == hash && names.nameAt(slot.position - 1) == name)
                return slot.position - 1;
        }
        m_slots[i] = {hash, position + 1};
        // At most three quarters full, so that a probe meets an empty slot soon.
        if (++m_count * 4 > m_slots.size() * 3)
            grow(m_slots.size() * 2);
        return npos;
    }

    void grow(std::size_t size) {
        std::vector<SSlot> old(size, SSlot{0, 0});
        old.swap(m_slots);
        for (const SSlot& slot : old) {
            if (slot.position == 0)
                continue;
            std::size_t i = slot.hash & mask();
            while (m_slots[i].position != 0)
                i = (i + 1) & mask();
            m_slots[i] = slot;
        }
    }

    template <class Names> void rebuild(const Names& names) {
        std::size_t size = 16;
        while (size < 2 * names.size())
            size *= 2;
        m_slots.assign(size, SSlot{0, 0});
        m_count = 0;
        for (std::size_t i = 0; i < names.size(); ++i)
            insert(Hash(names.nameAt(i)), names.nameAt(i), i, names);
    }

    std::vector<SSlot> m_slots;
    std::size_t m_count = 0;
};

} // namespace

struct CMemStore::SNode {
    CString name;
    SNode* parent = nullptr;
    std::vector<std::pair<CString, CString>> keys;
    std::vector<std::unique_ptr<SNode>> children;
    CNameIndex keyIndex;
    CNameIndex childIndex;

    // The names of keys and of children, as the index reads them.
    struct SKeyNames {
        const SNode& n;
        std::size_t size() const { return n.keys.size(); }
        std::string_view nameAt(std::size_t i) const { return n.keys[i].first.view(); }
    };
    struct SChildNames {
        const SNode& n;
        std::size_t size() const { return n.children.size(); }
        std::string_view nameAt(std::size_t i) const { return n.children[i]->name.view(); }
    };

    std::unique_ptr<SNode> clone(SNode* newParent) const {
        auto copy = std::make_unique<SNode>();
        copy->name = name;
        copy->parent = newParent;
        for (const auto& k : keys)
            copy->addKey(k.first, k.second);
        for (const auto& c : children)
            copy->addChild(c->clone(copy.get()));
        return copy;
    }

    SNode* findChild(const CString& childName) const {
        const std::size_t at = childIndex.find(childName.view(), SChildNames{*this});
        return at == CNameIndex::npos ? nullptr : children[at].get();
    }

    std::pair<CString, CString>* findKey(const CString& key) {
        const std::size_t at = keyIndex.find(key.view(), SKeyNames{*this});
        return at == CNameIndex::npos ? nullptr : &keys[at];
    }
    const std::pair<CString, CString>* findKey(const CString& key) const {
        return const_cast<SNode*>(this)->findKey(key);
    }

    template <class Key, class Value> void addKey(Key&& key, Value&& value) {
        keys.emplace_back(std::forward<Key>(key), std::forward<Value>(value));
        keyIndex.added(SKeyNames{*this});
    }

    SNode* addChild(std::unique_ptr<SNode> node) {
        children.push_back(std::move(node));
        childIndex.added(SChildNames{*this});
        return children.back().get();
    }

    bool removeKey(const CString& key) {
        const std::size_t at = keyIndex.find(key.view(), SKeyNames{*this});
        if (at == CNameIndex::npos)
            return false;
        keyIndex.removing(at, SKeyNames{*this});
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
        keyIndex.removed(at, SKeyNames{*this});
        return true;
    }

    bool removeChild(const CString& childName) {
        const std::size_t at = childIndex.find(childName.view(), SChildNames{*this});
        if (at == CNameIndex::npos)
            return false;
        childIndex.removing(at, SChildNames{*this});
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
        childIndex.removed(at, SChildNames{*this});
        return true;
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
    takeNode(CString(name));
    return true;
}

void CMemStore::takeNode(CString&& name) {
    SNode& here = *m_current;
    // The new node's name keeps its text where it is when moved into the node.
    const bool indexed = here.childIndex.indexed();
    const std::size_t at = here.childIndex.findOrRecord(name.view(), SNode::SChildNames{here});
    if (at != CNameIndex::npos) {
        m_current = here.children[at].get();
        return;
    }
    auto node = std::make_unique<SNode>();
    node->name = std::move(name);
    node->parent = &here;
    here.children.push_back(std::move(node));
    if (!indexed)
        here.childIndex.added(SNode::SChildNames{here});
    m_current = here.children.back().get();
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
    if (auto* entry = m_current->findKey(key)) {
        entry->second = value;
        return true;
    }
    m_current->addKey(key, value);
    return true;
}

void CMemStore::takeValue(CString&& key, CString&& value) {
    SNode& here = *m_current;
    // The key keeps its text where it is when moved into the list.
    const bool indexed = here.keyIndex.indexed();
    const std::size_t at = here.keyIndex.findOrRecord(key.view(), SNode::SKeyNames{here});
    if (at != CNameIndex::npos) {
        here.keys[at].second = std::move(value);
        return;
    }
    here.keys.emplace_back(std::move(key), std::move(value));
    if (!indexed)
        here.keyIndex.added(SNode::SKeyNames{here});
}

bool CMemStore::HasKey(const CString& key) const {
    return m_current->findKey(key) != nullptr;
}

bool CMemStore::HasNode(const CString& name) const {
    return m_current->findChild(name) != nullptr;
}

bool CMemStore::RemoveKey(const CString& key) {
    return m_current->removeKey(key);
}

bool CMemStore::RemoveNode(const CString& name) {
    return m_current->removeChild(name);
}

void CMemStore::Clear() {
    m_current->keys.clear();
    m_current->keyIndex.clear();
    m_current->children.clear();
    m_current->childIndex.clear();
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
