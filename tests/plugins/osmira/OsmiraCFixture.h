#pragma once
/* What the C test program of the Osmira C functions needs from C++: the plug-in loaded from a
 * scenario folder, and controller boxes as the camera C interface hands them out (released with
 * tyxcamController_Free). */
#include "tyx/cam/CameraC.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the Osmira plug-in; 0 when it could not be loaded. */
int osmiratestInit(void);
/* An Osmira controller of the plug-in connected to a fresh copy of the camera's database, over a
 * device whose destruction osmiratestDeviceAlive shows: the controller releases the device when its
 * destroy function runs. Null on failure. */
tyxcamController* osmiratestOsmiraBox(void);
int osmiratestDeviceAlive(void);
/* A controller of another family, destroyed by a counting destroy function. */
tyxcamController* osmiratestForeignBox(void);
int osmiratestForeignDestroyed(void);
/* A box that holds no controller. */
tyxcamController* osmiratestEmptyBox(void);

#ifdef __cplusplus
}
#endif
