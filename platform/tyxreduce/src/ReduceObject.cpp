// Reduce objects, their factory and the array that holds them.
#include "tyx/reduce/ReduceObject.h"

#include "FieldText.h"
#include "tyx/File.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <typeinfo>

namespace tyx::reduce {

// Turns reduce objects into text and back, makes them by type identifier or name, and keeps them
// in an array searched by type and preset. Save writes the text that FieldsToText collects; Load
// parses such text and tries it on a clone before it touches the object. The factory maps
// identifiers and names to create functions under a lock, and the array asks it for a new object
// when a lookup fails and the caller allows creation. SameFields compares two records through a
// fixed buffer and falls back to their texts where that cannot decide.
IReduceObject::~IReduceObject() = default;

// Describe is not const because the same walk also loads; the cast bridges that. The result is
// both what Save stores and what SameFields compares in the last resort.
std::string FieldsToText(const IReduceObject& object) {
    std::string text;
    detail::CFieldTextWriter writer(text);
    // A writer only reads the fields, so the walk leaves the object as it is.
    const_cast<IReduceObject&>(object).Describe(writer);
    return text;
}

namespace {

// The fields of one record in a form whose equality is that of their text lines, then the
// fields of a second record compared with them as they are walked. Numbers compare by value
// (their text is the shortest one that reads back, so equal texts are equal values; every NaN
// reads "nan"), texts and identifiers by content. What this form cannot hold (arrays, records
// past the buffer, a field of another kind where the first record had one) leaves the answer
// to the texts themselves.
class CFieldImage final : public IFieldVisitor {
public:
    // Same is the starting value and holds until something contradicts it; Undecided sends
    // SameFields to the texts.
    enum EResult { Same, Different, Undecided };

    // Records the fields of a; then compares b's with them.
    EResult Compare(const IReduceObject& a, const IReduceObject& b) {
        // Writers only read the fields, so the walks leave the records as they are.
        const_cast<IReduceObject&>(a).Describe(*this);
        // At this point the result can only be Same or Undecided, the latter when the first record
        // did not fit the buffer.
        if (m_result != Same)
            return m_result;
        m_comparing = true;
        const_cast<IReduceObject&>(b).Describe(*this);
        // Every field of b matched, but recorded bytes of a remain unread.
        if (m_result == Same && m_at != m_size)
            m_result = Different; // b has fewer fields
        return m_result;
    }

    bool reading() const override { return false; }
    void Integer(std::string_view name, std::int64_t& value, std::int64_t, std::int64_t) override {
        Value(name, kInteger, &value, sizeof value);
    }
    void Unsigned64(std::string_view name, std::uint64_t& value) override {
        Value(name, kUnsigned, &value, sizeof value);
    }
    void Bool(std::string_view name, bool& value) override {
        // Stored as one byte of 0 or 1, so the comparison does not depend on how a bool is laid
        // out.
        const std::uint8_t b = value ? 1 : 0;
        Value(name, kBool, &b, 1);
    }
    void Real(std::string_view name, double& value) override {
        // NaNs can differ in their bits, so each becomes the same one before the byte comparison.
        const double v = std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;
        Value(name, kReal, &v, sizeof v);
    }
    void Real32(std::string_view name, float& value) override {
        const float v = std::isnan(value) ? std::numeric_limits<float>::quiet_NaN() : value;
        Value(name, kReal32, &v, sizeof v);
    }
    void Text(std::string_view name, CString& value) override {
        // The length, then the characters.
        const std::uint64_t n = value.length();
        // The length goes first, so the characters of one text cannot run into the next field and
        // match by accident.
        if (Head(name, kText) && Put(&n, sizeof n))
            Put(value.c_str(), value.length());
    }
    void Guid(std::string_view name, SGuid& value) override { Value(name, kGuid, &value, sizeof value); }
    bool Blob(std::string_view, std::string&) override {
        m_result = Undecided;
        return true;
    }
    void Fail() override {}

private:
    enum EKind : std::uint8_t { kInteger, kUnsigned, kBool, kReal, kReal32, kText, kGuid };
    static constexpr std::size_t kCapacity = 4096;

    // A field is stored as name length, name, kind and value bytes. A bool called "hold" takes 8 +
    // 4 + 1 + 1 = 14 bytes.
    void Value(std::string_view name, EKind kind, const void* bytes, std::size_t n) {
        if (Head(name, kind))
            Put(bytes, n);
    }

