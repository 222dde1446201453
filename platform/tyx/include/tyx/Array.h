#pragma once
// tyx::TArray, the growable array every list of the system uses, and tyx::nullable, a value that
// may be absent.
//
// Storage comes from the core library's raw allocator (tyx::Alloc/Realloc/Free). Capacity is 0 or
// a power of two: every growth step starts at 1 and doubles. Slots from size() to capacity()-1
// hold no objects. Memory is only returned by Destroy() and the destructor.
//
// Element kinds:
// - plain data (trivially copyable types): the block grows in place with tyx::Realloc and
//   elements are shifted as bytes;
// - everything else: growth allocates a new block and relocates the elements into it in index
//   order; relocation move-constructs where the type has a non-throwing move and otherwise
//   copy-constructs the new element and destroys the old one, so every element exists exactly
//   once afterwards (a shared pointer keeps its number of holders).
//
// Shifting inside the block (insert, remove, erase, move) relocates elements the same way; it
// expects relocation not to throw (true for every type with a non-throwing move or copy).
#include "tyx/Exceptions.h"
#include "tyx/Memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tyx {

template <class T> class TArray {
public:
    using value_type = T;
    using size_type = std::uint64_t;
    using iterator = T*;
    using const_iterator = const T*;

    TArray() noexcept = default;

    TArray(const TArray& other) {
        if (other.m_count == 0)
            return;
        reserve(other.m_count);
        try {
            appendCopies(other.m_data, other.m_count);
        } catch (...) {
            Destroy();
            throw;
        }
    }

    // Takes over the other array's storage; the other array is left empty.
    TArray(TArray&& other) noexcept
        : m_data(other.m_data), m_capacity(other.m_capacity), m_count(other.m_count) {
        other.m_data = nullptr;
        other.m_capacity = 0;
        other.m_count = 0;
    }

    TArray& operator=(const TArray& other) {
        if (this == &other)
            return *this;
        clear();
        reserve(other.m_count);
        appendCopies(other.m_data, other.m_count);
        return *this;
    }

    TArray& operator=(TArray&& other) noexcept {
        if (this == &other)
            return *this;
        Destroy();
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        m_count = other.m_count;
        other.m_data = nullptr;
        other.m_capacity = 0;
        other.m_count = 0;
        return *this;
    }

    virtual ~TArray() { Destroy(); }

    // Destroys every element in index order and frees the storage.
    void Destroy() noexcept {
        clear();
        if (m_data)
            tyx::Free(m_data);
        m_data = nullptr;
        m_capacity = 0;
    }

    // Destroys every element in index order; the storage and the capacity stay.
    void clear() noexcept {
        destroyRange(0, m_count);
        m_count = 0;
    }

    size_type size() const noexcept { return m_count; }
    size_type capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_count == 0; }
    T* data() noexcept { return m_data; }
    const T* data() const noexcept { return m_data; }

    T& operator[](size_type index) {
        if (index >= m_count)
            tyx::ThrowOutOfRangeException("TArray: index out of range.");
        return m_data[index];
    }
    const T& operator[](size_type index) const {
        if (index >= m_count)
            tyx::ThrowOutOfRangeException("TArray: index out of range.");
        return m_data[index];
    }

    // Pointer iteration over slots 0 to size()-1, for range-for loops.
    iterator begin() noexcept { return m_data; }
    iterator end() noexcept { return m_data + m_count; }
    const_iterator begin() const noexcept { return m_data; }
    const_iterator end() const noexcept { return m_data + m_count; }

    // Makes room for at least n elements: the capacity doubles from max(capacity, 1) until it
    // reaches n. Raises the allocation failure with the array unchanged.
    void reserve(size_type n) {
        if (n <= m_capacity)
            return;
        if (n > maxCount())
            tyx::ThrowBadAllocException();
        size_type c = m_capacity == 0 ? 1 : m_capacity;
        while (c < n)
            c *= 2;
        if (c > static_cast<size_type>(SIZE_MAX) / sizeof(T))
            tyx::ThrowBadAllocException();
        regrow(c);
    }

    void push_back(const T& value) { emplaceAtEnd(value); }
    // Appends by moving the value in (an event hands its new subscriber over this way).
    void push_back(T&& value) { emplaceAtEnd(std::move(value)); }

    // The same append as push_back, but every failure on the way answers false instead, with the
    // array's elements unchanged.
    bool Add(const T& value) noexcept {
        try {
            emplaceAtEnd(value);
            return true;
        } catch (...) {
            return false;
        }
    }

    // Grows to n value-initialised elements (numbers become 0), or destroys those from n on.
    void resize(size_type n) {
        if (n < m_count) {
            destroyRange(n, m_count);
            m_count = n;
            return;
        }
        reserve(n);
        size_type i = m_count;
        try {
            for (; i < n; ++i)
                ::new (static_cast<void*>(m_data + i)) T();
        } catch (...) {
            destroyRange(m_count, i);
            throw;
        }
        m_count = n;
    }

    void insert(size_type index, const T& value) {
        if (index == m_count) {
            push_back(value);
            return;
        }
        if (index > m_count)
            tyx::ThrowOutOfRangeException("TArray::insert: index out of range.");
        if constexpr (isPlain()) {
            const T copy = value; // the value may live inside the block that grows or shifts
            reserve(m_count + 1);
            std::memmove(static_cast<void*>(m_data + index + 1), static_cast<const void*>(m_data + index),
                         (m_count - index) * sizeof(T));
            std::memcpy(static_cast<void*>(m_data + index), static_cast<const void*>(&copy), sizeof(T));
        } else {
            const std::ptrdiff_t inside = offsetInside(std::addressof(value));
            reserve(m_count + 1);
            const T* source = std::addressof(value);
            if (inside >= 0)
                source = m_data + inside + (static_cast<size_type>(inside) >= index ? 1 : 0);
            shiftUp(index, 1);
            try {
                ::new (static_cast<void*>(m_data + index)) T(*source);
            } catch (...) {
                shiftDown(index + 1, m_count + 1, 1);
                throw;
            }
        }
        ++m_count;
    }

    void remove(size_type index) {
        if (index >= m_count)
            tyx::ThrowOutOfRangeException("TArray::remove: index out of range.");
        removeRange(index, 1);
    }

    // Removes up to n elements from index on; n is cut at the end of the array.
    void remove(size_type index, size_type n) {
        if (index >= m_count)
            tyx::ThrowOutOfRangeException("TArray::remove: index out of range.");
        if (n > m_count - index)
            n = m_count - index;
        if (n == 0)
            return;
        if (n == m_count) {
            clear();
            return;
        }
        removeRange(index, n);
    }

    // Removes the element at position; answers the slot that now holds the element after it.
    T* erase(const T* position) {
        const std::ptrdiff_t offset = offsetInside(position);
        if (offset < 0 || m_data + offset != position)
            tyx::ThrowOutOfRangeException("TArray::remove: index out of range.");
        removeRange(static_cast<size_type>(offset), 1);
        return m_data + offset;
    }

    // Takes the element at from out and puts it at to; the elements between shift towards from.
    void move(size_type from, size_type to) {
        if (from >= m_count || to >= m_count)
            tyx::ThrowOutOfRangeException("TArray::move: index out of range.");
        if (from == to)
            return;
        alignas(T) unsigned char held[sizeof(T)];
        T* const slot = reinterpret_cast<T*>(held);
        if constexpr (isPlain()) {
            std::memcpy(static_cast<void*>(slot), static_cast<const void*>(m_data + from), sizeof(T));
            if (from < to)
                std::memmove(static_cast<void*>(m_data + from), static_cast<const void*>(m_data + from + 1),
                             (to - from) * sizeof(T));
            else
                std::memmove(static_cast<void*>(m_data + to + 1), static_cast<const void*>(m_data + to),
                             (from - to) * sizeof(T));
            std::memcpy(static_cast<void*>(m_data + to), static_cast<const void*>(slot), sizeof(T));
        } else {
            relocate(slot, m_data + from);
            if (from < to) {
                for (size_type i = from; i < to; ++i)
                    relocate(m_data + i, m_data + i + 1);
            } else {
                for (size_type i = from; i > to; --i)
                    relocate(m_data + i, m_data + i - 1);
            }
            relocate(m_data + to, slot);
        }
    }

