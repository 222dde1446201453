#pragma once
// What the batch apply writes into every file of one run: the editor's calibration, its has-cal
// flag and its NUC slots as they stood when the run started. The run reads only this copy, so
// edits made in the editor while it runs reach none of the files.
#include "tyx/NucFile.h"
#include "tyx/RCalFile.h"

#include <array>

struct SBatchApplySnapshot {
    static constexpr int kSlots = tyx::CRCalFile::kMaxPages;

    tyx::CRCalFile cal;
    bool hasCal = false;
    std::array<bool, kSlots> nucLoaded{};
    std::array<tyx::CNucFile, kSlots> nucFiles;
};
