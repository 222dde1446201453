// The Quelm controller's window sizes and frame rates as the rest of the system asks for them,
// and the three operations that change the camera's mode by selecting a working environment
// ("CurrentWE"): the window size, the frame rate and the active measurement case. Each change
// holds changeMutex for its whole run, is bracketed by ChangeInProgress and ends with the wait for
// a valid frame. The reduce records, whose frame information that wait watches.
#include "QuelmController.h"

#include "CorvathReduce.h"
#include "ResourceAccess.h"

#include "tyx/reduce/ReduceObject.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tyx::cam {

namespace {

constexpr double kKelvinAtZeroCelsius = 273.15;

// Raises ChangeInProgress with false when it goes, however the change ends; declared after the
// lock, so the event comes before the unlock.
class CChangeBracket {
public:
    explicit CChangeBracket(tyx::event<void(bool)>& changing) : m_changing(changing) { m_changing(true); }
    ~CChangeBracket() { m_changing(false); }
    CChangeBracket(const CChangeBracket&) = delete;
    CChangeBracket& operator=(const CChangeBracket&) = delete;

private:
    tyx::event<void(bool)>& m_changing;
};

} // namespace

// ---- queries ----

bool CQuelmController::GetCanWindow(bool& can) {
    can = canWindow;
    return true;
}

bool CQuelmController::GetWindowSizes(tyx::TArray<SWindowSize>& sizes) {
    sizes = windowSizes;
    return !sizes.empty();
}

bool CQuelmController::GetWindowSizeIndex(int& index) {
    index = windowSizeIndex;
    return true;
}

bool CQuelmController::GetCanSetFrameRate(bool& can) {
    can = true;
    return true;
}

bool CQuelmController::GetFrameRates(std::uint8_t, tyx::TArray<double>& rates) {
    rates = frameRates;
    return true;
}

bool CQuelmController::GetFrameRateIndex(std::uint8_t, int& index) {
    index = frameRateIndex;
    return true;
}

bool CQuelmController::GetFrameRate(std::uint8_t preset, double& rate) {
    int index = -1;
    if (!GetFrameRateIndex(preset, index) || index < 0 ||
        static_cast<std::size_t>(index) >= frameRates.size())
        return false;
    rate = frameRates[static_cast<std::size_t>(index)];
    return true;
}

// ---- working environments ----

int CQuelmController::ChooseByRate(int caseNumber, int windowingCode) const {
    const double current = IRFrameRateToHertz(irFrameRate);
    int best = -1;
    double bestDistance = 0;
    for (std::size_t i = 0; i < workEnvironments.size(); ++i) {
        const SWorkEnv& env = workEnvironments[i];
        if (env.caseNumber != caseNumber || env.windowingCode != windowingCode)
            continue;
        const double distance = std::fabs(IRFrameRateToHertz(env.rateCode) - current);
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

bool CQuelmController::SelectWorkEnvironment(int position) {
    if (!featureMap || position < 0 || static_cast<std::size_t>(position) >= workEnvironments.size())
        return false;
    try {
        const TSharedPtr<gic::IInteger> feature = featureMap->TryGetInteger("CurrentWE");
        if (!feature)
            return false;
        feature->setValue(position);
    } catch (...) {
        LogIn("SelectWorkEnvironment", "Failed to write CurrentWE %d.", position);
        return false;
    }
    const SWorkEnv& env = workEnvironments[static_cast<std::size_t>(position)];
    std::lock_guard<std::mutex> lock(stateLock);
    activeCase = env.caseNumber;
    irFrameRate = env.rateCode;
    irWindowing = env.windowingCode;
    return true;
}

// ---- the data-valid wait ----

void CQuelmController::TakeFrameInfo(tyx::reduce::CReduceObjectArray* objects) {
    tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info;
    if (objects)
        info = objects->GetFrameInfo(0, false);
    std::lock_guard<std::mutex> lock(frameInfoLock);
    frameInfo = info;
    frameInfoObjects = info ? objects : nullptr;
}

bool CQuelmController::GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) {
    // The camera object holds the array's write lock around this call. The active case is a case
    // number in both channels, so the records carry the range, lens and filter of the case of that
    // number, wherever it stands in the list.
    corvath::SReduceSource source;
    source.camera = modelText;
    source.cameraModel = productName;
    source.cameraSerial = serialNumber;
    // Two header rows in every data mode.
    source.headerLines = 2;
    tyx::EDataType type = tyx::UInt16;
    GetDataType(type);
    source.colour = type != tyx::UInt16;
    source.radiometric = true;
    int active = 0;
    {
        std::lock_guard<std::mutex> lock(stateLock);
        active = activeCase;
    }
    // The cases themselves change only at connection.
    source.activeCase = corvath::ResolveCase(cases, active, false);
    source.cameraInfo = true;
    source.placeholders = corvath::EFramePlaceholders::add;
    corvath::FillReduceObjects(*this, source, objects);
    // The new frame information is the one whose data-valid flag the change operations wait on.
    TakeFrameInfo(&objects);
    return true;
}

bool CQuelmController::holdsFrameInfo() const {
    std::lock_guard<std::mutex> lock(frameInfoLock);
    return static_cast<bool>(frameInfo);
}

CQuelmController::SHeldFrameInfo CQuelmController::HeldFrameInfo() const {
    std::lock_guard<std::mutex> lock(frameInfoLock);
    return SHeldFrameInfo{frameInfo, frameInfoObjects};
}

bool CQuelmController::WaitForDataValidChangeTo(bool value) {
    // The record is taken afresh for every poll: the camera object may hand over a new one while
    // the wait runs, and the filter then sets the new one's flag.
    for (int poll = 0;; ++poll) {
        const SHeldFrameInfo held = HeldFrameInfo();
        if (!held.info)
            return true;
        {
            tyx::reduce::CReduceObjectsReadLock lock(*held.objects);
            if (held.info->dataValid == value)
                return true;
        }
        if (poll >= dataValidWait.pollCount)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(dataValidWait.pollIntervalMs));
    }
}

