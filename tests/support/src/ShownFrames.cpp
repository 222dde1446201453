#include "tyx/test/ShownFrames.h"

#include <QQuickWindow>
#include <QTest>

namespace tyx::test {

CShownFrames::CShownFrames(QQuickWindow& window) : m_window(window) {
    connect(
        &window, &QQuickWindow::afterAnimating, this, [this] { ++m_polishes; }, Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::beforeSynchronizing, this, [this] { m_synced = m_polishes.load(); },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::frameSwapped, this, [this] { m_shown = m_synced.load(); },
        Qt::DirectConnection);
}

bool CShownFrames::WaitForFrame(std::chrono::milliseconds timeout) {
    const int after = m_polishes.load();
    m_window.update();
    return QTest::qWaitFor([&] { return m_shown.load() > after; }, static_cast<int>(timeout.count()));
}

} // namespace tyx::test
