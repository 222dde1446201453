#pragma once
// Reduce objects: the typed records that describe a frame source and its frames (source
// information, object parameters, corrections, calibrations …), each identified by a type
// identifier and, where it belongs to one preset, by that preset. CReduceObjectArray holds them
// for one source or frame, behind a reader/writer lock that the users take around their access
// (the live source writes, the document worker reads).
#include "tyx/Array.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceFields.h"

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <typeinfo>

namespace tyx {
class IFile;
}

namespace tyx::reduce {

class CSourceInfoReduceObject;
class CObjectParametersReduceObject;
class CFOVReduceObject;
class CFrameInfoReduceObject;
class CFrameHeaderReduceObject;
class CCorrectionCfgReduceObject;
class CCorrectionReduceObject;
class CAbateCfgReduceObject;
class CFusionReduceObject;
class CVisualPixelDataReduceObject;
class CWorkspaceReduceObject;

class TYXREDUCE_EXPORT IReduceObject {
public:
    // The preset index of records that belong to no preset; also "any preset" in lookups.
    static constexpr int kNoPreset = -1;

    virtual ~IReduceObject();
    // The identifier of the record's kind.
    virtual tyx::SGuid typeID() const = 0;
    // A new record with the same content; it shares no table with this one.
    virtual tyx::TSharedPtr<IReduceObject> Clone() const = 0;
    // The same kind and content (the preset index included).
    virtual bool Equals(const IReduceObject& other) const = 0;
    // Walks the persistent fields (the valid flag first). Writers leave the record unchanged.
    virtual void Describe(IFieldVisitor& visitor) = 0;
    // Whether loaded fields fit together (table sizes against the stated geometry).
    virtual bool Validate() const { return true; }
    // Whether the record describes the frame's counts and how to turn them into values:
    // calibrations, corrections and the abatement configuration. Frames that were converted
    // into a physical unit no longer need these records; every other record answers false.
    virtual bool DescribesCounts() const { return false; }

    int preset() const { return m_preset; }
    void setPreset(int preset) { m_preset = preset; }

    // The record as a payload of its own (a block of a movie file), from and at the file's
    // position: a 32-bit little-endian byte count, then the field text of the info files.
    // flags are reserved (0). Load reads payload version 1 only and leaves the record unchanged
    // when the payload is damaged, longer than the rest of the file, or does not fit the record.
    static constexpr std::uint32_t kPayloadVersion = 1;
    bool Save(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t flags = 0) const;
    bool Load(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t version = kPayloadVersion,
              std::uint32_t flags = 0);

    // Every record carries a valid flag: its writer sets it once the content is complete.
    bool valid = false;

protected:
    IReduceObject() = default;
    IReduceObject(const IReduceObject&) = default;
    IReduceObject& operator=(const IReduceObject&) = default;

    int m_preset = kNoPreset;
};

// The fields of a record as text, one "name=value" line each (the form of the info files); two
// records of one kind are equal when these texts are.
TYXREDUCE_EXPORT std::string FieldsToText(const IReduceObject& object);
// Whether the field texts of two records are equal, decided field by field without making the
// texts (and without allocating) for records whose fields hold no arrays and fit a few kB.
TYXREDUCE_EXPORT bool SameFields(const IReduceObject& a, const IReduceObject& b);

// The common implementation of a record class: Derived lists its fields in DescribeFields and
// names its kind in classTypeID(); copies are member-wise.
template <class Derived> class TReduceObject : public IReduceObject {
public:
    tyx::SGuid typeID() const override { return Derived::classTypeID(); }
    tyx::TSharedPtr<IReduceObject> Clone() const override {
        return tyx::TSharedPtr<IReduceObject>(new Derived(static_cast<const Derived&>(*this)));
    }
    bool Equals(const IReduceObject& other) const override {
        return other.typeID() == typeID() && other.preset() == preset() && SameFields(*this, other);
    }
    void Describe(IFieldVisitor& visitor) override {
        Field(visitor, "valid", valid);
        static_cast<Derived*>(this)->DescribeFields(visitor);
    }
};

// Makes reduce objects by type identifier or by name. The kinds of this library are registered
// when it is first used; other libraries may add theirs.
class TYXREDUCE_EXPORT CReduceObjectFactory {
public:
    using CreateFunction = tyx::TSharedPtr<IReduceObject> (*)();

