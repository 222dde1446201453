#pragma once
// tyx::cam::CProperties, the settings tree of an opened device: named values addressed by a path
// such as "/BaudRate" or "/FrameRate". A node holds no value of its own but a getter and a
// setter that read and write the device's live state, plus its kind, its access rights and the
// type of its value. Devices add their nodes while they are constructed; user-interface code
// reads and writes them by path without knowing the device class.
//
// Paths are split at "/" ("" names the root); names compare without regard to letter case.
// There is no lock: the getter or setter takes whatever lock its device needs.
#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/String.h"
#include "tyx/Variant.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx::cam {

class TYXCAM_EXPORT CProperties {
public:
    using FGetter = delegate<bool(CString, CVariant&)>; // called with the path and the value to fill
    using FSetter = delegate<bool(CString, CVariant)>;  // called with the path and the new value

    // Node kinds.
    static constexpr std::uint8_t kindBranch = 0; // only groups children
    static constexpr std::uint8_t kindValue = 1;
    static constexpr std::uint8_t kindCommand = 2; // "executed" by setting it to true
    // Access bits.
    static constexpr std::uint8_t accessRead = 1;
    static constexpr std::uint8_t accessWrite = 2;

    struct SNode {
        std::int32_t firstChild = -1; // indices into the node array; -1 = none
        std::int32_t nextSibling = -1;
        std::int32_t prevSibling = -1;
        std::int32_t parent = -1;
        CString name;
        std::uint8_t kind = kindBranch;
        std::uint8_t access = 0;
        CVariant::EType type = static_cast<CVariant::EType>(0);
        FGetter getter;
        FSetter setter;
    };

    // A tree holding only the root (node 0).
    CProperties();

    // Index of the node at path, or -1 when there is none and create is false. With create, the
    // missing nodes on the way are made (as branches).
    std::int32_t getNode(const CString& path, bool create = false);

    // Makes (or updates) the node at path with its kind, access, type and delegates; the nodes on
    // the way are made as needed. Answers true.
    bool add(const CString& path, std::uint8_t kind, std::uint8_t access, CVariant::EType type,
             const FGetter& getter, const FSetter& setter);

    // Reads a readable value or command node through its getter; false for any other node, a
    // missing node or a node without a getter, and otherwise the getter's answer.
    bool get(const CString& path, CVariant& value) const;
    // Writes a command node, or a writable value node, through its setter; false otherwise.
    bool set(const CString& path, CVariant value) const;
    // Sets a command node to true; false for any other node.
    bool execute(const CString& path) const;
    bool getInfo(const CString& path, std::uint8_t& kind, std::uint8_t& access, CVariant::EType& type) const;
    bool exists(const CString& path) const;
    // The names of the node's children in their order; false (and no names) without a node.
    bool getChildren(const CString& path, TArray<CString>& names) const;
    // Unlinks the node, with its children, from its parent. False when there is no such node (or
    // it is the root, which stays).
    bool remove(const CString& path);

private:
    std::int32_t find(const CString& path) const;
    const SNode* nodeAt(const CString& path) const;

    // Nodes are never taken out of the array: a removed node is only unlinked, so indices stay
    // valid for the tree's whole life.
    TArray<SNode> m_nodes;
};

} // namespace tyx::cam
