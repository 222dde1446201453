// The calibration manifest: see tyx/cam/kdw/ManifestFile.h. Reading, writing and the text of
// every field come from the one field table, TYX_KDW_MANIFEST_CAL_FIELDS.
#include "tyx/cam/kdw/ManifestFile.h"

#include "kdw/kdwEnums.h"
#include "tyx/FileSystem.h"
#include "tyx/Numbers.h"
#include "tyx/XMLFile.h"

#include <cstdio>
#include <new>
#include <type_traits>

namespace {

constexpr const char* kRoot = "kdwcalmanifest";
constexpr const char* kCal = "cal";
constexpr const char* kVersionWritten = "0.2";
constexpr unsigned int kNotFound = 0xFFFFFFFFu;

enum EKind { kAttribute, kText, kBool, kUInt, kInt, kFlt32, kFlt64, kReadoutMode };
// A field's place in the attribute form of version 0.1.
enum EGroup { gAlways, gAbsent, gDriftModel, gAtmosphere };

// How one "cal" element holds its values.
struct SSource {
    const tyx::CXMLFile::CNode* cal;
    bool attributeForm; // version 0.1
    bool hasDriftModel; // that form holds the attribute "tdriftModel"
    bool hasAtmosphere; // and "atmX"
};

// Only blanks may follow a number.
bool OnlyBlanksFrom(const char* text, std::size_t index) {
    for (const char* c = text + index; *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    return true;
}

// The value of text for a field of that kind and type; false for text that is no number of the
// kind (or a number with anything but blanks after it).
template <class T> bool FromText(EKind kind, const tyx::CString& text, T& out) {
    const char* s = text.c_str();
    std::size_t index = 0;
    if constexpr (std::is_same_v<T, tyx::CString>) {
        out = text;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        out = tyx::stob(s, &index);
    } else if constexpr (std::is_same_v<T, float>) {
        out = tyx::stof(s, &index);
    } else if constexpr (std::is_same_v<T, double>) {
        out = tyx::stod(s, &index);
    } else if (kind == kReadoutMode) {
        out = static_cast<T>(kdwFrameSyncModeEnum(s));
        return true;
    } else if (kind == kInt) {
        out = static_cast<T>(tyx::stoi(s, &index, 10));
    } else {
        out = static_cast<T>(tyx::stoul(s, &index, 10));
    }
    return index > 0 && OnlyBlanksFrom(s, index);
}

template <class T> tyx::CString ToText(EKind kind, const T& value) {
    if constexpr (std::is_same_v<T, tyx::CString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return tyx::CBool::ToString(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return tyx::CString::FromFormat("%0.7e", static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        return tyx::CString::FromFormat("%0.14e", value);
    } else {
        if (kind == kReadoutMode) {
            const char* text = kdwFrameSyncModeText(value);
            return tyx::CString(text ? text : "");
        }
        return tyx::TNumber<T>::ToString(value);
    }
}

// Reads one value field of cal into out: a field that its form does not hold, or whose element
// or attribute is missing, keeps its value; false for a value text that does not convert.
template <class T> bool ReadField(const SSource& source, const char* name, EKind kind, EGroup group, T& out) {
    if (source.attributeForm) {
        if (group == gAbsent || (group == gDriftModel && !source.hasDriftModel) ||
            (group == gAtmosphere && !source.hasAtmosphere))
            return true;
        const tyx::CString* text = source.cal->attributes().Find(name);
        return !text || FromText(kind, *text, out);
    }
    const tyx::CXMLFile::CNode* element = source.cal->FindChild(name);
    return !element || FromText(kind, element->GetValue(), out);
}

// The calibration of one "cal" element; false when a value does not convert.
bool ReadCal(const SSource& source, CManifestFile::SCal& cal) {
#define TYX_KDW_MANIFEST_READ(name, type, kind, group, value)                                                \
    if (k##kind == kAttribute)                                                                               \
        FromText(kAttribute, source.cal->GetAttribute(#name), cal.name);                                     \
    else if (!ReadField(source, #name, k##kind, g##group, cal.name))                                         \
        return false;
    TYX_KDW_MANIFEST_CAL_FIELDS(TYX_KDW_MANIFEST_READ)
#undef TYX_KDW_MANIFEST_READ
    return true;
}

// The "cal" element of one calibration, with its four attributes in the order tag, name, camera
// type, camera serial and then every value element in table order.
tyx::CXMLFile::CNode* CalNode(const CManifestFile::SCal& cal) {
    auto* node = new tyx::CXMLFile::CNode(tyx::CString(kCal));
    node->SetAttribute("tag", cal.tag);
    node->SetAttribute("name", cal.name);
    node->SetAttribute("cameraType", cal.cameraType);
    node->SetAttribute("cameraSerial", cal.cameraSerial);
#define TYX_KDW_MANIFEST_WRITE(name, type, kind, group, value)                                               \
    if (k##kind != kAttribute)                                                                               \
        node->InsertChild(new tyx::CXMLFile::CNode(tyx::CString(#name), ToText(k##kind, cal.name)));
    TYX_KDW_MANIFEST_CAL_FIELDS(TYX_KDW_MANIFEST_WRITE)
#undef TYX_KDW_MANIFEST_WRITE
    return node;
}

bool SameTag(const tyx::CString& tag, const char* other) {
    return tag.EqualsNoCase(other ? other : "");
}

} // namespace

CManifestFile::CManifestFile() = default;

CManifestFile::~CManifestFile() {
    Reset();
}

void CManifestFile::Reset() {
    m_cameraType = tyx::CString();
    m_cameraSerial = tyx::CString();
    m_cals.clear();
}

bool CManifestFile::New(const char* cameraType, const char* cameraSerial) {
    Reset();
    m_cameraType = tyx::CString(cameraType ? cameraType : "");
    m_cameraSerial = tyx::CString(cameraSerial ? cameraSerial : "");
    return true;
}

bool CManifestFile::Load(const tyx::CString& path) {
    tyx::TSharedPtr<tyx::IFile> file =
        tyx::fileSystem()->OpenFile(path, tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    if (!file)
        return false;
    return Load(file);
}

bool CManifestFile::Load(tyx::TSharedPtr<tyx::IFile> file) {
    Reset();
    if (!file)
        return false;
    try {
        file->Seek(0, tyx::SEEK_FROM_BEGIN);
        tyx::CXMLFile xml;
        if (!xml.Load(file) || !xml.FindFirst(kRoot))
            return false;
        const tyx::CXMLFile::CNode* root = xml.Curr();
        m_cameraType = root->GetAttribute("cameraType");
        m_cameraSerial = root->GetAttribute("cameraSerial");
        std::uint8_t major = 0;
        std::uint8_t minor = 0;
        if (!ParseVer(root->GetAttribute("version"), major, minor))
            return false;
        const bool attributeForm = major == 0 && minor == 1;
        for (const tyx::CXMLFile::CNode* node = root->FindChild(kCal); node; node = node->FindNext(kCal)) {
            const SSource source{node, attributeForm, node->HasAttribute("tdriftModel"),
                                 node->HasAttribute("atmX")};
            SCal cal;
            if (!ReadCal(source, cal)) {
                Reset();
                return false;
            }
            // Entries with equal tags are all kept, in file order.
            m_cals.push_back(std::move(cal));
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Never report a manifest with an entry lost.
        Reset();
        return false;
    }
}

bool CManifestFile::Save(const tyx::CString& path) const {
    tyx::CXMLFile xml;
    auto* root = new tyx::CXMLFile::CNode(tyx::CString(kRoot));
    root->SetAttribute("version", tyx::CString(kVersionWritten));
    root->SetAttribute("cameraType", m_cameraType);
    root->SetAttribute("cameraSerial", m_cameraSerial);
    xml.Insert(root, true);
    for (const SCal& cal : m_cals)
        root->InsertChild(CalNode(cal));
    return xml.Save(path);
}

tyx::CString CManifestFile::GetCameraType() const {
    return m_cameraType;
}

tyx::CString CManifestFile::GetCaemraSerial() const {
    return m_cameraSerial;
}

unsigned int CManifestFile::GetCalCount() const {
    return static_cast<unsigned int>(m_cals.size());
}

bool CManifestFile::GetCal(unsigned int index, SCal& out) const {
    if (index >= GetCalCount())
        return false;
    out = m_cals[index];
    return true;
}

bool CManifestFile::GetCal(const char* tag, SCal& out) const {
    return GetCal(FindCal(tag), out);
}

unsigned int CManifestFile::FindCal(const char* tag) const {
    for (unsigned int i = 0; i < GetCalCount(); ++i)
        if (SameTag(m_cals[i].tag, tag))
            return i;
    return kNotFound;
}

bool CManifestFile::CalExists(const char* tag) const {
    return FindCal(tag) != kNotFound;
}

bool CManifestFile::RemoveCal(unsigned int index) {
    if (index >= GetCalCount())
        return false;
    m_cals.remove(index);
    return true;
}

bool CManifestFile::RemoveCal(const char* tag) {
    return RemoveCal(FindCal(tag));
}

bool CManifestFile::AddCal(SCal cal) {
    if (CalExists(cal.tag.c_str()))
        return false;
    try {
        m_cals.push_back(std::move(cal));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ParseVer(tyx::CString text, std::uint8_t& major, std::uint8_t& minor) {
    unsigned int first = 0;
    unsigned int second = 0;
    if (std::sscanf(text.c_str(), "%u.%u", &first, &second) != 2)
        return false;
    major = static_cast<std::uint8_t>(first);
    minor = static_cast<std::uint8_t>(second);
    return true;
}
