// libFuzzer target: arbitrary text as a workspace record, read into the worker of an open fixture
// movie, then written again. The written text read and written once more gives itself: a read of
// what the writer made changes nothing. Zero bytes divide an input into up to four records, read
// one after the other into the same worker, so that an input finds again on its own a fault that
// one record's state leaves for the next; empty records and what follows a fourth zero byte are
// skipped, so that runs of zero bytes cost no round trips.
//
// The seeds in corpus/workspace are texts the worker wrote.
#include "PipelineFixture.h"

#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Reaches the worker's reader and writer as its commands run them.
class DocumentModelWorkerProbe {
public:
    static void Read(DocumentModelWorker& worker) { worker.LoadWorkspaceFromReduceObject(); }
    static void Write(DocumentModelWorker& worker) {
        worker.SaveWorkspaceToReduceObject(worker.d->m_documentDirectory, true);
    }
};

namespace {

using tyx::reduce::CWorkspaceReduceObject;

struct SFixture {
    SFixture() {
        static int argc = 1;
        static char name[] = "fuzz_workspace_reader";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{16, 12, 3});
        if (movie->path().empty())
            std::abort();
        // The worker runs on this thread: its posted commands run when sent here.
        worker = std::make_unique<DocumentModelWorker>();
        worker->Open(QString::fromStdString(movie->path()));
        QCoreApplication::sendPostedEvents(worker.get());
    }
    tyx::CString& Record() {
        tyx::reduce::CReduceObjectsWriteLock lock(*worker->reduceObjects());
        return worker->reduceObjects()->GetObjectByType<CWorkspaceReduceObject>(-1, true)->text;
    }

    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<pipelinefixture::CTempMovie> movie;
    std::unique_ptr<DocumentModelWorker> worker;
};

// One record read, written, read and written again; the two writes must agree.
void RoundTrip(SFixture& fixture, const char* text, std::size_t size) {
    DocumentModelWorker& worker = *fixture.worker;
    fixture.Record() = tyx::CString(text, static_cast<long long>(size));
    DocumentModelWorkerProbe::Read(worker);
    DocumentModelWorkerProbe::Write(worker);
    const tyx::CString written = fixture.Record();
    DocumentModelWorkerProbe::Read(worker);
    DocumentModelWorkerProbe::Write(worker);
    if (!(fixture.Record() == written))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SFixture fixture;
    if (size == 0) {
        RoundTrip(fixture, "", 0);
        return 0;
    }
    constexpr int kMaxRecords = 4;
    const char* text = reinterpret_cast<const char*>(data);
    const char* const end = text + size;
    for (int record = 0; record < kMaxRecords && text < end; ++record) {
        const char* stop = static_cast<const char*>(std::memchr(text, '\0', std::size_t(end - text)));
        const char* const recordEnd = stop ? stop : end;
        if (recordEnd > text)
            RoundTrip(fixture, text, std::size_t(recordEnd - text));
        if (!stop)
            break;
        text = stop + 1;
    }
    return 0;
}
