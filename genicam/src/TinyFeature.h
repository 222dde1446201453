#pragma once
// CTinyFeature, the base of every interpreter node: name and texts, visibility, the access-mode
// rules with their switch nodes, the event identifier and the dependents whose register caches go
// stale when the node changes. Also the rules every kind's loader shares: children in any order,
// one log line for a child the kind does not read, references resolved by name.
#include "TinyElements.h"
#include "TinyFormula.h"
#include "TinyGenICam.h"
#include "tyx/Array.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tyx::cam::gic {

using TTinyFeatureList = tyx::TArray<tyx::TSharedPtr<IFeature>>;

// The text of an element, "" when it has none.
tyx::CString ElementText(const TiXmlElement* element);
// The same text read in place, valid while the parsed description lives: for words that are
// compared, not kept.
const char* ElementWord(const TiXmlElement* element);

class CTinyFeature;

// Limits the depth of calls that follow references from node to node, so that a description
// whose references form a cycle fails with an error instead of exhausting the stack. Each guard
// names the node whose member runs; the guards of one node's own nested members count once, so
// the depth is the number of references followed. A call that would follow more than
// kMaxReferenceDepth fails, naming the first node of the chain (or, when the chain comes back to a
// node on it, that node as the start of a cycle). The nested members of one node are counted
// apart: more than kMaxReferenceDepth of them are a reference back to the node itself, a cycle.
class CTinyDepthGuard {
public:
    // Deepest chain of node-to-node references that one call may follow; the load's check of
    // value references (CTinyReferenceGraph) allows the same.
    static constexpr int kMaxReferenceDepth = 64;

    explicit CTinyDepthGuard(CTinyFeature* node);
    ~CTinyDepthGuard();
    CTinyDepthGuard(const CTinyDepthGuard&) = delete;
    CTinyDepthGuard& operator=(const CTinyDepthGuard&) = delete;

private:
    bool m_entered = false;
    bool m_nested = false;
};

// The memo of one access through the facade: while it runs, each node's value, limits and
// effective access mode are worked out once, however many paths of the description lead to the
// node, so that an access costs time linear in the nodes it reaches even where sub-graphs are
// shared. Any write forgets what was noted. Only the outermost facade call opens a memo; calls on
// the internal path alone (nodes called directly) remember nothing.
class CTinyAccessMemo {
public:
    enum EWhat : std::uint8_t { wAccessMode, wValue, wMin, wMax, wInc };
    using TValue = std::variant<std::int64_t, double, bool>;

    CTinyAccessMemo();
    ~CTinyAccessMemo();
    CTinyAccessMemo(const CTinyAccessMemo&) = delete;
    CTinyAccessMemo& operator=(const CTinyAccessMemo&) = delete;

    // f() as noted for node in this access, or worked out and noted. Outside an access f() alone;
    // what f raises is not noted.
    template <class T, class F> static T Remember(const CTinyFeature* node, EWhat what, F&& f) {
        if (!Active())
            return f();
        if (const TValue* noted = Find(node, what))
            return std::get<T>(*noted);
        T value = f();
        Note(node, what, TValue(value));
        return value;
    }
    // Forgets every noted value: a node was written.
    static void Forget();

private:
    static bool Active();
    static const TValue* Find(const CTinyFeature* node, EWhat what);
    static void Note(const CTinyFeature* node, EWhat what, TValue value);

    bool m_opened = false;
};

// The references that a read of a node's value follows to other nodes' values (pValue, a
// register's address and length nodes, a converter's or SwissKnife's variables), noted while a
// load resolves them. At the end of the load's resolution Check refuses a description in which
// such references form a cycle, or a chain longer than the depth guard above lets a read follow,
// with an error that names a node of it. Other references are not noted: a node's limits (pMin,
// pMax, pInc, a variable's ".Max") are read apart from its value, so that a width's maximum may
// depend on an offset whose maximum depends on the width, and the switches and notices
// (pIsImplemented, pIsAvailable, pIsLocked, pInvalidator, pSelected) name each other by design.
class CTinyReferenceGraph {
public:
    CTinyReferenceGraph();
    ~CTinyReferenceGraph();
    CTinyReferenceGraph(const CTinyReferenceGraph&) = delete;
    CTinyReferenceGraph& operator=(const CTinyReferenceGraph&) = delete;

    // Notes from's value reference to; outside a load's resolution it does nothing.
    static void Note(const tyx::CString& from, const tyx::CString& to);
    // Throws std::runtime_error for a cycle or a chain too deep.
    void Check() const;
    // Throws the std::runtime_error of a cycle through node.
    [[noreturn]] static void RefuseCycle(const char* node);

private:
    std::unordered_map<std::string, std::vector<std::string>> m_edges;
    std::vector<std::string> m_order; // the referring nodes in the order first noted
    CTinyReferenceGraph* m_outer;
};

class CTinyFeature : public virtual IFeature {
public:
    CTinyFeature(EFeatureType kind, EFeatureAccessMode ownMode = amRW)
        : m_accessMode(ownMode), m_kind(kind) {}
    ~CTinyFeature() override;

    tyx::CString name() override { return m_name; }
    tyx::CString displayName() override { return m_displayName; }
    tyx::CString description() override { return m_description; }
    tyx::CString tooltip() override { return m_tooltip; }
    tyx::CString category() override { return {}; }
    EFeatureType type() override { return m_kind; }
    EVisibility visibility() override { return static_cast<EVisibility>(m_visibility); }
    bool isAvailable() override;
    bool isReadable() override;
    bool isWritable() override;
    bool isImplemented() override;

