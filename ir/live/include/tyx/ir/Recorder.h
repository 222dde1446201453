#pragma once
// tyx::ir::CRecorder, the recorder of a live source. Declared here so that the pipeline and its
// callers can hand it out; this build records nothing yet.
namespace tyx::ir {

class CRecorder;

} // namespace tyx::ir
