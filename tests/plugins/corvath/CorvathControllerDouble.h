#pragma once
// A Corvath controller for tests: every operation that the interface leaves pure answers true and
// records the slot it was reached through, and IController's own pure operations answer as a
// controller that is not connected. The defaulted operations (macro mode, VBQ alignment, dual
// field of view) are the interface's. Slots are read with tyx::test::VirtualSlot.
#include "tyx/cam/corvath/ICorvathController.h"
#include "tyx/test/VirtualSlot.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace tyx::cam::test {

using tyx::test::VirtualSlot;

// The slot of every operation of the extension, in table order.
inline std::vector<int> CorvathSlots() {
    std::vector<int> slots;
#define TYX_TEST_SLOT_PURE(name, params) slots.push_back(VirtualSlot(&ICorvathController::name));
#define TYX_TEST_SLOT_CAN(name) slots.push_back(VirtualSlot(&ICorvathController::name));
    TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_TEST_SLOT_PURE, TYX_TEST_SLOT_CAN, TYX_TEST_SLOT_PURE)
#undef TYX_TEST_SLOT_PURE
#undef TYX_TEST_SLOT_CAN
    return slots;
}

class CCorvathControllerDouble : public ICorvathController {
public:
    // The slots of the pure operations, in the order they were called.
    std::vector<int> reached;

#define TYX_TEST_DOUBLE_PURE(name, params)                                                                   \
    bool name params override {                                                                              \
        reached.push_back(VirtualSlot(&ICorvathController::name));                                           \
        return true;                                                                                         \
    }
#define TYX_TEST_DOUBLE_SKIP(...)
    TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_TEST_DOUBLE_PURE, TYX_TEST_DOUBLE_SKIP, TYX_TEST_DOUBLE_SKIP)
#undef TYX_TEST_DOUBLE_PURE

#define TYX_TEST_DOUBLE_BASE_PURE(ret, name, params)                                                         \
    ret name params override {                                                                               \
        return ret();                                                                                        \
    }
    TYX_CAM_CONTROLLER_OPERATIONS(TYX_TEST_DOUBLE_BASE_PURE, TYX_TEST_DOUBLE_SKIP, TYX_TEST_DOUBLE_SKIP,
                                  TYX_TEST_DOUBLE_SKIP, TYX_TEST_DOUBLE_SKIP, TYX_TEST_DOUBLE_SKIP,
                                  TYX_TEST_DOUBLE_SKIP)
#undef TYX_TEST_DOUBLE_BASE_PURE
#undef TYX_TEST_DOUBLE_SKIP
};

// The double with every operation of the extension recorded, the defaulted ones too: a caller
// that reaches slots 116 to 148 in order leaves exactly those slots in reached.
class CCorvathRecordingController : public CCorvathControllerDouble {
public:
#define TYX_TEST_RECORD(name, params)                                                                        \
    bool name params override {                                                                              \
        reached.push_back(VirtualSlot(&ICorvathController::name));                                           \
        return true;                                                                                         \
    }
#define TYX_TEST_RECORD_CAN(name) TYX_TEST_RECORD(name, (bool& supported))
#define TYX_TEST_RECORD_SKIP(...)
    TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_TEST_RECORD_SKIP, TYX_TEST_RECORD_CAN, TYX_TEST_RECORD)
#undef TYX_TEST_RECORD
#undef TYX_TEST_RECORD_CAN
#undef TYX_TEST_RECORD_SKIP
};

} // namespace tyx::cam::test
