#pragma once
// The seven camera types that recognise Corvath cameras over their resource tree. Each sets its
// members in its constructor and runs the shared detection routine (CorvathDetection.h) with its
// own variant; none keeps state.
#include "tyx/cam/Camera.h"

namespace tyx::cam {

// The fixed-mount automation cameras and the scientific line.
class CTessilCamera : public ICamera {
public:
    CTessilCamera();
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

// The four handheld series.
class CNurvoSeriesCamera : public ICamera {
public:
    CNurvoSeriesCamera();
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

class CPextalSeriesCamera : public ICamera {
public:
    CPextalSeriesCamera();
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

class CDruvoSeriesCamera : public ICamera {
public:
    CDruvoSeriesCamera();
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

class CHalvikSeriesCamera : public ICamera {
public:
    CHalvikSeriesCamera();
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

// The handheld gas-finding cameras.
class CHollexCamera : public ICamera {
public:
    CHollexCamera();
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

// The fixed-mount Sirrak cameras, reached over the RTSP, GenTL and GigE Vision transports.
class CSirrakCamera : public ICamera {
public:
    CSirrakCamera();
    bool Find(SCameraInfo& info, SDeviceInfo& dev) override;
};

} // namespace tyx::cam
