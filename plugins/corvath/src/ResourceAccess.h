#pragma once
// Reads and writes of single resource-tree nodes over a handle that the caller borrows from its
// device, shared by the Corvath controllers. Each answers true when the resource call answered 0
// and false for any other code, which is not passed on; a read that fails leaves its output as
// it was. Writes pass the tree's change-notification flag as given, set unless a caller says
// otherwise. A null handle fails every call without touching anything.
#include "tyx/Array.h"
#include "tyx/String.h"

struct resSResTree;

namespace tyx::cam::corvath {

bool GetStringResource(resSResTree* tree, const char* path, tyx::CString& value);
bool SetStringResource(resSResTree* tree, const char* path, const char* text, bool notify = true);
// The same write, answering the resource call's code (0 on success).
int SetStringResourceCode(resSResTree* tree, const char* path, const char* text, bool notify = true);
bool GetDoubleResource(resSResTree* tree, const char* path, double& value);
// Writes a double node (resSetFlt64).
bool SetDoubleResource(resSResTree* tree, const char* path, double value, bool notify = true);
bool GetBoolResource(resSResTree* tree, const char* path, bool& value);
bool SetBoolResource(resSResTree* tree, const char* path, bool value, bool notify = true);
// Int32 nodes.
bool GetLongResource(resSResTree* tree, const char* path, int& value);
bool SetLongResource(resSResTree* tree, const char* path, int value, bool notify = true);
// Whether the node exists.
bool VerifyResource(resSResTree* tree, const char* path);
// How GetChildren treats a node that is no branch.
enum class EChildrenOfLeaf : bool {
    refuse,   // false, nothing appended
    textLines // the node's text lines, up to the first empty line or the end (false when unreadable)
};
// Appends the names of the node's children in the tree's order; false for any other code than 0,
// or, for a node that is no branch, as leaf says.
bool GetChildren(resSResTree* tree, const char* path, tyx::TArray<tyx::CString>& names,
                 EChildrenOfLeaf leaf = EChildrenOfLeaf::refuse);
// Appends the allowed texts of the node's limits in order. False when the limits cannot be read
// or are of another kind than the allowed-text list; true otherwise, also when that list itself
// cannot be had (nothing appended then).
bool GetStringResourceAllowedValues(resSResTree* tree, const char* path, tyx::TArray<tyx::CString>& values);

// The same reads answering the resource call's code (reserrFailed for a null handle). The text is
// assigned only when the read succeeded and gave a text; the library's copy is freed in every
// case. The child list is emptied first and filled in the tree's order when the call succeeded.
int resGetString(resSResTree* tree, const char* path, tyx::CString& value);
int resGetChildren(resSResTree* tree, const char* path, tyx::TArray<tyx::CString>& names);

} // namespace tyx::cam::corvath
