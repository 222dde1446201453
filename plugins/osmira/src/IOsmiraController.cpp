// The interface's key function: libtyxcamOsmira holds its virtual table and type information.
#include "tyx/cam/osmira/IOsmiraController.h"

namespace tyx::cam {

IOsmiraController::~IOsmiraController() = default;

} // namespace tyx::cam
