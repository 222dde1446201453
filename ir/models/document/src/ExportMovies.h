#pragma once
// The movie writers the export job engine hands its MODE_MOVIE rows to: the uncompressed AVI
// writer and the external encoders (MP4 through "x264", WebM through "vpxenc"). Each gets the
// settings, the output picture size, the number of frames in the range, the output picture the
// rendered loop fills, and a callable
// that runs one pass of the rendered loop with the writer's per-frame step; it answers the
// outcome. The engine sends the last progress report itself.
#include "tyxir/export/ExportSettings.h"

#include "tyx/Delegate.h"

#include <QImage>
#include <QSize>

#include <cstdint>

namespace exportmovies {

// Runs the rendered loop for pass `pass` of `passes`: each frame is rendered into the output
// picture, then handed to step with its frame number; false when the loop stopped early.
using FRunRenderedPass =
    tyx::delegate<bool(unsigned int pass, unsigned int passes, tyx::delegate<bool(unsigned int)> step)>;

bool WriteAviMovie(const ExportSettings& settings, QSize outputSize, std::uint32_t frames,
                   const QImage& output, FRunRenderedPass runPass);
// FORMAT_MP4 or FORMAT_WEBM by the settings; two passes with `twoPass`.
bool WriteEncodedMovie(const ExportSettings& settings, QSize outputSize, std::uint32_t frames,
                       const QImage& output, FRunRenderedPass runPass);

} // namespace exportmovies
