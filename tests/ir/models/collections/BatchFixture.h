#pragma once
// The batch extraction tests' service: the stand-in movie service with an information file for
// its movie "12-run" (so that it opens as a movie) and, on request, a movie it refuses to deliver.
#include "CollectionsFixture.h"
#include "ServiceMovieHeader.h"

#include "tyx/test/Process.h"

#include <string>
#include <vector>

class BatchTest : public CollectionsTest {
protected:
    // Starts the service with "12-run" of width x height and `frames` frames, its information file
    // written first, and the extra arguments.
    void startMovies(unsigned width, unsigned height, unsigned frames, std::vector<std::string> extra = {}) {
        ASSERT_TRUE(WriteServiceInformation(service.directory(), "12-run", width, height));
        std::vector<std::string> args = {
            "--info-dir", service.directory(),    "--width",  std::to_string(width),
            "--height",   std::to_string(height), "--frames", std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        startService(args);
    }

    // The frames of an extracted movie as the independent reader counts them; -1 when it cannot
    // read the file.
    static int ReaderFrames(const QString& path) {
        int status = -1;
        const std::string out = tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                                          tyx::test::ShellQuote(ZDQ_READER) + " frames " +
                                                          tyx::test::ShellQuote(path.toStdString()),
                                                      &status);
        return status == 0 ? std::stoi(out) : -1;
    }

    tyx::test::CTempDir output{"tyx-batch-out"};
    QString outputDir() const { return QString::fromStdString(output.path()); }
};
