#pragma once
// The folders of the run that tyx_add_gtest and tyx_add_script_test pass to every test:
// TYX_BUILD_DIR, TYX_SOURCE_DIR, TYX_LIB_DIR, and the oracles' interpreter TYX_PYTHON.
#include <string>
#include <string_view>

namespace tyx::test {

// Each is "." when the variable is unset (a test program started by hand from its folder).
std::string BuildDir();
std::string SourceDir();
std::string LibDir();
// relative below the source folder: SourcePath("tests/genicam/make_zip_fixtures.py").
std::string SourcePath(std::string_view relative);

// TYX_PYTHON, or Debian's interpreter when it is unset.
std::string Python();

} // namespace tyx::test
