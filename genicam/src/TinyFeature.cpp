// The node base: the common elements, the common resolution and the access-mode rules.
#include "TinyFeature.h"

#include "TinyNodeKinds.h"

#include "NumberText.h"

#include "tyx/Exceptions.h"
#include "tyx/Log.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tyx::cam::gic {

// Turns XML elements into linked nodes and works out whether a node may be read or written. Load
// reads the name and children but keeps references as names; Fixup later turns those into raw
// pointers and registers dependents. From then on accessMode asks the switch nodes before the
// node's own mode, and facade calls reach it through a memo. The chain of running nodes, the memo
// and the graph being filled are thread-local, so the objects that change them must end in reverse
// order on the thread that made them.
EFeatureAccessMode ImposedAccessMode(EFeatureAccessMode a, EFeatureAccessMode b) {
    if (a == b)
        return a;
    // The order of the tests carries the rule: NI outranks NA, and both outrank the modes that
    // allow something.
    if (a == amNI || b == amNI)
        return amNI;
    if (a == amNA || b == amNA)
        return amNA;
    // One side forbids writing and the other reading, so nothing is left. This must precede the RO
    // test, which would answer RO for the pair.
    if ((a == amRO && b == amWO) || (a == amWO && b == amRO))
        return amNA;
    if (a == amRO || b == amRO)
        return amRO;
    // Only WO with RW gets this far.
    return amWO;
}

tyx::CString ElementText(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? tyx::CString(text) : tyx::CString();
}

