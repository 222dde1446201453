#pragma once
// The adapter's feature wrappers: one small object per handed-out feature, around one node of
// the map. Every call goes to the node at once, inside a guard that turns the node's errors into
// core-library or facade exceptions. Writes are checked the way a GenICam node map checks them:
// not writable, out of range and unknown enumeration values are refused.
#include "tyx/cam/GenICam.h"

namespace tyx::cam::gic {

class CFeatureRefImpl : public virtual IFeature {
public:
    explicit CFeatureRefImpl(tyx::TSharedPtr<IFeature> node) : m_node(std::move(node)) {}
    ~CFeatureRefImpl() override;

    tyx::CString name() override;
    tyx::CString displayName() override;
    tyx::CString description() override;
    tyx::CString tooltip() override;
    tyx::CString category() override;
    EFeatureType type() override;
    EVisibility visibility() override;
    bool isAvailable() override;
    bool isReadable() override;
    bool isWritable() override;
    bool isImplemented() override;

protected:
    // The node as its kind's interface; a node always is the kind its type() names.
    template <class T> T* As() const { return dynamic_cast<T*>(m_node.get()); }
    void RequireReadable();
    void RequireWritable();

    // Held, so a wrapper never outlives its node.
    tyx::TSharedPtr<IFeature> m_node;
};

// The wrapper for a node, chosen by its kind; empty for an empty node.
tyx::TSharedPtr<IFeature> WrapNode(const tyx::TSharedPtr<IFeature>& node);

} // namespace tyx::cam::gic
