#pragma once
// tyx::cam::CEmulatorLens, the motors of the emulated Kdw camera's lens: a focus axis and a zoom
// axis, each with a position inside its range that either runs towards a target or at a signed
// speed until it meets an end of the range or is stopped. A thread of the lens steps both axes
// every kTickMs while one of them moves and writes each new position to the tree
// (".system.lens.focusRealTimePos", ".system.lens.fovCurrent"), as a camera's lens reports where
// it is while it travels; it sleeps while nothing moves.
//
// Commands come from the value-set callback (EmulatorTreeWrites.cpp), inside a tree write with the
// tree's lock held. The lens's own lock is therefore never held across a tree call: the thread
// takes it to step the axes and lets it go before it writes the positions.
#include "restree/ResTree.h"
#include "tyx/cam/Export.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tyx::cam {

// Exported so that tests of the emulated camera can see where the motors are.
class TYXCAM_PLUGIN_EXPORT CEmulatorLens {
public:
    enum EAxis { eFocus = 0, eZoom = 1 };

    // Encoder counts per second of a move at speed 1 (speeds 2 and 3 are two and three times as
    // fast), and of a paced move at 100 %.
    static constexpr double kCountsPerSpeedStep = 2000.0;
    static constexpr double kCountsAtFullPace = 6000.0;
    // Counts per second of a move to a target.
    static constexpr double kCountsToTarget = 8000.0;
    static constexpr int kTickMs = 10;

    CEmulatorLens() = default;
    ~CEmulatorLens();
    CEmulatorLens(const CEmulatorLens&) = delete;
    CEmulatorLens& operator=(const CEmulatorLens&) = delete;

    // Reads the ranges and positions of both axes and starts the thread; false, with nothing
    // started, when the tree has no motorised focus (".system.lens.focusRealTimePos").
    bool Start(resSResTree* tree);
    // Ends the thread; the positions stay where they are.
    void Stop();
    bool running() const;

    // Runs the axis to the target, held inside its range.
    void MoveTo(EAxis axis, std::int64_t target);
    // Runs the axis at counts per second (negative towards the range's minimum); 0 stops it.
    void MoveAt(EAxis axis, double countsPerSecond);
    // Moves the axis by a signed number of counts from where it is.
    void MoveBy(EAxis axis, std::int64_t counts);
    // The axis's position now, and the ends of its range.
    std::uint32_t position(EAxis axis) const;
    std::uint32_t minimum(EAxis axis) const;
    std::uint32_t maximum(EAxis axis) const;
    bool moving(EAxis axis) const;
    // Set when a run to a target should finish an auto-focus: the thread then writes the status
    // "Done" (code 1) and the result "Okay" once the focus axis has arrived.
    void FinishAutoFocusOnArrival();

private:
    struct SAxis {
        double position = 0;
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        bool toTarget = false;
        double target = 0;
        double speed = 0; // counts per second while running at speed
        bool Moving() const { return toTarget || speed != 0; }
    };
    void Run();
    // Steps an axis by one tick; true when its position changed.
    static bool Step(SAxis& axis, double seconds);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    SAxis m_axes[2];
    bool m_finishAutoFocus = false;
    bool m_stop = false;
    resSResTree* m_tree = nullptr;
    std::thread m_thread;
};

} // namespace tyx::cam
