#pragma once
// The value of any node as text, for the camera's information lists.
#include "Rules.h"

#include "tyx/String.h"

namespace kdw::rtree {

// bool and double as the core library writes them, int32 in decimal or as "%08X" when the node
// asks to be shown in hexadecimal, ascii as it is, UTF-16 converted; "Error" when the node cannot
// be read and "Unsupported Type" for a type without a text form.
tyx::CString ResString(const SContext& c, const char* path);

} // namespace kdw::rtree

// The same over the tree library's own functions.
tyx::CString GetResString(resSResTree* tree, const char* path);
