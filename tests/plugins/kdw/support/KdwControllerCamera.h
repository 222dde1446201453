/*
 * Each override runs the base mock first and hands its result to Put, which picks between a
 * scripted failure code, the base's own code and the scripted answer. Answers come from public
 * fields that are read at call time and not locked, so a change made between calls shows in the
 * next one. The texts go through Copy, which clips them to the caller's buffer.
 */
#pragma once
// CKdwControllerCamera: the SDK's recording mock with the answers a controller asks for scripted:
// identity, board type, the factory calibrations (flag, tags, descriptions, the tag loaded per
// preset) and the filter names. An operation named in failures answers that code and writes
// nothing. Script it before the controller calls it; the calls are recorded by the base.
#include "KDWSDKMock.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tyx::cam::test {

// One calibration as GetCalTags and GetCalInfo report it; tag is the key that both use.
struct SKdwCalibration {
    std::string tag;
    std::string name;
    double minTemp = 0;
    double maxTemp = 0;
    std::string lens;
    std::string lensFilter;
    std::uint8_t filterID = 0;
};

class CKdwControllerCamera : public CKDWSDKMock {
public:
    unsigned char type = 3, subtype = 0, board = 1;
    std::string model = "Model 3-000-0", serial = "SN-0042";
    bool calibrated = false;
    std::vector<SKdwCalibration> calibrations;
    // Indexed by preset, 0 to 3; an empty string is answered as an empty tag.
    std::string loaded[4];
    // Camera-side filter names; without them the SDK's fixed names answer.
    std::map<int, std::string> filterNames;
    // Keyed by the operation name that the override passes to Put. An entry wins even when its
    // code is 0: the call then succeeds but the scripted value is not written.
    std::map<std::string, std::uint32_t> failures;

    std::uint32_t GetCameraType(unsigned char* out) override {
        return Put(CKDWSDKMock::GetCameraType(out), "GetCameraType", [&] { *out = type; });
    }
    std::uint32_t GetCameraSubtype(unsigned char* out) override {
        return Put(CKDWSDKMock::GetCameraSubtype(out), "GetCameraSubtype", [&] { *out = subtype; });
    }
    // Overridden so that failures can name it; no value is scripted, so the output stays as the
    // base left it.
    std::uint32_t GetReadout(unsigned char* out) override {
        return Put(CKDWSDKMock::GetReadout(out), "GetReadout", [] {});
    }
    std::uint32_t GetBoardType(unsigned char* out) override {
        return Put(CKDWSDKMock::GetBoardType(out), "GetBoardType", [&] { *out = board; });
    }
    std::uint32_t GetCameraModel(char* buffer, int size) override {
        return Put(CKDWSDKMock::GetCameraModel(buffer, size), "GetCameraModel",
                   [&] { Copy(model, buffer, size); });
    }
    std::uint32_t GetCameraSN(char* buffer, int size) override {
        return Put(CKDWSDKMock::GetCameraSN(buffer, size), "GetCameraSN",
                   [&] { Copy(serial, buffer, size); });
    }
    std::uint32_t IsFactoryCalibrated(bool* out) override {
        return Put(CKDWSDKMock::IsFactoryCalibrated(out), "IsFactoryCalibrated", [&] { *out = calibrated; });
    }
    std::uint32_t GetCalTags(tyx::TArray<tyx::CString>& tags) override {
        // Tags are appended in script order; what the array already holds is not cleared here.
        return Put(CKDWSDKMock::GetCalTags(tags), "GetCalTags", [&] {
            for (const SKdwCalibration& c : calibrations)
                tags.Add(tyx::CString(c.tag.c_str()));
        });
    }
    std::uint32_t GetCalInfo(const char* tag, kdwSCalInfo* info, bool withTables) override {
        return Put(CKDWSDKMock::GetCalInfo(tag, info, withTables), "GetCalInfo", [&] {
            // The search does not stop at a match, so of two calibrations with the same tag the
            // later one is what the caller gets. An unknown tag leaves info unwritten here, yet
            // the result is still the base's.
            for (const SKdwCalibration& c : calibrations) {
                if (c.tag != tag)
                    continue;
                Copy(c.tag, info->tag, sizeof info->tag);
                Copy(c.name, info->name, sizeof info->name);
                Copy(c.lens, info->lens, sizeof info->lens);
                Copy(c.lensFilter, info->lensFilter, sizeof info->lensFilter);
                info->filterID = c.filterID;
                info->minTemp = c.minTemp;
                info->maxTemp = c.maxTemp;
            }
        });
    }
    // A preset of 4 or more reads as an empty tag, not as an error, which also keeps the index
    // inside loaded.
    std::uint32_t GetCalTag(unsigned char preset, char* buffer, int size) override {
        return Put(CKDWSDKMock::GetCalTag(preset, buffer, size), "GetCalTag",
                   [&] { Copy(preset < 4 ? loaded[preset] : std::string(), buffer, size); });
    }
    // Leaves loaded alone, so GetCalTag goes on answering the scripted tag after a load.
    std::uint32_t LoadCal(unsigned char preset, const char* tag) override {
        return Put(CKDWSDKMock::LoadCal(preset, tag), "LoadCal", [] {});
    }
    std::uint32_t GetFilterInfoAvailable(bool* available) override {
        return Put(CKDWSDKMock::GetFilterInfoAvailable(available), "GetFilterInfoAvailable",
                   [&] { *available = !filterNames.empty(); });
    }
    // An id without a name gives an empty text and the base's result.
    std::uint32_t GetFilterInfoName(unsigned int id, char* buffer, int size) override {
        const auto name = filterNames.find(static_cast<int>(id));
        return Put(CKDWSDKMock::GetFilterInfoName(id, buffer, size), "GetFilterInfoName",
                   [&] { Copy(name == filterNames.end() ? std::string() : name->second, buffer, size); });
    }

    // The names of the operations called so far, in order.
    std::vector<std::string> Operations() const {
        std::vector<std::string> names;
        for (const kdw::test::SMockCall& call : Calls())
            names.push_back(call.operation);
        return names;
    }

private:
    // The base call is an argument, so it has already run when the failure is looked up. With
    // failures["GetCameraSN"] = 5 the caller gets 5 whatever the base answered, and write is
    // skipped; without an entry, write runs only on a base result of 0.
    template <class Write> std::uint32_t Put(std::uint32_t result, const char* op, Write write) {
        const auto failure = failures.find(op);
        if (failure != failures.end())
            return failure->second;
        if (result == 0)
            write();
        return result;
    }
    // Clips and always terminates when size is positive: "SN-0042" into 4 bytes copies min(7, 3) =
    // 3 characters and gives "SN-". The size check must come first, because size - 1 for 0 would
    // wrap to a huge unsigned count.
    static void Copy(const std::string& text, char* buffer, int size) {
        if (size > 0) {
            const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
    }
};

} // namespace tyx::cam::test