private:
    // Plain data grows with Realloc and shifts as bytes. Functions rather than constants, so that a
    // record may hold an array of its own type (T is complete only where members are used).
    static constexpr bool isPlain() noexcept { return std::is_trivially_copyable_v<T>; }
    // Bounds the element count so that doubling the capacity can never overflow.
    static constexpr size_type maxCount() noexcept {
        constexpr size_type bytes = static_cast<size_type>(SIZE_MAX);
        constexpr size_type limit = size_type(1) << 62;
        return bytes / sizeof(T) < limit ? bytes / sizeof(T) : limit;
    }

    // Moves the object at from into the raw slot to and ends the life of the one at from.
    static void relocate(T* to, T* from) noexcept(std::is_nothrow_move_constructible_v<T> ||
                                                  std::is_nothrow_copy_constructible_v<T>) {
        if constexpr (std::is_nothrow_move_constructible_v<T> || !std::is_copy_constructible_v<T>)
            ::new (static_cast<void*>(to)) T(std::move(*from));
        else
            ::new (static_cast<void*>(to)) T(*from);
        from->~T();
    }

    // Offset of p inside the constructed elements, or -1 when it points elsewhere.
    std::ptrdiff_t offsetInside(const T* p) const noexcept {
        if (!m_data)
            return -1;
        const auto begin = reinterpret_cast<std::uintptr_t>(m_data);
        const auto end = reinterpret_cast<std::uintptr_t>(m_data + m_count);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        if (at < begin || at >= end)
            return -1;
        return static_cast<std::ptrdiff_t>((at - begin) / sizeof(T));
    }

    void destroyRange(size_type first, size_type last) noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (size_type i = first; i < last; ++i)
                m_data[i].~T();
        }
    }

    // Moves the storage to a block of c slots (c above the current capacity).
    void regrow(size_type c) {
        static_assert(alignof(T) <= alignof(std::max_align_t),
                      "TArray storage is aligned for max_align_t only");
        const std::size_t bytes = static_cast<std::size_t>(c) * sizeof(T);
        if constexpr (isPlain()) {
            void* block = tyx::Realloc(m_data, bytes);
            if (!block)
                tyx::ThrowBadAllocException();
            m_data = static_cast<T*>(block);
        } else {
            T* block = static_cast<T*>(tyx::Alloc(bytes));
            if (!block)
                tyx::ThrowBadAllocException();
            if constexpr (std::is_nothrow_move_constructible_v<T> ||
                          std::is_nothrow_copy_constructible_v<T> || !std::is_copy_constructible_v<T>) {
                for (size_type i = 0; i < m_count; ++i)
                    relocate(block + i, m_data + i);
            } else {
                // A copy may fail: copy everything first so that the old elements stay intact until
                // the new block is complete.
                size_type i = 0;
                try {
                    for (; i < m_count; ++i)
                        ::new (static_cast<void*>(block + i)) T(m_data[i]);
                } catch (...) {
                    for (size_type j = 0; j < i; ++j)
                        block[j].~T();
                    tyx::Free(block);
                    throw;
                }
                destroyRange(0, m_count);
            }
            if (m_data)
                tyx::Free(m_data);
            m_data = block;
        }
        m_capacity = c;
    }

    template <class U> void emplaceAtEnd(U&& value) {
        if (m_count + 1 > m_capacity) {
            const std::ptrdiff_t inside = offsetInside(std::addressof(value));
            if (inside >= 0) {
                // The value lives in the block about to move: keep a copy across the growth.
                T copy(std::forward<U>(value));
                reserve(m_count + 1);
                ::new (static_cast<void*>(m_data + m_count)) T(std::move(copy));
                ++m_count;
                return;
            }
            reserve(m_count + 1);
        }
        ::new (static_cast<void*>(m_data + m_count)) T(std::forward<U>(value));
        ++m_count;
    }

    void appendCopies(const T* source, size_type n) {
        if constexpr (isPlain()) {
            if (n)
                std::memcpy(static_cast<void*>(m_data + m_count), static_cast<const void*>(source),
                            n * sizeof(T));
            m_count += n;
        } else {
            for (size_type i = 0; i < n; ++i) {
                ::new (static_cast<void*>(m_data + m_count)) T(source[i]);
                ++m_count;
            }
        }
    }

    // Relocates the elements from index to m_count-1 up by n slots, the last first.
    void shiftUp(size_type index, size_type n) noexcept {
        for (size_type i = m_count; i > index; --i)
            relocate(m_data + i - 1 + n, m_data + i - 1);
    }

    // Relocates the elements from index to end-1 down by n slots, the first first.
    void shiftDown(size_type index, size_type end, size_type n) noexcept {
        for (size_type i = index; i < end; ++i)
            relocate(m_data + i - n, m_data + i);
    }

    void removeRange(size_type index, size_type n) {
        destroyRange(index, index + n);
        if constexpr (isPlain()) {
            std::memmove(static_cast<void*>(m_data + index), static_cast<const void*>(m_data + index + n),
                         (m_count - index - n) * sizeof(T));
        } else {
            shiftDown(index + n, m_count, n);
        }
        m_count -= n;
    }

    T* m_data = nullptr;
    size_type m_capacity = 0;
    size_type m_count = 0;
};

