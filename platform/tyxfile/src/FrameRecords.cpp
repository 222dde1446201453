#include "FrameRecords.h"

#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>

namespace tyx::file::detail {

void CollectFrameRecords(const tyx::reduce::CReduceObjectArray& header,
                         const tyx::reduce::CReduceObjectArray& shared,
                         const tyx::reduce::CReduceObjectArray& frame,
                         tyx::TArray<tyx::TSharedPtr<tyx::reduce::IReduceObject>>& records) {
    records.clear();
    for (const auto& object : frame) {
        if (!object)
            continue;
        bool known = false;
        for (const auto& s : shared)
            if (s.get() == object.get()) {
                known = true;
                break;
            }
        if (known)
            continue;
        const tyx::SGuid type = object->typeID();
        if (type == tyx::reduce::CSourceInfoReduceObject::classTypeID())
            continue;
        if (type == tyx::reduce::CFrameInfoReduceObject::classTypeID()) {
            const auto* info = static_cast<const tyx::reduce::CFrameInfoReduceObject*>(object.get());
            if (info->extra.nValues() == 0)
                continue;
        }
        auto same = header.GetObjectOfType(type, object->preset());
        if (same && same->preset() == object->preset() && same->Equals(*object))
            continue;
        records.push_back(object->Clone());
    }
}

void ReplaceObject(tyx::reduce::CReduceObjectArray& objects,
                   const tyx::TSharedPtr<tyx::reduce::IReduceObject>& object) {
    for (auto& existing : objects)
        if (existing && existing->typeID() == object->typeID() && existing->preset() == object->preset()) {
            existing = object;
            return;
        }
    objects.push_back(object);
}

void PackBasicInfo(std::uint8_t* out, std::uint8_t preset, std::uint64_t time, std::uint64_t counter) {
    std::memset(out, 0, 32);
    out[0] = preset;
    std::memcpy(out + 1, &time, 8);
    std::memcpy(out + 9, &counter, 8);
}

void UnpackBasicInfo(const std::uint8_t* in, std::uint8_t& preset, std::uint64_t& time,
                     std::uint64_t& counter) {
    preset = in[0];
    std::memcpy(&time, in + 1, 8);
    std::memcpy(&counter, in + 9, 8);
}

} // namespace tyx::file::detail
