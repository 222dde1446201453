#pragma once
// Frame filters (unpackers): they know how the raw frames of one pixel type are laid out, copy a
// frame out of a device packet, read the preset and the embedded values of a frame, and write
// its pixels into a typed buffer. filterFactory() makes the filter of a pixel type or of a name;
// camera plug-ins register filters for their own pixel types.
//
// The operations that read a frame take the frame, its pixel type, its width and height and its
// size in bytes first; a frame smaller than its pixel type and size need is refused (false).
#include "tyx/Array.h"
#include "tyx/DateTime.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TypedBuffer.h"
#include "tyx/reduce/Export.h"

#include <cstdint>
#include <shared_mutex>

namespace tyx::reduce {

class CReduceObjectArray;

class TYXREDUCE_EXPORT IFilter {
public:
    virtual ~IFilter();

    // The filter's name ("Basic", "UInt16PS" …) and identifier.
    virtual tyx::CString GetName() const = 0;
    virtual tyx::SGuid GetTypeID() const = 0;

    // Whether a frame of the type holds its pixels as one block, and where it starts.
    virtual bool HasPixels(const tyx::SGuid& type) const;
    virtual bool GetPixels(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                           std::uint16_t height, std::uint32_t frameBytes, const void*& pixels,
                           std::uint32_t& stride) const;

    // Copies frame index of a device packet (framesPerPacket frames one after the other; 0 counts
    // as 1) into destination. False when the packet or the destination is too small.
    virtual bool StoreFrame(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                            std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                            std::uint32_t index, void* destination, std::uint32_t destinationBytes) const;
    // The preset of a raw frame.
    virtual bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                             std::uint16_t height, std::uint32_t frameBytes, std::uint8_t& preset) const = 0;
    // Writes the pixels into destination (width x height samples of the pixel type's data type;
    // an empty destination writes nothing), updates the frame's reduce objects and gives the
    // preset. The caller holds the objects' write lock.
    virtual bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                            std::uint16_t height, std::uint32_t frameBytes,
                            const tyx::STypedData& destination, CReduceObjectArray& reduceObjects,
                            std::uint8_t& preset) const = 0;
    // The reduce-object update of ParseFrame without the pixels.
    virtual bool ParseReduceObjects(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                    std::uint16_t height, std::uint32_t frameBytes,
                                    CReduceObjectArray& reduceObjects, std::uint8_t& preset) const;

    // Time and frame counter embedded in the frame; false when the type carries none.
    virtual bool HasTime(const tyx::SGuid& type) const;
    virtual bool ParseTime(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                           std::uint16_t height, std::uint32_t frameBytes, tyx::CDateTime& time) const;
    virtual bool HasFrameCounter(const tyx::SGuid& type) const;
    virtual std::uint64_t GetFrameCounterMax(const tyx::SGuid& type) const;
    virtual bool ParseFrameCounter(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                   std::uint16_t height, std::uint32_t frameBytes,
                                   std::uint64_t& counter) const;
    // Preset, counter and time at once (the current time when the frame carries none).
    virtual bool ParseBasicInfo(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                std::uint16_t height, std::uint32_t frameBytes, std::uint8_t& preset,
                                std::uint64_t& counter, tyx::CDateTime& time) const;
    bool HasFrameTime(const tyx::SGuid& type) const { return HasTime(type); }

    // Trigger fields of the frame header: their names, and the value of field fieldIndex of
    // frame 0 of a packet.
    virtual bool GetTriggerFields(const tyx::SGuid& type, tyx::TArray<tyx::CString>& names) const;
    virtual bool CheckForTrigger(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                                 std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                                 std::uint8_t fieldIndex, bool& triggered, std::uint16_t& value) const;
    // Adds the number of presets in the packet to count.
    virtual bool CountPresets(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                              std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                              std::uint32_t& count) const;

    // A header block before the pixels: its kind and size, and a copy of it.
    virtual bool HasHeader(const tyx::SGuid& type) const;
    virtual bool GetHeaderInfo(const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                               std::uint32_t frameBytes, tyx::SGuid& headerType,
                               std::uint32_t& headerBytes) const;
    virtual bool GetHeader(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                           std::uint16_t height, std::uint32_t frameBytes, tyx::TArray<std::uint8_t>& header,
                           std::uint32_t headerBytes) const;

    // Where the pixels that ParseFrame would write lie unchanged in the frame, so that a caller
    // may read them there instead of copying them out; null when ParseFrame changes or moves them
    // (the default) or the frame is too small.
    virtual const void* PixelsInPlace(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                                      std::uint16_t height, std::uint32_t frameBytes) const;
};