    // The field's name and kind; false once the answer is known.
    bool Head(std::string_view name, EKind kind) {
        if (m_result != Same)
            return false;
        const std::uint64_t n = name.size();
        if (!Put(&n, sizeof n) || !Put(name.data(), name.size()))
            return false;
        if (!m_comparing)
            return Put(&kind, 1);
        // The same name with another kind of value may still have the same text.
        if (m_at >= m_size || m_bytes[m_at] != char(kind)) {
            m_result = m_at >= m_size ? Different : Undecided;
            return false;
        }
        ++m_at;
        return true;
    }

    // Appends the bytes in the first walk and checks them against the recorded ones in the second.
    // Once the result is no longer Same it does nothing, so the rest of a walk is cheap.
    bool Put(const void* bytes, std::size_t n) {
        if (m_result != Same)
            return false;
        if (!m_comparing) {
            // m_size never exceeds kCapacity, so the subtraction cannot wrap, whereas m_size + n
            // could for a huge n.
            if (n > kCapacity - m_size) {
                m_result = Undecided;
                return false;
            }
            std::memcpy(m_bytes + m_size, bytes, n);
            m_size += n;
            return true;
        }
        // Too few bytes left means that b has more than a had, which is a difference and not a
        // case for the texts.
        if (n > m_size - m_at || std::memcmp(m_bytes + m_at, bytes, n) != 0) {
            m_result = Different;
            return false;
        }
        m_at += n;
        return true;
    }

    // Not initialised; just the first m_size bytes have a meaning.
    char m_bytes[kCapacity];
    std::size_t m_size = 0, m_at = 0;
    bool m_comparing = false;
    EResult m_result = Same;
};

} // namespace

// The buffer on the stack settles small records without building strings. The texts are made only
// when it cannot decide, for instance after a Blob field.
bool SameFields(const IReduceObject& a, const IReduceObject& b) {
    CFieldImage image;
    const CFieldImage::EResult result = image.Compare(a, b);
    if (result != CFieldImage::Undecided)
        return result == CFieldImage::Same;
    return FieldsToText(a) == FieldsToText(b);
}

namespace {

// A record's payload is its field text; far below this bound for every kind.
constexpr std::uint32_t kMaxPayloadBytes = 256u << 20;

} // namespace

// Writes a 4-byte length, then the text. An empty text is still saved, with a length of 0.
bool IReduceObject::Save(TSharedPtr<IFile> file, std::uint32_t) const {
    if (!file)
        return false;
    const std::string text = FieldsToText(*this);
    if (text.size() > kMaxPayloadBytes)
        return false;
    const std::uint32_t n = static_cast<std::uint32_t>(text.size());
    // Low byte first, whatever the byte order of the machine: 300 is stored as 44, 1, 0, 0. Load
    // puts it together the same way.
    const std::uint8_t size[4] = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16),
                                  std::uint8_t(n >> 24)};
    return file->WriteBytes(size, 4) && file->WriteBytes(text.data(), text.size());
}

// Reads what Save wrote. All checks come before the first change to this object, so a false return
// leaves its fields alone.
bool IReduceObject::Load(TSharedPtr<IFile> file, std::uint32_t version, std::uint32_t) {
    if (!file || version != kPayloadVersion)
        return false;
    std::uint8_t size[4];
    if (!file->ReadBytes(size, 4))
        return false;
    const std::uint32_t n = std::uint32_t(size[0]) | (std::uint32_t(size[1]) << 8) |
                            (std::uint32_t(size[2]) << 16) | (std::uint32_t(size[3]) << 24);
    // The length is compared with what the file still holds before the string is allocated, so a
    // damaged length cannot ask for more memory than there is data.
    const std::int64_t left = file->GetSize() - file->GetPosition();
    if (n > kMaxPayloadBytes || left < 0 || std::int64_t(n) > left)
        return false;
    std::string text(n, '\0');
    if (n && !file->ReadBytes(text.data(), n))
        return false;
    // One value per name; if a name occurs twice, the later line wins. With std::less<> the map
    // can be searched by a string view without making a string.
    std::map<std::string, std::string, std::less<>> values;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack its newline.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        // The first equals sign splits the line, so "a=b=c" gives the name "a" and the value
        // "b=c". An empty value is allowed; an empty name fails the whole payload.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            return false;
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // A trial record of the same kind takes the values first, so that a payload that does not
    // fit leaves this record as it was.
    TSharedPtr<IReduceObject> trial = Clone();
    detail::CFieldTextReader check(values);
    trial->Describe(check);
    if (check.failed() || !trial->Validate())
        return false;
    // A second reader for the real walk, since the first one has already been through a walk and
    // carries its state.
    detail::CFieldTextReader reader(values);
    Describe(reader);
    return true;
}

