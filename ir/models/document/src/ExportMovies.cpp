// The movie writers' entries until the AVI writer and the encoder step are connected here: each
// refuses at once, writing nothing, so the export ends as a failure naming its output.
#include "ExportMovies.h"

#include <QtGlobal>

namespace exportmovies {

bool WriteAviMovie(const ExportSettings&, QSize, const QImage&, FRunRenderedPass) {
    qWarning("export: the AVI writer is not available in this build");
    return false;
}

bool WriteEncodedMovie(const ExportSettings&, QSize, const QImage&, FRunRenderedPass) {
    qWarning("export: the movie encoders are not available in this build");
    return false;
}

} // namespace exportmovies
