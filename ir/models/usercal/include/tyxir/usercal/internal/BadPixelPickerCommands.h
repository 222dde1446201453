#pragma once
// The worker-thread side of the user bad-pixel picker: the store that the picker's commands share
// and the three commands themselves, on the reduce objects of a document's current source.
//
// Threads: every function runs on the document's worker thread. Each takes the reduce objects'
// write lock while it changes a table or an object, because a live source reads and writes the
// same objects from its acquisition thread; none calls out (PushNucMaskUpdate is the caller's)
// while it holds the lock.
#include "tyxir/imageview/RoiImageView.h"

#include "tyx/SharedPtr.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <QList>

#include <array>
#include <cstdint>

namespace tyx::ir::usercal {

// The copies of the corrections taken when the picker was prepared (slot p for preset p, empty
// when the preset had none then) and the presets whose slots the prepare filled (bit p). Commands
// hold the store by shared pointer, so the model may drop or replace its own while one is pending.
struct SBadPixelPickerStore {
    std::array<tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>, 8> backups;
    std::uint8_t prepared = 0;
    // The prepared presets whose corrections the document already held (picks accepted in an
    // earlier round): a discard holds their backups again rather than giving them to the file.
    std::uint8_t heldBefore = 0;
};
using BadPixelPickerStorePtr = tyx::TSharedPtr<SBadPixelPickerStore>;

// The presets an operation concerns (bit p = preset p): the available mask for every preset (-1)
// and superframes (-2), the active preset alone for 0 to 7, none otherwise.
std::uint8_t BadPixelPresetsConcerned(int activePreset, std::uint8_t available);

// Backs up the concerned presets' corrections into store, gives each concerned preset a
// correction with a bad-pixel table, and lists every pixel bad in at least one of those tables in
// row order, flagged partly bad when some table has it good.
QList<RoiImageView::BadPixelInfo> PrepareBadPixelPicker(tyx::reduce::CReduceObjectArray& objects,
                                                        SBadPixelPickerStore& store, std::uint8_t presets);

// Sets pixel (x, y) to value (1 bad, 0 good) in the bad-pixel table of every concerned preset that
// has one and recomputes its substitutions; a pixel outside the frame changes nothing, and a
// preset without a correction is left without one.
void ToggleBadPixel(tyx::reduce::CReduceObjectArray& objects, int x, int y, std::uint8_t presets,
                    std::uint8_t value);

// Puts the backups of the prepared presets back in place of their corrections (a preset that had
// none ends without one) and forgets them.
void RestoreBadPixelPicker(tyx::reduce::CReduceObjectArray& objects, SBadPixelPickerStore& store);

} // namespace tyx::ir::usercal
