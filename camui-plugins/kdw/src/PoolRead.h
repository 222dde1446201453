#pragma once
// How the models of the Kdw camera UI read the camera without blocking the GUI thread.
//
// CPoolRead<R> is one kind of asynchronous read of a model: a task on Qt's global thread pool
// that returns a result record R, and a completion that runs on the GUI thread (the thread of
// the read's watcher). At most one task of a kind runs; running() tells whether it has not come
// back yet. A task captures the SDK handle and copies of whatever capability flags it consults,
// never its model: destroying the read disconnects its watcher without waiting for the task (SDK
// calls may take minutes), and the task's result is then dropped. A task that throws counts as a
// read in which every call failed: the completion gets a default record.
//
// CNewestRead<R> (below) is a read of which only the newest counts.
//
// CPoll<R> is a read repeated by a timer while a panel is shown: each tick starts one task of
// the kind, unless the previous one has not come back yet, in which case the tick is skipped so
// that a camera slower than the period keeps one task on the pool, not one per tick.
//
// CRefreshCycle holds the two flags of a model's full read, `refreshing` and `hasRefreshed`, and
// changes them in the order that QML relies on; StartFullRead ties the flags to a read. A model
// whose values stay usable while it reads again keeps `hasRefreshed` up during its reads.
#include "tyx/Array.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

template <class R> class CPoolRead {
public:
    CPoolRead() {
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, [this] { finish(); });
    }
    ~CPoolRead() { m_watcher.disconnect(); }
    CPoolRead(const CPoolRead&) = delete;
    CPoolRead& operator=(const CPoolRead&) = delete;

    bool running() const { return m_running; }

    // Runs task() on the global pool; done(result) runs on the watcher's thread once it returns.
    template <class Task> void start(Task task, std::function<void(const R&)> done) {
        m_running = true;
        m_done = std::move(done);
        m_watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(task)));
    }

private:
    void finish() {
        m_running = false;
        std::function<void(const R&)> done = std::move(m_done);
        m_done = nullptr;
        R result{};
        try {
            result = m_watcher.result();
        } catch (...) {
            // A failed task leaves every value of its record unread.
        }
        if (done)
            done(result);
    }

    QFutureWatcher<R> m_watcher; // no Qt parent: it goes with its read
    std::function<void(const R&)> m_done;
    bool m_running = false;
};

// CNewestRead<R> is a kind of read of which only the newest counts: starting one while an older one
// has not come back leaves the older one running on the pool, and its result is dropped when it
// comes back; only the newest read's completion runs. Each read has a watcher of its own, a child
// of the context object, so destroying the context drops the results of every read still running.
template <class R> class CNewestRead {
public:
    explicit CNewestRead(QObject* context) : m_context(context) {}
    CNewestRead(const CNewestRead&) = delete;
    CNewestRead& operator=(const CNewestRead&) = delete;

    // True until the newest read has come back.
    bool running() const { return m_running; }

    template <class Task> void start(Task task, std::function<void(const R&)> done) {
        const unsigned serial = ++m_serial;
        m_running = true;
        m_done = std::move(done);
        auto* watcher = new QFutureWatcher<R>(m_context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, m_context, [this, watcher, serial] {
            watcher->deleteLater();
            R result{};
            try {
                result = watcher->result();
            } catch (...) {
                // A failed task leaves every value of its record unread.
            }
            if (serial != m_serial)
                return;
            m_running = false;
            std::function<void(const R&)> finished = std::move(m_done);
            m_done = nullptr;
            if (finished)
                finished(result);
        });
        watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(task)));
    }

private:
    QObject* m_context;
    std::function<void(const R&)> m_done;
    unsigned m_serial = 0;
    bool m_running = false;
};

