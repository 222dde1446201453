/* The Osmira plug-in's C functions driven from C: handles made from an Osmira controller, a
 * controller of another family and an empty box, the reference each handle holds, text outputs
 * on success and failure, the double-precision table integration time, and operations that fail
 * or raise inside the controller. Exits 0 when every check holds. */
#include "OsmiraCFixture.h"
#include "tyx/cam/ControllerC.h"
#include "tyx/cam/osmira/OsmiraControllerC.h"

#include <stdio.h>
#include <string.h>

/* The core library's release of the copies it hands out (tyx/Memory.h is a C++ header). */
extern void tyxFree(void* block);

static int failures = 0;

#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition);                          \
            ++failures;                                                                                      \
        }                                                                                                    \
    } while (0)

/* A string getter of one output: its text on success, "<null>" when the output stayed null. */
static void CheckText(bool (*getter)(void*, char**), void* handle, bool answer, const char* expected) {
    char* text = (char*)"not written";
    CHECK(getter(handle, &text) == answer);
    if (answer) {
        CHECK(text != NULL && strcmp(text, expected) == 0);
        tyxFree(text);
    } else {
        CHECK(text == NULL);
    }
}

static void ForeignAndEmptyHandles(void) {
    tyxcamController* boxes[2] = {osmiratestForeignBox(), osmiratestEmptyBox()};
    for (int i = 0; i < 2; ++i) {
        CHECK(!tyxcamosmiraIsOsmiraController(boxes[i]));
        void* handle = tyxcamosmiraOsmiraController_FromController(boxes[i]);
        CHECK(handle != NULL);
        /* A handle without a controller answers false and leaves text outputs null. */
        CheckText(tyxcamosmiraOsmiraController_GetSerialNumber, handle, false, NULL);
        char* first = (char*)"x";
        char* second = (char*)"y";
        CHECK(!tyxcamosmiraOsmiraController_GetFilterName(handle, 0, &first, &second));
        CHECK(first == NULL && second == NULL);
        double rate = 7.0;
        CHECK(!tyxcamosmiraOsmiraController_GetFrameRate(handle, &rate));
        CHECK(rate == 7.0);
        CHECK(!tyxcamosmiraOsmiraController_DoAutoFocus(handle));
        tyxcamosmiraOsmiraController_Free(handle);
    }
    /* Freeing the handle released nothing but its record; the box still owns the controller. */
    CHECK(osmiratestForeignDestroyed() == 0);
    tyxcamController_Free(boxes[0]);
    CHECK(osmiratestForeignDestroyed() == 1);
    tyxcamController_Free(boxes[1]);
    CHECK(!tyxcamosmiraIsOsmiraController(NULL));
    void* handle = tyxcamosmiraOsmiraController_FromController(NULL);
    CHECK(handle != NULL);
    CHECK(!tyxcamosmiraOsmiraController_TryAutoSelectRangeConfFromCamera(handle));
    tyxcamosmiraOsmiraController_Free(handle);
    tyxcamosmiraOsmiraController_Free(NULL);
}

static void OsmiraHandle(void) {
    tyxcamController* box = osmiratestOsmiraBox();
    CHECK(box != NULL);
    if (!box)
        return;
    CHECK(tyxcamosmiraIsOsmiraController(box));
    void* handle = tyxcamosmiraOsmiraController_FromController(box);
    CHECK(handle != NULL);

    /* Text outputs: a copy of the camera's text on true. */
    CheckText(tyxcamosmiraOsmiraController_GetSerialNumber, handle, true, "20241107");
    CheckText(tyxcamosmiraOsmiraController_GetCameraName, handle, true, "OSM-640 SLS");
    CheckText(tyxcamosmiraOsmiraController_GetSWVersion, handle, true, "4.2.1");

    /* A filter-wheel slot the wheel does not have: false and both outputs null. */
    unsigned char count = 0;
    CHECK(tyxcamosmiraOsmiraController_GetFilterCount(handle, &count));
    char* first = (char*)"x";
    char* second = (char*)"y";
    CHECK(!tyxcamosmiraOsmiraController_GetFilterName(handle, 200, &first, &second));
    CHECK(first == NULL && second == NULL);
    if (count > 0) {
        CHECK(tyxcamosmiraOsmiraController_GetFilterName(handle, 0, &first, &second));
        CHECK(first != NULL && second != NULL);
        tyxFree(first);
        tyxFree(second);
    }

    /* Numbers and enumerations through their pointers. */
    int32_t mode = -1;
    CHECK(tyxcamosmiraOsmiraController_GetCameraLinkMode(handle, &mode));
    CHECK(mode == 0); /* base */
    CHECK(tyxcamosmiraOsmiraController_SetSyncInDelay(handle, 1.5));
    double delay = 0.0;
    CHECK(tyxcamosmiraOsmiraController_GetSyncInDelay(handle, &delay));
    CHECK(delay == 1.5);
    /* A null output pointer answers false without calling the operation. */
    CHECK(!tyxcamosmiraOsmiraController_GetSyncInDelay(handle, NULL));
    CHECK(!tyxcamosmiraOsmiraController_GetSerialNumber(handle, NULL));

    /* The table integration time in double precision: a float would round 1200.1. */
    CHECK(tyxcamosmiraOsmiraController_SetTableIntegration(handle, 0, 1200.1));
    double time = 0.0;
    CHECK(tyxcamosmiraOsmiraController_GetTableIntegration(handle, 0, &time));
    CHECK(time == 1200.1);

    /* A NUC the camera does not have: the controller raises inside, the function answers false. */
    uint32_t type = 0, dlMin = 0, dlMax = 0;
    float tempMin = 0.0f, tempMax = 0.0f;
    CHECK(!tyxcamosmiraOsmiraController_GetNucCalibRange(handle, 1000, &type, &dlMin, &dlMax, &tempMin,
                                                         &tempMax));
    char* name = (char*)"x";
    CHECK(!tyxcamosmiraOsmiraController_GetNucName(handle, 1000, &name));
    CHECK(name == NULL);

    /* A copy stays valid after the handle has gone, and the box alone keeps the controller. */
    char* serial = NULL;
    CHECK(tyxcamosmiraOsmiraController_GetSerialNumber(handle, &serial));
    tyxcamosmiraOsmiraController_Free(handle);
    CHECK(serial != NULL && strcmp(serial, "20241107") == 0);
    tyxFree(serial);
    CHECK(osmiratestDeviceAlive() == 1);

    /* The handle that holds the last reference destroys the controller, and with it its device. */
    handle = tyxcamosmiraOsmiraController_FromController(box);
    tyxcamController_Free(box);
    CHECK(osmiratestDeviceAlive() == 1);
    CheckText(tyxcamosmiraOsmiraController_GetCameraName, handle, true, "OSM-640 SLS");
    tyxcamosmiraOsmiraController_Free(handle);
    CHECK(osmiratestDeviceAlive() == 0);
}

int main(void) {
    if (!osmiratestInit()) {
        fprintf(stderr, "the Osmira plug-in could not be loaded\n");
        return 1;
    }
    ForeignAndEmptyHandles();
    OsmiraHandle();
    if (failures)
        fprintf(stderr, "%d check(s) failed\n", failures);
    else
        printf("all checks passed\n");
    return failures ? 1 : 0;
}
