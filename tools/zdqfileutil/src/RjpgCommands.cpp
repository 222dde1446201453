// "rjpgembed", "rjpgstrip" and "rjpgextract": a radiometric file carried inside a JPEG in APP1
// segments of its own kind. The output is created only once every input has opened, and a run
// that fails removes it again, so no half-written image is left behind. An output that is one of
// the inputs is refused: creating it would empty that input before it is read.
#include "Commands.h"
#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"
#include "zdqfileutil/JpegWalk.h"

#include <cstdio>

namespace zdqfileutil {

namespace {

// Runs the walk into a new output; on any failure the output is removed.
int WalkInto(tyx::IFile& jpeg, const char* path, tyx::IFile* embedded, std::uint64_t size) {
    auto output = tyx::fileSystem()->OpenFile(path, kOpenCreate);
    if (!output)
        return Fail("Can't create output jpeg file.");
    const EJpegWalk result = WalkJpeg(jpeg, *output, embedded, size);
    const bool flushed = result == EJpegWalk::Done && output->Flush();
    output.reset();
    if (flushed)
        return 0;
    tyx::fileSystem()->RemoveFile(path);
    switch (result) {
    case EJpegWalk::Damaged:
        return Fail("Damaged JPEG file.");
    case EJpegWalk::ReadFailed:
        return Fail("Can't read input seq file.");
    default:
        return Fail("Can't write output jpeg file.");
    }
}

// Whether the file starts with the start-of-image marker; the file is left at its start. The walk
// copies any bytes, so without this check a file of another kind would pass for an image.
bool StartsAsJpeg(tyx::IFile& file) {
    std::uint8_t start[2] = {};
    const bool jpeg = file.Read(start, 2) == 2 && start[0] == 0xFF && start[1] == 0xD8;
    return file.Seek(0, tyx::SEEK_FROM_BEGIN) == 0 && jpeg;
}

} // namespace

int CommandRjpgStrip(int, char** argv) {
    auto input = tyx::fileSystem()->OpenFile(argv[2], kOpenRead);
    if (!input)
        return Fail("Can't open input jpg file.");
    if (!StartsAsJpeg(*input))
        return Fail("Damaged JPEG file.\n%s: the file does not start as a JPEG image.", argv[2]);
    if (SameFile(argv[2], argv[3]))
        return Fail("Can't create output jpeg file.");
    return WalkInto(*input, argv[3], nullptr, 0);
}

int CommandRjpgEmbed(int, char** argv) {
    auto radiometric = tyx::fileSystem()->OpenFile(argv[2], kOpenRead);
    if (!radiometric)
        return Fail("Can't open input seq file.");
    auto jpeg = tyx::fileSystem()->OpenFile(argv[3], kOpenRead);
    if (!jpeg)
        return Fail("Can't open input jpg file.");
    if (!StartsAsJpeg(*jpeg))
        return Fail("Damaged JPEG file.\n%s: the file does not start as a JPEG image.", argv[3]);
    if (SameFile(argv[2], argv[4]) || SameFile(argv[3], argv[4]))
        return Fail("Can't create output jpeg file.");
    const std::int64_t size = radiometric->GetSize();
    // More segments than the index bytes can number could not be put together again.
    if (size < 0 || std::uint64_t(size) > kRjpgMaxEmbedded)
        return Fail("Input seq file too large to embed.");
    return WalkInto(*jpeg, argv[4], radiometric.get(), static_cast<std::uint64_t>(size));
}

int CommandRjpgExtract(int, char** argv) {
    auto memory = tyx::CMemFile::Create();
    if (!tyx::RadiometricJPEG(tyx::fileSystem(), argv[2], tyx::TSharedPtr<tyx::IFile>(memory)))
        return Fail("Can't open input file.");
    auto output = SameFile(argv[2], argv[3]) ? tyx::TSharedPtr<tyx::IFile>()
                                             : tyx::fileSystem()->OpenFile(argv[3], kOpenCreate);
    if (!output)
        return Fail("Can't open output file.");
    const bool written =
        (memory->size() == 0 || output->WriteBytes(memory->data(), memory->size())) && output->Flush();
    output.reset();
    if (!written) {
        tyx::fileSystem()->RemoveFile(argv[3]);
        return Fail("Can't write output file.");
    }
    return 0;
}

} // namespace zdqfileutil
