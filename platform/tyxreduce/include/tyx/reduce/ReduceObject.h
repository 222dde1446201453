#pragma once
// Reduce objects: the typed records that describe a frame source and its frames (source
// information, object parameters, corrections, calibrations …), each identified by a type
// identifier and, where it belongs to one preset, by that preset. CReduceObjectArray holds them
// for one source or frame, behind a reader/writer lock that the users take around their access
// (the live source writes, the document worker reads).
#include "tyx/Array.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"

#include <shared_mutex>

namespace tyx::reduce {

class CSourceInfoReduceObject;

class IReduceObject {
public:
    // The preset index of records that belong to no preset; also "any preset" in lookups.
    static constexpr int kNoPreset = -1;

    virtual ~IReduceObject();
    // The identifier of the record's kind.
    virtual tyx::SGuid typeID() const = 0;
    // A new record with the same content.
    virtual tyx::TSharedPtr<IReduceObject> Clone() const = 0;
    // The same kind and content (the preset index included).
    virtual bool Equals(const IReduceObject& other) const = 0;

    int preset() const { return m_preset; }
    void setPreset(int preset) { m_preset = preset; }

protected:
    IReduceObject() = default;
    IReduceObject(const IReduceObject&) = default;
    IReduceObject& operator=(const IReduceObject&) = default;

    int m_preset = kNoPreset;
};

// Makes reduce objects by type identifier. The kinds of this library are registered when it is
// first used; other libraries may add theirs.
class CReduceObjectFactory {
public:
    using CreateFunction = tyx::TSharedPtr<IReduceObject> (*)();

    CReduceObjectFactory();
    // False when the identifier is registered already (the first registration stays).
    bool Register(const tyx::SGuid& typeID, CreateFunction create);
    // A new object of the kind; empty for an unknown identifier.
    tyx::TSharedPtr<IReduceObject> Create(const tyx::SGuid& typeID) const;

private:
    struct SEntry {
        tyx::SGuid typeID;
        CreateFunction create;
    };
    tyx::TArray<SEntry> m_entries;
    mutable std::shared_mutex m_lock;
};

// The process-wide factory.
CReduceObjectFactory& reduceObjectFactory();

// The reduce objects of one source or frame. The array operations take no lock themselves: the
// users bracket their access with ReadLock/ReadUnlock or WriteLock/WriteUnlock.
class CReduceObjectArray : public tyx::TArray<tyx::TSharedPtr<IReduceObject>> {
public:
    using Base = tyx::TArray<tyx::TSharedPtr<IReduceObject>>;

    CReduceObjectArray() = default;
    // Copies share the objects (not the lock); Duplicate makes independent copies.
    CReduceObjectArray(const CReduceObjectArray& other) : Base(other) {}
    CReduceObjectArray& operator=(const CReduceObjectArray& other) {
        Base::operator=(other);
        return *this;
    }
    ~CReduceObjectArray() override;

    void ReadLock() const { m_lock.lock_shared(); }
    void ReadUnlock() const { m_lock.unlock_shared(); }
    void WriteLock() { m_lock.lock(); }
    void WriteUnlock() { m_lock.unlock(); }

    // The first object of the kind whose preset is index (any preset when index is kNoPreset).
    // When there is none and create is true, a new one is made through the factory, given the
    // preset index and appended; empty when create is false or the kind is unknown.
    tyx::TSharedPtr<IReduceObject> GetObjectOfType(const tyx::SGuid& typeID, int index, bool create);
    // The same for a class of this library, as that class.
    template <class T> tyx::TSharedPtr<T> GetObjectByType(int index, bool create) {
        return tyx::TSharedPtr<T>(GetObjectOfType(T::classTypeID(), index, create));
    }
    bool HasObjectOfType(const tyx::SGuid& typeID, int index = IReduceObject::kNoPreset) const;
    // Removes the objects of the kind whose preset is index (every preset for kNoPreset).
    void RemoveObjectOfType(const tyx::SGuid& typeID, int index = IReduceObject::kNoPreset);

    // The source information, which belongs to no preset.
    tyx::TSharedPtr<CSourceInfoReduceObject> GetSourceInfo(bool create);

    // Removes every object.
    void Reset() { clear(); }
    // Replaces this array's objects with copies of other's.
    void Duplicate(const CReduceObjectArray& other);

private:
    mutable std::shared_mutex m_lock;
};

// Holds a read or write lock of an array for one scope.
class CReduceObjectsReadLock {
public:
    explicit CReduceObjectsReadLock(const CReduceObjectArray& objects) : m_objects(objects) {
        m_objects.ReadLock();
    }
    ~CReduceObjectsReadLock() { m_objects.ReadUnlock(); }
    CReduceObjectsReadLock(const CReduceObjectsReadLock&) = delete;
    CReduceObjectsReadLock& operator=(const CReduceObjectsReadLock&) = delete;

private:
    const CReduceObjectArray& m_objects;
};

class CReduceObjectsWriteLock {
public:
    explicit CReduceObjectsWriteLock(CReduceObjectArray& objects) : m_objects(objects) {
        m_objects.WriteLock();
    }
    ~CReduceObjectsWriteLock() { m_objects.WriteUnlock(); }
    CReduceObjectsWriteLock(const CReduceObjectsWriteLock&) = delete;
    CReduceObjectsWriteLock& operator=(const CReduceObjectsWriteLock&) = delete;

private:
    CReduceObjectArray& m_objects;
};

} // namespace tyx::reduce
