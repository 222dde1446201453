// The Kdw model catalogue and the model table.
#include "KDWModelTable.h"

#include "tyx/Log.h"
#include "tyx/Path.h"
#include "tyx/cam/CameraRegistry.h"

#include <array>
#include <string>

namespace tyx::cam {

namespace {
constexpr const char* kRS = "KDW-RS";
constexpr const char* kRSBig = "KDW-RS-Big";
} // namespace

// pattern, Name, Filter, icon, multi-tap, BaseModel is the model text, automation
const SKDWModelRow kKDWModelRows[kKDWModelRowCount] = {
    {"QA12??", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA14??|QA14??HS", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA16??", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA21??", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA23??", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA25??|QA25??ZM", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA31??", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA33??", "KDW-A", "KDW-SC", nullptr, false, false, false},
    {"QA35??|QA35??SL", "KDW-A", "KDW-SC", nullptr, false, false, false},
    // The sub-series of the next row's series that is driven as a KDW-A camera.
    {"QR47?5", "KDW-A", "KDW-SC", kRS, false, false, false},
    {"QR47??", "KDW-RS", "KDW-RS", nullptr, false, false, false},
    {"QS81??", "KDW-SC", "KDW-SC", kRSBig, true, false, false},
    {"QS83??", "KDW-SC", "KDW-SC", kRSBig, true, false, false},
    {"QS85??", "KDW-SC", "KDW-SC", kRSBig, true, false, false},
    {"QS87??", "KDW-SC", "KDW-SC", kRSBig, true, false, false},
    {"QS89??", "KDW-SC", "KDW-SC", kRSBig, true, false, false},
    {"QS52??", "KDW-SC", "KDW-SC", nullptr, false, false, false},
    {"QS54??", "KDW-SC", "KDW-SC", nullptr, false, false, false},
    {"QS56??|QS56??HD|QS56??LW", "KDW-SC", "KDW-SC", nullptr, false, false, false},
    {"QS61??", "KDW-SC", "KDW-SC", nullptr, true, false, false},
    {"QS63??", "KDW-SC", "KDW-SC", nullptr, true, false, false},
    {"QS70?|QS70?HD|QS70?LW", "KDW-SC", "KDW-SC", nullptr, true, false, false},
    {"QS72?|QS72?M", "KDW-SC", "KDW-SC", nullptr, false, false, false},
    {"QS74?|QS74?HD|QS74?LW", "KDW-SC", "KDW-SC", nullptr, true, false, false},
    {"QS76?|QS76?M", "KDW-SC", "KDW-SC", nullptr, false, false, false},
    {"QS78?|QS78?HD|QS78?LW", "KDW-SC", "KDW-SC", nullptr, false, false, false},
    {"QX91??|QX91??HS", "KDW-X", "KDW-SC", nullptr, true, true, false},
    {"QX93??|QX93??HS", "KDW-X", "KDW-SC", nullptr, true, true, false},
    {"QX95??|QX95??HS", "KDW-X", "KDW-SC", nullptr, true, true, false},
    {"QX60?|QX60?HS", "KDW-X", "KDW-SC", nullptr, true, true, false},
    {"QX62?|QX62?HS", "KDW-X", "KDW-SC", nullptr, false, true, false},
    {"QX64?|QX64?HS", "KDW-X", "KDW-SC", nullptr, true, true, false},
    {"QX66?|QX66?HS", "KDW-X", "KDW-SC", nullptr, false, true, false},
    {"QX70??|QX72??|QX74??|QX76??|QXCORE", "KDW-X", "KDW-SC", nullptr, true, true, false},
    {"QX80??|QX82??|QX84??|QX86??", "KDW-X", "KDW-SC", nullptr, true, true, false},
    {"QM30??", "KDW-A", "KDW-SC", nullptr, false, false, true},
};

const char* const kKDWEmulatorModels[kKDWEmulatorModelCount] = {"QS5410", "QA1420", "QR4720", "QX9310",
                                                                "QS8120"};

namespace {

tyx::CString FirstAlternative(const SKDWModelRow& row, char wildcard) {
    std::string text(row.pattern);
    text.resize(text.find('|') == std::string::npos ? text.size() : text.find('|'));
    for (char& c : text)
        if (c == '?')
            c = wildcard;
    return tyx::CString(text.c_str());
}

// The texts each row writes, made once: the model text and the base model.
struct SRowTexts {
    tyx::CString model;
    tyx::CString baseModel;
};

const SRowTexts& TextsOf(const SKDWModelRow& row) {
    static const auto texts = [] {
        std::array<SRowTexts, kKDWModelRowCount> made;
        for (std::size_t i = 0; i < kKDWModelRowCount; ++i) {
            made[i].model = KDWModelText(kKDWModelRows[i]);
            made[i].baseModel =
                kKDWModelRows[i].baseIsModel ? made[i].model : KDWSeriesText(kKDWModelRows[i]);
        }
        return made;
    }();
    return texts[static_cast<std::size_t>(&row - kKDWModelRows)];
}

void TakeRow(SCameraInfo& info, bool& multiTap, const SKDWModelRow& row) {
    const SRowTexts& texts = TextsOf(row);
    info.name = row.name;
    info.displayName = texts.model;
    info.controller = "KDW";
    info.filter = row.filter;
    info.baseModel = texts.baseModel;
    if (row.icon)
        info.icon = row.icon;
    if (row.multiTap)
        multiTap = true;
}

const SKDWModelRow* MatchRow(const tyx::CString& name) {
    for (const SKDWModelRow& row : kKDWModelRows)
        if (!row.automation && tyx::path::WildcardMatch(row.pattern, name))
            return &row;
    if (!cameras()->enableAutomationCameras())
        return nullptr;
    for (const SKDWModelRow& row : kKDWModelRows)
        if (row.automation && tyx::path::WildcardMatch(row.pattern, name))
            return &row;
    return nullptr;
}

} // namespace

tyx::CString KDWModelText(const SKDWModelRow& row) {
    return FirstAlternative(row, '0');
}

tyx::CString KDWSeriesText(const SKDWModelRow& row) {
    return FirstAlternative(row, 'X');
}

bool CameraFromNameAndSerial(SCameraInfo& info, bool& multiTap, tyx::CString name, tyx::CString serial) {
    info.identity = name;
    info.identity += " ";
    info.identity += serial;
    info.model = name;
    info.serial = serial;
    info.icon = "";
    multiTap = false;

    const SKDWModelRow* row = MatchRow(name);
    if (row)
        TakeRow(info, multiTap, *row);
    if (info.icon.IsEmpty()) {
        const TSharedPtr<ICamera> family = cameras()->getByName(info.name);
        info.icon = family ? family->icon : tyx::CString("KDW-SC");
    }
    if (!row) {
        if (tyx::logger().verbose())
            tyx::logger().WriteLine("tyxcamKDW: Finder: Unrecognized camera name: %s", name.c_str());
        return false;
    }
    return true;
}

} // namespace tyx::cam
