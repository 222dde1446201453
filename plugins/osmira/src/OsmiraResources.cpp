// The plug-in's dllResources() over its embedded archive.
#include "OsmiraResources.h"

#include "tyx/Resources.h"

TYX_DEFINE_DLL_RESOURCES(tyx_cam_osmira_data_zip, tyx_cam_osmira_data_zip_len)
