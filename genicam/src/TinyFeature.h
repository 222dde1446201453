#pragma once
// CTinyFeature, the base of every interpreter node: name and texts, visibility, the access-mode
// rules with their switch nodes, the event identifier and the dependents whose register caches go
// stale when the node changes. Also the element cursor that every kind's loader uses.
#include "TinyFormula.h"
#include "TinyGenICam.h"
#include "tyx/Array.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <tinyxml.h>

#include <cstdint>

namespace tyx::cam::gic {

using TTinyFeatureList = tyx::TArray<tyx::TSharedPtr<IFeature>>;

// Walks an element's children by the loading rule: an expected name is taken when the cursor's
// element has it, and passed over otherwise.
class CTinyCursor {
public:
    explicit CTinyCursor(const TiXmlElement* element) : m_element(element) {}
    const TiXmlElement* element() const { return m_element; }
    bool At(const char* name) const;
    // When the cursor's element has that name: its text ("" when it has none), and the cursor
    // moves on.
    bool Take(const char* name, tyx::CString& text);
    bool Skip(const char* name);
    const TiXmlElement* TakeElement(const char* name);

private:
    const TiXmlElement* m_element;
};

// The text of an element, "" when it has none.
tyx::CString ElementText(const TiXmlElement* element);

// Limits the depth of calls that follow references from node to node, so that a description
// whose references form a cycle fails with an error instead of exhausting the stack.
class CTinyDepthGuard {
public:
    CTinyDepthGuard();
    ~CTinyDepthGuard();
    CTinyDepthGuard(const CTinyDepthGuard&) = delete;
    CTinyDepthGuard& operator=(const CTinyDepthGuard&) = delete;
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
    // Reads the element; answers the first child element not consumed (null when none is left).
    virtual const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features);
    // Resolves the node's references by name.
    virtual void Fixup(const TTinyFeatureMap& map);
    // Forgets cached register bytes (registers only).
    virtual void invalidate() {}

    // Marks stale the cache of every register among the dependents.
    void CheckInvalidatedByWrite();

    // The access rules alone, unchecked: what the internal path of the nodes asks.
    bool Readable();
    bool Writable();

    std::uint64_t eventId() const { return m_eventId; }
    EFeatureAccessMode ownAccessMode() const { return m_accessMode; }
    tyx::TArray<IFeature*>& dependents() { return m_dependents; }

protected:
    // The facade's checked entry: runs f; whatever it raises leaves as the matching facade or
    // core-library exception. The Read and Write forms first refuse a node that the access rules
    // do not let be read or written ("Node <name> is not readable.").
    template <class F> auto Checked(F&& f) -> decltype(f()) {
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
// Parses an access-mode word; anything else raises "Unrecognized access mode".
EFeatureAccessMode ParseAccessMode(const tyx::CString& text);
// Parses the "Sign" and "Endianess" words shared by the integer registers.
std::uint32_t ParseSign(const tyx::CString& text);
std::uint32_t ParseEndianess(const tyx::CString& text, const char* error);

// Looks a name up in the map (std::out_of_range when missing) and casts it to the interface.
template <class T> T* ResolveAs(const TTinyFeatureMap& map, const tyx::CString& name) {
    return dynamic_cast<T*>(map.at(name).get());
}

} // namespace tyx::cam::gic
