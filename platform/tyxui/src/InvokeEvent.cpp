/*
 * Defines an event that carries an action, and TryInvoke(), which runs it and reports whether the
 * event was of that kind.
 */
#include "tyxui/InvokeEvent.h"

IInvokeEvent::IInvokeEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) {}

IInvokeEvent::IInvokeEvent(const IInvokeEvent& other) : QEvent(other) {}

IInvokeEvent::~IInvokeEvent() = default;

void IInvokeEvent::invoke() {}

QEvent* IInvokeEvent::clone() const {
    auto* copy = new IInvokeEvent(type());
    copy->setAccepted(isAccepted());
    return copy;
}

bool TryInvoke(QEvent* event) {
    if (event == nullptr || !IInvokeEvent::isInvokeType(event->type()))
        return false;
    // The type number alone does not prove the class, so the cast decides.
    auto* invokeEvent = dynamic_cast<IInvokeEvent*>(event);
    if (invokeEvent == nullptr)
        return false;
    invokeEvent->invoke();
    return true;
}
