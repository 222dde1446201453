// The NUC-file header: one table of its keys in the order they are written, which the reader
// consults by key (any case, any order, the last repetition wins) and the writer walks. "bpUser"
// and "bpFactory" name the same field, so a header carries it twice.
#include "NUCInternal.h"
#include "kdw/kdwNUC.hpp"

#include <cstddef>
#include <cstring>

namespace kdw::nuc {
namespace {

// Bool and Comprs both live in one byte of the info and differ only in their text form.
enum class EKind { Text, U32, U16, U8, F32, Bool, Comprs };

// The kind decides how many bytes are copied at offset, with no check against the member, so it
// has to match the member's real type.
struct SField {
    const char* key;
    EKind kind;
    std::size_t offset;
};

// The member's name doubles as the key in the file, so renaming a member in kdwSNUCInfo changes
// the file format.
#define KDW_FIELD(key, kind)                                                                                 \
    { #key, EKind::kind, offsetof(kdwSNUCInfo, key) }
// A new row is at once both read and written. Keys must not contain a space, because the reader
// splits each line at the first one.
const SField kFields[] = {
    KDW_FIELD(cameraType, Text),
    KDW_FIELD(cameraSerial, Text),
    KDW_FIELD(fpgaFirmwareNumber, U32),
    KDW_FIELD(fpgaVersion, U8),
    KDW_FIELD(fpgaMajor, U8),
    KDW_FIELD(fpgaMinor, U8),
    KDW_FIELD(windowOffsetX, U16),
    KDW_FIELD(windowOffsetY, U16),
    KDW_FIELD(windowWidth, U16),
    KDW_FIELD(windowHeight, U16),
    KDW_FIELD(maxWidth, U16),
    KDW_FIELD(maxHeight, U16),
    KDW_FIELD(comprs, Comprs),
    KDW_FIELD(invert, Bool),
    KDW_FIELD(revert, Bool),
    KDW_FIELD(readoutMode, U8),
    KDW_FIELD(integrationWidth, U32),
    KDW_FIELD(frameWidth, U32),
    KDW_FIELD(filterID, U8),
    KDW_FIELD(fpaBiasCount, U8),
    KDW_FIELD(fpaBias, F32),
    KDW_FIELD(fpaBias1, F32),
    KDW_FIELD(fpaGainLevel, U8),
    KDW_FIELD(digitalOffset, F32),
    KDW_FIELD(digitalGain, F32),
    KDW_FIELD(globalOffsetVoltage, F32),
    KDW_FIELD(lens, Text),
    KDW_FIELD(lensFilter, Text),
    KDW_FIELD(skimmingEnabled, Bool),
    KDW_FIELD(skimmingVoltage, F32),
    KDW_FIELD(color, U8),
    KDW_FIELD(nucType, U8),
    KDW_FIELD(nucSource, U8),
    KDW_FIELD(nucNumFrames, U32),
    KDW_FIELD(nucDetectBadPixels, Bool),
    KDW_FIELD(nucDetectTwinklers, Bool),
    KDW_FIELD(nucTwinklerNumFrames, U32),
    KDW_FIELD(nucTwinklerDelta, U16),
    KDW_FIELD(nucADMin, U16),
    KDW_FIELD(nucADMax, U16),
    KDW_FIELD(nucGainMin, F32),
    KDW_FIELD(nucGainMax, F32),
    KDW_FIELD(bpTotal, U32),
    KDW_FIELD(bpTwinkling, U32),
    KDW_FIELD(bpUser, U32),
    {"bpFactory", EKind::U32, offsetof(kdwSNUCInfo, bpUser)},
    KDW_FIELD(bpNew, U32),
    KDW_FIELD(bpAboveGainMax, U32),
    KDW_FIELD(bpBelowGainMin, U32),
    KDW_FIELD(bpAboveADMaxSrc1, U32),
    KDW_FIELD(bpBelowADMinSrc1, U32),
    KDW_FIELD(bpAboveADMaxSrc2, U32),
    KDW_FIELD(bpBelowADMinSrc2, U32),
};
#undef KDW_FIELD

// One size serves all Text rows. CopyText takes an array of exactly this size, so the compiler
// rejects a default for a text member of another length.
constexpr std::size_t kTextField = sizeof(kdwSNUCInfo::cameraType);
// A header line holds at most this many characters; the rest is read as the next line.
constexpr int kLineLength = 127;

// Null for an unknown key, which makes the reader pass over lines such as "HDSize Auto" and
// "KeyWrd KDWNUC".
const SField* FindField(const char* key) {
    for (const SField& field : kFields)
        if (EqualNoCase(field.key, key))
            return &field;
    return nullptr;
}

// The number of bytes written is the size of T, deduced from the argument, so the argument's type
// must be as wide as the field. A wider one would spill into the next member.
template <typename T> void Store(kdwSNUCInfo& info, std::size_t offset, T value) {
    std::memcpy(reinterpret_cast<char*>(&info) + offset, &value, sizeof value);
}

// T can't be deduced here; AppendValue names the type that belongs to the kind.
template <typename T> T Load(const kdwSNUCInfo& info, std::size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&info) + offset, sizeof value);
    return value;
}

void Assign(kdwSNUCInfo& info, const SField& field, const char* value) {
    switch (field.kind) {
    case EKind::Text: {
        // Longer texts are cut to what the field holds.
        char* target = reinterpret_cast<char*>(&info) + field.offset;
        const std::size_t length = strnlen(value, kTextField - 1);
        // Bytes after the terminator keep their old content: "AB" over the default "Zephal" leaves
        // "AB", a zero and "hal". Readers of the field must therefore stop at the terminator.
        std::memcpy(target, value, length);
        target[length] = '\0';
        break;
    }
    case EKind::U32:
        Store(info, field.offset, atoul(value));
        break;
    case EKind::U16:
        Store(info, field.offset, atous(value));
        break;
    case EKind::U8:
        Store(info, field.offset, atouc(value));
        break;
    case EKind::F32:
        Store(info, field.offset, ParseFloat(value));
        break;
    case EKind::Bool:
        Store(info, field.offset, static_cast<std::uint8_t>(atob(value) ? 1 : 0));
        break;
    case EKind::Comprs:
        // Any value other than "gzip" reads as 0. Both table loaders refuse a header in which this
        // is set.
        Store(info, field.offset, static_cast<std::uint8_t>(EqualNoCase(value, "gzip") ? 1 : 0));
        break;
    }
}

void AppendValue(CTextBuffer& out, const kdwSNUCInfo& info, const SField& field) {
    switch (field.kind) {
    case EKind::Text:
        // The length is bounded by the field, so a text that fills it without a terminator does
        // not run into the next member.
        out.Append(reinterpret_cast<const char*>(&info) + field.offset,
                   strnlen(reinterpret_cast<const char*>(&info) + field.offset, kTextField));
        break;
    case EKind::U32:
        out.AppendUnsigned(Load<std::uint32_t>(info, field.offset));
        break;
    case EKind::U16:
        out.AppendUnsigned(Load<std::uint16_t>(info, field.offset));
        break;
    case EKind::U8:
        out.AppendUnsigned(Load<std::uint8_t>(info, field.offset));
        break;
    case EKind::F32:
        out.AppendFixed6(Load<float>(info, field.offset));
        break;
    case EKind::Bool:
        // Any nonzero byte counts as true, although Assign itself stores only 0 or 1.
        out.Append(btoa(Load<std::uint8_t>(info, field.offset) != 0));
        break;
    case EKind::Comprs:
        // The table is always written as it is, so it is always marked uncompressed.
        out.Append("none");
        break;
    }
}

// The text must be shorter than the field: the copy leaves out the terminator, which is supplied
// by the zeroing before it.
void CopyText(char (&target)[kTextField], const char* text) {
    std::memset(target, 0, sizeof target);
    std::memcpy(target, text, std::strlen(text));
}

} // namespace

