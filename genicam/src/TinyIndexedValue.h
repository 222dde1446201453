#pragma once
// The selector-indexed value of an Integer or Float: "pIndex" names the node whose value picks,
// among the "ValueIndexed" and "pValueIndexed" children (by their "Index" attribute), the value
// that the node reads and writes; an index that none of them has picks "ValueDefault" or
// "pValueDefault". A constant slot keeps what is written to it, a node slot writes its node.
#include "NumberText.h"
#include "TinyNodeKinds.h"

#include <type_traits>
#include <vector>

namespace tyx::cam::gic {

template <class T> class TTinyIndexedValue {
public:
    // Takes the five elements; false for any other.
    bool LoadChild(ETinyElement kind, const TiXmlElement* c) {
        switch (kind) {
        case elpIndex:
            m_indexName = ElementText(c);
            return true;
        case elValueIndexed:
        case elpValueIndexed: {
            SSlot slot;
            const char* index = c->Attribute("Index");
            slot.index = detail::ParseInt(index ? index : "");
            Fill(slot, kind == elpValueIndexed, c);
            m_slots.push_back(std::move(slot));
            return true;
        }
        case elValueDefault:
        case elpValueDefault:
            Fill(m_default, kind == elpValueDefault, c);
            return true;
        default:
            return false;
        }
    }
    // resolve(name) answers the node of that name (and raises for a missing one).
    template <class F> void Fixup(F&& resolve) {
        if (m_indexName.empty())
            return;
        m_index = resolve(m_indexName);
        for (SSlot& s : m_slots)
            if (!s.name.empty())
                s.node = dynamic_cast<ITinyNumber<T>*>(resolve(s.name));
        if (!m_default.name.empty())
            m_default.node = dynamic_cast<ITinyNumber<T>*>(resolve(m_default.name));
    }
    bool active() const { return !m_indexName.empty(); }
    T Get() {
        SSlot& s = Selected();
        return s.node ? s.node->InternalValue() : s.value;
    }
    void Set(T value) {
        SSlot& s = Selected();
        if (s.node)
            s.node->InternalSetValue(value);
        else
            s.value = value;
    }
    // The node of the selected slot; null for a constant one.
    IFeature* SelectedNode() { return Selected().node; }

private:
    struct SSlot {
        std::int64_t index = 0;
        T value{};
        tyx::CString name;
        ITinyNumber<T>* node = nullptr;
    };
    static void Fill(SSlot& slot, bool isNode, const TiXmlElement* c) {
        if (isNode) {
            slot.name = ElementText(c);
        } else if constexpr (std::is_same_v<T, double>) {
            slot.value = ElementFloat(c);
        } else {
            slot.value = ElementInt(c);
        }
    }
    SSlot& Selected() {
        const std::int64_t index = NodeInteger(m_index);
        for (SSlot& s : m_slots)
            if (s.index == index)
                return s;
        return m_default;
    }

    tyx::CString m_indexName;
    IFeature* m_index = nullptr;
    std::vector<SSlot> m_slots;
    SSlot m_default;
};

} // namespace tyx::cam::gic
