#pragma once
// The logged worker fixture with the pipeline's fixture movie (64 x 48, three frames) opened and
// its first frame shown, for the tests of the settings commands, which change a shown frame.
#include "PipelineFixture.h"
#include "SignalLog.h"

#include <memory>

class ShownMovieTest : public LoggedWorkerTest {
protected:
    // Opens the movie (made on first use, kept across restarts) and shows frame 0.
    void OpenShown() {
        if (!movie)
            movie = std::make_unique<pipelinefixture::CTempMovie>(pipelinefixture::SMovie{64, 48, 3});
        ASSERT_FALSE(movie->path().empty());
        worker->Open(QString::fromStdString(movie->path()));
        worker->JumpTo(0);
        Sync();
        ASSERT_TRUE(log->has("opened"));
    }

    std::unique_ptr<pipelinefixture::CTempMovie> movie;
};
