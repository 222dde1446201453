#pragma once
// CKdwReduceCamera: the window mock camera (CKdwWindowCamera: timing, windows, header mode) with
// what the controller's reduce objects read besides: the model and serial texts, the factory
// calibrations (flag, full descriptions with optional look-up tables, the tag loaded per preset)
// and the camera's own filter names. Failures are named as CTimingCamera names them; a failing
// call writes nothing.
#include "KdwWindowCamera.h"

#include "kdw/kdwRegistry.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tyx::cam::test {

// One calibration the camera keeps: its description and, when not empty, its two look-up tables
// (handed out as the SDK hands them, in blocks the caller releases with kdwFree).
struct SKdwReduceCalibration {
    kdwSCalInfo info{};
    std::vector<double> table1, table2;
};

class CKdwReduceCamera : public CKdwWindowCamera {
public:
    std::string model = "Model 3-000-0", serial = "SN-0042";
    bool calibrated = true;
    std::vector<SKdwReduceCalibration> calibrations;
    std::string loaded[4];
    std::map<unsigned int, std::string> filterNames;

    std::uint32_t GetCameraModel(char* buffer, int size) override {
        return Text(CKDWSDKMock::GetCameraModel(buffer, size), model, buffer, size);
    }
    std::uint32_t GetCameraSN(char* buffer, int size) override {
        return Text(CKDWSDKMock::GetCameraSN(buffer, size), serial, buffer, size);
    }
    std::uint32_t IsFactoryCalibrated(bool* out) override {
        const std::uint32_t result = CKDWSDKMock::IsFactoryCalibrated(out);
        if (result == 0)
            *out = calibrated;
        return result;
    }
    std::uint32_t GetCalTags(tyx::TArray<tyx::CString>& tags) override {
        const std::uint32_t result = CKDWSDKMock::GetCalTags(tags);
        if (result == 0)
            for (const SKdwReduceCalibration& c : calibrations)
                tags.Add(tyx::CString(c.info.tag));
        return result;
    }
    std::uint32_t GetCalInfo(const char* tag, kdwSCalInfo* info, bool withTables) override {
        const std::uint32_t result = CKDWSDKMock::GetCalInfo(tag, info, withTables);
        if (result != 0)
            return result;
        for (const SKdwReduceCalibration& c : calibrations) {
            if (std::strcmp(c.info.tag, tag) != 0)
                continue;
            *info = c.info;
            info->lutTable1 = Table(c.table1);
            info->lutTable2 = Table(c.table2);
        }
        return result;
    }
    std::uint32_t GetCalTag(unsigned char preset, char* buffer, int size) override {
        return Text(CKDWSDKMock::GetCalTag(preset, buffer, size), preset < 4 ? loaded[preset] : std::string(),
                    buffer, size);
    }
    std::uint32_t GetFilterInfoAvailable(bool* available) override {
        const std::uint32_t result = CKDWSDKMock::GetFilterInfoAvailable(available);
        if (result == 0)
            *available = !filterNames.empty();
        return result;
    }
    std::uint32_t GetFilterInfoName(unsigned int id, char* buffer, int size) override {
        const auto name = filterNames.find(id);
        return Text(CKDWSDKMock::GetFilterInfoName(id, buffer, size),
                    name == filterNames.end() ? std::string() : name->second, buffer, size);
    }

private:
    // A text is copied with its terminator when it fits, as the back-ends do; otherwise 0xFFFFFFFF.
    static std::uint32_t Text(std::uint32_t result, const std::string& text, char* buffer, int size) {
        if (result != 0)
            return result;
        if (size <= 0 || text.size() + 1 > static_cast<std::size_t>(size))
            return 0xFFFFFFFF;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return 0;
    }
    static double* Table(const std::vector<double>& values) {
        if (values.empty())
            return nullptr;
        auto* table =
            static_cast<double*>(kdwAlloc(static_cast<std::uint32_t>(values.size() * sizeof(double))));
        std::memcpy(table, values.data(), values.size() * sizeof(double));
        return table;
    }
};

} // namespace tyx::cam::test
