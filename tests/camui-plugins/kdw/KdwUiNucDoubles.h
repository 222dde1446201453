#pragma once
// CKdwUiNucCamera: the camera of the NUC store's tests. It is CKdwTransferMock (camera files in
// memory, the SDK's own Std transfers over them) with a NUC store scripted on top: the listing
// from the NUC files it holds, each NUC's description, listing time and factory mark, the free
// space, preset 0's window and the clock conversions. As in CKdwUiCamera, an operation named in
// failures answers 1 and writes nothing, and the gate holds every call of one operation until it
// is opened.
//
// A stalled transfer (stall set) stands for a slow camera link: before moving its first byte it
// keeps asking the progress callback (0 of the file's size) until the callback answers non-zero,
// for at most kStallLimit, and then fails; stalling tells that it has begun, stallStopped whether
// the callback stopped it.
#include "KdwTransferMock.h"
#include "KdwUiDoubles.h"

#include "kdw/kdwSDK.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tyx::cam::test {

class CKdwUiNucCamera : public CKdwTransferMock {
public:
    ~CKdwUiNucCamera() override;
    static constexpr std::chrono::seconds kStallLimit{20};
    // The clock the conversions use: 1 MHz, so 1000 clocks are 1 ms.
    static constexpr double kClocksPerMillisecond = 1000.0;

    std::set<std::string> failures;
    CCallGate gate;
    // Descriptions of the stored NUCs by name; a NUC without one fails its queries.
    std::map<std::string, kdwSNUCInfo> descriptions;
    // Listing times of the stored NUCs by name (100 ns ticks since 1601); 0 when not given.
    std::map<std::string, std::uint64_t> listingTimes;
    // When given, the names the listing gives, in this order (a name may come twice); otherwise
    // every stored NUC in name order.
    std::vector<std::string> listingOrder;
    std::set<std::string> factoryNucs;
    unsigned long long freeSpace = 1 << 20;
    unsigned short windowWidth = 640, windowHeight = 512;
    std::atomic<bool> stall{false};
    std::atomic<bool> stallStopped{false};
    // Set once a stalled transfer has begun asking.
    std::atomic<bool> stalling{false};

    CKdwUiNucCamera();

    // A NUC in the store: its file's bytes and its description (window and integration width).
    void AddNuc(const std::string& name, std::string bytes, unsigned short width = 320,
                unsigned short height = 256, unsigned int integrationWidth = 5000);
    bool HoldsNuc(const std::string& name) const;

    int Count(const std::string& operation) const;

    std::uint32_t ListNUCs(tyx::TArray<kdwSDirEntry>& list) override;
    std::uint32_t QueryNUCInfo(const char* name, kdwSNUCInfo* info) override;
    std::uint32_t QueryNUCBasicInfo(const char* name, kdwSNUCInfo* info) override;
    // The transfer mock answers from its files alone; a scripted failure comes first here.
    std::uint32_t GetNUCFileInfo(const char* name, unsigned int* size, unsigned long long* time) override;
    std::uint32_t GetNUCFreeSpace(unsigned long long* bytes) override;
    std::uint32_t ClocksToMilliseconds(unsigned int clocks, double* milliseconds) override;
    std::uint32_t ClocksToHertz(unsigned int clocks, double* hertz) override;
    std::uint32_t NUCExists(const char* name) override;
    std::uint32_t IsFactoryNUC(const char* name, bool* factory) override;
    std::uint32_t DeleteNUC(const char* name) override;
    std::uint32_t RenameNUC(const char* oldName, const char* newName) override;
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* width,
                            unsigned short* height) override;
    std::uint32_t GuessNUCSize(unsigned short width, unsigned short height, unsigned int* size) override;
    std::uint32_t DownloadNUC(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                              tyx::delegate<int(unsigned int, unsigned int)> progress) override;
    std::uint32_t UploadNUC(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                            tyx::delegate<int(unsigned int, unsigned int)> progress) override;

protected:
    template <class T> static std::uint32_t Put(std::uint32_t result, T* out, T value) {
        if (result == 0)
            *out = value;
        return result;
    }
    std::uint32_t Describe(std::uint32_t result, const char* name, kdwSNUCInfo* info);
    // False when the transfer is to fail: a stall that the callback ended or that timed out.
    bool Stall(const tyx::delegate<int(unsigned int, unsigned int)>& progress, unsigned total);
};