using IFilterPtr = tyx::TSharedPtr<IFilter>;

// Copies the frames of the basic pixel types as they are: preset 0, no header, no time.
class TYXREDUCE_EXPORT CBasicFilter : public IFilter {
public:
    static tyx::SGuid classTypeID();
    tyx::CString GetName() const override { return "Basic"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }
    bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override;
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& destination,
                    CReduceObjectArray& reduceObjects, std::uint8_t& preset) const override;
    const void* PixelsInPlace(const void* frame, const tyx::SGuid& type, std::uint16_t width,
                              std::uint16_t height, std::uint32_t frameBytes) const override;
};

// 16-bit samples whose two top bits hold the preset (tyx::pixelUInt16PS): the preset comes from
// the first sample, the pixels keep their low 14 bits.
class TYXREDUCE_EXPORT CPresetWordFilter : public IFilter {
public:
    static tyx::SGuid classTypeID();
    tyx::CString GetName() const override { return "UInt16PS"; }
    tyx::SGuid GetTypeID() const override { return classTypeID(); }
    bool ParsePreset(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                     std::uint32_t frameBytes, std::uint8_t& preset) const override;
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& destination,
                    CReduceObjectArray& reduceObjects, std::uint8_t& preset) const override;
    bool CountPresets(const void* packet, std::uint32_t packetBytes, const tyx::SGuid& type,
                      std::uint16_t width, std::uint16_t height, std::uint16_t framesPerPacket,
                      std::uint32_t& count) const override;
};

class TYXREDUCE_EXPORT CFilterFactory {
public:
    using CreateFunction = IFilterPtr (*)();

    CFilterFactory();
    // Registers a filter kind by name and identifier for the pixel types it serves (more may be
    // added later with RegisterPixelType). False when the name or identifier is taken.
    bool Register(const tyx::CString& name, const tyx::SGuid& typeID, CreateFunction create,
                  const tyx::TArray<tyx::SGuid>& pixelTypes = tyx::TArray<tyx::SGuid>());
    bool RegisterPixelType(const tyx::CString& name, const tyx::SGuid& pixelType);

    // The filter of a pixel type: a filter registered for it or for one of its parents, else
    // the basic filter for a pixel type with plain samples; empty otherwise. Where two filters
    // serve one pixel type, the one registered first.
    IFilterPtr Create(const tyx::SGuid& pixelType) const;
    // The filter of a pixel type for a source that names its own filter (a camera description's
    // filter, the filter a movie was recorded with): the filter of that name when it serves the
    // pixel type or one of its parents, else Create(pixelType). Two camera families may share a
    // pixel type and still lay out its frames differently; the source's own name picks its
    // family's filter.
    IFilterPtr Create(const tyx::SGuid& pixelType, const tyx::CString& sourceFilter) const;
    // The filter of a name (letter case ignored); empty when unknown.
    IFilterPtr Create(const tyx::CString& name) const;
    IFilterPtr CreateByName(const tyx::CString& name) const { return Create(name); }
    // The name of the filter Create(pixelType) or Create(pixelType, sourceFilter) makes; empty
    // when none.
    tyx::CString GetFilterName(const tyx::SGuid& pixelType) const;
    tyx::CString GetFilterName(const tyx::SGuid& pixelType, const tyx::CString& sourceFilter) const;
    // The name of a filter identifier; empty when unknown.
    tyx::CString GetNameFromTypeID(const tyx::SGuid& typeID) const;
    void GetFilterNames(tyx::TArray<tyx::CString>& names) const;

private:
    struct SEntry {
        tyx::CString name;
        tyx::SGuid typeID;
        CreateFunction create;
        tyx::TArray<tyx::SGuid> pixelTypes;
    };
    const SEntry* EntryForPixelType(const tyx::SGuid& pixelType) const;
    const SEntry* EntryForSource(const tyx::SGuid& pixelType, const tyx::CString& sourceFilter) const;
    tyx::TArray<SEntry> m_entries;
    mutable std::shared_mutex m_lock;
};

// The process-wide factory.
TYXREDUCE_EXPORT CFilterFactory& filterFactory();

} // namespace tyx::reduce
