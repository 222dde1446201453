/*
 * Reports failure on every call and leaves the store untouched.
 */
#include "MatMeta.h"

namespace tyx::mat {

bool BuildMovieMeta(const tyx::CString&, tyx::CINIStore&) {
    return false;
}

} // namespace tyx::mat
