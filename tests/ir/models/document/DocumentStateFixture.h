#pragma once
// A document under a root model with a trace of the commands its worker receives, for the tests
// of the document's state. Report() runs emissions on the worker thread, as the worker makes
// them, and delivers them to the GUI thread.
#include "CommandTrace.h"
#include "DocumentTestApp.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

class DocumentStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentTestApplication();
        // The trace goes before the worker it watches.
        trace.reset();
        root = std::make_unique<PyrroxModel>();
        doc = root->createDocument();
        worker = doc->worker();
        trace = std::make_unique<CommandTrace>(worker);
    }
    void TearDown() override {
        trace.reset();
        root.reset();
    }

    // The jobs of Report and OnWorker are commands too; they are left out of the trace.
    template <typename F> void Report(F&& emissions) {
        worker->run(std::forward<F>(emissions)).waitForFinished();
        if (trace)
            trace->Take();
        QCoreApplication::processEvents();
    }
    // Runs `f` on the worker thread and gives its result.
    template <typename F> auto OnWorker(F&& f) {
        auto result = worker->run(std::forward<F>(f)).result();
        if (trace)
            trace->Take();
        return result;
    }

    // The names of the document's signals in emission order, from `watch` on.
    std::vector<std::string> log;
    template <typename Signal> void Watch(Signal signal, const char* name) {
        QObject::connect(doc, signal, doc, [this, name] { log.push_back(name); });
    }

    std::unique_ptr<PyrroxModel> root;
    DocumentModel* doc = nullptr;
    DocumentModelWorker* worker = nullptr;
    std::unique_ptr<CommandTrace> trace;
};
