#include "tyx/cam/Properties.h"

#include "tyx/Path.h"

namespace tyx::cam {

CProperties::CProperties() {
    m_nodes.resize(1);
}

std::int32_t CProperties::find(const CString& path) const {
    const TArray<CString> names = path::SplitPath(path);
    std::int32_t current = 0;
    for (const CString& name : names) {
        std::int32_t child = m_nodes[current].firstChild;
        while (child >= 0 && scasecmp(m_nodes[child].name.c_str(), name.c_str()) != 0)
            child = m_nodes[child].nextSibling;
        if (child < 0)
            return -1;
        current = child;
    }
    return current;
}

const CProperties::SNode* CProperties::nodeAt(const CString& path) const {
    const std::int32_t index = find(path);
    return index < 0 ? nullptr : &m_nodes[index];
}

std::int32_t CProperties::getNode(const CString& path, bool create) {
    if (!create)
        return find(path);
    const TArray<CString> names = path::SplitPath(path);
    std::int32_t current = 0;
    for (const CString& name : names) {
        std::int32_t last = -1;
        std::int32_t child = m_nodes[current].firstChild;
        while (child >= 0 && scasecmp(m_nodes[child].name.c_str(), name.c_str()) != 0) {
            last = child;
            child = m_nodes[child].nextSibling;
        }
        if (child < 0) {
            // Appended at the end of the parent's children, so children stay in creation order.
            // The resize may move the nodes: only indices are held across it.
            child = static_cast<std::int32_t>(m_nodes.size());
            m_nodes.resize(m_nodes.size() + 1);
            SNode& node = m_nodes[child];
            node.name = name;
            node.parent = current;
            node.prevSibling = last;
            if (last >= 0)
                m_nodes[last].nextSibling = child;
            else
                m_nodes[current].firstChild = child;
        }
        current = child;
    }
    return current;
}

bool CProperties::add(const CString& path, std::uint8_t kind, std::uint8_t access, CVariant::EType type,
                      const FGetter& getter, const FSetter& setter) {
    SNode& node = m_nodes[getNode(path, true)];
    node.kind = kind;
    node.access = access;
    node.type = type;
    node.getter = getter;
    node.setter = setter;
    return true;
}

bool CProperties::get(const CString& path, CVariant& value) const {
    const SNode* node = nodeAt(path);
    if (!node || (node->kind != kindValue && node->kind != kindCommand) || !(node->access & accessRead) ||
        !node->getter)
        return false;
    return node->getter(path, value);
}

bool CProperties::set(const CString& path, CVariant value) const {
    const SNode* node = nodeAt(path);
    if (!node || !node->setter)
        return false;
    const bool allowed =
        node->kind == kindCommand || (node->kind == kindValue && (node->access & accessWrite));
    if (!allowed)
        return false;
    return node->setter(path, value);
}

bool CProperties::execute(const CString& path) const {
    const SNode* node = nodeAt(path);
    if (!node || node->kind != kindCommand)
        return false;
    return set(path, CVariant(true));
}

bool CProperties::getInfo(const CString& path, std::uint8_t& kind, std::uint8_t& access,
                          CVariant::EType& type) const {
    const SNode* node = nodeAt(path);
    if (!node)
        return false;
    kind = node->kind;
    access = node->access;
    type = node->type;
    return true;
}

bool CProperties::exists(const CString& path) const {
    return find(path) >= 0;
}

bool CProperties::getChildren(const CString& path, TArray<CString>& names) const {
    names.clear();
    const SNode* node = nodeAt(path);
    if (!node)
        return false;
    for (std::int32_t child = node->firstChild; child >= 0; child = m_nodes[child].nextSibling)
        names.Add(m_nodes[child].name); // a failure to grow skips the name
    return true;
}

bool CProperties::remove(const CString& path) {
    const std::int32_t index = find(path);
    if (index <= 0)
        return false;
    SNode& node = m_nodes[index];
    if (node.prevSibling >= 0)
        m_nodes[node.prevSibling].nextSibling = node.nextSibling;
    else
        m_nodes[node.parent].firstChild = node.nextSibling;
    if (node.nextSibling >= 0)
        m_nodes[node.nextSibling].prevSibling = node.prevSibling;
    // Detached for good: nothing reaches it any more, and its links no longer point into the tree.
    node.parent = node.prevSibling = node.nextSibling = -1;
    return true;
}

} // namespace tyx::cam