template <class R> class CPoll {
public:
    // The timer is a child of owner (so a test or tool can watch its ticks) and stopped.
    CPoll(QObject* owner, int intervalMs) : m_timer(owner) { m_timer.setInterval(intervalMs); }
    CPoll(const CPoll&) = delete;
    CPoll& operator=(const CPoll&) = delete;

    // On each tick, makeTask() on the GUI thread gives the task (a callable answering R) that
    // runs on the pool, and done(result) takes its result on the GUI thread.
    template <class MakeTask> void connect(MakeTask makeTask, std::function<void(const R&)> done) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, makeTask = std::move(makeTask), done] {
            if (!m_read.running())
                m_read.start(makeTask(), done);
        });
    }
    // Starts (the first tick one period later) or stops the ticks; starting a running poll keeps
    // its period.
    void setRunning(bool on) {
        if (!on)
            m_timer.stop();
        else if (!m_timer.isActive())
            m_timer.start();
    }
    bool running() const { return m_timer.isActive(); }

private:
    CPoolRead<R> m_read;
    QTimer m_timer;
};

// A value the SDK reads into its out-parameter: call(&value) answers the SDK's code; the value is
// present only when that code is 0.
template <class T, class Call> tyx::nullable<T> ReadValue(Call call) {
    T value{};
    if (call(&value) == 0)
        return tyx::nullable<T>(value);
    return {};
}

// A value that a read found goes into the model's member (converted to its type) and changed()
// runs, also when the value equals the member; an absent value changes nothing.
template <class T, class V, class Changed>
void TakeRead(T& held, const tyx::nullable<V>& value, Changed changed) {
    if (!value.has_value())
        return;
    held = static_cast<T>(value.value());
    changed();
}

// A value that a read found goes into the member, with changed(), only when it differs from it.
template <class T, class Changed>
void TakeReadIfChanged(T& held, const tyx::nullable<T>& value, Changed changed) {
    if (!value.has_value() || value.value() == held)
        return;
    held = value.value();
    changed();
}

// The record of a read that reads nothing: it only tells the view that the round trip is over.
struct SNoValues {};

class CRefreshCycle {
public:
    bool refreshing() const { return m_refreshing; }
    bool hasRefreshed() const { return m_hasRefreshed; }

    // Once set, a read no longer lowers hasRefreshed: once up, it stays up.
    void keepRefreshedWhileReading() { m_keepRefreshed = true; }

    // A read starts: refreshing goes up, then hasRefreshed down, each with its signal.
    template <class Owner> void begin(Owner* owner) {
        m_refreshing = true;
        emit owner->refreshingChanged();
        if (m_keepRefreshed)
            return;
        m_hasRefreshed = false;
        emit owner->hasRefreshedChanged();
    }
    // The read's values are in: hasRefreshed goes up (its signal only when it was down), then
    // refreshing down.
    template <class Owner> void end(Owner* owner) {
        if (!m_hasRefreshed) {
            m_hasRefreshed = true;
            emit owner->hasRefreshedChanged();
        }
        m_refreshing = false;
        emit owner->refreshingChanged();
    }

private:
    bool m_refreshing = false;
    bool m_hasRefreshed = false;
    bool m_keepRefreshed = false;
};

// The full read of a model: nothing (false) while the read still runs; otherwise the flags go to
// reading, task(handle) runs on the pool, and on the GUI thread apply(result) stores the valid
// values before the flags go to refreshed. The handle is what the task reads the camera with,
// taken on the GUI thread: the SDK handle, or a reference to the controller that the task holds
// until it ends.
template <class Owner, class R, class Handle, class Task, class Apply>
bool StartFullRead(Owner* owner, CRefreshCycle& cycle, CPoolRead<R>& read, Handle handle, Task task,
                   Apply apply) {
    if (read.running())
        return false;
    cycle.begin(owner);
    // The task lets go of the handle as it returns, before its result is reported: a controller
    // reference does not outlive the read that needed it.
    read.start(
        [task = std::move(task), handle]() mutable {
            const Handle held = std::move(handle);
            return task(held);
        },
        [owner, &cycle, apply = std::move(apply)](const R& result) {
            apply(result);
            cycle.end(owner);
        });
    return true;
}