// The reader insists on the first 11 characters and stops at the DATA line, right after which the
// table begins. Appends are not checked one by one; kdwSaveNUCFile asks the buffer whether any
// failed before it opens the file.
void FormatHeader(const kdwSNUCInfo& info, CTextBuffer& out) {
    out.Append("HDSize Auto\r\nKeyWrd KDWNUC\r\n");
    for (const SField& field : kFields) {
        out.Append(field.key);
        out.Append(" ", 1);
        AppendValue(out, info, field);
        out.Append("\r\n", 2);
    }
    out.Append("DATA\r\n");
}

} // namespace kdw::nuc

// Overwrites the whole record, so callers set their own fields afterwards. The header reader
// starts from these values, and a key absent from a file keeps its default.
extern "C" uint32_t kdwDefaultNUCInfo(kdwSNUCInfo* info) {
    using kdw::nuc::CopyText;
    std::memset(info, 0, sizeof *info);
    CopyText(info->cameraType, "Zephal");
    CopyText(info->cameraSerial, "Unknown");
    info->windowWidth = 640;
    info->windowHeight = 512;
    info->maxWidth = 640;
    info->maxHeight = 512;
    info->integrationWidth = 100000;
    info->frameWidth = 62500;
    info->filterID = 63;
    info->fpaBiasCount = 1;
    info->digitalGain = 1.0f;
    CopyText(info->lens, "unknown");
    CopyText(info->lensFilter, "no filter");
    info->nucType = 1;
    info->nucSource = 1;
    info->nucNumFrames = 16;
    info->nucDetectBadPixels = 1;
    info->nucDetectTwinklers = 1;
    info->nucTwinklerNumFrames = 256;
    info->nucTwinklerDelta = 200;
    info->nucADMin = 1000;
    info->nucADMax = 15000;
    info->nucGainMin = 0.9f;
    info->nucGainMax = 1.9f;
    return kdw::nuc::kOk;
}

