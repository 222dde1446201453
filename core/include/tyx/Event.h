#pragma once
// tyx::event<void(Args...)>, a multicast list of delegates in subscription order.
//
// Subscribing a delegate equal to one already in the list does nothing, so a subscriber is never
// called twice for one raise. Raising calls every subscriber on the raising thread, first
// subscribed first. No lock is taken: the owner of the event serialises subscribing,
// unsubscribing and raising.
#include "tyx/Array.h"
#include "tyx/Delegate.h"

namespace tyx {

template <class Signature> class event;

template <class... Args> class event<void(Args...)> {
public:
    using delegate_type = delegate<void(Args...)>;
    using list_type = TArray<delegate_type>;

    event& operator+=(delegate_type subscriber) {
        for (typename list_type::size_type i = 0; i < m_delegates.size(); ++i) {
            if (m_delegates[i] == subscriber)
                return *this;
        }
        m_delegates.push_back(std::move(subscriber));
        return *this;
    }

    // Removes the first subscriber equal to the given one; nothing when none is.
    event& operator-=(const delegate_type& subscriber) {
        for (typename list_type::size_type i = 0; i < m_delegates.size(); ++i) {
            if (m_delegates[i] == subscriber) {
                m_delegates.remove(i);
                break;
            }
        }
        return *this;
    }

    // Calls every subscriber in list order, each with its own copy of by-value arguments.
    void operator()(Args... args) const {
        for (typename list_type::size_type i = 0; i < m_delegates.size(); ++i)
            m_delegates[i](args...);
    }

    // The subscribers in subscription order, for owners that search them.
    const list_type& delegates() const noexcept { return m_delegates; }
    typename list_type::size_type size() const noexcept { return m_delegates.size(); }
    bool empty() const noexcept { return m_delegates.size() == 0; }
    void clear() noexcept { m_delegates.clear(); }

private:
    list_type m_delegates;
};

} // namespace tyx
