#include "tyx/test/Movie.h"

#include "tyx/FileSystem.h"
#include "tyx/file/ImagerFile.h"

namespace tyx::test {

std::string WriteMovie(const std::string& path, const tyx::reduce::CReduceObjectArray& header,
                       const std::vector<SMovieFrame>& frames) {
    // The writers take the records by reference. A copy of an array shares its records, so a frame
    // that repeats the header's records still hands the writer the header's own objects.
    tyx::reduce::CReduceObjectArray records = header;
    auto file = tyx::file::imagerFileFactory().Create(tyx::fileSystem(), tyx::CString(path), records, 0);
    if (!file)
        return {};
    for (const SMovieFrame& frame : frames) {
        records = frame.objects;
        if (!file->PutFrame(frame.bytes.data(), frame.preset, records))
            return {};
    }
    if (!file->Close())
        return {};
    return file->GetFilename(-1).str();
}

} // namespace tyx::test