// A value that may be absent: the value followed by a flag that tells whether it is present.
// Reading an absent value raises the core library's runtime error.
template <class T> class nullable {
public:
    nullable() : m_value(), m_set(false) {}
    nullable(const T& value) : m_value(value), m_set(true) {}
    nullable(T&& value) : m_value(std::move(value)), m_set(true) {}

    nullable(const nullable&) = default;
    nullable(nullable&&) = default;
    nullable& operator=(const nullable&) = default;
    nullable& operator=(nullable&&) = default;

    nullable& operator=(const T& value) {
        m_value = value;
        m_set = true;
        return *this;
    }
    nullable& operator=(T&& value) {
        m_value = std::move(value);
        m_set = true;
        return *this;
    }

    bool has_value() const noexcept { return m_set; }
    bool isSet() const noexcept { return m_set; }

    const T& value() const {
        if (!m_set)
            tyx::ThrowRuntimeException("nullable value is not set.");
        return m_value;
    }
    T& value() {
        if (!m_set)
            tyx::ThrowRuntimeException("nullable value is not set.");
        return m_value;
    }
    // The value when present, else the fallback.
    T value_or(const T& fallback) const { return m_set ? m_value : fallback; }

    void reset() {
        m_value = T();
        m_set = false;
    }

    // Hands the value's slot to a function that fills an out-parameter: the value counts as set
    // from here on. Only an absent value may be filled this way, so a present one is never
    // overwritten unnoticed.
    T* operator&() {
        if (m_set)
            tyx::ThrowRuntimeException(
                "can't use & operator (set by pointer) because nullable value is set.");
        m_set = true;
        return &m_value;
    }

private:
    T m_value;
    bool m_set;
};

} // namespace tyx
