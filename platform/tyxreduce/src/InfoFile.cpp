// Info files: reduce objects as text sections.
#include "tyx/reduce/InfoFile.h"

#include "FieldText.h"
#include "SectionText.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/XMLFile.h"
#include "tyx/reduce/ReduceObject.h"

#include <charconv>

namespace tyx::reduce {

namespace {

constexpr const char* kInfoMagic = "tyx-info";
constexpr int kInfoVersion = 1;
// Info files hold records and tables of one camera; 256 MiB is far above any real one.
constexpr std::size_t kMaxInfoFileBytes = 256u << 20;

bool parsePreset(const std::string& word, int& preset) {
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), preset);
    return ec == std::errc() && p == word.data() + word.size() && preset >= IReduceObject::kNoPreset &&
           preset <= 255;
}

} // namespace

CString SaveInfoText(const CReduceObjectArray& objects) {
    std::string text = std::string(kInfoMagic) + " " + std::to_string(kInfoVersion) + "\n";
    for (const TSharedPtr<IReduceObject>& object : objects) {
        if (!object)
            continue;
        CString name = reduceObjectFactory().GetNameFromTypeID(object->typeID());
        if (name.empty())
            name = CGUID::ToString(object->typeID());
        text += "object " + std::string(name.c_str()) + " " + std::to_string(object->preset()) + "\n";
        text += FieldsToText(*object);
        text += "end\n";
    }
    return CString(text);
}

bool LoadInfoText(const CString& source, CReduceObjectArray& objects) {
    std::vector<detail::SSection> sections;
    if (!detail::ParseSections(std::string(source.c_str(), source.length()), kInfoMagic, kInfoVersion,
                               sections))
        return false;
    CReduceObjectArray loaded;
    for (const detail::SSection& section : sections) {
        int preset = 0;
        if (section.header.size() != 3 || section.header[0] != "object" ||
            !parsePreset(section.header[2], preset))
            return false;
        const CString name(section.header[1]);
        TSharedPtr<IReduceObject> object = reduceObjectFactory().Create(name);
        SGuid typeID;
        if (!object && CGUID::Parse(name.c_str(), typeID))
            object = reduceObjectFactory().Create(typeID);
        if (!object)
            continue; // a kind of another library or a later version
        object->setPreset(preset);
        detail::CFieldTextReader reader(section.values);
        object->Describe(reader);
        if (reader.failed() || !object->Validate())
            return false;
        loaded.push_back(object);
    }
    for (const TSharedPtr<IReduceObject>& object : loaded) {
        bool replaced = false;
        for (TSharedPtr<IReduceObject>& existing : objects) {
            if (existing && existing->typeID() == object->typeID() &&
                existing->preset() == object->preset()) {
                existing = object;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            objects.push_back(object);
    }
    return true;
}

bool SaveInfoFile(TSharedPtr<IFile> file, const CReduceObjectArray& objects, std::uint32_t) {
    if (!file)
        return false;
    const CString text = SaveInfoText(objects);
    return detail::WriteWholeFile(*file, std::string(text.c_str(), text.length()));
}

bool SaveInfoFile(IFileSystem* fs, const CString& path, const CReduceObjectArray& objects, std::uint32_t) {
    if (!fs)
        fs = fileSystem();
    // A temporary file renamed over the old one: a write that fails half way keeps the old file.
    const CString text = SaveInfoText(objects);
    return SaveFileSafely(fs, path, text.c_str(), text.length());
}

bool SaveInfoFile(const CString& path, const CReduceObjectArray& objects, std::uint32_t flags) {
    return SaveInfoFile(fileSystem(), path, objects, flags);
}

bool LoadInfoFile(TSharedPtr<IFile> file, CReduceObjectArray& objects, std::uint32_t) {
    std::string text;
    if (!file || !detail::ReadWholeFile(*file, text, kMaxInfoFileBytes))
        return false;
    return LoadInfoText(CString(text), objects);
}

bool LoadInfoFile(IFileSystem* fs, const CString& path, CReduceObjectArray& objects, std::uint32_t flags) {
    if (!fs)
        fs = fileSystem();
    TSharedPtr<IFile> file = fs->OpenFile(path, FILE_OPEN_EXISTING | FILE_READ);
    return file && LoadInfoFile(file, objects, flags);
}

bool LoadInfoFile(const CString& path, CReduceObjectArray& objects, std::uint32_t flags) {
    return LoadInfoFile(fileSystem(), path, objects, flags);
}

} // namespace tyx::reduce