namespace {

template <class T> TSharedPtr<IReduceObject> createObject() {
    return TSharedPtr<IReduceObject>(new T);
}

// Whether an object with this preset answers a lookup for index.
bool presetMatches(const IReduceObject& object, int index) {
    // As the index, kNoPreset is a wildcard that accepts an object with any preset, not just one
    // without a preset.
    return index == IReduceObject::kNoPreset || object.preset() == index;
}

// The kinds of this library with the names under which info files store them.
struct SKind {
    // Called once per row when the factory is built, while create is kept and called for each new
    // object.
    SGuid (*typeID)();
    const char* name;
    CReduceObjectFactory::CreateFunction create;
};

#define TYX_REDUCE_KIND(Class, Name)                                                                         \
    { &Class::classTypeID, Name, &createObject<Class> }
// A kind needs a row here or its own Register call; otherwise Create returns null for it. A row
// whose identifier or name repeats an earlier one is dropped, as the constructor does not look at
// the result.
const SKind kKinds[] = {
    TYX_REDUCE_KIND(CSourceInfoReduceObject, "SourceInfo"),
    TYX_REDUCE_KIND(CObjectParametersReduceObject, "ObjectParameters"),
    TYX_REDUCE_KIND(CFOVReduceObject, "FOV"),
    TYX_REDUCE_KIND(CFrameInfoReduceObject, "FrameInfo"),
    TYX_REDUCE_KIND(CFrameHeaderReduceObject, "FrameHeader"),
    TYX_REDUCE_KIND(CCorrectionCfgReduceObject, "CorrectionCfg"),
    TYX_REDUCE_KIND(CCorrectionReduceObject, "Correction"),
    TYX_REDUCE_KIND(CAbateCfgReduceObject, "AbateCfg"),
    TYX_REDUCE_KIND(CFusionReduceObject, "Fusion"),
    TYX_REDUCE_KIND(CVisualPixelDataReduceObject, "VisualPixelData"),
    TYX_REDUCE_KIND(CWorkspaceReduceObject, "Workspace"),
    TYX_REDUCE_KIND(CTarnbeckFactoryCalReduceObject, "TarnbeckFactoryCal"),
    TYX_REDUCE_KIND(CWelkorFactoryCalReduceObject, "WelkorFactoryCal"),
    TYX_REDUCE_KIND(CWelkorCameraInfoReduceObject, "WelkorCameraInfo"),
    TYX_REDUCE_KIND(CDunmereCameraInfoReduceObject, "DunmereCameraInfo"),
    TYX_REDUCE_KIND(CDunmereFactoryCalReduceObject, "DunmereFactoryCal"),
    TYX_REDUCE_KIND(CFeldrixFactoryCalReduceObject, "FeldrixFactoryCal"),
};
#undef TYX_REDUCE_KIND

} // namespace

CReduceObjectFactory::CReduceObjectFactory() {
    for (const SKind& kind : kKinds)
        Register(kind.typeID(), kind.name, kind.create);
}

// Both the identifier and the name, compared without case, must be new; otherwise the earlier
// entry stays and the result is false. The test and the insertion share one exclusive lock, so two
// threads cannot both add the same kind.
bool CReduceObjectFactory::Register(const SGuid& typeID, const CString& name, CreateFunction create) {
    std::unique_lock<std::shared_mutex> guard(m_lock);
    for (const SEntry& entry : m_entries) {
        if (entry.typeID == typeID || entry.name.EqualsNoCase(name))
            return false;
    }
    return m_entries.Add(SEntry{typeID, name, create});
}

bool CReduceObjectFactory::Register(const SGuid& typeID, CreateFunction create) {
    // Without a name of its own, the kind is listed under the text of its identifier.
    return Register(typeID, CGUID::ToString(typeID), create);
}

