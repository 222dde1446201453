#pragma once
// Drives the mouse and hover handlers of an editor item directly, without a window, with events
// at item positions; Editor is WindowEditor or DisplayEditor.
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPointF>

template <class Editor> class EditorProbe : public Editor {
public:
    // Each returns whether the item accepted the event.
    bool Press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseButtonPress, at, at, at, button, button, Qt::NoModifier);
        event.setAccepted(false);
        this->mousePressEvent(&event);
        return event.isAccepted();
    }
    bool Move(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        this->mouseMoveEvent(&event);
        return event.isAccepted();
    }
    bool Release(QPointF at) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, at, at, Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        event.setAccepted(false);
        this->mouseReleaseEvent(&event);
        return event.isAccepted();
    }
    void Hover(QPointF at) {
        QHoverEvent event(QEvent::HoverMove, at, at, at);
        this->hoverMoveEvent(&event);
    }
    void Leave() {
        QHoverEvent event(QEvent::HoverLeave, QPointF(), QPointF(), QPointF());
        this->hoverLeaveEvent(&event);
    }
};
