#pragma once
// DialogWindowResizer: lets a dialog raise its window's minimum size while it is shown.
//
// pushMinSize(size) remembers the window's minimum size and raises it to at least `size` (the
// window grows when it is smaller); popMinSize() restores the size remembered by the matching
// push. The remembered sizes are kept per window, so dialogs that stack up over one window
// unwind in order whichever resizer object they went through. A push without a window does
// nothing, and so does a pop without a push.
//
// QML uses it either as an object with its `window` set, or attached to any item, popup or
// window (`DialogWindowResizer.pushMinSize(Qt.size(w, h))`), which finds the window that holds
// the object it is attached to.
#include "tyxui/Export.h"
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <QtQml/qqml.h>

class TYXUI_EXPORT DialogWindowResizer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit DialogWindowResizer(QObject* parent = nullptr);
    ~DialogWindowResizer() override;

    // The window set explicitly, else the one that holds the parent (or attachee).
    QWindow* window() const;
    void setWindow(QWindow* window);

    Q_INVOKABLE void pushMinSize(const QSize& size);
    Q_INVOKABLE void pushMinSize(int width, int height);
    Q_INVOKABLE void popMinSize();
    // Number of pushes not yet popped on the window.
    Q_INVOKABLE int depth() const;

    static DialogWindowResizer* qmlAttachedProperties(QObject* object);

signals:
    void windowChanged();

private:
    QPointer<QWindow> m_window;
};

QML_DECLARE_TYPEINFO(DialogWindowResizer, QML_HAS_ATTACHED_PROPERTIES)
