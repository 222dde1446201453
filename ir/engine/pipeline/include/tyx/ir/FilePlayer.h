#pragma once
// tyx::ir::CFilePlayer, the file source of a pipeline: opens a radiometric movie through the
// imager-file library, reads frames and superframes into the pipeline's frame buffers, and finds
// the frame to show within play bounds for a preset selector.
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/ir/ImageData.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyxir/Export.h"

#include <array>
#include <cstdint>

namespace tyx::ir {

// Preset selectors of the frame searches besides 0 to 7.
constexpr int kPresetAny = -1;
constexpr int kPresetSuperframe = -2;

class TYXIR_EXPORT CFilePlayer {
public:
    explicit CFilePlayer(tyx::SImageData* imageData) : m_imageData(imageData) {}
    ~CFilePlayer() { Close(); }
    CFilePlayer(const CFilePlayer&) = delete;
    CFilePlayer& operator=(const CFilePlayer&) = delete;

    // Opens the file through the imager-file factory (mode goes to it as open flags), sizes the
    // frame buffers and loads the file's reduce objects. A file already open is closed first.
    bool Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned mode);
    void Close();
    bool isOpen() const { return bool(m_file); }
    unsigned numFrames() const { return m_file ? m_file->nFrames() : 0; }
    std::uint16_t width() const { return m_imageData->width; }
    std::uint16_t height() const { return m_imageData->height; }
    const tyx::CString& fileName() const { return m_path; }
    tyx::TSharedPtr<tyx::file::IImagerFile> file() const { return m_file; }

    bool GetFrame(unsigned frame);
    bool GetSuperframe(unsigned frame);
    bool GetReduceObjectsForFrame(unsigned frame, unsigned char& preset);

    // Corrections that the document holds in place of the file's own (bad pixels the user picks):
    // HoldCorrections keeps the correction objects that the reduce objects hold now for the
    // presets given (bit p = preset p), and every later read puts those same objects back in
    // place of what the frame brings, so that picks survive playing and scrubbing. Release gives
    // the presets back to the file's records from the next read on; Close releases all. Both are
    // called with the reduce objects' write lock free, on the thread that reads frames.
    void HoldCorrections(std::uint8_t presets);
    void ReleaseCorrections(std::uint8_t presets);
    std::uint8_t heldCorrections() const { return m_heldPresets; }

    void setDiscardIncompleteSuperframes(bool discard) { m_discardIncomplete = discard; }
    bool discardIncompleteSuperframes() const { return m_discardIncomplete; }
    void setOkToDiscardFirstAndLastSuperframe(bool ok) { m_okToDiscardFirstAndLast = ok; }
    bool okToDiscardFirstAndLastSuperframe() const { return m_okToDiscardFirstAndLast; }

    // Searches within [boundStart, boundEnd] (clipped to the file), looking at no more than
    // maxSteps + 1 frames. preset -1 takes any frame, 0 to 7 a frame of that preset, -2 the first
    // frame of a superframe (of a complete one while incomplete superframes are discarded; a
    // skipped incomplete one sets *discarded, unless it is the file's first or last superframe and
    // that is declared fine). Leaving the bounds sets outOfBounds and answers false; running out
    // of steps answers false with outOfBounds clear.
    bool FirstFrame(int preset, unsigned& frame, bool& outOfBounds, unsigned boundStart, unsigned boundEnd,
                    unsigned maxSteps, bool* discarded = nullptr);
    bool LastFrame(int preset, unsigned& frame, bool& outOfBounds, unsigned boundStart, unsigned boundEnd,
                   unsigned maxSteps, bool* discarded = nullptr);
    bool NextFrame(unsigned current, int preset, unsigned& frame, bool& outOfBounds, unsigned boundStart,
                   unsigned boundEnd, unsigned maxSteps, bool* discarded = nullptr);
    bool PreviousFrame(unsigned current, int preset, unsigned& frame, bool& outOfBounds, unsigned boundStart,
                       unsigned boundEnd, unsigned maxSteps, bool* discarded = nullptr);
    // The admitted frame nearest to target (the earlier one on a tie), within the bounds.
    bool NearestFrame(unsigned target, int preset, unsigned& frame, bool& outOfBounds, unsigned boundStart,
                      unsigned boundEnd, unsigned maxSteps, bool* discarded = nullptr);

private:
    // Whether the frame passes the selector; a skipped incomplete superframe start sets skipped.
    bool Admits(unsigned frame, int preset, bool& skipped);
    // Walks from start by step (+1 or -1) within [lo, hi].
    bool Search(long long start, int step, int preset, unsigned& frame, bool& outOfBounds, long long lo,
                long long hi, unsigned maxSteps, bool* discarded);
    bool ClipBounds(unsigned& boundStart, unsigned& boundEnd) const;
    // Puts the held corrections back after a read; the caller holds the write lock.
    void PutBackHeldCorrections();

    tyx::SImageData* m_imageData;
    tyx::TSharedPtr<tyx::file::IImagerFile> m_file;
    tyx::CString m_path;
    bool m_discardIncomplete = true;
    bool m_okToDiscardFirstAndLast = false;
    // Held corrections by preset; a held preset whose slot is empty had none and gets none.
    std::array<tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>, 8> m_heldCorrections;
    std::uint8_t m_heldPresets = 0;
};

} // namespace tyx::ir
