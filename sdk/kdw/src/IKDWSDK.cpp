// The interface's destructor is its key function: the vtable and type information live here once,
// so that dynamic_cast across libraries sees one IKDWSDK.
#include "kdw/IKDWSDK.h"

IKDWSDK::~IKDWSDK() = default;