void CQuelmController::AwaitValidData(const char* operation) {
    const SHeldFrameInfo held = HeldFrameInfo();
    bool streaming = false;
    try {
        streaming = device && device->continuousRunning();
    } catch (...) {
        streaming = false;
    }
    // Before the first hand-over, or while no frames arrive, nothing would set the flag.
    if (!held.info || !streaming)
        return;
    {
        // The frame filter sets the flag again on the first frame it parses after the change.
        tyx::reduce::CReduceObjectsWriteLock lock(*held.objects);
        held.info->dataValid = false;
    }
    if (!WaitForDataValidChangeTo(true))
        LogIn(operation, "Timed out waiting for valid data.");
}

// ---- changes ----

bool CQuelmController::SetWindowSizeIndex(int index) {
    std::lock_guard<std::mutex> lock(changeMutex);
    CChangeBracket bracket(ChangeInProgress);
    if (!canWindow)
        return index == 0;
    if (index < 0 || static_cast<std::size_t>(index) >= windowSizes.size())
        return false;
    if (!resTree) {
        if (workEnvironments.empty())
            return false;
        const int chosen = ChooseByRate(activeCase, windowingCodes[static_cast<std::size_t>(index)]);
        if (chosen < 0 || !SelectWorkEnvironment(chosen))
            return false;
    }
    {
        std::lock_guard<std::mutex> state(stateLock);
        windowSizeIndex = index;
    }
    UpdateFrameRates();
    FrameSizeChanged();
    ReduceObjectsChanged(true);
    FireValueChanged("Window");
    FireValueChanged("WindowSizeIndex");
    AwaitValidData("SetWindowSizeIndex");
    return true;
}

bool CQuelmController::SetFrameRateIndex(std::uint8_t, int index) {
    std::lock_guard<std::mutex> lock(changeMutex);
    CChangeBracket bracket(ChangeInProgress);
    if (index < 0 || static_cast<std::size_t>(index) >= frameRates.size())
        return false;
    if (resTree) {
        // The transport applies the rate; its answer is not looked at.
        if (device)
            device->properties.set("/FrameRate", tyx::CVariant(frameRates[static_cast<std::size_t>(index)]));
    } else {
        if (!featureMap || workEnvironments.empty())
            return false;
        const int code = frameRateCodes[static_cast<std::size_t>(index)];
        int chosen = -1;
        for (std::size_t i = 0; i < workEnvironments.size() && chosen < 0; ++i) {
            const SWorkEnv& env = workEnvironments[i];
            if (env.caseNumber == activeCase && env.windowingCode == irWindowing && env.rateCode == code)
                chosen = static_cast<int>(i);
        }
        if (chosen < 0 || !SelectWorkEnvironment(chosen))
            return false;
    }
    frameRateIndex = index;
    FirePerPresetValueChanged(0, "FrameRateIndex");
    FirePerPresetValueChanged(0, "FrameRate");
    AwaitValidData("SetFrameRateIndex");
    return true;
}