const char* ElementWord(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

// Unlike ElementText, this needs a non-null element. An empty one reaches the parser as "".
std::int64_t ElementInt(const TiXmlElement* element) {
    const char* text = element->GetText();
    return detail::ParseInt(text ? text : "");
}

double ElementFloat(const TiXmlElement* element) {
    const char* text = element->GetText();
    return detail::ParseFloat(text ? text : "");
}

namespace {
constexpr int kMaxReferenceDepth = CTinyDepthGuard::kMaxReferenceDepth;
// The nodes whose guarded members run on this thread, outermost first, each with the number of
// its own members nested in the outermost one.
struct SChainEntry {
    CTinyFeature* node;
    int nested;
};
thread_local std::vector<SChainEntry> t_chain;
} // namespace

void CTinyReferenceGraph::RefuseCycle(const char* node) {
    tyx::ThrowRuntimeException("Node %s refers to itself through a cycle of node references.", node);
}

// Only the last entry is compared, so going from A to B and back to A makes three entries, and a
// cycle grows the chain until the limit stops it. If the constructor throws, the chain is
// unchanged and the destructor does not run.
CTinyDepthGuard::CTinyDepthGuard(CTinyFeature* node) {
    if (!t_chain.empty() && t_chain.back().node == node) {
        // A member of the node that runs: counted apart, so that a node whose reference leads
        // straight back to itself fails as well once it has come back more often than its own
        // members nest.
        if (t_chain.back().nested >= kMaxReferenceDepth)
            CTinyReferenceGraph::RefuseCycle(node->name().c_str());
        ++t_chain.back().nested;
        m_nested = true;
        return;
    }
    // As many nodes as references plus one.
    if (t_chain.size() > static_cast<std::size_t>(kMaxReferenceDepth)) {
        if (std::any_of(t_chain.begin(), t_chain.end(),
                        [node](const SChainEntry& e) { return e.node == node; }))
            CTinyReferenceGraph::RefuseCycle(node->name().c_str());
        tyx::ThrowRuntimeException("Node %s begins a chain of node references deeper than %d.",
                                   t_chain.front().node->name().c_str(), kMaxReferenceDepth);
    }
    t_chain.push_back({node, 0});
    m_entered = true;
}

// Guards end in reverse order, so the last entry is this guard's own: the one that entered the
// node removes it, a nested one only lowers the count.
CTinyDepthGuard::~CTinyDepthGuard() {
    if (m_entered)
        t_chain.pop_back();
    else if (m_nested)
        --t_chain.back().nested;
}

namespace {
// The memo of the facade access running on this thread. Nodes are at least 8-byte aligned, so a
// node's address with the kind of value in its low bits is the key.
struct STinyMemo {
    bool open = false;
    std::unordered_map<std::uintptr_t, CTinyAccessMemo::TValue> values;
};
thread_local STinyMemo t_memo;

// The kinds run from 0 to 4 and fit in the three low bits that alignment leaves zero: a node at
// 0x1000 gives 0x1003 for wMax. A kind numbered 8 would spill into the address.
std::uintptr_t MemoKey(const CTinyFeature* node, CTinyAccessMemo::EWhat what) {
    static_assert(alignof(CTinyFeature) >= 8);
    return reinterpret_cast<std::uintptr_t>(node) | what;
}
} // namespace

CTinyAccessMemo::CTinyAccessMemo() {
    if (t_memo.open)
        return;
    t_memo.open = true;
    m_opened = true;
}

// A nested guard must leave the notes alone, because the outer access still uses them. The one
// that opened the memo clears it, so the next access works everything out afresh.
CTinyAccessMemo::~CTinyAccessMemo() {
    if (!m_opened)
        return;
    t_memo.values.clear();
    t_memo.open = false;
}

bool CTinyAccessMemo::Active() {
    return t_memo.open;
}

// The pointer leads into the map and is void once the notes are cleared, so Remember copies the
// value at once.
const CTinyAccessMemo::TValue* CTinyAccessMemo::Find(const CTinyFeature* node, EWhat what) {
    const auto it = t_memo.values.find(MemoKey(node, what));
    return it == t_memo.values.end() ? nullptr : &it->second;
}

void CTinyAccessMemo::Note(const CTinyFeature* node, EWhat what, TValue value) {
    t_memo.values.insert_or_assign(MemoKey(node, what), value);
}

// The memo stays open, so later reads in the same access are worked out anew and noted again.
void CTinyAccessMemo::Forget() {
    t_memo.values.clear();
}

namespace {
// The graph of the load whose references are being resolved on this thread.
thread_local CTinyReferenceGraph* t_graph = nullptr;
} // namespace

// Keeps the previous graph so that a load nested in another one hands it back in the destructor.
CTinyReferenceGraph::CTinyReferenceGraph() : m_outer(t_graph) {
    t_graph = this;
}

CTinyReferenceGraph::~CTinyReferenceGraph() {
    t_graph = m_outer;
}

void CTinyReferenceGraph::Note(const tyx::CString& from, const tyx::CString& to) {
    if (!t_graph)
        return;
    // try_emplace leaves an existing list alone, so all references of one node gather under it
    // while m_order receives the node once.
    auto [it, added] = t_graph->m_edges.try_emplace(std::string(from.view()));
    if (added)
        t_graph->m_order.push_back(it->first);
    it->second.push_back(std::string(to.view()));
}

void CTinyReferenceGraph::Check() const {
    // Depth-first from every node with an explicit stack, so that a chain of any length is
    // walked without recursion. depth holds the longest chain below a finished node; a node on
    // the current path is marked with -1.
    std::unordered_map<std::string_view, int> depth;
    struct SFrame {
        // Points into the strings of m_order or m_edges, which do not change during the walk.
        std::string_view node;
        std::size_t next; // the next reference of node to follow
    };
    std::vector<SFrame> path;
    const auto referencesOf = [this](std::string_view node) -> const std::vector<std::string>* {
        const auto it = m_edges.find(std::string(node));
        return it == m_edges.end() ? nullptr : &it->second;
    };
    // In the order the nodes were resolved, so that the node an error names does not depend on
    // the hashing.
    for (const std::string& start : m_order) {
        if (depth.count(start))
            continue;
        depth[start] = -1;
        path.push_back({start, 0});
        while (!path.empty()) {
            // The push_back below may move the frames and invalidate this reference, so the loop
            // continues right after it and fetches top again.
            SFrame& top = path.back();
            const std::vector<std::string>* refs = referencesOf(top.node);
            if (refs && top.next < refs->size()) {
                const std::string_view to = (*refs)[top.next++];
                const auto seen = depth.find(to);
                if (seen == depth.end()) {
                    depth[to] = -1;
                    path.push_back({to, 0});
                } else if (seen->second < 0) {
                    // The reference leads back to a node on the current path and so closes a
                    // cycle; a finished node is simply passed over.
                    RefuseCycle(std::string(to).c_str());
                }
                continue;
            }
            // All references of the node are finished here. With A to B to C, C gets 0, B gets 1
            // and A gets 2.
            int deepest = 0;
            if (refs)
                for (const std::string& to : *refs)
                    deepest = std::max(deepest, depth[to] + 1);
            // As in CTinyDepthGuard, 64 references in a row pass and 65 fail. Referenced nodes
            // finish first, so the error names the first node found over the limit, which need not
            // be the head of the chain.
            if (deepest > kMaxReferenceDepth)
                tyx::ThrowRuntimeException("Node %s begins a chain of node references deeper than %d.",
                                           std::string(top.node).c_str(), kMaxReferenceDepth);
            depth[top.node] = deepest;
            path.pop_back();
        }
    }
}

CTinyFeature::~CTinyFeature() = default;

EFeatureAccessMode ParseAccessMode(const char* text, const tyx::CString& node) {
    // The position of a word is its enum value, both in the cast below and in the log line, so the
    // order must match EFeatureAccessMode.
    static const char* const kWords[] = {"RO", "WO", "RW", "NA", "NI"};
    for (std::uint32_t i = 0; i < 5; ++i)
        if (std::strcmp(text, kWords[i]) == 0)
            return static_cast<EFeatureAccessMode>(i);
    // Never wider than the word could mean: reading is allowed only when it names R, writing
    // only when it names W and not R as well.
    const bool r = std::strpbrk(text, "Rr") != nullptr;
    const bool w = std::strpbrk(text, "Ww") != nullptr;
    // R is tested first, so "rw" becomes RO, not RW; a word with neither letter, or an empty one,
    // becomes NA.
    const EFeatureAccessMode mode = r ? amRO : w ? amWO : amNA;
    tyx::logger().WriteLine("CTinyFeature::Load(%s): access mode \"%s\" is not a GenICam word; read as %s.",
                            node.c_str(), text, kWords[mode]);
    return mode;
}

// The match is exact, including case. No default is assumed: any other text, even an empty one,
// raises an error.
std::uint32_t ParseSign(const char* text) {
    if (std::strcmp(text, "Signed") == 0)
        return 0;
    if (std::strcmp(text, "Unsigned") == 0)
        return 1;
    throw std::runtime_error("Unrecognized integer sign");
}

std::uint32_t ParseEndianess(const char* text, const char* error) {
    if (std::strcmp(text, "LittleEndian") == 0)
        return 1;
    if (std::strcmp(text, "BigEndian") == 0)
        return 0;
    throw std::runtime_error(error);
}

void CTinyFeature::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    // The name comes first because messages written while the children are read quote it.
    if (const char* name = element->Attribute("Name"))
        m_name = name;
    LoadChildren(element, features);
    Loaded();
}

