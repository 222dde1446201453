#pragma once
// When a Qt Quick window has shown its state: a test that takes a screenshot or goes on after a
// change waits until a frame begun after the change has been swapped, rather than giving the
// render thread a fixed time.
#include <QObject>

#include <atomic>
#include <chrono>

class QQuickWindow;

namespace tyx::test {

// Counts the frames of one window. A frame's polish (the GUI thread's part: frame-synchronous
// hover, item polish, layouts) ends with afterAnimating, before the GUI thread blocks for the
// sync; each sync notes the polish it takes over and each swap the sync it shows. The render
// thread's signals are taken directly on that thread.
class CShownFrames : public QObject {
public:
    explicit CShownFrames(QQuickWindow& window);

    // Asks the window for a frame and waits (at most timeout) until a frame whose polish began
    // after this call has been swapped; answers whether one was.
    bool WaitForFrame(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    QQuickWindow& m_window;
    std::atomic<int> m_polishes{0}, m_synced{0}, m_shown{0};
};

} // namespace tyx::test
