// The movie rows of the export: the uncompressed AVI writer and the external encoders, each driving
// the engine's rendered loop through its own per-frame step.
#include "ExportMovies.h"

#include "tyxir/export/internal/MovieExport.h"

#include <utility>

namespace exportmovies {
namespace {

// The movie part's loop (step, pass, passes) over the engine's (pass, passes, step).
MovieRenderedLoop LoopOf(FRunRenderedPass runPass) {
    return MovieRenderedLoop::FromLamda(
        [runPass = std::move(runPass)](MovieFrameStep step, unsigned int pass, unsigned int passes) {
            return runPass(pass, passes, std::move(step));
        });
}

} // namespace

bool WriteAviMovie(const ExportSettings& settings, QSize outputSize, std::uint32_t frames,
                   const QImage& output, FRunRenderedPass runPass) {
    return ExportAviMovie(MoviePathOf(settings), settings.exportFrameRate, outputSize, frames, output,
                          LoopOf(std::move(runPass)));
}

bool WriteEncodedMovie(const ExportSettings& settings, QSize outputSize, std::uint32_t, const QImage& output,
                       FRunRenderedPass runPass) {
    return ExportEncodedMovie(MovieEncodingOf(settings), outputSize, output, LoopOf(std::move(runPass)));
}

} // namespace exportmovies