// ---- measurement cases ----

bool CQuelmController::GetIsFactoryCalibrated(bool& calibrated) {
    calibrated = true;
    return true;
}

bool CQuelmController::GetFactoryCalibrations(tyx::TArray<SFactoryCalibration>& list) {
    list.clear();
    for (const SCase& c : cases) {
        if (!c.enabled)
            continue;
        SFactoryCalibration calibration;
        calibration.name = c.description;
        calibration.minTemp = static_cast<float>(c.minTemp - kKelvinAtZeroCelsius);
        calibration.maxTemp = static_cast<float>(c.maxTemp - kKelvinAtZeroCelsius);
        calibration.lens = c.lens;
        calibration.filter = c.filter;
        list.push_back(calibration);
    }
    return true;
}

bool CQuelmController::GetActiveFactoryCalibration(std::uint8_t, int& index) {
    index = activeCase;
    int enabledBefore = 0;
    for (const SCase& c : cases) {
        if (!c.enabled)
            continue;
        if (c.number == activeCase) {
            index = enabledBefore;
            return true;
        }
        ++enabledBefore;
    }
    return false;
}

bool CQuelmController::SetActiveFactoryCalibration(std::uint8_t, int index, bool) {
    std::lock_guard<std::mutex> lock(changeMutex);
    CChangeBracket bracket(ChangeInProgress);
    // The enabled case with index enabled cases before it; failing that, index as a position in
    // the whole list.
    int position = index;
    int enabledBefore = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].enabled)
            continue;
        if (enabledBefore == index) {
            position = static_cast<int>(i);
            break;
        }
        ++enabledBefore;
    }
    if (position < 0 || static_cast<std::size_t>(position) >= cases.size())
        return false;
    if (resTree) {
        {
            std::lock_guard<std::mutex> state(stateLock);
            activeCase = cases[static_cast<std::size_t>(position)].number;
        }
        // The camera takes the list position; neither result is looked at.
        char text[16];
        std::snprintf(text, sizeof text, "%d", position);
        corvath::SetStringResource(resTree, ".image.services.range.caseIndex", text);
        corvath::SetBoolResource(resTree, ".image.services.range.commit", true);
    } else {
        if (workEnvironments.empty())
            return false;
        // A case's number is its position in the camera's list.
        const int caseNumber = position;
        int chosen = ChooseByRate(caseNumber, irWindowing);
        const bool windowChanges = chosen < 0;
        if (windowChanges) {
            // The case does not run in the current window mode: take the nearest mode it runs.
            int nearest = -1;
            for (std::size_t i = 0; i < workEnvironments.size(); ++i) {
                const SWorkEnv& env = workEnvironments[i];
                if (env.caseNumber != caseNumber)
                    continue;
                if (nearest < 0 ||
                    std::abs(env.windowingCode - irWindowing) <
                        std::abs(workEnvironments[static_cast<std::size_t>(nearest)].windowingCode -
                                 irWindowing))
                    nearest = static_cast<int>(i);
            }
            if (nearest < 0)
                return false;
            chosen =
                ChooseByRate(caseNumber, workEnvironments[static_cast<std::size_t>(nearest)].windowingCode);
        }
        if (chosen < 0 || !SelectWorkEnvironment(chosen))
            return false;
        if (windowChanges)
            FrameSizeChanged();
    }
    UpdateWindowSizes();
    UpdateFrameRates();
    ReduceObjectsChanged(true);
    FirePerPresetValueChanged(0, "ActiveFactoryCalibration");
    AwaitValidData("SetActiveFactoryCalibration");
    return true;
}

} // namespace tyx::cam
