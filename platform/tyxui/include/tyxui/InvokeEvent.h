#pragma once
// Invoke events: posted QEvents that carry one job (a callable with its captured values) to the
// thread of their receiver.
//
// A sender allocates a TInvokeEvent and posts it with QCoreApplication::postEvent; Qt owns the
// event from then on. The receiver's event handler calls invoke() (TryInvoke does the dispatch)
// on its own thread. Destroying the event, after delivery or when QCoreApplication::
// removePostedEvents drops it unrun, destroys the callable and releases what it captured.
//
// Event types from 1000 (QEvent::User) to 2000 are reserved for invoke events by convention:
// receivers treat every event of that range as an IInvokeEvent.
#include "tyxui/Export.h"
#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <type_traits>
#include <utility>

class TYXUI_EXPORT IInvokeEvent : public QEvent {
public:
    static constexpr int FirstType = QEvent::User; // 1000
    static constexpr int LastType = 2000;

    explicit IInvokeEvent(int type);
    ~IInvokeEvent() override;

    // Runs the carried job; the plain event carries none.
    virtual void invoke();

    // A copy made by Qt (event recorders, filters) must never run the job a second time, and a
    // move-only job cannot be copied at all: the copy is an inert event of the same type.
    QEvent* clone() const override;

    static bool isInvokeType(int type) { return type >= FirstType && type <= LastType; }

protected:
    IInvokeEvent(const IInvokeEvent& other);
    IInvokeEvent& operator=(const IInvokeEvent&) = delete;
};

// An invoke event that owns a callable (copyable or move-only, such as a lambda that captured a
// QPromise or a std::unique_ptr) and calls it once from invoke().
template <typename F> class TInvokeEvent final : public IInvokeEvent {
public:
    template <typename G, typename = std::enable_if_t<std::is_constructible_v<F, G&&>>>
    TInvokeEvent(int type, G&& callable) : IInvokeEvent(type), m_callable(std::forward<G>(callable)) {}

    void invoke() override { std::invoke(m_callable); }

private:
    F m_callable;
};

template <typename G> TInvokeEvent(int, G&&) -> TInvokeEvent<std::decay_t<G>>;

// Allocates an invoke event holding a copy (or the moved value) of `callable`.
template <typename F> IInvokeEvent* MakeInvokeEvent(int type, F&& callable) {
    return new TInvokeEvent<std::decay_t<F>>(type, std::forward<F>(callable));
}

// Posts `callable` to `receiver` as an invoke event of `type` at the given priority.
template <typename F>
void PostInvokeEvent(QObject* receiver, int type, F&& callable, int priority = Qt::NormalEventPriority) {
    QCoreApplication::postEvent(receiver, MakeInvokeEvent(type, std::forward<F>(callable)), priority);
}

// For a receiver's event(): runs `event` when it is an invoke event of the reserved range and
// answers true; answers false for every other event, which the caller hands on.
TYXUI_EXPORT bool TryInvoke(QEvent* event);
