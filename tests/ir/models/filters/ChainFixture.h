#pragma once
// A document under a root model with its filter chain, and the means to watch what the chain
// hands to the document's worker: the worker can be held so that posted commands wait, their
// number read, and the pipeline's chain read back once they have run.
#include "DocumentTestApp.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/filters/FilterChainModel.h"
#include "tyxir/filters/FilterModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <QCoreApplication>

#include <string>
#include <vector>

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentTestApplication();
        root = std::make_unique<PyrroxModel>();
        document = root->createDocument();
        chain = document->filterChain();
    }
    void TearDown() override {
        OpenGate();
        root.reset();
    }

    DocumentModelWorker* worker() const { return document->worker(); }
    int Waiting() const { return DocumentModelWorkerProbe::filterCommandsWaiting(*worker()); }

    // Holds the worker in a job until OpenGate, so that later posts wait in its queue.
    void HoldWorker() { gate = HoldWorkerJob(*worker()); }
    void OpenGate() {
        if (gate) {
            gate->set_value();
            gate.reset();
        }
    }
    // Every posted job has run; the queued results and deferred deletions have been delivered.
    void Sync() {
        worker()->run([] {}).waitForFinished();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The names of the pipeline's filters in chain order.
    std::vector<std::string> PipelineNames() {
        return worker()
            ->run([w = worker()] {
                std::vector<std::string> names;
                tyx::ir::CPipeline& pipeline = DocumentModelWorkerProbe::pipeline(*w);
                for (std::uint32_t i = 0; i < pipeline.numFilters(); ++i)
                    names.push_back(pipeline.filterAt(i)->name().c_str());
                return names;
            })
            .result();
    }
    std::vector<std::string> ListNames() const {
        std::vector<std::string> names;
        for (QObject* object : chain->filters()->objects())
            names.push_back(static_cast<FilterModel*>(object)->name().toStdString());
        return names;
    }
    // Creates and adds a filter of each name, in order.
    std::vector<FilterModel*> Add(std::initializer_list<const char*> names) {
        std::vector<FilterModel*> models;
        for (const char* name : names) {
            FilterModel* model = chain->createFilter(QString::fromUtf8(name));
            EXPECT_NE(model, nullptr) << name;
            chain->addFilter(model);
            models.push_back(model);
        }
        return models;
    }

    std::unique_ptr<PyrroxModel> root;
    DocumentModel* document = nullptr;
    FilterChainModel* chain = nullptr;
    std::shared_ptr<std::promise<void>> gate;
};