// LoadChild is virtual, so the derived kind sees each child before the base does. An unread child
// is only logged, but an exception from a parser ends the loop.
void CTinyFeature::LoadChildren(const TiXmlElement* element, TTinyFeatureList& features) {
    for (const TiXmlElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement())
        if (!LoadChild(ElementKind(c->ValueStr()), c, features))
            tyx::logger().WriteLine(
                "CTinyFeature::Load(%s): element %s is not read by this node kind; skipped.", m_name.c_str(),
                c->Value());
}

bool CTinyFeature::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList&) {
    switch (kind) {
    case elToolTip:
        m_tooltip = ElementText(c);
        return true;
    case elDescription:
        m_description = ElementText(c);
        return true;
    case elDisplayName:
        m_displayName = ElementText(c);
        return true;
    case elVisibility: {
        // visibility() casts the stored index to EVisibility, so the words must keep the order of
        // that enum.
        static const char* const kWords[] = {"Beginner", "Expert", "Guru", "Invisible"};
        const char* text = ElementWord(c);
        std::uint32_t i = 0;
        while (i < 4 && std::strcmp(text, kWords[i]) != 0)
            ++i;
        if (i == 4)
            throw std::runtime_error("Unrecognized visibility");
        m_visibility = i;
        return true;
    }
    case elEventID:
        m_eventId = detail::ParseHex(ElementWord(c));
        return true;
    // Only the name is kept, since the node it refers to may come later in the description; Fixup
    // looks it up.
    case elpIsImplemented:
        m_pIsImplementedName = ElementText(c);
        return true;
    case elpIsAvailable:
        m_pIsAvailableName = ElementText(c);
        return true;
    case elpIsLocked:
        m_pIsLockedName = ElementText(c);
        return true;
    case elImposedAccessMode:
        // Replaces the own mode that the constructor was given.
        m_accessMode = ParseAccessMode(ElementWord(c), m_name);
        return true;
    // Read by the standard for tools and documentation only.
    case elExtension:
    case elpBlockPolling:
    case elpAlias:
    case elpCastAlias:
    case elIsDeprecated:
    case elStreamable:
    case elpError:
    case elDocuURL:
        // Answering true keeps LoadChildren from logging these elements as skipped.
        return true;
    default:
        return false;
    }
}

