#pragma once
// tyx::TNamedClassFactory, a registry from names to create and destroy functions. Plug-ins
// register their types by name; instances come back as shared pointers whose deleter is the
// destroy function registered with them, so an object made by a plug-in's code is always
// destroyed by that plug-in's code.
//
// Entries are only appended, in registration order; lookups take the first entry whose name
// compares equal (tyx::CString::compare answering 0). No lock is taken: registration happens on
// the loading thread, creation only reads.
#include "tyx/Array.h"
#include "tyx/Log.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <exception>

namespace tyx {

// Wraps what a create function answers as a tyx::TSharedPtr whose deleter is the entry's destroy
// function (a null destroy function means deletion through T's virtual destructor).
template <class T> struct TNamedClassFactorySharedPtrCreatePolicy {
    using pointer_type = TSharedPtr<T>;
    using create_function = T* (*)();
    using destroy_function = void (*)(T*);

    static pointer_type Create(create_function create, destroy_function destroy) {
        T* object = create();
        if (!object)
            return pointer_type();
        try {
            return pointer_type(object, destroy);
        } catch (...) {
            // No counter could be made: nobody owns the object, so it goes back the way it came.
            if (destroy)
                destroy(object);
            else
                delete object;
            throw;
        }
    }
};

template <class T, class CreatePolicy = TNamedClassFactorySharedPtrCreatePolicy<T>, class TExtra = void*>
class TNamedClassFactory {
public:
    using create_function = T* (*)();
    using destroy_function = void (*)(T*);
    using pointer_type = typename CreatePolicy::pointer_type;

    struct SEntry {
        CString name;
        create_function create = nullptr;
        destroy_function destroy = nullptr;
        TExtra extra{}; // carried for the entry's owner; no operation of the factory reads it
    };

    explicit TNamedClassFactory(bool allowDuplicates = false) : m_allowDuplicates(allowDuplicates) {}

    // Appends {name, create, destroy}. False, with nothing stored, when duplicates are not allowed
    // and an entry of that name exists. A failure to store the entry is logged and otherwise
    // swallowed: no entry is added and the answer is still true.
    bool Register(const CString& name, create_function create, destroy_function destroy) {
        if (!m_allowDuplicates && Find(name))
            return false;
        try {
            SEntry entry;
            entry.name = name;
            entry.create = create;
            entry.destroy = destroy;
            m_entries.Add(entry);
        } catch (const std::exception& e) {
            logger().WriteLine("Factory entry \"%s\" not registered: %s", name.c_str(), e.what());
        } catch (...) {
            logger().WriteLine("Factory entry \"%s\" not registered", name.c_str());
        }
        return true;
    }

    // A new instance from the first entry of that name; empty when none is registered or its
    // create function answers null.
    pointer_type Create(const CString& name) const {
        const SEntry* entry = Find(name);
        if (!entry || !entry->create)
            return pointer_type();
        return CreatePolicy::Create(entry->create, entry->destroy);
    }

    // The first entry whose name compares equal, or null.
    const SEntry* Find(const CString& name) const noexcept {
        for (typename TArray<SEntry>::size_type i = 0; i < m_entries.size(); ++i) {
            if (m_entries.data()[i].name.compare(name) == 0)
                return m_entries.data() + i;
        }
        return nullptr;
    }
    bool IsRegistered(const CString& name) const noexcept { return Find(name) != nullptr; }

    // The entries in registration order.
    const TArray<SEntry>& entries() const noexcept { return m_entries; }
    bool allowDuplicates() const noexcept { return m_allowDuplicates; }
    const CString& name() const noexcept { return m_name; }

private:
    TArray<SEntry> m_entries;
    bool m_allowDuplicates = false;
    CString m_name; // the factory's own name; empty, read by nothing
};

} // namespace tyx
