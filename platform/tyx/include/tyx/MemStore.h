#pragma once
// tyx::CMemStore, a configuration store whose tree lives in memory. Keys and node names are
// compared exactly; keys and children keep the order in which they were first set.
#include "tyx/ConfigStore.h"
#include "tyx/Export.h"

#include <memory>

namespace tyx {

class TYX_EXPORT CMemStore : public IConfigStore {
public:
    CMemStore();
    ~CMemStore() override;
    // Copies are deep; the copy's current node is its root.
    CMemStore(const CMemStore& other);
    CMemStore& operator=(const CMemStore& other);

    bool cd(const CString& path) override;
    bool cdinNode(const CString& name) override;
    bool cdout() override;
    CString pwd() const override;

    bool GetValue(const CString& key, CString& value) const override;
    bool SetValue(const CString& key, const CString& value) override;
    bool HasKey(const CString& key) const override;
    bool HasNode(const CString& name) const override;
    bool RemoveKey(const CString& key) override;
    bool RemoveNode(const CString& name) override;
    void Clear() override;
    TArray<CString> GetKeyNames() const override;
    TArray<CString> GetNodeNames() const override;

    // Empties the whole tree and returns to the root.
    void Reset();

protected:
    struct SNode;
    SNode* root() const;
    SNode* current() const;
    // Makes node (a node of this store's tree) current.
    void setCurrent(SNode* node);
    // For loaders, which hold the texts already: SetValue and cdinNode taking them over.
    void takeValue(CString&& key, CString&& value);
    void takeNode(CString&& name);

    // Node access for the renderers of derived stores.
    static std::size_t keyCount(const SNode* node);
    static const CString& keyName(const SNode* node, std::size_t index);
    static const CString& keyValue(const SNode* node, std::size_t index);
    static std::size_t childCount(const SNode* node);
    static SNode* child(const SNode* node, std::size_t index);
    static const CString& nodeName(const SNode* node);

private:
    std::unique_ptr<SNode> m_root;
    SNode* m_current;
};

} // namespace tyx
