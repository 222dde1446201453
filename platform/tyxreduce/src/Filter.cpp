// Frame filters and their factory.
#include "tyx/reduce/Filter.h"

#include "tyx/reduce/ReduceObject.h"

#include <cstring>
#include <mutex>

namespace tyx::reduce {

namespace {

// Bytes of one frame of the type; 0 when the type or the size is unusable.
std::uint64_t frameSize(const SGuid& type, std::uint16_t width, std::uint16_t height) {
    // Widened before the first multiplication, as two-byte samples at 65535 x 65535 need
    // 8589672450 bytes, more than 32 bits hold.
    return std::uint64_t(PixelWidth(type)) * width * height;
}

// The destination may be empty (nothing to write); a typed one must match the frame's samples.
bool destinationFits(const STypedData& destination, const SGuid& type) {
    // Only the sample type is compared; room for width * height samples is the caller's part.
    return destination.empty() || destination.type == PixelTypeToDataType(type);
}

} // namespace

IFilter::~IFilter() = default;

bool IFilter::HasPixels(const SGuid&) const {
    return true;
}

// By default the pixels start at the frame's first byte with no gaps between rows. The result
// points into frame and lives only as long as it does. A longer frame is accepted, a shorter one
// refused.
bool IFilter::GetPixels(const void* frame, const SGuid& type, std::uint16_t width, std::uint16_t height,
                        std::uint32_t frameBytes, const void*& pixels, std::uint32_t& stride) const {
    const std::uint64_t need = frameSize(type, width, height);
    if (!frame || need == 0 || frameBytes < need)
        return false;
    pixels = frame;
    // Bytes from row to row: 640 pixels of 2 bytes give 1280.
    stride = PixelWidth(type) * width;
    return true;
}

// Copies the frame at index out of a packet of equally sized frames laid end to end, without
// changing its bytes.
bool IFilter::StoreFrame(const void* packet, std::uint32_t packetBytes, const SGuid& type,
                         std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                         std::uint32_t index, void* destination, std::uint32_t destinationBytes) const {
    const std::uint64_t size = frameSize(type, width, height);
    // A packet that states no frame count is taken as holding one frame.
    const std::uint32_t frames = framesPerPacket ? framesPerPacket : 1;
    if (!packet || !destination || size == 0 || index >= frames)
        return false;
    // Calculated in 64 bits so that large counts cannot wrap. With frames of 100 bytes, index 2
    // starts at 200 and needs a packet of at least 300.
    if ((std::uint64_t(index) + 1) * size > packetBytes || size > destinationBytes)
        return false;
    std::memcpy(destination, static_cast<const std::uint8_t*>(packet) + index * size, size);
    return true;
}

bool IFilter::ParseReduceObjects(const void* frame, const SGuid& type, std::uint16_t width,
                                 std::uint16_t height, std::uint32_t frameBytes,
                                 CReduceObjectArray& reduceObjects, std::uint8_t& preset) const {
    // The empty destination makes ParseFrame do its parsing without writing samples, so a filter
    // needs only the one parser.
    return ParseFrame(frame, type, width, height, frameBytes, STypedData(), reduceObjects, preset);
}

bool IFilter::HasTime(const SGuid&) const {
    return false;
}

// False says that the frame holds no time, yet time is still filled with the current clock, which
// ParseBasicInfo relies on.
bool IFilter::ParseTime(const void*, const SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                        CDateTime& time) const {
    time.Now();
    return false;
}

bool IFilter::HasFrameCounter(const SGuid&) const {
    return false;
}

std::uint64_t IFilter::GetFrameCounterMax(const SGuid&) const {
    return 0;
}

bool IFilter::ParseFrameCounter(const void*, const SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                                std::uint64_t& counter) const {
    counter = 0;
    return false;
}

// Only the preset decides the result. The answers of the other two calls are dropped on purpose:
// by default they return false but still fill in a zero counter and the current time. ParsePreset
// goes first, so an unusable frame leaves counter and time untouched.
bool IFilter::ParseBasicInfo(const void* frame, const SGuid& type, std::uint16_t width, std::uint16_t height,
                             std::uint32_t frameBytes, std::uint8_t& preset, std::uint64_t& counter,
                             CDateTime& time) const {
    if (!ParsePreset(frame, type, width, height, frameBytes, preset))
        return false;
    ParseFrameCounter(frame, type, width, height, frameBytes, counter);
    ParseTime(frame, type, width, height, frameBytes, time);
    return true;
}

// An empty list is a valid answer, not a failure.
bool IFilter::GetTriggerFields(const SGuid&, TArray<CString>& names) const {
    names.clear();
    return true;
}

// Having no trigger counts as success with triggered false; false as the result is left for
// packets that cannot be examined.
bool IFilter::CheckForTrigger(const void*, std::uint32_t, const SGuid&, std::uint16_t, std::uint16_t,
                              std::uint16_t, std::uint8_t, bool& triggered, std::uint16_t& value) const {
    triggered = false;
    value = 0;
    return true;
}

// Adds to count rather than setting it, so a caller can sum over many packets and must start from
// zero itself.
bool IFilter::CountPresets(const void*, std::uint32_t, const SGuid&, std::uint16_t, std::uint16_t,
                           std::uint16_t, std::uint32_t& count) const {
    ++count;
    return true;
}

bool IFilter::HasHeader(const SGuid&) const {
    return false;
}

// Both outputs are cleared even though the answer is no, so no values of an earlier call remain in
// them.
bool IFilter::GetHeaderInfo(const SGuid&, std::uint16_t, std::uint16_t, std::uint32_t, SGuid& headerType,
                            std::uint32_t& headerBytes) const {
    headerType = SGuid();
    headerBytes = 0;
    return false;
}

bool IFilter::GetHeader(const void*, const SGuid&, std::uint16_t, std::uint16_t, std::uint32_t,
                        TArray<std::uint8_t>&, std::uint32_t) const {
    return false;
}

// Null tells the caller that the samples cannot be used where they lie and have to go through
// ParseFrame.
const void* IFilter::PixelsInPlace(const void*, const SGuid&, std::uint16_t, std::uint16_t,
                                   std::uint32_t) const {
    return nullptr;
}

// The basic filter.

SGuid CBasicFilter::classTypeID() {
    // {9D2E41A7-5B3C-4F80-8E16-2A7C0B94D351}
    return SGuid(0x9D2E41A7, 0x5B3C, 0x4F80, 0x8E, 0x16, 0x2A, 0x7C, 0x0B, 0x94, 0xD3, 0x51);
}

// These frames carry no preset, so it is 0 for each frame that is long enough; a refused frame
// leaves preset alone.
bool CBasicFilter::ParsePreset(const void* frame, const SGuid& type, std::uint16_t width,
                               std::uint16_t height, std::uint32_t frameBytes, std::uint8_t& preset) const {
    const std::uint64_t need = frameSize(type, width, height);
    if (!frame || need == 0 || frameBytes < need)
        return false;
    preset = 0;
    return true;
}

// The samples are stored just as they are delivered, so one copy of the whole frame is enough. No
// reduce objects are added.
bool CBasicFilter::ParseFrame(const void* frame, const SGuid& type, std::uint16_t width, std::uint16_t height,
                              std::uint32_t frameBytes, const STypedData& destination, CReduceObjectArray&,
                              std::uint8_t& preset) const {
    const std::uint64_t need = frameSize(type, width, height);
    if (!frame || need == 0 || frameBytes < need || !destinationFits(destination, type))
        return false;
    preset = 0;
    if (!destination.empty())
        std::memcpy(destination.data, frame, need);
    return true;
}

// ParseFrame would copy the bytes unchanged, so the frame itself can be handed out and the copy
// saved. The frame has to stay alive while the pointer is in use.
const void* CBasicFilter::PixelsInPlace(const void* frame, const SGuid& type, std::uint16_t width,
                                        std::uint16_t height, std::uint32_t frameBytes) const {
    const std::uint64_t need = frameSize(type, width, height);
    return frame && need != 0 && frameBytes >= need ? frame : nullptr;
}

// The preset-word filter.

SGuid CPresetWordFilter::classTypeID() {
    // {4F0B9C62-17A8-4D35-B1E4-6C92F0A3D7E8}
    return SGuid(0x4F0B9C62, 0x17A8, 0x4D35, 0xB1, 0xE4, 0x6C, 0x92, 0xF0, 0xA3, 0xD7, 0xE8);
}

bool CPresetWordFilter::ParsePreset(const void* frame, const SGuid&, std::uint16_t width,
                                    std::uint16_t height, std::uint32_t frameBytes,
                                    std::uint8_t& preset) const {
    // Two bytes per pixel whatever the type says, as this filter knows only 16-bit samples.
    const std::uint64_t need = std::uint64_t(2) * width * height;
    if (!frame || need == 0 || frameBytes < need)
        return false;
    std::uint16_t first = 0;
    // Copied out because the frame may start at an odd address, where a direct 16-bit read is not
    // allowed on every platform.
    std::memcpy(&first, frame, 2);
    // The top two bits of the first pixel are the preset: 0xC123 >> 14 = 3, so the range is 0 to
    // 3.
    preset = static_cast<std::uint8_t>(first >> 14);
    return true;
}

bool CPresetWordFilter::ParseFrame(const void* frame, const SGuid& type, std::uint16_t width,
                                   std::uint16_t height, std::uint32_t frameBytes,
                                   const STypedData& destination, CReduceObjectArray&,
                                   std::uint8_t& preset) const {
    // This also checks frame and size for the loop below. The preset is set from here on, even if
    // the destination is then refused.
    if (!ParsePreset(frame, type, width, height, frameBytes, preset))
        return false;
    if (destination.empty())
        return true;
    if (destination.type != UInt16)
        return false;
    const std::size_t n = std::size_t(width) * height;
    const auto* in = static_cast<const std::uint8_t*>(frame);
    auto* out = destination.as<std::uint16_t>();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint16_t v = 0;
        std::memcpy(&v, in + 2 * i, 2);
        // Clears the two preset bits in every sample, not just the first: 0xC123 becomes 0x0123,
        // so values end at 16383.
        out[i] = static_cast<std::uint16_t>(v & 0x3FFF);
    }
    return true;
}

