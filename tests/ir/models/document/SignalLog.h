#pragma once
// The worker's result signals as one log in emission order, taken on the emitting thread (direct
// connections), so that a test reads the order across signals without running the GUI's events.
// Entries are the signal's name with its numeric arguments: "initPlayBounds(0,24)". The
// connections are made in SignalLog.cpp, compiled once for every program that logs.
// LoggedWorkerTest is the worker fixture with a log of its worker, in the platform folders' test
// mode.
#include "WorkerFixture.h"
#include "tyxir/document/DocumentModelWorker.h"

#include <QStandardPaths>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SignalLog {
public:
    using W = DocumentModelWorker;

    // Connects to every result signal of the worker.
    explicit SignalLog(W* worker);

    std::vector<std::string> entries() const;
    // The entries whose name is one of names, in order.
    std::vector<std::string> only(std::initializer_list<const char*> names) const;
    bool has(const std::string& entry) const;
    void clear();

private:
    // withArguments false logs the name alone (for values that depend on the image).
    template <class... A>
    void Add(W* worker, void (W::*signal)(A...), const char* name, bool withArguments = true);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

class LoggedWorkerTest : public WorkerTest {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        WorkerTest::SetUp();
        log = std::make_unique<SignalLog>(worker);
    }
    // A new worker (and log) in place of the current one, which goes as a closing document's.
    void Restart() {
        ASSERT_TRUE(StopWorker());
        SetUp();
    }

    std::unique_ptr<SignalLog> log;
};
