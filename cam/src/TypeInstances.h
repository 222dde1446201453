#pragma once
// The registries of interfaces and camera types each hold one instance of every registered type,
// in registration order, and look them up by index and by name. These helpers are that logic once.
#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

namespace tyx::cam::priv {

template <class T> using TInstances = TArray<TSharedPtr<T>>;

// One instance of each type the factory knows. A type whose create function yields nothing is
// left out: a null entry would be one every user trips over.
template <class T, class Factory> void CreateEveryType(Factory& factory, TInstances<T>& instances) {
    TArray<CString> names;
    factory.GetNames(names);
    instances.reserve(names.size());
    for (const CString& name : names) {
        TSharedPtr<T> instance = factory.Create(name);
        if (instance)
            instances.push_back(instance);
    }
}

template <class T> TSharedPtr<T> InstanceAt(const TInstances<T>& instances, int index) {
    if (index < 0 || static_cast<typename TInstances<T>::size_type>(index) >= instances.size())
        return {};
    return instances.data()[index];
}

// Names compare exactly and the first match wins; -1 when none matches.
template <class T> int IndexOfName(const TInstances<T>& instances, const CString& name) {
    for (typename TInstances<T>::size_type i = 0; i < instances.size(); ++i) {
        if (instances.data()[i]->name.compare(name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

inline bool Contains(const TArray<CString>& names, const CString& name) {
    for (const CString& candidate : names) {
        if (candidate.compare(name) == 0)
            return true;
    }
    return false;
}

} // namespace tyx::cam::priv
