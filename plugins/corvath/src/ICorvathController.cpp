// The interface's key function: libtyxcamCorvath holds its virtual table and type information,
// which the family's UI plug-in reaches through its link to this library.
#include "tyx/cam/corvath/ICorvathController.h"

namespace tyx::cam {

ICorvathController::~ICorvathController() = default;

} // namespace tyx::cam
