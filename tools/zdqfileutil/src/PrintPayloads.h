#pragma once
// The decoded payloads of the block listing, one decoder per known block kind.
#include "tyx/File.h"
#include "tyx/file/ZdqContainer.h"

namespace zdqfileutil {

// Prints the payload part of a block: "(empty)" for free space, the fields of a known kind,
// "(load failed)" when its payload does not load, "(unknown)" for any other kind.
void PrintPayload(tyx::IFile& file, const tyx::file::SInfoFileBlock& block);

} // namespace zdqfileutil
