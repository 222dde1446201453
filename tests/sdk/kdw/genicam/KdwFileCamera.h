#pragma once
// The Kdw test camera of the generated description extended with the file-access features, in both
// name sets over one set of registers, and the directory features, behind the GenICam adapter over
// an in-memory port. Writing 1 to a file or directory execute register runs the selected operation
// on the camera's file store (SFakeFileStore) and clears the register again, so the command reports
// done; writing "DirectoryEntryIndex" shows that entry of the last listing.
#include "FakeKdwNodeMap.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <memory>

namespace kdw::test {

// The camera and its file store, which the test may fill before and inspect after the operations
// (from the thread that runs them).
struct SKdwFileCamera {
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic;
    SFakeFileStore* files = nullptr;
};

// The access buffer is a register of bufferBytes (1 to 4096); without compression neither name set
// has the compression feature. A transfer's open, chunks and close run on the store as well.
SKdwFileCamera MakeKdwFileCamera(std::uint8_t boardType = 1, std::uint32_t bufferBytes = 4096,
                                 bool compression = true);

} // namespace kdw::test
