// The emulated lens's motors (EmulatorLens.h): the stepping thread and the axis commands.
#include "EmulatorLens.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tyx::cam {

namespace {

// These three tables are indexed by EAxis, so their entries stay in the order focus, zoom.
constexpr const char* kPositionNodes[2] = {".system.lens.focusRealTimePos", ".system.lens.fovCurrent"};
constexpr const char* kMinimumNodes[2] = {".system.lens.focusMin", ".system.lens.fovMin"};
constexpr const char* kMaximumNodes[2] = {".system.lens.focusMax", ".system.lens.fovMax"};

// Rounds to the nearest whole count, so 0.6 is reported as 1; a position below 0 is reported as 0.
std::uint32_t Counts(double position) {
    return static_cast<std::uint32_t>(std::lround(std::max(0.0, position)));
}

} // namespace

CEmulatorLens::~CEmulatorLens() {
    Stop();
}

// A restart first ends the previous thread, since assigning to a std::thread that is still
// joinable would terminate the program.
bool CEmulatorLens::Start(resSResTree* tree) {
    Stop();
    std::uint32_t focus = 0;
    if (!tree || resGetUInt32(tree, kPositionNodes[eFocus], &focus) != reserrOk)
        return false;
    // Filled as locals before m_lock is taken, because the tree reads must not run under the
    // lens's own lock.
    SAxis axes[2];
    for (int a = eFocus; a <= eZoom; ++a) {
        std::uint32_t value = 0;
        if (resGetUInt32(tree, kMinimumNodes[a], &value) == reserrOk)
            axes[a].minimum = value;
        // A maximum below the minimum is raised to it, which keeps the bounds of the clamp below
        // in order.
        if (resGetUInt32(tree, kMaximumNodes[a], &value) == reserrOk)
            axes[a].maximum = std::max(value, axes[a].minimum);
        value = axes[a].minimum;
        resGetUInt32(tree, kPositionNodes[a], &value);
        axes[a].position = std::clamp<double>(value, axes[a].minimum, axes[a].maximum);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_axes[eFocus] = axes[eFocus];
    m_axes[eZoom] = axes[eZoom];
    m_finishAutoFocus = false;
    // Stop leaves this flag true, so it must be cleared before the thread starts or Run would
    // return at once.
    m_stop = false;
    m_tree = tree;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Can be called repeatedly or without a start: the join is skipped when no thread exists.
void CEmulatorLens::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    // Cleared only after the join, because Run uses the pointer until it returns.
    m_tree = nullptr;
}

bool CEmulatorLens::running() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tree != nullptr && !m_stop;
}

void CEmulatorLens::MoveTo(EAxis axis, std::int64_t target) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        SAxis& a = m_axes[axis];
        // Step serves a target before a speed, so a speed left here would set the axis running
        // again after arrival.
        a.speed = 0;
        a.target = std::clamp<double>(static_cast<double>(target), a.minimum, a.maximum);
        a.toTarget = a.target != a.position;
    }
    m_wake.notify_all();
}

void CEmulatorLens::MoveAt(EAxis axis, double countsPerSecond) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        SAxis& a = m_axes[axis];
        a.toTarget = false;
        a.speed = countsPerSecond;
    }
    m_wake.notify_all();
}

// Counts from the pending target while one is set, so quick repeats add up: two moves of 500 from
// 1000 end at 2000, even if the second comes on the way.
void CEmulatorLens::MoveBy(EAxis axis, std::int64_t counts) {
    std::int64_t from = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const SAxis& a = m_axes[axis];
        from = static_cast<std::int64_t>(std::llround(a.toTarget ? a.target : a.position));
    }
    MoveTo(axis, from + counts);
}

std::uint32_t CEmulatorLens::position(EAxis axis) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return Counts(m_axes[axis].position);
}

std::uint32_t CEmulatorLens::minimum(EAxis axis) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_axes[axis].minimum;
}

std::uint32_t CEmulatorLens::maximum(EAxis axis) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_axes[axis].maximum;
}

bool CEmulatorLens::moving(EAxis axis) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_axes[axis].Moving();
}

// Call this after MoveTo: the flag is not tied to a target, and with the focus axis at rest Run
// reports the finish on its next tick. That also covers a focus already at its target.
void CEmulatorLens::FinishAutoFocusOnArrival() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_finishAutoFocus = true;
    }
    m_wake.notify_all();
}

bool CEmulatorLens::Step(SAxis& axis, double seconds) {
    const double before = axis.position;
    if (axis.toTarget) {
        const double rest = axis.target - axis.position;
        // At 8000 counts per second and a 10 ms tick this is 80 counts, so a distance of 200 takes
        // three ticks: 80, 80 and the remaining 40.
        const double step = kCountsToTarget * seconds;
        if (std::fabs(rest) <= step) {
            axis.position = axis.target;
            axis.toTarget = false;
        } else {
            axis.position += rest > 0 ? step : -step;
        }
    } else if (axis.speed != 0) {
        axis.position += axis.speed * seconds;
        // A motor running at speed stops at the end of its travel.
        if (axis.position <= axis.minimum || axis.position >= axis.maximum) {
            axis.position = std::clamp<double>(axis.position, axis.minimum, axis.maximum);
            axis.speed = 0;
        }
    }
    // Compares rounded counts while the position keeps its fraction. At 60 counts per second a
    // tick adds 0.6: from 0 the axis reads 1, 1, 2, and the second tick reports no change.
    return Counts(axis.position) != Counts(before);
}

void CEmulatorLens::Run() {
    constexpr double kSeconds = kTickMs / 1000.0;
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stop) {
        if (!m_axes[eFocus].Moving() && !m_axes[eZoom].Moving() && !m_finishAutoFocus) {
            // The finish flag is part of the condition because an auto-focus can end without any
            // movement.
            m_wake.wait(lock, [this] {
                return m_stop || m_axes[eFocus].Moving() || m_axes[eZoom].Moving() || m_finishAutoFocus;
            });
            continue;
        }
        // Waiting releases the lock, so commands can arrive during a tick. Only a stop cuts it
        // short; a new command takes effect when the tick ends.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(kTickMs), [this] { return m_stop; }))
            break;
        bool changed[2] = {};
        std::uint32_t positions[2] = {};
        for (int a = eFocus; a <= eZoom; ++a) {
            changed[a] = Step(m_axes[a], kSeconds);
            positions[a] = Counts(m_axes[a].position);
        }
        // Evaluated after the step, so the tick that reaches the target also finishes the
        // auto-focus.
        const bool finish = m_finishAutoFocus && !m_axes[eFocus].Moving();
        if (finish)
            m_finishAutoFocus = false;
        // Everything the writes need is copied while the lock is held, as the axes may change once
        // it is released.
        resSResTree* const tree = m_tree;
        // The tree's lock is taken by these writes: the lens's own lock is let go first.
        lock.unlock();
        // Positions go out before the auto-focus result, so the final focus position is already in
        // the tree when "Done" appears.
        for (int a = eFocus; a <= eZoom; ++a) {
            if (changed[a])
                resSetUInt32(tree, kPositionNodes[a], positions[a], true);
        }
        if (finish) {
            resSetUInt16(tree, ".system.lens.autoFocusResultCode", 0, true);
            resSetString(tree, ".system.lens.autoFocusResultText", "Okay", true);
            resSetUInt16(tree, ".system.lens.autoFocusStatusCode", 1, true);
            resSetString(tree, ".system.lens.autoFocusStatusText", "Done", true);
        }
        lock.lock();
    }
}

} // namespace tyx::cam