namespace {
// The result refers to the map's own pointer, so it must not outlive that entry.
const tyx::TSharedPtr<IFeature>& Found(const TTinyFeatureMap& map, const tyx::CString& name,
                                       const tyx::CString& referrer) {
    const auto it = map.find(name);
    if (it == map.end())
        throw std::out_of_range(
            tyx::strprintf("Node %s referenced by %s does not exist.", name.c_str(), referrer.c_str())
                .c_str());
    return it->second;
}
} // namespace

// Catches only a node that names itself; longer loops are left to CTinyReferenceGraph::Check and
// CTinyDepthGuard. The raw pointer owns nothing, so the node found must outlive the link.
IFeature* CTinyFeature::ResolveNode(const TTinyFeatureMap& map, const tyx::CString& name) const {
    IFeature* node = Found(map, name, m_name).get();
    if (node == static_cast<const IFeature*>(this))
        CTinyReferenceGraph::RefuseCycle(m_name.c_str());
    return node;
}

// Shares ownership and, unlike ResolveNode, accepts a name that leads back to this node.
tyx::TSharedPtr<IFeature> CTinyFeature::ResolveShared(const TTinyFeatureMap& map,
                                                      const tyx::CString& name) const {
    return Found(map, name, m_name);
}

// Needs the referenced nodes in the map already. Each run appends to the dependents, so a second
// one would list them twice.
void CTinyFeature::Fixup(const TTinyFeatureMap& map) {
    if (!m_pIsImplementedName.empty())
        m_pIsImplemented = ResolveNode(map, m_pIsImplementedName);
    if (!m_pIsAvailableName.empty())
        m_pIsAvailable = ResolveNode(map, m_pIsAvailableName);
    if (!m_pIsLockedName.empty())
        m_pIsLocked = ResolveNode(map, m_pIsLockedName);
    // Notices: nothing follows them on a read, so they may name the node itself.
    for (const tyx::CString& n : m_invalidatorNames) {
        auto* node = dynamic_cast<CTinyFeature*>(Found(map, n, m_name).get());
        if (!node)
            throw std::runtime_error("Invalidator references non-existant node");
        // The link is stored in reverse: a write to the named node then calls invalidate() on this
        // one.
        node->m_dependents.push_back(this);
    }
    for (const tyx::CString& n : m_selectedNames) {
        IFeature* selected = Found(map, n, m_name).get();
        if (!dynamic_cast<CTinyFeature*>(selected))
            throw std::runtime_error("Selected references non-existant node");
        m_dependents.push_back(selected);
    }
}

// A float is true for any value but zero, so 0.5 is true here although NodeInteger makes it 0. A
// null node matches no kind and gives false.
bool NodeIsTrue(IFeature* node) {
    if (auto* i = dynamic_cast<ITinyInteger*>(node))
        return i->InternalValue() != 0;
    if (auto* b = dynamic_cast<ITinyBoolean*>(node))
        return b->InternalValue();
    if (auto* e = dynamic_cast<ITinyEnum*>(node))
        return e->InternalValue() != 0;
    if (auto* f = dynamic_cast<ITinyFloat*>(node))
        return f->InternalValue() != 0.0;
    return false;
}

std::int64_t NodeInteger(IFeature* node) {
    if (auto* i = dynamic_cast<ITinyInteger*>(node))
        return i->InternalValue();
    if (auto* e = dynamic_cast<ITinyEnum*>(node))
        return e->InternalValue();
    if (auto* b = dynamic_cast<ITinyBoolean*>(node))
        return b->InternalValue() ? 1 : 0;
    if (auto* f = dynamic_cast<ITinyFloat*>(node))
        return detail::TruncToInt64(f->InternalValue());
    // A null node ends here too, with an empty name in the message.
    throw std::runtime_error(
        tyx::strprintf("Node %s has no number value.", node ? node->name().c_str() : "").c_str());
}

