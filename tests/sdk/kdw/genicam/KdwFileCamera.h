#pragma once
// The Kdw test camera of the generated description extended with the file-access features, in both
// name sets over one set of registers, and the directory features, behind the GenICam adapter over
// an in-memory port. Writing 1 to a file or directory execute register runs the selected operation
// on the camera's file store (SFakeFileStore) and clears the register again, so the command reports
// done; writing "DirectoryEntryIndex" shows that entry of the last listing. The catalogue's state,
// palette and NUC-query features behave as SKdwFileCamera says.
#include "FakeKdwNodeMap.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kdw::test {

// A stored NUC's header as the camera shows it once a query names it: the value of each
// "CorrectionQuery" feature it sets, by feature name (integers, booleans and enumeration values in
// integer, floats in real, texts in text), and the detector biases by "CorrectionQueryDetectorBiasIndex".
struct SFakeNucHeader {
    std::map<std::string, SFakeValue> values;
    std::vector<double> biases;
};

// The camera and its file store, which the test may fill before and inspect after the operations
// (from the thread that runs them). Writing a state, lens-state or palette command makes the named
// one current ("StateName", "LensStateName", "PaletteName"; a load only of one its store holds, a
// save also stores it); writing "CorrectionQueryExecute" shows the header of nucHeaders named by
// "CorrectionQueryName" with status 0, or status 1 for a name it lacks.
struct SKdwFileCamera {
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic;
    SFakeFileStore* files = nullptr;
    std::map<std::string, SFakeNucHeader>* nucHeaders = nullptr;
    // The state, lens-state, palette and query commands the camera ran, in order.
    std::vector<std::string>* commands = nullptr;
    // Puts a value straight into the register of that name (a text register by its feature name,
    // the others by "<feature>Reg"), as the camera itself would.
    std::function<void(const std::string& reg, const SFakeValue& value)> store;
};

// The access buffer is a register of bufferBytes (1 to 4096); without compression neither name set
// has the compression feature. A transfer's open, chunks and close run on the store as well. The
// catalogue features named in omit are left out of the description.
SKdwFileCamera MakeKdwFileCamera(std::uint8_t boardType = 1, std::uint32_t bufferBytes = 4096,
                                 bool compression = true, const std::vector<std::string>& omit = {});

} // namespace kdw::test
