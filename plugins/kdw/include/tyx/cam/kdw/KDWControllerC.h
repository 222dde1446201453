#pragma once
// The plug-in's flat C functions, for clients that cannot use IKDWController's class interface.
// Each takes a pointer to the caller's tyx::TSharedPtr<tyx::cam::IController>; when it holds no
// object, or one that is not a Kdw controller, the function does nothing and answers null, false
// or 0. None throws; failures of the called operation come back as its result.
#include "tyx/DateTime.h"
#include "tyx/SharedPtr.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Export.h"

extern "C" {

// Progress of a movie download: (phase, done, total, context); an answer other than 0 stops it.
typedef int (*tyxcamkdwProgress)(int phase, unsigned int done, unsigned int total, void* context);

// The controller's SDK handle, which stays the controller's.
TYXCAM_PLUGIN_ENTRY void* tyxcamkdwKDWController_sdk(tyx::TSharedPtr<tyx::cam::IController>* controller);
TYXCAM_PLUGIN_ENTRY bool
tyxcamkdwKDWController_canDownloadSsdMovie(tyx::TSharedPtr<tyx::cam::IController>* controller);
// Downloads frames first to last of the recorder's movie into a movie file at path; a null
// progress runs the download without progress.
TYXCAM_PLUGIN_ENTRY unsigned int
tyxcamkdwKDWController_DownloadSsdMovie(tyx::TSharedPtr<tyx::cam::IController>* controller, const char* path,
                                        tyxcamkdwProgress progress, void* context, unsigned int first,
                                        unsigned int last);
TYXCAM_PLUGIN_ENTRY unsigned int
tyxcamkdwKDWController_FindSsdFrameLimitsForTime(tyx::TSharedPtr<tyx::cam::IController>* controller,
                                                 unsigned int* first, unsigned int* last,
                                                 tyx::SDateTime start, tyx::SDateTime end);
TYXCAM_PLUGIN_ENTRY bool tyxcamkdwIsKDWController(tyx::TSharedPtr<tyx::cam::IController>* controller);
}