// Leaves the stream just behind the DATA line, where the callers go on to read the table. On false
// the record still holds the defaults and whatever was assigned until then.
bool _kdwReadNUCFileInfo(FILE* file, kdwSNUCInfo* info) {
    using namespace kdw::nuc;
    kdwDefaultNUCInfo(info);
    char first[12] = {};
    if (std::fread(first, 1, 11, file) != 11 || !EqualNoCase(first, "HDSize Auto"))
        return false;
    // Back to the start so that the loop sees whole lines; the first one matches no field and is
    // skipped.
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    const std::size_t windowKeys[] = {
        offsetof(kdwSNUCInfo, windowOffsetX), offsetof(kdwSNUCInfo, windowOffsetY),
        offsetof(kdwSNUCInfo, windowWidth), offsetof(kdwSNUCInfo, windowHeight)};
    // Defaults of 640 x 512 would hide a missing window key, and the table's size and place depend
    // on these four, so their presence is tracked apart from their values.
    unsigned seen = 0; // one bit per window key
    bool newRead = false;
    char line[kLineLength + 1];
    while (_getLine(file, line, sizeof line) >= 0) {
        if (EqualNoCase(line, "data"))
            break;
        // Only the first space separates, so "lensFilter no filter" yields the value "no filter".
        // Lines without a space are ignored.
        char* space = std::strchr(line, ' ');
        if (!space)
            continue;
        *space = '\0';
        const SField* field = FindField(line);
        if (!field)
            continue;
        Assign(*info, *field, space + 1);
        if (field->offset == offsetof(kdwSNUCInfo, bpNew))
            newRead = true;
        // windowOffsetX sets bit 1, windowOffsetY 2, windowWidth 4 and windowHeight 8, together
        // 15; a repeated key sets its bit again without effect.
        for (unsigned k = 0; k < 4; ++k)
            if (field->offset == windowKeys[k])
                seen |= 1u << k;
    }
    // Derived only after the loop because the keys may come in any order: bpTotal 12 and bpUser 5
    // give 7. A bpNew line in the file is kept, even when it says 0.
    if (!newRead)
        info->bpNew = info->bpTotal - info->bpUser;
    return seen == 0xFu;
}