// Replaces the base version, which adds one per packet. The packet must be long enough for all its
// frames, or count stays as it was.
bool CPresetWordFilter::CountPresets(const void* packet, std::uint32_t packetBytes, const SGuid& type,
                                     std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                                     std::uint32_t& count) const {
    // Each frame of the packet carries its own preset word.
    const std::uint64_t size = std::uint64_t(2) * width * height;
    const std::uint32_t frames = framesPerPacket ? framesPerPacket : 1;
    if (!packet || size == 0 || size * frames > packetBytes)
        return false;
    count += frames;
    return true;
}

// The factory.

namespace {

// Gives each filter class a plain function with the same signature, which an entry can store as
// its CreateFunction.
template <class T> IFilterPtr createFilter() {
    return IFilterPtr(new T);
}

} // namespace

CFilterFactory::CFilterFactory() {
    // Registered without pixel types, so the walk up the type tree does not find it;
    // EntryForPixelType falls back on it by its ID.
    Register("Basic", CBasicFilter::classTypeID(), &createFilter<CBasicFilter>);
    TArray<SGuid> presetTypes;
    presetTypes.push_back(pixelUInt16PS);
    Register("UInt16PS", CPresetWordFilter::classTypeID(), &createFilter<CPresetWordFilter>, presetTypes);
}