TSharedPtr<IReduceObject> CReduceObjectFactory::Create(const SGuid& typeID) const {
    CreateFunction create = nullptr;
    {
        // The lock covers the search alone. The function is called after its release, so a
        // constructor that uses the factory does not lock the mutex a second time.
        std::shared_lock<std::shared_mutex> guard(m_lock);
        for (const SEntry& entry : m_entries) {
            if (entry.typeID == typeID) {
                create = entry.create;
                break;
            }
        }
    }
    return create ? create() : TSharedPtr<IReduceObject>();
}

TSharedPtr<IReduceObject> CReduceObjectFactory::Create(const CString& name) const {
    SGuid typeID;
    // GetTypeIDFromName gives up its lock before Create takes one, which matters because one
    // thread must not lock a std::shared_mutex twice.
    return GetTypeIDFromName(name, typeID) ? Create(typeID) : TSharedPtr<IReduceObject>();
}

CString CReduceObjectFactory::GetNameFromTypeID(const SGuid& typeID) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    for (const SEntry& entry : m_entries) {
        if (entry.typeID == typeID)
            return entry.name;
    }
    return CString();
}

// typeID is written only on success; on false the caller's value stays.
bool CReduceObjectFactory::GetTypeIDFromName(const CString& name, SGuid& typeID) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    for (const SEntry& entry : m_entries) {
        if (entry.name.EqualsNoCase(name)) {
            typeID = entry.typeID;
            return true;
        }
    }
    return false;
}

CReduceObjectFactory& reduceObjectFactory() {
    // Built on the first call, which C++ makes thread-safe. Code that registers during start-up in
    // another source file therefore finds it ready, in whatever order the files are initialised.
    static CReduceObjectFactory factory;
    return factory;
}

CReduceObjectArray::~CReduceObjectArray() = default;

// Returns the first match and skips null entries. The pointer leads into the array and lasts only
// until the array changes, so callers use it at once.
const TSharedPtr<IReduceObject>* CReduceObjectArray::FindEntry(const SGuid& typeID, int index) const {
    for (const TSharedPtr<IReduceObject>& object : *this) {
        if (object && object->typeID() == typeID && presetMatches(*object, index))
            return &object;
    }
    return nullptr;
}

TSharedPtr<IReduceObject> CReduceObjectArray::GetObjectOfType(const SGuid& typeID, int index) const {
    const TSharedPtr<IReduceObject>* entry = FindEntry(typeID, index);
    return entry ? *entry : TSharedPtr<IReduceObject>();
}

// Spares the reference count of GetObjectOfType; in return the pointer is good only while
// something still holds the object.
const IReduceObject* CReduceObjectArray::FindObjectOfType(const SGuid& typeID, int index) const {
    const TSharedPtr<IReduceObject>* entry = FindEntry(typeID, index);
    return entry ? entry->get() : nullptr;
}

// Looks first and makes an object only if nothing matches and create is set. With kNoPreset an
// object of any preset counts as found, so nothing is added beside it. Returns null if the factory
// does not know the type.
TSharedPtr<IReduceObject> CReduceObjectArray::GetObjectOfType(const SGuid& typeID, int index, bool create) {
    if (TSharedPtr<IReduceObject> found =
            static_cast<const CReduceObjectArray&>(*this).GetObjectOfType(typeID, index))
        return found;
    if (!create)
        return {};
    TSharedPtr<IReduceObject> made = reduceObjectFactory().Create(typeID);
    if (!made)
        return {};
    // Gives the new object the preset that was asked for, so that the next lookup with the same
    // index finds it.
    made->setPreset(index);
    push_back(made);
    return made;
}

bool CReduceObjectArray::HasObjectOfType(const SGuid& typeID, int index) const {
    return static_cast<bool>(GetObjectOfType(typeID, index));
}

// With anyPreset false, just objects without a preset count. If the only object of the type has
// preset 2, this returns false, while the overload above returns true for kNoPreset. The argument
// type picks the overload: 0 goes to that one, false comes here.
bool CReduceObjectArray::HasObjectOfType(const SGuid& typeID, bool anyPreset) const {
    for (const TSharedPtr<IReduceObject>& object : *this) {
        if (object && object->typeID() == typeID &&
            (anyPreset || object->preset() == IReduceObject::kNoPreset))
            return true;
    }
    return false;
}

