#include "tyxui/DialogWindowResizer.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The minimum sizes remembered for one window, kept as a child of that window.
class CMinSizeStack : public QObject {
public:
    explicit CMinSizeStack(QWindow* window) : QObject(window) { setObjectName(kName); }

    static CMinSizeStack* Of(QWindow* window, bool create) {
        auto* stack = window->findChild<CMinSizeStack*>(kName, Qt::FindDirectChildrenOnly);
        if (stack == nullptr && create)
            stack = new CMinSizeStack(window);
        return stack;
    }

    QList<QSize> sizes;

private:
    static inline const QString kName = QStringLiteral("tyxuiMinSizeStack");
};

QWindow* WindowOf(QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        if (auto* window = qobject_cast<QWindow*>(object))
            return window;
        if (auto* item = qobject_cast<QQuickItem*>(object); item != nullptr && item->window() != nullptr)
            return item->window();
    }
    return nullptr;
}

} // namespace

DialogWindowResizer::DialogWindowResizer(QObject* parent) : QObject(parent) {}

DialogWindowResizer::~DialogWindowResizer() = default;

QWindow* DialogWindowResizer::window() const {
    return m_window ? m_window.data() : WindowOf(parent());
}

void DialogWindowResizer::setWindow(QWindow* window) {
    if (window == m_window)
        return;
    m_window = window;
    emit windowChanged();
}

void DialogWindowResizer::pushMinSize(const QSize& size) {
    QWindow* target = window();
    if (target == nullptr)
        return;
    CMinSizeStack* stack = CMinSizeStack::Of(target, true);
    const QSize previous = target->minimumSize();
    stack->sizes.push_back(previous);
    const QSize raised = previous.expandedTo(size);
    target->setMinimumSize(raised);
    if (target->width() < raised.width() || target->height() < raised.height())
        target->resize(target->size().expandedTo(raised));
}

void DialogWindowResizer::pushMinSize(int width, int height) {
    pushMinSize(QSize(width, height));
}

void DialogWindowResizer::popMinSize() {
    QWindow* target = window();
    if (target == nullptr)
        return;
    CMinSizeStack* stack = CMinSizeStack::Of(target, false);
    if (stack == nullptr || stack->sizes.isEmpty())
        return;
    target->setMinimumSize(stack->sizes.takeLast());
}

int DialogWindowResizer::depth() const {
    QWindow* target = window();
    if (target == nullptr)
        return 0;
    CMinSizeStack* stack = CMinSizeStack::Of(target, false);
    return stack != nullptr ? static_cast<int>(stack->sizes.size()) : 0;
}

DialogWindowResizer* DialogWindowResizer::qmlAttachedProperties(QObject* object) {
    return new DialogWindowResizer(object);
}
