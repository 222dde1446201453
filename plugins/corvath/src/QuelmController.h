#pragma once
// tyx::cam::CQuelmController, the controller of the scientific Quelm cameras, registered as
// "Quelm". It works over exactly one control channel for a whole connection: the resource tree
// when the device hands one out, else the device's GenICam feature map. Both belong to the device;
// the controller borrows them and never closes them.
//
// A failed Connect leaves the controller unconnected: the device, both channels and the lists it
// had begun to fill are dropped. Connect and Disconnect take no lock and must not run beside
// another operation of the same controller.
#include "CalibrationCases.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/corvath/ICorvathController.h"

#include <cstdint>

struct resSResTree;

namespace tyx::cam {

// The camera's frame-rate codes (the "IRFrameRate" entries) in Hz: 60 for 0 and unknown codes.
double IRFrameRateToHertz(int code);
// The camera's windowing codes (the "IRWindowing" entries): the window and how many camera frames
// one transferred packet carries; 1024 x 768 and 1 for 0 and unknown codes.
IController::SWindowSize IRWindowingToSize(int code);
unsigned char IRWindowingToPacking(int code);

class CQuelmController : public ICorvathController {
public:
    using SCase = corvath::SCalibrationCase;

    // One combination of case, frame rate and window mode that the camera runs.
    struct SWorkEnv {
        std::int32_t caseNumber = 0;
        std::int32_t rateCode = 0;      // an "IRFrameRate" code
        std::int32_t windowingCode = 0; // an "IRWindowing" code
        tyx::CString description;
    };

    CQuelmController();
    ~CQuelmController() override;

    // IController
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo info) override;
    void Disconnect() override;
    bool connected() override;
    tyx::CString uniqueIdentity() override;
    // The frame geometry and type, not offered by this controller yet (each answers false).
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(tyx::SGuid& pixelType) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(tyx::EDataType& dataType) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;

    // ICorvathController: not offered by this controller yet (each answers false).
#define TYX_QUELM_DECLARE_PURE(name, params) bool name params override;
#define TYX_QUELM_KEEP_CAN(name)
#define TYX_QUELM_KEEP_FAILS(name, params)
    TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_QUELM_DECLARE_PURE, TYX_QUELM_KEEP_CAN, TYX_QUELM_KEEP_FAILS)
#undef TYX_QUELM_DECLARE_PURE
#undef TYX_QUELM_KEEP_CAN
#undef TYX_QUELM_KEEP_FAILS

    // The active case number: in resource-tree mode the number behind ".calib.ccase." of the
    // path ".image.ccase.ccase" holds (false when it cannot be read, is shorter than that prefix
    // or holds no number there); in GenICam mode the integer feature "CurrentCase" (false when it
    // is missing, of another kind or its read raises). With neither channel true, number untouched.
    bool GetActiveCase(int& number);
    // The values of the enumeration features "IRWindowing" and "IRFrameRate"; false without a
    // feature map, when the feature is missing or no enumeration, or when the read raises.
    bool GetIRWindowing(int& code);
    bool GetIRFrameRate(int& code);
    // Int32 and double nodes of the borrowed tree; false on any resource code but 0.
    bool GetLongResource(const char* path, int& value);
    bool GetDoubleResource(const char* path, double& value);

    // The offered window sizes and frame rates, rebuilt from the connection's state: the working
    // environments of the active case where the camera lists any, else the default lists.
    void UpdateWindowSizes();
    void UpdateFrameRates();

    const tyx::CString& getModelText() const {
        return modelText;
    }
    const tyx::CString& getProductName() const {
        return productName;
    }
    const tyx::CString& getSerialNumber() const {
        return serialNumber;
    }
    const tyx::TArray<SCase>& getCases() const {
        return cases;
    }
    const tyx::TArray<SWorkEnv>& getWorkEnvironments() const {
        return workEnvironments;
    }
    bool getCanWindow() const {
        return canWindow;
    }
    const tyx::TArray<IController::SWindowSize>& getWindowSizes() const {
        return windowSizes;
    }
    const tyx::TArray<unsigned char>& getWindowPacking() const {
        return windowPacking;
    }
    const tyx::TArray<int>& getWindowingCodes() const {
        return windowingCodes;
    }
    int getWindowSizeIndex() const {
        return windowSizeIndex;
    }
    const tyx::TArray<double>& getFrameRateList() const {
        return frameRates;
    }
    const tyx::TArray<int>& getFrameRateCodes() const {
        return frameRateCodes;
    }
    int getFrameRateIndex() const {
        return frameRateIndex;
    }
    int getActiveCase() const {
        return activeCase;
    }
    int getIRWindowing() const {
        return irWindowing;
    }
    int getIRFrameRate() const {
        return irFrameRate;
    }
    int getDataMode() const {
        return dataMode;
    }
    // Which channel the connection uses (neither while unconnected).
    bool usesResTree() const {
        return resTree != nullptr;
    }
    bool usesGenICam() const {
        return static_cast<bool>(featureMap);
    }

private:
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // How a connection step ended: on, or failed with the device dropped quietly or through
    // Disconnect (which raises "Connected").
    enum class EStep { ok, drop, disconnect };
    EStep ConnectOverResTree();
    EStep ConnectOverGenICam();
    // Reads the cases of the feature map ("NumCases" and the query features); false with the
    // log line written when a feature is missing or a read raises.
    bool ReadGenICamCases();
    bool ReadWorkEnvironments();
    void TakeModelTexts(const tyx::CString& name, const tyx::CString& serial, bool serialOptional);
    // Forgets the device, both channels and the lists a connection fills, without an event.
    void Drop();

    tyx::CString identity;
    tyx::CString modelText;
    tyx::CString productName;
    tyx::CString serialNumber;
    bool canWindow = false;
    tyx::TArray<IController::SWindowSize> windowSizes;
    tyx::TArray<unsigned char> windowPacking;
    tyx::TArray<int> windowingCodes;
    int windowSizeIndex = 0;
    tyx::TArray<double> frameRates;
    tyx::TArray<int> frameRateCodes;
    int frameRateIndex = 0;
    int activeCase = 0;
    int irWindowing = 0;
    int irFrameRate = 0;
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> featureMap;
    resSResTree* resTree = nullptr;
    // 0 infrared counts, 2 visible, 3 screen.
    int dataMode = 0;
    tyx::TSharedPtr<tyx::cam::IDevice> device;
    tyx::TArray<SCase> cases;
    tyx::TArray<SWorkEnv> workEnvironments;
    // The camera description's identity, which the log lines name.
    tyx::CString logName;
};

} // namespace tyx::cam
