// The camera-side files of the bad-pixel lists. Linux-based boards keep a preset's list under
// "/tmp" and the factory list under "/VURK"; the older boards, and a camera whose board type
// cannot be read, under "/Temp" and "/flashfs".
#include "tyx/cam/kdw/BadPixelList.h"

namespace tyx::cam::kdw {

tyx::CString BadPixelListCameraPath(tyx::nullable<std::uint8_t> boardType, int preset) {
    const bool linuxBoard = boardType.has_value() && boardType.value() >= kFirstLinuxBoardType;
    if (preset == kFactoryBadPixelListPreset)
        return linuxBoard ? "/VURK/var/factoryConfig/factory.bpl"
                          : "/flashfs/system/factoryConfig/factory.bpl";
    if (preset < 0 || preset > 3)
        return tyx::CString();
    tyx::CString path(linuxBoard ? "/tmp/ps" : "/Temp/ps");
    path += static_cast<char>('0' + preset);
    path += ".bpl";
    return path;
}

} // namespace tyx::cam::kdw
