// JPEG writer over libjpeg, with radiometric content carried in APP1 segments, and the reader
// of that content.
#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"

#include "IOLog.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace tyx {

namespace {

// Radiometric segment: APP1 payload "VURK" 0, version 1, segment index, last index, then up to
// this many bytes of content (the whole payload stays within the 65533 bytes of a segment).
constexpr std::size_t kChunk = 65524;
constexpr std::uint8_t kSegmentMagic[5] = {'V', 'U', 'R', 'K', 0};

struct SJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    detail::LogIOFailure("JPEG: %s", message);
    std::longjmp(reinterpret_cast<SJpegError*>(info->err)->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}

struct SJpegSink {
    jpeg_destination_mgr manager;
    IFile* file;
    std::vector<JOCTET> buffer;
    bool failed;
};

void sinkInit(j_compress_ptr info) {
    auto* sink = reinterpret_cast<SJpegSink*>(info->dest);
    sink->manager.next_output_byte = sink->buffer.data();
    sink->manager.free_in_buffer = sink->buffer.size();
}

boolean sinkEmpty(j_compress_ptr info) {
    auto* sink = reinterpret_cast<SJpegSink*>(info->dest);
    if (!sink->file->WriteBytes(sink->buffer.data(), sink->buffer.size())) {
        sink->failed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
    sinkInit(info);
    return TRUE;
}

void sinkTerm(j_compress_ptr info) {
    auto* sink = reinterpret_cast<SJpegSink*>(info->dest);
    const std::size_t used = sink->buffer.size() - sink->manager.free_in_buffer;
    if (used > 0 && !sink->file->WriteBytes(sink->buffer.data(), used)) {
        sink->failed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

int qualityOf(const CPropertyArray& properties) {
    double quality = properties.GetDouble("quality", 90.0);
    if (quality > 0.0 && quality <= 1.0)
        quality *= 100.0;
    return static_cast<int>(std::clamp(quality, 1.0, 100.0) + 0.5);
}

} // namespace

bool SaveJPEG(const SBitmap& bitmap, TSharedPtr<IFile> target, TSharedPtr<IFile> embedded,
              CPropertyArray properties) {
    if (!target || bitmap.empty() || (bitmap.depth != 8 && bitmap.depth != 24 && bitmap.depth != 32))
        return false;
    const int quality = qualityOf(properties);
    const std::uint32_t bytes = bitmap.depth / 8;
    std::int64_t embeddedSize = 0;
    if (embedded)
        embeddedSize = std::max<std::int64_t>(embedded->GetSize() - embedded->GetPosition(), 0);
    // Everything touched after the jump point lives here, outside the frames that longjmp skips.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(bitmap.width) * (bytes == 1 ? 1 : 3));
    std::vector<JOCTET> segment(8 + kChunk);
    SJpegSink sink{};
    sink.file = target.get();
    sink.buffer.resize(64 * 1024);
    SJpegError error{};
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegOutputMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    sink.manager.init_destination = sinkInit;
    sink.manager.empty_output_buffer = sinkEmpty;
    sink.manager.term_destination = sinkTerm;
    info.dest = &sink.manager;
    info.image_width = bitmap.width;
    info.image_height = bitmap.height;
    info.input_components = bytes == 1 ? 1 : 3;
    info.in_color_space = bytes == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (embeddedSize > 0) {
        const std::int64_t chunks = (embeddedSize + static_cast<std::int64_t>(kChunk) - 1) / kChunk;
        std::memcpy(segment.data(), kSegmentMagic, 5);
        segment[5] = 1;
        segment[7] = static_cast<JOCTET>((chunks - 1) & 0xFF);
        for (std::int64_t i = 0; i < chunks; ++i) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::int64_t>(embeddedSize - i * static_cast<std::int64_t>(kChunk), kChunk));
            segment[6] = static_cast<JOCTET>(i & 0xFF);
            if (!embedded->ReadBytes(segment.data() + 8, n)) {
                detail::LogIOFailure("SaveJPEG: the embedded file could not be read");
                jpeg_destroy_compress(&info);
                return false;
            }
            jpeg_write_marker(&info, JPEG_APP0 + 1, segment.data(), static_cast<unsigned>(n + 8));
        }
    }
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* in = bitmap.row(info.next_scanline);
        if (bytes == 1) {
            std::memcpy(row.data(), in, bitmap.width);
        } else {
            for (std::uint32_t x = 0; x < bitmap.width; ++x)
                std::memcpy(row.data() + x * 3, in + x * bytes, 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return !sink.failed;
}

bool RadiometricJPEG(IFileSystem* fileSystem, const CString& path, TSharedPtr<IFile> file) {
    if (!fileSystem || !file)
        return false;
    TSharedPtr<IFile> in = fileSystem->OpenFile(path, FILE_READ | FILE_OPEN_EXISTING);
    if (!in) {
        detail::LogIOFailure("RadiometricJPEG: cannot open \"%s\"", path.c_str());
        return false;
    }
    return RadiometricJPEG(in, file);
}

bool RadiometricJPEG(TSharedPtr<IFile> in, TSharedPtr<IFile> file) {
    if (!in || !file)
        return false;
    const CString path = in->filename();
    std::uint8_t soi[2];
    if (!in->ReadBytes(soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) {
        detail::LogIOFailure("RadiometricJPEG: \"%s\" is not a JPEG file", path.c_str());
        return false;
    }
    // Segments are read up to the start of the image data (SOS): radiometric segments stand in
    // the header. Each segment's length is checked against the file before it is read.
    std::vector<std::uint8_t> payload;
    int expected = 0, last = -1;
    bool found = false;
    while (true) {
        std::uint8_t marker[2];
        if (!in->ReadBytes(marker, 2) || marker[0] != 0xFF)
            break;
        if (marker[1] == 0xFF) {
            in->Seek(-1, SEEK_FROM_CURRENT); // fill byte
            continue;
        }
        if ((marker[1] >= 0xD0 && marker[1] <= 0xD8) || marker[1] == 0x01)
            continue;
        if (marker[1] == 0xD9 || marker[1] == 0xDA)
            break;
        std::uint8_t lengthBytes[2];
        if (!in->ReadBytes(lengthBytes, 2))
            break;
        const std::size_t length = static_cast<std::size_t>(lengthBytes[0] << 8 | lengthBytes[1]);
        if (length < 2 || static_cast<std::int64_t>(length - 2) > in->GetSize() - in->GetPosition())
            break;
        payload.resize(length - 2);
        if (!in->ReadBytes(payload.data(), payload.size()))
            break;
        if (marker[1] != 0xE1 || payload.size() < 8 || std::memcmp(payload.data(), kSegmentMagic, 5) != 0)
            continue;
        const int index = payload[6];
        if (index != (expected & 0xFF) || (last >= 0 && payload[7] != last)) {
            detail::LogIOFailure("RadiometricJPEG: radiometric segments of \"%s\" out of order",
                                 path.c_str());
            return false;
        }
        last = payload[7];
        ++expected;
        found = true;
        if (!file->WriteBytes(payload.data() + 8, payload.size() - 8))
            return false;
    }
    if (!found) {
        detail::LogIOFailure("RadiometricJPEG: \"%s\" holds no radiometric content", path.c_str());
        return false;
    }
    if (((expected - 1) & 0xFF) != last) {
        detail::LogIOFailure("RadiometricJPEG: radiometric content of \"%s\" is incomplete", path.c_str());
        return false;
    }
    return true;
}

} // namespace tyx
