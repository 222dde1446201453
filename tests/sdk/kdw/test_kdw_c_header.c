/* The SDK's C header as a C compiler reads it, and a C caller of the library: unregistered
 * handles answer 0xFFFFFFFF from dispatch functions of every shape, kdwDestroy answers 0, and the
 * error texts come through; the records have their sizes and a header decodes. Exit status 0
 * when every check holds. */
#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    unsigned short x = 0, y = 0, w = 0, h = 0;
    char text[16];
    kdwSSsdMovieInfo movie;
    kdwEEventType event = 0;
    void* unknown = (void*)~(uintptr_t)0;

    check(kdwGetWindow(NULL, 0, &x, &y, &w, &h) == 0xFFFFFFFFu, "kdwGetWindow(NULL)");
    check(kdwSetWindow(unknown, 4, 1, 2, 3, 4) == 0xFFFFFFFFu, "kdwSetWindow(unknown)");
    check(kdwGetCameraSN(NULL, text, (int)sizeof text) == 0xFFFFFFFFu, "kdwGetCameraSN(NULL)");
    check(kdwGetSsdMovieInfo(NULL, 0, &movie) == 0xFFFFFFFFu, "kdwGetSsdMovieInfo(NULL)");
    check(kdwReadEventQueue(NULL, &event) == 0xFFFFFFFFu, "kdwReadEventQueue(NULL)");
    check(kdwListStates(NULL, (kdwDirEntryArray)0) == 0xFFFFFFFFu, "kdwListStates(NULL)");
    check(kdwGetCameraExtraInfo(NULL, (kdwInfoEntryArray)0) == 0xFFFFFFFFu, "kdwGetCameraExtraInfo(NULL)");
    check(kdwDeleteFile(NULL, "/a") == 0xFFFFFFFFu, "kdwDeleteFile(NULL)");
    check(kdwDestroy(NULL) == 0, "kdwDestroy(NULL)");
    check(kdwDestroy(unknown) == 0, "kdwDestroy(unknown)");
    check(kdwFromResTree(NULL) == NULL, "kdwFromResTree(NULL)");
    check(strcmp(kdwErrorToString(-1), "reserrFailed") == 0, "kdwErrorToString(-1)");
    check(strcmp(kdwErrorToString(3), "reserrUnknown") == 0, "kdwErrorToString(3)");
    check(sizeof(kdwSIRIG) == 9, "kdwSIRIG is packed");
    check(sizeof(movie.name) == 65, "kdwSSsdMovieInfo.name holds 65 characters");
    check(sizeof(kdwSSsdMovieInfo) == 100, "kdwSSsdMovieInfo is 100 bytes");
    check(sizeof(kdwSHeader) == 150, "kdwSHeader is packed");
    check(sizeof(kdwSRawHeader) == 126, "kdwSRawHeader is 126 bytes");
    {
        kdwSRGB palette[256];
        bool has = true;
        check(kdwGetVideoOverlayPalette(NULL, palette) == 0 && palette[255].blue == 243,
              "kdwGetVideoOverlayPalette(NULL) from C");
        check(kdwGetHasLensTemperature(NULL, &has) == 0xFFFFFFFFu && has, "kdwGetHasLensTemperature(NULL)");
        check(kdwGetVideoMargin(NULL) == 166u, "kdwGetVideoMargin(NULL)");
    }
    {
        kdwSRawHeader raw;
        kdwSHeader header;
        memset(&raw, 0, sizeof raw);
        raw.bytes[1] = 1;
        raw.bytes[24] = 0x5C; /* 11,100 counts of the fast clock: 1 ms */
        raw.bytes[25] = 0x2B;
        check(kdwHeaderFromRawHeader(&header, &raw) == 0 && header.clockFrequency == 11100000u &&
                  header.integrationTime == 1.0,
              "kdwHeaderFromRawHeader from C");
    }
    return failures == 0 ? 0 : 1;
}