    // The effective access mode: the switch nodes, then the node's own mode.
    virtual EFeatureAccessMode accessMode();
    // Reads the element: the "Name" attribute, then every child element whatever its place
    // (LoadChild; a child the kind does not read is skipped with a log line), then Loaded.
    virtual void Load(const TiXmlElement* element, TTinyFeatureList& features);
    // Resolves the node's references by name.
    virtual void Fixup(const TTinyFeatureMap& map);
    // Forgets cached register bytes (registers only).
    virtual void invalidate() {}

    // Marks stale the cache of every register among the dependents.
    void CheckInvalidatedByWrite();

    // The access rules alone, unchecked: what the internal path of the nodes asks.
    bool Readable();
    bool Writable();
    // accessMode() through the access memo.
    EFeatureAccessMode RememberedAccessMode();

    std::uint64_t eventId() const { return m_eventId; }
    EFeatureAccessMode ownAccessMode() const { return m_accessMode; }
    tyx::TArray<IFeature*>& dependents() { return m_dependents; }

protected:
    void LoadChildren(const TiXmlElement* element, TTinyFeatureList& features);
    // Takes one child element; false when the kind does not read it. Kinds handle their own
    // elements and pass the others on to their base.
    virtual bool LoadChild(ETinyElement kind, const TiXmlElement* child, TTinyFeatureList& features);
    // Runs after every child has been read: what depends on several of them.
    virtual void Loaded() {}
    // Resolution of one reference that the node follows (a value, a limit, a switch, an index)
    // by name: missing names raise std::out_of_range "Node <name> referenced by <this node> does
    // not exist.", a name that leads back to this node the error of a cycle; the node found is
    // cast to T (null when it is of another kind).
    IFeature* ResolveNode(const TTinyFeatureMap& map, const tyx::CString& name) const;
    tyx::TSharedPtr<IFeature> ResolveShared(const TTinyFeatureMap& map, const tyx::CString& name) const;
    template <class T> T* Resolve(const TTinyFeatureMap& map, const tyx::CString& name) const {
        return dynamic_cast<T*>(ResolveNode(map, name));
    }
    // Resolve for a reference that a read of this node's value follows (pValue, a register's
    // address and length nodes): it is noted for the load's check (CTinyReferenceGraph).
    template <class T> T* ResolveValue(const TTinyFeatureMap& map, const tyx::CString& name) const {
        IFeature* node = ResolveNode(map, name);
        CTinyReferenceGraph::Note(m_name, name);
        return dynamic_cast<T*>(node);
    }
    // The facade's checked entry: runs f; whatever it raises leaves as the matching facade or
    // core-library exception. The Read and Write forms first refuse a node that the access rules
    // do not let be read or written ("Node <name> is not readable.").
    template <class F> auto Checked(F&& f) -> decltype(f()) {
        CTinyAccessMemo memo;
        try {
            return f();
        } catch (...) {
            TranslateException(std::current_exception());
        }
    }
    template <class F> auto CheckedRead(F&& f) -> decltype(f()) {
        return Checked([&] {
            RequireReadable();
            return f();
        });
    }
    template <class F> auto CheckedWrite(F&& f) -> decltype(f()) {
        return Checked([&] {
            RequireWritable();
            return f();
        });
    }
    void RequireReadable();
    void RequireWritable();

    // The own mode combined with the effective mode of the node behind a pValue.
    EFeatureAccessMode CombinedAccessMode(IFeature* pValue);
    // f() through the access memo, under this node's name.
    template <class T, class F> T Remembered(CTinyAccessMemo::EWhat what, F&& f) {
        return CTinyAccessMemo::Remember<T>(this, what, std::forward<F>(f));
    }

    IFeature* m_pIsImplemented = nullptr;
    IFeature* m_pIsAvailable = nullptr;
    IFeature* m_pIsLocked = nullptr;
    tyx::CString m_pIsImplementedName;
    tyx::CString m_pIsAvailableName;
    tyx::CString m_pIsLockedName;
    tyx::CString m_name;
    tyx::CString m_displayName;
    tyx::CString m_description;
    tyx::CString m_tooltip;
    std::uint32_t m_visibility = visBeginner;
    EFeatureAccessMode m_accessMode;
    tyx::TArray<IFeature*> m_dependents;
    EFeatureType m_kind;
    tyx::TArray<tyx::CString> m_selectedNames;
    tyx::TArray<tyx::CString> m_invalidatorNames;
    std::uint64_t m_eventId = 0;
};

// The effective access mode of any node (interpreter nodes answer accessMode(); others are
// judged by what they say they allow).
EFeatureAccessMode NodeAccessMode(IFeature* node);
// Parses an access-mode word. A word the standard does not define is read as the nearest
// narrower mode (one naming R as RO, one naming W as WO, any other as NA) with a log line naming
// the node.
EFeatureAccessMode ParseAccessMode(const char* text, const tyx::CString& node);
// Parses the "Sign" and "Endianess" words shared by the integer registers.
std::uint32_t ParseSign(const char* text);
std::uint32_t ParseEndianess(const char* text, const char* error);
// A number child's text ("" for an empty element).
std::int64_t ElementInt(const TiXmlElement* element);
double ElementFloat(const TiXmlElement* element);
// A switch, limit or value node read as a number: integers, enumerations, booleans and floats.
// False for a node of no such kind.
bool NodeIsTrue(IFeature* node);
// The node's value as an integer (floats truncated toward zero); std::runtime_error for a node
// of no number kind.
std::int64_t NodeInteger(IFeature* node);

} // namespace tyx::cam::gic
