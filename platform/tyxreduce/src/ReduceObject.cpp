// Reduce objects, their factory and the array that holds them.
#include "tyx/reduce/ReduceObject.h"

#include "tyx/reduce/SourceInfoReduceObject.h"

#include <mutex>

namespace tyx::reduce {

IReduceObject::~IReduceObject() = default;

namespace {

template <class T> TSharedPtr<IReduceObject> createObject() {
    return TSharedPtr<IReduceObject>(new T);
}

// Whether an object with this preset answers a lookup for index.
bool presetMatches(const IReduceObject& object, int index) {
    return index == IReduceObject::kNoPreset || object.preset() == index;
}

} // namespace

CReduceObjectFactory::CReduceObjectFactory() {
    Register(CSourceInfoReduceObject::classTypeID(), &createObject<CSourceInfoReduceObject>);
}

bool CReduceObjectFactory::Register(const SGuid& typeID, CreateFunction create) {
    std::unique_lock<std::shared_mutex> guard(m_lock);
    for (const SEntry& entry : m_entries) {
        if (entry.typeID == typeID)
            return false;
    }
    return m_entries.Add(SEntry{typeID, create});
}

TSharedPtr<IReduceObject> CReduceObjectFactory::Create(const SGuid& typeID) const {
    CreateFunction create = nullptr;
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        for (const SEntry& entry : m_entries) {
            if (entry.typeID == typeID) {
                create = entry.create;
                break;
            }
        }
    }
    return create ? create() : TSharedPtr<IReduceObject>();
}

CReduceObjectFactory& reduceObjectFactory() {
    static CReduceObjectFactory factory;
    return factory;
}

CReduceObjectArray::~CReduceObjectArray() = default;

TSharedPtr<IReduceObject> CReduceObjectArray::GetObjectOfType(const SGuid& typeID, int index, bool create) {
    for (const TSharedPtr<IReduceObject>& object : *this) {
        if (object && object->typeID() == typeID && presetMatches(*object, index))
            return object;
    }
    if (!create)
        return {};
    TSharedPtr<IReduceObject> made = reduceObjectFactory().Create(typeID);
    if (!made)
        return {};
    made->setPreset(index);
    push_back(made);
    return made;
}

bool CReduceObjectArray::HasObjectOfType(const SGuid& typeID, int index) const {
    for (const TSharedPtr<IReduceObject>& object : *this) {
        if (object && object->typeID() == typeID && presetMatches(*object, index))
            return true;
    }
    return false;
}

void CReduceObjectArray::RemoveObjectOfType(const SGuid& typeID, int index) {
    for (size_type i = size(); i > 0; --i) {
        const TSharedPtr<IReduceObject>& object = (*this)[i - 1];
        if (object && object->typeID() == typeID && presetMatches(*object, index))
            remove(i - 1);
    }
}

TSharedPtr<CSourceInfoReduceObject> CReduceObjectArray::GetSourceInfo(bool create) {
    return GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, create);
}

void CReduceObjectArray::Duplicate(const CReduceObjectArray& other) {
    if (&other == this)
        return;
    Base copies;
    copies.reserve(other.size());
    for (const TSharedPtr<IReduceObject>& object : other)
        copies.push_back(object ? object->Clone() : TSharedPtr<IReduceObject>());
    Base::operator=(copies);
}

} // namespace tyx::reduce