    CReduceObjectFactory();
    // False when the identifier or the name is registered already (the first registration stays).
    bool Register(const tyx::SGuid& typeID, const tyx::CString& name, CreateFunction create);
    // A kind without a name of its own is named by its identifier's text.
    bool Register(const tyx::SGuid& typeID, CreateFunction create);
    // A new object of the kind; empty for an unknown identifier or name.
    tyx::TSharedPtr<IReduceObject> Create(const tyx::SGuid& typeID) const;
    tyx::TSharedPtr<IReduceObject> Create(const tyx::CString& name) const;
    // The registered name of a kind; empty when the kind is unknown.
    tyx::CString GetNameFromTypeID(const tyx::SGuid& typeID) const;
    // The kind of a name (letter case ignored); false when the name is unknown.
    bool GetTypeIDFromName(const tyx::CString& name, tyx::SGuid& typeID) const;

private:
    struct SEntry {
        tyx::SGuid typeID;
        tyx::CString name;
        CreateFunction create;
    };
    tyx::TArray<SEntry> m_entries;
    mutable std::shared_mutex m_lock;
};

// The process-wide factory.
TYXREDUCE_EXPORT CReduceObjectFactory& reduceObjectFactory();

// The reduce objects of one source or frame. The array operations take no lock themselves: the
// users bracket their access with ReadLock/ReadUnlock or WriteLock/WriteUnlock.
class TYXREDUCE_EXPORT CReduceObjectArray : public tyx::TArray<tyx::TSharedPtr<IReduceObject>> {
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
    tyx::TSharedPtr<IReduceObject> GetObjectOfType(const tyx::SGuid& typeID, int index) const;
    // The same for a class of this library, as that class.
    template <class T> tyx::TSharedPtr<T> GetObjectByType(int index, bool create) {
        return tyx::TSharedPtr<T>(GetObjectOfType(T::classTypeID(), index, create));
    }
    template <class T> tyx::TSharedPtr<T> GetObjectByType(int index) const {
        return tyx::TSharedPtr<T>(GetObjectOfType(T::classTypeID(), index));
    }
    // The same object borrowed: no reference is taken, so it stays valid only while the array
    // keeps it. For readers that hold the array unchanged over a pass of their own.
    const IReduceObject* FindObjectOfType(const tyx::SGuid& typeID, int index) const;
    // The same for a class of this library, as that class: the answer of GetObjectByType.
    template <class T> const T* FindObjectByType(int index) const {
        const IReduceObject* object = FindObjectOfType(T::classTypeID(), index);
        // The exact class, which every record of a kind has, is recognised without walking the
        // class hierarchy.
        if (object && typeid(*object) == typeid(T))
            return static_cast<const T*>(object);
        return dynamic_cast<const T*>(object);
    }
    bool HasObjectOfType(const tyx::SGuid& typeID, int index = IReduceObject::kNoPreset) const;
    // anyPreset true: an object of any preset; false: only an object that belongs to no preset.
    bool HasObjectOfType(const tyx::SGuid& typeID, bool anyPreset) const;
    // Removes the objects of the kind whose preset is index (every preset for kNoPreset).
    void RemoveObjectOfType(const tyx::SGuid& typeID, int index = IReduceObject::kNoPreset);
    // Removes every object of the kind, whatever its preset.
    void RemoveAllObjectsOfType(const tyx::SGuid& typeID);

    // The typed records. Records of no preset: source information, object parameters, field of
    // view, correction and abatement configuration, workspace. Records of one preset (0 to 7):
    // frame information and header, correction, fusion and visual image.
    tyx::TSharedPtr<CSourceInfoReduceObject> GetSourceInfo(bool create);
    tyx::TSharedPtr<CObjectParametersReduceObject> GetObjectParameters(bool create);
    // GetObjectParameters(false) borrowed, as FindObjectOfType; null when there is none.
    const CObjectParametersReduceObject* FindObjectParameters() const;
    tyx::TSharedPtr<CFOVReduceObject> GetFOV(bool create);
    tyx::TSharedPtr<CCorrectionCfgReduceObject> GetCorrectionCfg(bool create);
    tyx::TSharedPtr<CAbateCfgReduceObject> GetAbateCfg(bool create);
    tyx::TSharedPtr<CWorkspaceReduceObject> GetWorkspace(bool create);
    tyx::TSharedPtr<CFrameInfoReduceObject> GetFrameInfo(unsigned char preset, bool create);
    tyx::TSharedPtr<CFrameHeaderReduceObject> GetFrameHeader(unsigned char preset, bool create);
    tyx::TSharedPtr<CCorrectionReduceObject> GetCorrection(unsigned char preset, bool create);
    tyx::TSharedPtr<CFusionReduceObject> GetFusion(unsigned char preset, bool create);
    tyx::TSharedPtr<CVisualPixelDataReduceObject> GetVisualPixelData(unsigned char preset, bool create);

    // The number of entries and one entry by index (an index past the count raises the array's
    // out-of-range error).
    unsigned GetSize() const { return static_cast<unsigned>(size()); }
    tyx::TSharedPtr<IReduceObject> GetAt(size_type index) const { return (*this)[index]; }

    // Removes every object.
    void Reset() { clear(); }
    // Replaces this array's objects with copies of other's.
    void Duplicate(const CReduceObjectArray& other);

private:
    // The entry FindObjectOfType answers, null when there is none.
    const tyx::TSharedPtr<IReduceObject>* FindEntry(const tyx::SGuid& typeID, int index) const;

    mutable std::shared_mutex m_lock;
};

// Holds a read or write lock of an array for one scope.
class TYXREDUCE_EXPORT CReduceObjectsReadLock {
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

class TYXREDUCE_EXPORT CReduceObjectsWriteLock {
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

// The record that get(false) finds, or, only when there is none, the one that get(true) makes,
// where get is one of the array's typed look-ups (GetObjectParameters, GetSourceInfo, ...). Making
// a record appends to the array, which other threads read under its read lock, so the look-up
// holds the read lock and the making the write lock; the caller holds neither.
template <class Get> auto FindOrMake(CReduceObjectArray& objects, Get&& get) -> decltype(get(true)) {
    {
        CReduceObjectsReadLock lock(objects);
        if (auto found = get(false))
            return found;
    }
    CReduceObjectsWriteLock lock(objects);
    return get(true);
}

} // namespace tyx::reduce