// TKdwUiNucProcess: a camera of the NUC procedure's tests over Base: the procedure's parameters
// as the camera holds them, its flag, and a scripted run of status codes (each poll takes the
// next, the last one stays) with the result and counts it reports when ready. CKdwUiNucProcessCamera
// is it over CKdwUiCamera; the views' NUC harness puts it over the NUC store's camera.
template <class Base> class TKdwUiNucProcess : public Base {
public:
    unsigned char nucType = 0, nucSource = 0, numFrames = 8, setpointType = 1;
    float deltaLow = 1.0f, deltaHigh = 2.0f, tempLow = 3.0f, tempHigh = 4.0f;
    bool useFactoryBadPixels = false;
    float gainMin = 0.5f, gainMax = 2.5f;
    unsigned short adLow = 10, adHigh = 20;
    bool detectBadPixels = false, detectTwinklers = false;
    unsigned int twinklerFrames = 64;
    unsigned short twinklerDelta = 99;
    bool flagPresent = true, flagTempControlled = true;
    std::vector<std::pair<unsigned short, std::string>> statuses = {{0, "Ready"}};
    unsigned short resultCode = 0;
    std::string resultText = "Okay";
    std::array<unsigned int, 10> counts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    // A new run: the next poll takes the first of these statuses.
    void Script(std::vector<std::pair<unsigned short, std::string>> run) {
        std::lock_guard lock(m_statusLock);
        statuses = std::move(run);
        m_polls = 0;
    }

    std::uint32_t GetNUCType(unsigned char* out) override { return Put(Base::GetNUCType(out), out, nucType); }
    std::uint32_t GetNUCSource(unsigned char* out) override {
        return Put(Base::GetNUCSource(out), out, nucSource);
    }
    std::uint32_t GetNUCNumFrames(unsigned char* out) override {
        return Put(Base::GetNUCNumFrames(out), out, numFrames);
    }
    std::uint32_t GetNUCFlagSetpointType(unsigned char* out) override {
        return Put(Base::GetNUCFlagSetpointType(out), out, setpointType);
    }
    std::uint32_t GetNUCFlagSetpointDeltas(float* low, float* high) override {
        return Pair(Base::GetNUCFlagSetpointDeltas(low, high), low, high, deltaLow, deltaHigh);
    }
    std::uint32_t GetNUCFlagSetpointTemps(float* low, float* high) override {
        return Pair(Base::GetNUCFlagSetpointTemps(low, high), low, high, tempLow, tempHigh);
    }
    std::uint32_t GetNUCUseFactoryBadPixels(bool* out) override {
        return Put(Base::GetNUCUseFactoryBadPixels(out), out, useFactoryBadPixels);
    }
    std::uint32_t GetNUCSetup(float* minimum, float* maximum, unsigned short* low, unsigned short* high,
                              bool* detect) override {
        const std::uint32_t result = Base::GetNUCSetup(minimum, maximum, low, high, detect);
        if (result == 0) {
            *minimum = gainMin;
            *maximum = gainMax;
            *low = adLow;
            *high = adHigh;
            *detect = detectBadPixels;
        }
        return result;
    }
    std::uint32_t GetTwinklerSetup(bool* detect, unsigned int* frames, unsigned short* delta) override {
        const std::uint32_t result = Base::GetTwinklerSetup(detect, frames, delta);
        if (result == 0) {
            *detect = detectTwinklers;
            *frames = twinklerFrames;
            *delta = twinklerDelta;
        }
        return result;
    }
    std::uint32_t GetFlagPresent(bool* out) override {
        return Put(Base::GetFlagPresent(out), out, flagPresent);
    }
    std::uint32_t GetFlagTemperatureControlled(bool* out) override {
        return Put(Base::GetFlagTemperatureControlled(out), out, flagTempControlled);
    }
    std::uint32_t GetNUCStatus(unsigned short* code, char* text, int size) override {
        const std::uint32_t result = Base::GetNUCStatus(code, text, size);
        if (result != 0)
            return result;
        std::lock_guard lock(m_statusLock);
        const auto& [statusCode, statusText] = statuses[std::min(m_polls, statuses.size() - 1)];
        ++m_polls;
        *code = statusCode;
        return TextOnSuccess(0, statusText, text, size);
    }
    std::uint32_t GetNUCResult(unsigned short* code, char* text, int size) override {
        const std::uint32_t result = Base::GetNUCResult(code, text, size);
        if (result == 0)
            *code = resultCode;
        return TextOnSuccess(result, resultText, text, size);
    }
    std::uint32_t GetNUCResults(unsigned char preset, unsigned int* c0, unsigned int* c1, unsigned int* c2,
                                unsigned int* c3, unsigned int* c4, unsigned int* c5, unsigned int* c6,
                                unsigned int* c7, unsigned int* c8, unsigned int* c9) override {
        const std::uint32_t result = Base::GetNUCResults(preset, c0, c1, c2, c3, c4, c5, c6, c7, c8, c9);
        if (result == 0) {
            unsigned int* out[] = {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9};
            for (std::size_t i = 0; i < counts.size(); ++i)
                *out[i] = counts[i];
        }
        return result;
    }

private:
    template <class T> static std::uint32_t Put(std::uint32_t result, T* out, T value) {
        return PutOnSuccess(result, out, value);
    }
    static std::uint32_t Pair(std::uint32_t result, float* low, float* high, float lowValue,
                              float highValue) {
        if (result == 0) {
            *low = lowValue;
            *high = highValue;
        }
        return result;
    }
    std::mutex m_statusLock;
    std::size_t m_polls = 0;
};

using CKdwUiNucProcessCamera = TKdwUiNucProcess<CKdwUiCamera>;

} // namespace tyx::cam::test
