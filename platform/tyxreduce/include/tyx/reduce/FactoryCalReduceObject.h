#pragma once
// Factory calibrations and camera information of the camera families that carry their own
// calibration model. The controllers fill them; the conversion of those families reads them.
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::reduce {

// A polynomial calibration with a look-up table and an atmospheric model; one per preset.
class TYXREDUCE_EXPORT CTarnbeckFactoryCalReduceObject
    : public TReduceObject<CTarnbeckFactoryCalReduceObject> {
public:
    static tyx::SGuid classTypeID();
    bool DescribesCounts() const override { return true; }
    void DescribeFields(IFieldVisitor& visitor);
    bool Validate() const override;

    // Gives the record two tables of length doubles (zero) and sets the table length.
    void CreateLUT(int length);

    std::int32_t polyOrder = 0;
    double coeffs[7] = {};
    double bgValue = 0.0;
    double r = 0.0, b = 0.0, f = 0.0;
    std::uint32_t lutLength = 0;
    tyx::TArray<double> lut1;
    tyx::TArray<double> lut2;
    std::int32_t tempPolyOrder = 0;
    double tempCoeffs[7] = {};
    double band[2] = {}; // high, then low
    double x = 0.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    float tmin = 0.0f, tmax = 0.0f; // °C
    // The calibrated range in radiance and in counts.
    double rmin = 0.0, rmax = 0.0;
    std::int32_t cmin = 0, cmax = 0;
};

// A hyper-calibration of one channel (preset).
class TYXREDUCE_EXPORT CWelkorFactoryCalReduceObject : public TReduceObject<CWelkorFactoryCalReduceObject> {
public:
    static tyx::SGuid classTypeID();
    bool DescribesCounts() const override { return true; }
    void DescribeFields(IFieldVisitor& visitor);
    // Back to the defaults of a new record (the preset index stays).
    virtual void Reset();

    std::int32_t calType = 0;
    double logIntercept = 0.0;
    double logSlope = 0.0;
    double dlOffset = 0.0;
    double intTimeOffset = 0.0;
    double streamOffset = 0.0;
    double opticsTrans = 1.0;
    double streamP2 = 0.0;
    std::uint16_t dlMin = 0;
    std::uint16_t dlMax = 65535;
    float tempMin = 0.0f; // K
    float tempMax = 0.0f; // K
    std::uint32_t reserved = 0;
    double intTime = 0.0; // µs
};

class TYXREDUCE_EXPORT CWelkorCameraInfoReduceObject : public TReduceObject<CWelkorCameraInfoReduceObject> {
public:
    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);
    static CWelkorCameraInfoReduceObject Default();

    tyx::CString cameraName; // at most 20 characters
    tyx::CString lensName;
    tyx::CString filterName;
    tyx::CString spareName;
    tyx::CString serialNumber; // at most 11 characters
    float bandpass[4] = {};    // low, high, two spare
    bool externalSync = false;
    std::uint32_t reserved = 0;
    bool horizontalFlip = false;
    bool verticalFlip = false;
    std::uint8_t filterIndex = 0;
    std::uint8_t spareByte = 0;
    bool irig = false;
};

// The camera information of a family that describes its sensor and scene in one record.
class TYXREDUCE_EXPORT CDunmereCameraInfoReduceObject : public TReduceObject<CDunmereCameraInfoReduceObject> {
public:
    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    bool enabled = false;
    std::uint16_t version = 0;
    std::uint16_t imageWidth = 0, imageHeight = 0;
    std::uint16_t lastColumn = 0, lastRow = 0;
    std::uint16_t mode16 = 0;
    float scene[8] = {}; // emissivity, distance, reflected, atmosphere, window temperature,
                         // window transmission, atmospheric transmission, humidity
    float rthg = 0.0f, b = 0.0f, f = 0.0f;
    float spare[5] = {};
    float scale[8] = {};
    tyx::CString cameraModel;
    tyx::CString serialNumber;
    tyx::CString text1, text2;
    std::int32_t offsetConstant = 0;
    float gainConstant = 0.0f;
    float exponent = 0.0f;
    std::uint16_t field16 = 0;
    std::uint32_t field32a = 0, field32b = 0;
    std::uint32_t sizeA = 0, sizeB = 0;
    float aspectRatio = 0.0f;
    float pixelRatio = 0.0f;
    tyx::CString modeText;
    std::uint16_t rate = 0;
};

class TYXREDUCE_EXPORT CDunmereFactoryCalReduceObject : public TReduceObject<CDunmereFactoryCalReduceObject> {
public:
    static tyx::SGuid classTypeID();
    bool DescribesCounts() const override { return true; }
    void DescribeFields(IFieldVisitor& visitor);

    bool enabled = false;
    std::uint32_t field32a = 0, field32b = 0;
    std::int32_t offsetConstant = 0;
    float gainConstant = 0.0f;
    std::uint16_t field16 = 0;
    float exponent = 0.0f;
    float rthg = 0.0f, b = 0.0f, f = 0.0f;
    float spare[5] = {};
    float scale[6] = {};
};

// A Planck-model factory calibration with a gain and an offset, per preset.
class TYXREDUCE_EXPORT CFeldrixFactoryCalReduceObject : public TReduceObject<CFeldrixFactoryCalReduceObject> {
public:
    static tyx::SGuid classTypeID();
    bool DescribesCounts() const override { return true; }
    void DescribeFields(IFieldVisitor& visitor);

    double planckR = 0.0, planckB = 0.0, planckF = 1.0, planckO = 0.0;
    double gain = 1.0;
    double offset = 0.0;
    float tempMin = 0.0f, tempMax = 0.0f; // K
    std::uint16_t countsMin = 0, countsMax = 65535;
};

} // namespace tyx::reduce
