// The plug-in's dllResources() over its embedded archive.
#include "CorvathResources.h"

#include "tyx/Resources.h"

TYX_DEFINE_DLL_RESOURCES(tyx_cam_corvath_data_zip, tyx_cam_corvath_data_zip_len)
