#pragma once
// The unit a document starts in, chosen from the units its source offers: a factory temperature,
// else a user temperature, else the RGB average, else counts, else the first offered, else counts.
#include "tyxir/Export.h"

#include "tyx/Array.h"
#include "tyx/Types.h"

// Whether units holds unit.
TYXIR_EXPORT bool contains(const tyx::TArray<tyx::EUnit>& units, tyx::EUnit unit);

TYXIR_EXPORT tyx::EUnit InitialUnit(const tyx::TArray<tyx::EUnit>& units);