void CReduceObjectArray::RemoveObjectOfType(const SGuid& typeID, int index) {
    // Runs backwards because a removal moves the later entries down; going forwards would skip the
    // one after each removed entry. The reference is not used again after remove.
    for (size_type i = size(); i > 0; --i) {
        const TSharedPtr<IReduceObject>& object = (*this)[i - 1];
        if (object && object->typeID() == typeID && presetMatches(*object, index))
            remove(i - 1);
    }
}

void CReduceObjectArray::RemoveAllObjectsOfType(const SGuid& typeID) {
    // The wildcard index makes this remove the type under every preset.
    RemoveObjectOfType(typeID, IReduceObject::kNoPreset);
}

TSharedPtr<CSourceInfoReduceObject> CReduceObjectArray::GetSourceInfo(bool create) {
    return GetObjectByType<CSourceInfoReduceObject>(IReduceObject::kNoPreset, create);
}

TSharedPtr<CObjectParametersReduceObject> CReduceObjectArray::GetObjectParameters(bool create) {
    return GetObjectByType<CObjectParametersReduceObject>(IReduceObject::kNoPreset, create);
}

// Cannot add an object, so it also works on a const array.
const CObjectParametersReduceObject* CReduceObjectArray::FindObjectParameters() const {
    return FindObjectByType<CObjectParametersReduceObject>(IReduceObject::kNoPreset);
}

TSharedPtr<CFOVReduceObject> CReduceObjectArray::GetFOV(bool create) {
    return GetObjectByType<CFOVReduceObject>(IReduceObject::kNoPreset, create);
}

TSharedPtr<CCorrectionCfgReduceObject> CReduceObjectArray::GetCorrectionCfg(bool create) {
    return GetObjectByType<CCorrectionCfgReduceObject>(IReduceObject::kNoPreset, create);
}

TSharedPtr<CAbateCfgReduceObject> CReduceObjectArray::GetAbateCfg(bool create) {
    return GetObjectByType<CAbateCfgReduceObject>(IReduceObject::kNoPreset, create);
}

TSharedPtr<CWorkspaceReduceObject> CReduceObjectArray::GetWorkspace(bool create) {
    return GetObjectByType<CWorkspaceReduceObject>(IReduceObject::kNoPreset, create);
}

// The preset arrives as an unsigned char, so the index passed on lies between 0 and 255. The
// getters below do the same.
TSharedPtr<CFrameInfoReduceObject> CReduceObjectArray::GetFrameInfo(unsigned char preset, bool create) {
    return GetObjectByType<CFrameInfoReduceObject>(preset, create);
}

TSharedPtr<CFrameHeaderReduceObject> CReduceObjectArray::GetFrameHeader(unsigned char preset, bool create) {
    return GetObjectByType<CFrameHeaderReduceObject>(preset, create);
}

TSharedPtr<CCorrectionReduceObject> CReduceObjectArray::GetCorrection(unsigned char preset, bool create) {
    return GetObjectByType<CCorrectionReduceObject>(preset, create);
}

TSharedPtr<CFusionReduceObject> CReduceObjectArray::GetFusion(unsigned char preset, bool create) {
    return GetObjectByType<CFusionReduceObject>(preset, create);
}

TSharedPtr<CVisualPixelDataReduceObject> CReduceObjectArray::GetVisualPixelData(unsigned char preset,
                                                                                bool create) {
    return GetObjectByType<CVisualPixelDataReduceObject>(preset, create);
}

// Plain assignment would copy the pointers and leave both arrays sharing the same objects; here
// each object is cloned, so later edits in one array do not show in the other.
void CReduceObjectArray::Duplicate(const CReduceObjectArray& other) {
    // Without this, an array given itself would swap its objects for clones, and pointers held
    // elsewhere would no longer refer to its entries.
    if (&other == this)
        return;
    // The clones are gathered apart from the array, so an exception during cloning leaves the old
    // contents in place. Null entries are copied as null, which keeps the positions equal.
    Base copies;
    copies.reserve(other.size());
    for (const TSharedPtr<IReduceObject>& object : other)
        copies.push_back(object ? object->Clone() : TSharedPtr<IReduceObject>());
    Base::operator=(copies);
}

} // namespace tyx::reduce
