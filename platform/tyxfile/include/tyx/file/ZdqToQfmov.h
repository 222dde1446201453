#pragma once
// tyx::file::ConvertZdqToQfmov, a Zdq movie copied frame by frame into a new qfmov movie, with an
// optional calibration pack put into the copy's records first.
//
// Every frame read, every frame write and the final close are checked, and the finished qfmov
// file is opened again and must hold as many frames as the Zdq movie: only a result of eOk says
// that the copy is whole, so that a caller may then remove the Zdq movie. The Zdq movie itself
// is never changed. A failure after the qfmov file was created leaves what was written of it.
#include "tyx/Delegate.h"
#include "tyx/String.h"
#include "tyx/file/Export.h"

namespace tyx::file {

enum class EZdqToQfmov {
    eOk = 0,
    eCantOpen,    // the Zdq movie does not open
    eAbated,      // the Zdq movie is abated (its frames interleave presets)
    eCalPack,     // the calibration pack does not load
    eNucUnusable, // a NUC of the pack does not fit the movie (SZdqToQfmovResult::preset)
    eCantCreate,  // the qfmov file cannot be created, or names the Zdq movie itself
    eReadFrame,   // a frame of the Zdq movie does not read (SZdqToQfmovResult::frame)
    eWrite,       // a frame write, the close or the check of the written file failed
    eCancelled,   // the cancel callback answered true
};

struct TYXFILE_EXPORT SZdqToQfmovOptions {
    // A calibration pack (".xcalpk", ".xnucpk" or a calibration) whose calibration and NUCs the
    // copy's records take; empty for none.
    tyx::CString calPackPath;
    // Called after each frame is written with the frame's index and the movie's frame count.
    tyx::delegate<void(unsigned frame, unsigned frames)> progress;
    // Asked after each frame; true stops the copy with eCancelled.
    tyx::delegate<bool()> cancelled;
};

struct TYXFILE_EXPORT SZdqToQfmovResult {
    EZdqToQfmov status = EZdqToQfmov::eOk;
    unsigned frame = 0; // the frame that failed to read
    int preset = -1;    // the preset whose NUC does not fit
    explicit operator bool() const noexcept { return status == EZdqToQfmov::eOk; }
};

TYXFILE_EXPORT SZdqToQfmovResult ConvertZdqToQfmov(const tyx::CString& zdqPath, const tyx::CString& qfmovPath,
                                                   const SZdqToQfmovOptions& options = {});

} // namespace tyx::file