// Adds a filter at the end of the list; that order later decides between filters serving the same
// type. Returns false for a missing function, an empty name or a name or ID already taken.
bool CFilterFactory::Register(const CString& name, const SGuid& typeID, CreateFunction create,
                              const TArray<SGuid>& pixelTypes) {
    if (!create || name.empty())
        return false;
    std::unique_lock<std::shared_mutex> guard(m_lock);
    for (const SEntry& entry : m_entries) {
        // Names must be unique regardless of case, because the lookups by name stop at the first
        // match.
        if (entry.name.EqualsNoCase(name) || entry.typeID == typeID)
            return false;
    }
    return m_entries.Add(SEntry{name, typeID, create, pixelTypes});
}

// Lets a filter that is already registered serve one more type; false if no filter has that name.
bool CFilterFactory::RegisterPixelType(const CString& name, const SGuid& pixelType) {
    std::unique_lock<std::shared_mutex> guard(m_lock);
    for (SEntry& entry : m_entries) {
        if (entry.name.EqualsNoCase(name))
            return entry.pixelTypes.Add(pixelType);
    }
    return false;
}

namespace {

// The pixel type itself, then its parents up the tree (at most 64 levels, so a damaged tree
// cannot hold the walk), until found answers true for one of them.
template <class F> bool FindUpTheTree(const SGuid& pixelType, F found) {
    SGuid type = pixelType;
    // The error and root types end the walk before found sees them, so a filter registered for the
    // root does not catch everything.
    for (int depth = 0; depth < 64 && type != pixelError && type != pixelRoot; ++depth) {
        if (found(type))
            return true;
        type = GetPixelTypeParent(type);
    }
    return false;
}

bool Serves(const TArray<SGuid>& pixelTypes, const SGuid& type) {
    for (const SGuid& served : pixelTypes) {
        if (served == type)
            return true;
    }
    return false;
}

} // namespace

