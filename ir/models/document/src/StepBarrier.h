#pragma once
// The barrier of a build that the workers of several documents run together. Every document
// reports its part of a step into its own entry; the one report that finds every entry done
// completes the step, and the completing worker releases the next one. All reads and writes of
// the entries and of the target time happen under the lock the barrier is given (in the worker,
// a plot's mutex), so exactly one report completes each step and the release after it cannot
// meet a late report.
//
// An entry has the step flags `frameRead` (its step succeeded), `fileEnded` (no frame after its
// current one), `stepDone` and the time it reports, `currentTime`.
#include "tyx/DateTime.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

// What one report learnt of the step; the fields other than `complete` hold only when it is set.
struct SStepOutcome {
    bool complete = false; // this report was the last one of the step
    bool allOk = true;     // every document's step succeeded
    bool anyAtEnd = false; // a document has no further frame
    tyx::CDateTime latest; // the latest time reported
};

template <class Lock, class Entries> class TStepBarrier {
public:
    TStepBarrier(Lock& lock, Entries& entries, tyx::CDateTime& target)
        : m_lock(lock), m_entries(entries), m_target(target) {}

    // Stores the report of entry `index` (out of range: nothing is stored and the step cannot
    // complete) and marks it done; `write(entry)` stores what else the document keeps, under the
    // same lock. The report that finds every entry done is the one that completes the step.
    template <class F>
    SStepOutcome Report(std::size_t index, bool ok, bool atEnd, tyx::CDateTime time, F&& write) {
        std::lock_guard lock(m_lock);
        SStepOutcome outcome;
        if (index >= m_entries.size())
            return outcome;
        auto& own = m_entries[index];
        if (own.stepDone)
            return outcome; // a second report of one document completes nothing
        own.frameRead = ok;
        own.fileEnded = atEnd;
        own.currentTime = time;
        write(own);
        own.stepDone = true;
        outcome.complete = true;
        outcome.latest = time;
        for (const auto& entry : m_entries) {
            outcome.complete = outcome.complete && entry.stepDone;
            outcome.allOk = outcome.allOk && entry.frameRead;
            outcome.anyAtEnd = outcome.anyAtEnd || entry.fileEnded;
            outcome.latest = std::max(outcome.latest, entry.currentTime);
        }
        return outcome;
    }
    SStepOutcome Report(std::size_t index, bool ok, bool atEnd, tyx::CDateTime time) {
        return Report(index, ok, atEnd, time, [](auto&) {});
    }

    // Opens the next step: `target` becomes the time every document moves to and no entry is done.
    // `store(previous)` runs under the same lock first, given the target of the step that ended.
    template <class F> void Release(tyx::CDateTime target, F&& store) {
        std::lock_guard lock(m_lock);
        const tyx::CDateTime previous = m_target;
        for (auto& entry : m_entries)
            entry.stepDone = false;
        store(previous);
        m_target = target;
    }
    void Release(tyx::CDateTime target) {
        Release(target, [](tyx::CDateTime) {});
    }

    tyx::CDateTime target() const {
        std::lock_guard lock(m_lock);
        return m_target;
    }

private:
    Lock& m_lock;
    Entries& m_entries;
    tyx::CDateTime& m_target;
};
