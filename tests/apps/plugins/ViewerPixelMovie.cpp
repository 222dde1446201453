// Writes a fixture movie whose pixel type is the test plug-in's:
//   apps_viewer_pixel_movie <file> [frames]
// The writer calls the plug-in's entry itself, as the loader would, so that the type is known.
#include "ViewerPixel.h"

#include "tyx/FileSystem.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/test/MovieFixture.h"

#include <cstdlib>

extern "C" bool tyxInitPlugin();

int main(int argc, char** argv) {
    if (argc < 2 || !tyxInitPlugin())
        return 2;
    tyx::test::SMovieSpec spec;
    if (argc >= 3)
        spec.frames = static_cast<unsigned>(std::atoi(argv[2]));
    auto header = tyx::test::MakeHeader(spec);
    header.GetSourceInfo(true)->pixelType = tyx::cam::test::kViewerPixel;
    // Raw frames keep the movie in the family's pixel type, as a camera's own movie is; frames
    // taken as samples would be stored as plain samples.
    auto file =
        tyx::file::imagerFileFactory().Create(tyx::fileSystem(), argv[1], header, tyx::file::kFlagRawFrames);
    if (!file || !tyx::test::WriteFrames(*file, header, spec) || !file->Close())
        return 1;
    return 0;
}