// Call with m_lock held: the pointer leads into m_entries and may dangle once another thread
// registers a filter.
const CFilterFactory::SEntry* CFilterFactory::EntryForPixelType(const SGuid& pixelType) const {
    // The nearest type up the tree that any filter serves decides, the first filter registered
    // for it winning.
    const SEntry* chosen = nullptr;
    // The tree is the outer loop and the filters the inner one, so a later filter for the exact
    // type beats an earlier one for its parent.
    FindUpTheTree(pixelType, [&](const SGuid& type) {
        for (const SEntry& entry : m_entries) {
            if (Serves(entry.pixelTypes, type)) {
                chosen = &entry;
                return true;
            }
        }
        return false;
    });
    if (chosen)
        return chosen;
    // With no filter found, the basic one will do if the pixels are plain samples, which shows in
    // a pixel being as wide as its data type, such as 2 bytes for UInt16. For other layouts a
    // straight copy would be wrong, hence null.
    const EDataType dataType = PixelTypeToDataType(pixelType);
    if (PixelWidth(pixelType) == 0 || !IsValidDataType(dataType) ||
        PixelWidth(pixelType) != DataTypeSize(dataType))
        return nullptr;
    for (const SEntry& entry : m_entries) {
        if (entry.typeID == CBasicFilter::classTypeID())
            return &entry;
    }
    return nullptr;
}

// Like EntryForPixelType, needs m_lock held by the caller.
const CFilterFactory::SEntry* CFilterFactory::EntryForSource(const SGuid& pixelType,
                                                             const CString& sourceFilter) const {
    // The named filter only where it serves the type, so that a source naming a filter of
    // other frames (or an old name) still gets the filter its frames need.
    for (const SEntry& entry : m_entries) {
        if (sourceFilter.IsEmpty() || !entry.name.EqualsNoCase(sourceFilter))
            continue;
        if (FindUpTheTree(pixelType, [&](const SGuid& type) { return Serves(entry.pixelTypes, type); }))
            return &entry;
        // Names are unique, so no later entry can match; the choice now falls to the pixel type.
        break;
    }
    return EntryForPixelType(pixelType);
}

// Takes no lock itself, as the overload it calls does and a shared_mutex must not be locked twice
// by one thread.
IFilterPtr CFilterFactory::Create(const SGuid& pixelType) const {
    return Create(pixelType, CString());
}

IFilterPtr CFilterFactory::Create(const SGuid& pixelType, const CString& sourceFilter) const {
    CreateFunction create = nullptr;
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        // Only the function pointer is taken out of the lock, not the entry, which a later
        // Register may move.
        if (const SEntry* entry = EntryForSource(pixelType, sourceFilter))
            create = entry->create;
    }
    // Runs unlocked, so a filter's constructor may use the factory without deadlock. Null if
    // nothing fits.
    return create ? create() : IFilterPtr();
}

// Asks for a filter by name alone; whether it suits the frames is left to the caller.
IFilterPtr CFilterFactory::Create(const CString& name) const {
    CreateFunction create = nullptr;
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        for (const SEntry& entry : m_entries) {
            if (entry.name.EqualsNoCase(name)) {
                create = entry.create;
                break;
            }
        }
    }
    return create ? create() : IFilterPtr();
}

CString CFilterFactory::GetFilterName(const SGuid& pixelType) const {
    return GetFilterName(pixelType, CString());
}

// Makes the same choice as Create with the same arguments, so the name is that of the filter a
// source would get. Empty if there is none.
CString CFilterFactory::GetFilterName(const SGuid& pixelType, const CString& sourceFilter) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const SEntry* entry = EntryForSource(pixelType, sourceFilter);
    return entry ? entry->name : CString();
}

CString CFilterFactory::GetNameFromTypeID(const SGuid& typeID) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    for (const SEntry& entry : m_entries) {
        if (entry.typeID == typeID)
            return entry.name;
    }
    return CString();
}

// Lists the names in the order of registration, replacing what the array held.
void CFilterFactory::GetFilterNames(TArray<CString>& names) const {
    names.clear();
    std::shared_lock<std::shared_mutex> guard(m_lock);
    for (const SEntry& entry : m_entries)
        names.push_back(entry.name);
}

CFilterFactory& filterFactory() {
    // Built on the first call, with the built-in filters already registered; the language makes
    // this initialization thread-safe.
    static CFilterFactory factory;
    return factory;
}

} // namespace tyx::reduce
