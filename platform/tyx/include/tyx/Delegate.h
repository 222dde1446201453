#pragma once
// tyx::delegate<R(Args...)>, the system's callable: three machine words, a trampoline (stub), the
// bound target and, for targets the delegate shares ownership of, a pair of clone/destroy
// operations.
//
// - FromMember<C, &C::M>(object): calls object->M(args...). The delegate does not own the object;
//   the object must outlive every copy (or the copies must be removed from their events first).
// - FromFunction<&f>(): calls the free function f(args...).
// - FromLamda(lambda): moves the lambda into a heap block with an atomic use count. Every copy of
//   the delegate shares that one lambda and its captures; the last copy destroys them.
//
// Moving a delegate hands the three words over and leaves the source empty (no clone, no destroy);
// arrays relocate delegates this way. Two delegates are equal when all three words are equal: for
// member delegates, the same member function on the same object.
#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace tyx {

template <class Signature> class delegate;

template <class R, class... Args> class delegate<R(Args...)> {
public:
    using stub_type = R (*)(void* target, Args...);
    // Operations of an owned target: clone answers the target a new copy stores, destroy gives up
    // one copy's hold on it.
    struct SOps {
        void* (*clone)(void*);
        void (*destroy)(void*);
    };

    delegate() noexcept = default;

    delegate(const delegate& other)
        : m_stub(other.m_stub), m_target(other.m_ops ? other.m_ops->clone(other.m_target) : other.m_target),
          m_ops(other.m_ops) {}

    delegate(delegate&& other) noexcept : m_stub(other.m_stub), m_target(other.m_target), m_ops(other.m_ops) {
        other.m_stub = nullptr;
        other.m_target = nullptr;
        other.m_ops = nullptr;
    }

    delegate& operator=(const delegate& other) {
        if (this == &other)
            return *this;
        delegate copy(other);
        swap(copy);
        return *this;
    }

    delegate& operator=(delegate&& other) noexcept {
        if (this == &other)
            return *this;
        release();
        m_stub = other.m_stub;
        m_target = other.m_target;
        m_ops = other.m_ops;
        other.m_stub = nullptr;
        other.m_target = nullptr;
        other.m_ops = nullptr;
        return *this;
    }

    ~delegate() { release(); }

    template <class C, R (C::*M)(Args...)> static delegate FromMember(C* object) noexcept {
        return delegate(&memberStub<C, M>, static_cast<void*>(object), nullptr);
    }
    template <class C, R (C::*M)(Args...) const> static delegate FromMember(const C* object) noexcept {
        return delegate(&constMemberStub<C, M>, const_cast<void*>(static_cast<const void*>(object)), nullptr);
    }

    template <R (*F)(Args...)> static delegate FromFunction() noexcept {
        return delegate(&functionStub<F>, nullptr, nullptr);
    }

    // Raises std::bad_alloc when the block cannot be allocated.
    template <class L> static delegate FromLamda(L&& lambda) {
        using Block = SLambdaBlock<std::decay_t<L>>;
        Block* block = new Block{std::forward<L>(lambda)};
        return delegate(&lambdaStub<std::decay_t<L>>, block, &Block::kOps);
    }

    // Calls the target. The delegate must be bound (see isBound()).
    R operator()(Args... args) const { return m_stub(m_target, std::forward<Args>(args)...); }

    bool isBound() const noexcept { return m_stub != nullptr; }
    explicit operator bool() const noexcept { return m_stub != nullptr; }

    stub_type stub() const noexcept { return m_stub; }
    void* target() const noexcept { return m_target; }
    const SOps* ops() const noexcept { return m_ops; }

    bool operator==(const delegate& other) const noexcept {
        return m_stub == other.m_stub && m_target == other.m_target && m_ops == other.m_ops;
    }

    void swap(delegate& other) noexcept {
        std::swap(m_stub, other.m_stub);
        std::swap(m_target, other.m_target);
        std::swap(m_ops, other.m_ops);
    }

private:
    delegate(stub_type stub, void* target, const SOps* ops) noexcept
        : m_stub(stub), m_target(target), m_ops(ops) {}

    void release() noexcept {
        if (m_ops)
            m_ops->destroy(m_target);
        m_stub = nullptr;
        m_target = nullptr;
        m_ops = nullptr;
    }

    template <class C, R (C::*M)(Args...)> static R memberStub(void* target, Args... args) {
        return (static_cast<C*>(target)->*M)(std::forward<Args>(args)...);
    }
    template <class C, R (C::*M)(Args...) const> static R constMemberStub(void* target, Args... args) {
        return (static_cast<const C*>(target)->*M)(std::forward<Args>(args)...);
    }
    template <R (*F)(Args...)> static R functionStub(void*, Args... args) {
        return F(std::forward<Args>(args)...);
    }

    // The shared home of a lambda: the lambda with its captures and the number of delegates that
    // hold it. The count changes only by atomic read-modify-write, so copies may live on different
    // threads.
    template <class L> struct SLambdaBlock {
        L lambda;
        std::atomic<std::uint32_t> uses{1};

        static void* clone(void* block) noexcept {
            static_cast<SLambdaBlock*>(block)->uses.fetch_add(1, std::memory_order_relaxed);
            return block;
        }
        static void destroy(void* block) noexcept {
            auto* self = static_cast<SLambdaBlock*>(block);
            if (self->uses.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete self;
        }
        static constexpr SOps kOps{&clone, &destroy};
    };

    template <class L> static R lambdaStub(void* target, Args... args) {
        return static_cast<SLambdaBlock<L>*>(target)->lambda(std::forward<Args>(args)...);
    }

    stub_type m_stub = nullptr;
    void* m_target = nullptr;
    const SOps* m_ops = nullptr;
};

} // namespace tyx
