#pragma once
// The movie rows of the export, as the export engine calls them: what they read of the settings.
// Inline, so that the movie part needs the settings' code only where the engine uses it.
#include "tyxir/export/ExportEnums.h"
#include "tyxir/export/ExportSettings.h"
#include "tyxir/export/internal/AviWriter.h"
#include "tyxir/export/internal/MovieEncoder.h"

// The movie file of an export: GetFilenameForFrame(-1).
inline QString MoviePathOf(const ExportSettings& settings) {
    return QString::fromUtf8(settings.GetFilenameForFrame(-1).c_str());
}

inline SMovieEncoding MovieEncodingOf(const ExportSettings& settings) {
    SMovieEncoding encoding;
    encoding.output = MoviePathOf(settings);
    encoding.frameRate = settings.exportFrameRate;
    encoding.quality = settings.exportQuality;
    encoding.twoPass = settings.twoPass;
    encoding.mp4 = settings.exportFormat == ExportEnums::FORMAT_MP4;
    return encoding;
}

// The passes the engine's last report names: 2 for a two-pass encoded movie, else 1.
inline unsigned int MoviePassesOf(const ExportSettings& settings) {
    const bool encoded =
        settings.exportFormat == ExportEnums::FORMAT_MP4 || settings.exportFormat == ExportEnums::FORMAT_WEBM;
    return encoded && settings.twoPass ? 2 : 1;
}