namespace {
// A switch of no number kind does not switch.
bool HasNumber(IFeature* node) {
    return dynamic_cast<ITinyInteger*>(node) || dynamic_cast<ITinyBoolean*>(node) ||
           dynamic_cast<ITinyEnum*>(node) || dynamic_cast<ITinyFloat*>(node);
}
// NodeIsTrue alone also gives false for a node without a number, which would wrongly switch the
// feature off.
bool SwitchIsFalse(IFeature* node) {
    return HasNumber(node) && !NodeIsTrue(node);
}
} // namespace

// The first switch that applies decides, so a node neither implemented nor available reports NI.
// The guard is needed because reading a switch can lead through other nodes back to this one.
EFeatureAccessMode CTinyFeature::accessMode() {
    CTinyDepthGuard guard(this);
    if (m_pIsImplemented && SwitchIsFalse(m_pIsImplemented))
        return amNI;
    if (m_pIsAvailable && SwitchIsFalse(m_pIsAvailable))
        return amNA;
    // A lock takes writing away: RW becomes RO, while WO has nothing left and becomes NA.
    if (m_pIsLocked && NodeIsTrue(m_pIsLocked))
        return m_accessMode == amWO ? amNA : amRO;
    return m_accessMode;
}

EFeatureAccessMode CTinyFeature::CombinedAccessMode(IFeature* pValue) {
    // The qualified call bypasses virtual dispatch; otherwise an accessMode override that uses
    // this method would call itself again.
    const EFeatureAccessMode own = CTinyFeature::accessMode();
    if (!pValue)
        return own;
    // The guard inside accessMode has already ended, so following pValue needs one of its own.
    CTinyDepthGuard guard(this);
    return ImposedAccessMode(own, NodeAccessMode(pValue));
}

EFeatureAccessMode NodeAccessMode(IFeature* node) {
    if (auto* tiny = dynamic_cast<CTinyFeature*>(node))
        return tiny->RememberedAccessMode();
    if (!node->isImplemented())
        return amNI;
    if (!node->isAvailable())
        return amNA;
    const bool r = node->isReadable(), w = node->isWritable();
    return r && w ? amRW : r ? amRO : w ? amWO : amNA;
}

namespace {
bool AvailableIn(EFeatureAccessMode m) {
    return m != amNA && m != amNI;
}
bool ReadableIn(EFeatureAccessMode m) {
    return m == amRO || m == amRW;
}
bool WritableIn(EFeatureAccessMode m) {
    return m == amWO || m == amRW;
}
} // namespace

EFeatureAccessMode CTinyFeature::RememberedAccessMode() {
    // The mode travels as std::int64_t because the memo's variant has no enum alternative, and
    // std::get needs the type that was noted.
    return static_cast<EFeatureAccessMode>(Remembered<std::int64_t>(
        CTinyAccessMemo::wAccessMode, [&] { return static_cast<std::int64_t>(accessMode()); }));
}

// Opens no memo and translates no exception; isReadable adds both.
bool CTinyFeature::Readable() {
    return ReadableIn(RememberedAccessMode());
}
bool CTinyFeature::Writable() {
    return WritableIn(RememberedAccessMode());
}

bool CTinyFeature::isAvailable() {
    return Checked([&] { return AvailableIn(RememberedAccessMode()); });
}
bool CTinyFeature::isReadable() {
    return Checked([&] { return Readable(); });
}
bool CTinyFeature::isWritable() {
    return Checked([&] { return Writable(); });
}
bool CTinyFeature::isImplemented() {
    // An NA node counts as implemented, so this can be true where isAvailable is false.
    return Checked([&] { return RememberedAccessMode() != amNI; });
}

// Call this after the value has changed. The notes go even without dependents, since any of them
// may rest on the old value. Only direct dependents are told.
void CTinyFeature::CheckInvalidatedByWrite() {
    CTinyAccessMemo::Forget();
    for (IFeature* d : m_dependents)
        if (auto* node = dynamic_cast<CTinyFeature*>(d))
            node->invalidate();
}

} // namespace tyx::cam::gic
