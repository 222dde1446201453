#pragma once
// tyx::TSharedPtr, the shared pointer of every object that crosses a library boundary.
//
// The count of holders lives in a tyx::CReferenceCounter of the core library, so any type can be
// held, and the pointer carries the function that disposes of the object. The deleter has three
// kinds of value:
// - null: the object is deleted through T's (virtual) destructor;
// - all bits set (BorrowedDeleter()): the object lives elsewhere and is never deleted;
// - any other value: the function is called with the pointer (the named factories put the
//   registering plug-in's destroy function here, so the plug-in's own code disposes of it).
//
// Conversions:
// - to a base type: implicit (TSharedPtr<IBase> b = derived;), keeps the counter and the deleter;
// - to a derived type: explicit construction (TSharedPtr<IDerived> d(base);), member cast<U>() or
//   tyx::dynamic_pointer_cast<U>(p); the object's dynamic type is checked and a mismatch gives an
//   empty pointer. A match shares the counter and the deleter and adds one holder.
// A converted pointer hands the deleter the object's address as its own type sees it; the
// interfaces of the system derive along single chains, where that address is the one the
// registered destroy function was given.
//
// One TSharedPtr is used by one thread at a time; different pointers to one object may be copied
// and released on different threads (the counting is atomic).
#include "tyx/ReferenceCounter.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__clang__)
#define TYX_CORE_NO_FUNCTION_TYPE_CHECK __attribute__((no_sanitize("function")))
#else
#define TYX_CORE_NO_FUNCTION_TYPE_CHECK
#endif

namespace tyx {

template <class T> class TSharedPtr {
public:
    using element_type = T;
    using deleter_type = void (*)(T*);

    // The deleter value that marks a borrowed object: nothing is deleted when the last holder goes.
    static deleter_type BorrowedDeleter() noexcept {
        return reinterpret_cast<deleter_type>(~static_cast<std::uintptr_t>(0));
    }

    TSharedPtr() noexcept = default;
    TSharedPtr(std::nullptr_t) noexcept {}

    // Takes p over with a new counter holding one reference. When the counter cannot be made,
    // the allocation failure propagates and p stays with the caller.
    explicit TSharedPtr(T* p, deleter_type deleter = nullptr) {
        if (!p)
            return;
        m_counter = CReferenceCounter::Create();
        m_ptr = p;
        m_deleter = deleter;
    }

    TSharedPtr(const TSharedPtr& other) noexcept
        : m_ptr(other.m_ptr), m_counter(other.m_counter), m_deleter(other.m_deleter) {
        if (m_counter)
            m_counter->AddRef();
    }

    // Base conversion (implicit): pointer upcast, same counter and deleter, one more holder.
    // Derived conversion (explicit): checked with dynamic_cast; empty when the type does not match.
    template <class U>
    requires(!std::is_same_v<U, T> &&
             (std::is_convertible_v<U*, T*> ||
              (std::is_polymorphic_v<U> && std::is_base_of_v<U, T>))) explicit(!std::is_convertible_v<U*, T*>)
        TSharedPtr(const TSharedPtr<U>& other) noexcept {
        T* p = nullptr;
        if constexpr (std::is_convertible_v<U*, T*>)
            p = other.m_ptr;
        else
            p = dynamic_cast<T*>(other.m_ptr);
        if (!p || !other.m_counter)
            return;
        m_ptr = p;
        m_counter = other.m_counter;
        m_deleter = reinterpret_cast<deleter_type>(other.m_deleter);
        m_counter->AddRef();
    }

    TSharedPtr& operator=(const TSharedPtr& other) noexcept {
        if (this == &other)
            return *this;
        // Take the new reference before letting the old one go: other may live inside the object
        // that the release destroys.
        T* const p = other.m_ptr;
        CReferenceCounter* const counter = other.m_counter;
        const deleter_type deleter = other.m_deleter;
        if (counter)
            counter->AddRef();
        reset();
        m_ptr = p;
        m_counter = counter;
        m_deleter = deleter;
        return *this;
    }

    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) TSharedPtr&
    operator=(const TSharedPtr<U>& other) noexcept {
        return *this = TSharedPtr(other);
    }

    TSharedPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    ~TSharedPtr() { reset(); }

    // Lets go of the object; when this was its last holder the deleter decides what happens.
    void reset() noexcept {
        CReferenceCounter* const counter = m_counter;
        T* const p = m_ptr;
        const deleter_type deleter = m_deleter;
        m_ptr = nullptr;
        m_counter = nullptr;
        m_deleter = nullptr;
        // Release answering true means the counter has already freed itself.
        if (counter && counter->Release())
            dispose(p, deleter);
    }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }

    CReferenceCounter* counter() const noexcept { return m_counter; }
    deleter_type deleter() const noexcept { return m_deleter; }
    bool isBorrowed() const noexcept { return m_counter && m_deleter == BorrowedDeleter(); }
    // Number of holders of the object, 0 for an empty pointer.
    std::int32_t use_count() const noexcept { return m_counter ? m_counter->strongCount() : 0; }

    // Checked conversion to a derived (or any related polymorphic) type; empty on mismatch.
    template <class U> TSharedPtr<U> cast() const noexcept { return TSharedPtr<U>(*this); }

    template <class U> bool operator==(const TSharedPtr<U>& other) const noexcept {
        return m_ptr == other.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return m_ptr == nullptr; }

private:
    template <class U> friend class TSharedPtr;

    // A converted pointer calls the deleter registered for another type of the same object (the
    // address is the same along single inheritance chains); clang's check of function types
    // would report that intended call.
    TYX_CORE_NO_FUNCTION_TYPE_CHECK static void dispose(T* p, deleter_type deleter) noexcept {
        if (deleter == BorrowedDeleter())
            return;
        if (deleter) {
            deleter(p);
            return;
        }
        static_assert(sizeof(T) > 0, "TSharedPtr deletes through T's destructor: T must be complete");
        delete p;
    }

    T* m_ptr = nullptr;
    CReferenceCounter* m_counter = nullptr;
    deleter_type m_deleter = nullptr;
};

// Checked conversion of a shared pointer to a derived type: empty when the object is not a U.
template <class U, class T> TSharedPtr<U> dynamic_pointer_cast(const TSharedPtr<T>& p) noexcept {
    return p.template cast<U>();
}

} // namespace tyx
