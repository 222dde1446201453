// The workspace document "workspaceFileSettings": the writer that builds it from the pipeline and
// the worker and keeps it in the workspace record, and the reader that applies a stored one and
// announces what it set. Values use the core library's conversions both ways, so that every
// value read back is the value written. The writer runs on every pan and zoom step: it streams the
// text into one buffer and keeps the parts printed from values that rarely change (custom scale,
// ranges, segmentation, regions) together with those values, printing a part again only when its
// values differ.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/Numbers.h"
#include "tyx/XMLFile.h"
#include "tyx/XMLWriter.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/reduce/ReduceFields.h"
#include "tyx/reduce/Units.h"
#include "tyx/reduce/WorkspaceReduceObject.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

using tyx::CString;
using tyx::CXMLFile;
using tyx::CXMLWriter;
using Node = tyx::CXMLFile::CNode;
using tyx::ir::DataRange;
using tyx::reduce::EIsothermUnit;

constexpr char kRoot[] = "workspaceFileSettings";
constexpr unsigned kScaleSize = 257;

// A missing attribute keeps the current value; a present one converts like any text (a text
// that does not parse gives the converter's 0).
template <class Number, class T> T Read(const Node& node, const char* name, T current) {
    if (!node.HasAttribute(name))
        return current;
    return T(Number::Parse(node.GetAttribute(name)));
}

// Number and flag attributes in the core library's texts, the values read back exactly.
void WriteDouble(CXMLWriter& xml, std::string_view name, double value) {
    xml.Attribute(name, tyx::CFlt64::ToString(value).view());
}
void WriteFloat(CXMLWriter& xml, std::string_view name, float value) {
    xml.Attribute(name, tyx::CFlt32::ToString(value).view());
}
void WriteBool(CXMLWriter& xml, std::string_view name, bool value) {
    static const CString kTexts[] = {tyx::CBool::ToString(false), tyx::CBool::ToString(true)};
    xml.Attribute(name, kTexts[value ? 1 : 0].view());
}
// A name from a table of texts, empty when the table has none.
std::string_view Named(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// The level-and-span values of a range: one child per isotherm unit that holds a range.
void WriteRangeValues(CXMLWriter& xml, const DataRange& range) {
    for (unsigned u = 0; u < DataRange::kUnits; ++u) {
        double min = 0, max = 0;
        if (!range.GetRange(EIsothermUnit(u), min, max))
            continue;
        xml.Open("levelAndSpanValue");
        xml.Attribute("unit", tyx::reduce::IsothermUnitToString(EIsothermUnit(u)).view());
        WriteDouble(xml, "min", min);
        WriteDouble(xml, "max", max);
        xml.Close();
    }
}

// The elements an owner (segmentation, region list, filter chain) writes into a document at the
// insertion point inside the root, printed where the writer stands.
template <class Save> void WriteOwnedElements(CXMLWriter& xml, Save save) {
    CXMLFile part;
    part.Insert(new Node(CString(kRoot)), true);
    part.Child(true);
    save(part);
    const Node& root = *part.GetRoot();
    for (std::size_t i = 0; i < root.childCount(); ++i)
        xml.Node(*root.childAt(i));
}

// A part of the document printed once and kept with the values it was printed from (as bytes):
// written again for the same values without printing.
struct SKeptPart {
    bool valid = false;
    std::string key;
    std::string printed;
    // The values of a write once they differ from the kept ones.
    std::string scratch;
};

// The bytes of the values a kept part is printed from, compared with the part's kept bytes as
// they come and collected only from the first difference on, so that a part whose values stay
// costs no copy of them.
class CKey {
public:
    explicit CKey(SKeptPart& part) : m_kept(part.key), m_scratch(part.scratch), m_same(part.valid) {
        m_scratch.clear();
    }
    void Append(const void* data, std::size_t size) {
        const char* bytes = static_cast<const char*>(data);
        if (m_same) {
            if (size <= m_kept.size() - m_position &&
                std::memcmp(m_kept.data() + m_position, bytes, size) == 0) {
                m_position += size;
                return;
            }
            m_same = false;
            m_scratch.assign(m_kept, 0, m_position);
        }
        m_scratch.append(bytes, size);
    }
    bool Matches() const { return m_same && m_position == m_kept.size(); }
    // The bytes appended, once they differ from the kept ones.
    std::string& bytes() {
        if (m_same)
            m_scratch.assign(m_kept, 0, m_position);
        m_same = false;
        return m_scratch;
    }

private:
    const std::string& m_kept;
    std::string& m_scratch;
    bool m_same;
    std::size_t m_position = 0;
};

template <class Write>
void WriteKept(CXMLWriter& xml, std::string& text, SKeptPart& part, CKey& key, Write write) {
    if (key.Matches()) {
        xml.Printed(part.printed);
        return;
    }
    xml.OpenContent();
    const std::size_t start = text.size();
    write(xml);
    part.printed.assign(text, start, std::string::npos);
    part.key.swap(key.bytes());
    part.valid = true;
}

// A plain value's bytes appended to a key.
template <class T> void AppendKey(CKey& key, const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>,
                  "a key holds values without padding");
    key.Append(&value, sizeof value);
}

// What a range's elements are printed from: its scaled fractions and every unit's stored bounds
// (a unit without bounds of its own is converted from another temperature unit's).
void AppendRangeKey(CKey& key, const DataRange& range) {
    key.Append(range.unset, sizeof range.unset);
    key.Append(range.minimum, sizeof range.minimum);
    key.Append(range.maximum, sizeof range.maximum);
    key.Append(&range.scaledMin, sizeof range.scaledMin);
    key.Append(&range.scaledMax, sizeof range.scaledMax);
}

// Every persistent field of a record walked into one byte string: each field as its kind and its
// value (a text or blob with its length). A record's Describe walks the same fields in the same
// order every time, so the names add nothing that tells two walks apart.
class CFieldKey final : public tyx::reduce::IFieldVisitor {
public:
    explicit CFieldKey(CKey& key) : m_key(key) {}
    bool reading() const override { return false; }
    void Integer(std::string_view name, std::int64_t& value, std::int64_t, std::int64_t) override {
        scalar('i', name, &value, sizeof value);
    }
    void Unsigned64(std::string_view name, std::uint64_t& value) override {
        scalar('u', name, &value, sizeof value);
    }
    void Bool(std::string_view name, bool& value) override {
        const char flag = value ? 1 : 0;
        scalar('b', name, &flag, 1);
    }
    void Real(std::string_view name, double& value) override { scalar('d', name, &value, sizeof value); }
    void Real32(std::string_view name, float& value) override { scalar('f', name, &value, sizeof value); }
    void Text(std::string_view name, CString& value) override {
        sized('t', name, value.data(), value.length());
    }
    void Guid(std::string_view name, tyx::SGuid& value) override {
        char bytes[sizeof value.data1 + sizeof value.data2 + sizeof value.data3 + sizeof value.data4];
        std::memcpy(bytes, &value.data1, sizeof value.data1);
        std::memcpy(bytes + 4, &value.data2, sizeof value.data2);
        std::memcpy(bytes + 6, &value.data3, sizeof value.data3);
        std::memcpy(bytes + 8, value.data4, sizeof value.data4);
        scalar('g', name, bytes, sizeof bytes);
    }
    bool Blob(std::string_view name, std::string& bytes) override {
        sized('x', name, bytes.data(), bytes.size());
        return true;
    }
    void Fail() override {}

private:
    // The kind alone; a scalar's kind fixes its value's size.
    void head(char kind, std::string_view) { m_key.Append(&kind, 1); }
    void scalar(char kind, std::string_view name, const void* data, std::size_t size) {
        head(kind, name);
        m_key.Append(data, size);
    }
    void sized(char kind, std::string_view name, const char* data, std::size_t size) {
        head(kind, name);
        const std::uint64_t length = size;
        m_key.Append(&length, sizeof length);
        m_key.Append(data, size);
    }

    CKey& m_key;
};

// Every "levelAndSpanValue" child in document order sets its unit's range, the others untouched.
// A unit whose range was dropped keeps its last bounds, and SetRange leaves such a unit dropped
// when it is given the same bounds again: the unit is marked set here, so that the range read is
// the one written back rather than one converted from another unit.
void LoadRangeValues(const Node& container, DataRange& range) {
    for (std::size_t i = 0; i < container.childCount(); ++i) {
        const Node* value = container.childAt(i);
        if (!value->GetName().Equals("levelAndSpanValue"))
            continue;
        const EIsothermUnit unit = tyx::reduce::ParseIsothermUnit(value->GetAttribute("unit"));
        range.SetRange(unit, tyx::CFlt64::Parse(value->GetAttribute("min")),
                       tyx::CFlt64::Parse(value->GetAttribute("max")), false);
        if (unsigned(unit) < DataRange::kUnits)
            range.unset[unit] = false;
    }
}

// The range to announce in unit u: the one stored for it or, with a known image range, the one
// the scaled fractions give (then stored). False when there is neither.
template <class Pipeline>
bool AnnouncedRange(Pipeline& pipeline, DataRange& range, EIsothermUnit u, double& min, double& max) {
    if (range.GetRange(u, min, max))
        return true;
    double imageMin = 0, imageMax = 0;
    if (!pipeline.GetImageMinMax(imageMin, imageMax))
        return false;
    range.SetRangeFromScaled(u, imageMin, imageMax);
    return range.GetRange(u, min, max);
}

// The pipeline's scale options as one value.
struct SScaleOptions {
    tyx::ir::EScaleMode mode = tyx::ir::SCALE_PE;
    unsigned int plateauP = 0;
    unsigned char sharpness = 0;
    int ignore = 0;
    bool useLog = false;
};
SScaleOptions ScaleOptionsOf(tyx::ir::CPipeline& pipeline) {
    SScaleOptions o;
    pipeline.GetScaleOptions(o.mode, o.plateauP, o.sharpness, o.ignore, o.useLog);
    return o;
}

} // namespace

// What the writer keeps between two writes: the document's buffer and the parts printed from
// values that rarely change.
struct DocumentModelWorker::SWorkspaceTextCache {
    std::string text;
    SKeptPart customScale;
    SKeptPart segmentation;
    SKeptPart levelAndSpan;
    SKeptPart fusionRange;
    SKeptPart rois;
};

void DocumentModelWorker::SaveWorkspaceToReduceObject() {
    SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
}

tyx::CString DocumentModelWorker::BuildWorkspaceText(const tyx::CString& location, bool includeRois) {
    if (!d->m_workspaceCache)
        d->m_workspaceCache = std::make_shared<SWorkspaceTextCache>();
    SWorkspaceTextCache& cache = *d->m_workspaceCache;
    std::string& text = cache.text;
    text.clear(); // keeps the capacity of the last document
    CXMLWriter xml(text);
    xml.Declaration();
    xml.Open(kRoot);

    // The segmentation's element is printed from its flag and its range only.
    CKey segmentationKey(cache.segmentation);
    AppendKey(segmentationKey, d->m_pipeline.segmentation()->enabled());
    AppendRangeKey(segmentationKey, *d->m_pipeline.segmentation()->range());
    WriteKept(xml, text, cache.segmentation, segmentationKey, [this](CXMLWriter& writer) {
        WriteOwnedElements(writer, [this](CXMLFile& part) { d->m_pipeline.segmentation()->SaveXml(part); });
    });

    tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> objPar;
    {
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        if (const auto found = reduceObjects()->GetObjectParameters(false))
            objPar = tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject>(
                new tyx::reduce::CObjectParametersReduceObject(*found));
    }
    if (objPar) {
        xml.Open("objectParameters");
        xml.Attribute("override", tyx::CBool::ToString(d->m_pipeline.ObjectParametersOverridden()).view());
        WriteFloat(xml, "emissivity", objPar->emissivity);
        WriteFloat(xml, "distance", objPar->distance);
        WriteFloat(xml, "reflectedTemp", objPar->reflectedTemp);
        WriteFloat(xml, "atmosphereTemp", objPar->atmosphereTemp);
        WriteFloat(xml, "extOpticsTemp", objPar->extOpticsTemp);
        WriteFloat(xml, "extOpticsTransmission", objPar->extOpticsTrans);
        WriteFloat(xml, "estAtmosphericTransmission", objPar->estAtmTrans);
        WriteFloat(xml, "relativeHumidity", objPar->relativeHumidity);
        xml.Close();
    }

    auto [mode, plateauP, sharpness, ignore, useLog] = ScaleOptionsOf(d->m_pipeline);
    const bool lockScale = d->m_pipeline.lockScale();
    xml.Open("scaleOptions");
    xml.Attribute("mode", Named(tyx::ir::ScaleModeToString(mode)));
    xml.Attribute("plateauP", tyx::CUInt32::ToString(plateauP).view());
    xml.Attribute("ddeSharpness", tyx::CUInt8::ToString(sharpness).view());
    xml.Attribute("linearIgnore", tyx::CInt32::ToString(ignore).view());
    WriteBool(xml, "useLog", useLog);
    WriteBool(xml, "lockScale", lockScale);
    if (lockScale || mode == tyx::ir::SCALE_CUSTOM) {
        // The scale stays as it is while it is locked: its text is kept and written again for
        // the same values.
        double values[kScaleSize] = {};
        d->m_pipeline.GetScale(values, nullptr);
        CKey scaleKey(cache.customScale);
        scaleKey.Append(values, sizeof values);
        WriteKept(xml, text, cache.customScale, scaleKey, [&values](CXMLWriter& writer) {
            CString numbers;
            for (unsigned i = 0; i < kScaleSize; ++i) {
                if (i)
                    numbers += " ";
                numbers += tyx::CFlt64::ToString(values[i]);
            }
            writer.Open("customScale");
            writer.Text(numbers.view());
            writer.Close();
        });
    }
    xml.Close();

    // Level and span, and the fusion's range below, are printed from a mode and a range: kept
    // while those stay (the temperature conversions of the units are then not repeated).
    const DataRange& levelRange = *d->m_pipeline.levelAndSpanRange();
    const tyx::ir::ELevelAndSpan levelMode = d->m_pipeline.levelAndSpan();
    CKey levelKey(cache.levelAndSpan);
    AppendKey(levelKey, levelMode);
    AppendRangeKey(levelKey, levelRange);
    WriteKept(xml, text, cache.levelAndSpan, levelKey, [&levelRange, levelMode](CXMLWriter& writer) {
        double scaledMin = 0, scaledMax = 0;
        levelRange.GetScaled(scaledMin, scaledMax);
        writer.Open("levelAndSpan");
        writer.Attribute("mode", Named(tyx::ir::LevelAndSpanToString(levelMode)));
        WriteDouble(writer, "scaledMin", scaledMin);
        WriteDouble(writer, "scaledMax", scaledMax);
        writer.Open("levelAndSpanValues");
        WriteRangeValues(writer, levelRange);
        writer.Close();
        writer.Close();
    });

    if (d->m_pipeline.vbqFusionSupported()) {
        xml.Open("vbqFusionOptions");
        xml.Attribute("mode", Named(tyx::ir::VbqFusionModeToString(d->m_pipeline.vbqFusionMode())));
        WriteDouble(xml, "blend", d->m_pipeline.vbqFusionBlend());
        WriteDouble(xml, "hcfAlpha", d->m_pipeline.vbqFusionHcfAlpha());
        if (const auto pip = d->m_pipeline.vbqFusionPip(); pip.has_value()) {
            xml.Open("pip");
            xml.Attribute("top", tyx::CInt32::ToString(pip.value().top).view());
            xml.Attribute("left", tyx::CInt32::ToString(pip.value().left).view());
            xml.Attribute("bottom", tyx::CInt32::ToString(pip.value().bottom).view());
            xml.Attribute("right", tyx::CInt32::ToString(pip.value().right).view());
            xml.Close();
        }
        const DataRange& fusionRange = *d->m_pipeline.vbqFusionLevelAndSpanRange();
        CKey fusionKey(cache.fusionRange);
        AppendRangeKey(fusionKey, fusionRange);
        WriteKept(xml, text, cache.fusionRange, fusionKey, [&fusionRange](CXMLWriter& writer) {
            double scaledMin = 0, scaledMax = 0;
            fusionRange.GetScaled(scaledMin, scaledMax);
            writer.Open("levelAndSpanValues");
            WriteDouble(writer, "scaledMin", scaledMin);
            WriteDouble(writer, "scaledMax", scaledMax);
            WriteRangeValues(writer, fusionRange);
            writer.Close();
        });
        xml.Close();
    }

    xml.Open("source");
    xml.Attribute("unit", tyx::reduce::UnitToString(d->m_pipeline.unit()).view());
    xml.Attribute("temperatureType", tyx::TempTypeToString(d->m_pipeline.temperatureType()).view());
    WriteBool(xml, "applyNUC", d->m_pipeline.applyNUC());
    WriteBool(xml, "applyBP", d->m_pipeline.applyBP());
    WriteBool(xml, "showSaturationColors", d->m_pipeline.showSaturationColors());
    xml.Close();

    if (includeRois) {
        // The region list's element is made of the regions' fields and the active index only:
        // the same fields give the same text.
        const tyx::reduce::CRoiList& rois = *d->m_pipeline.rois();
        CKey roiKey(cache.rois);
        AppendKey(roiKey, rois.activeIndex());
        CFieldKey fields(roiKey);
        for (std::uint32_t i = 1; i < rois.size(); ++i)
            rois.at(i)->Describe(fields);
        WriteKept(xml, text, cache.rois, roiKey, [this](CXMLWriter& writer) {
            WriteOwnedElements(writer,
                               [this](CXMLFile& part) { d->m_pipeline.rois()->SaveXml(part, 0xFFFFFFFFu); });
        });
    }

    xml.Open("palette");
    xml.Attribute("name", d->m_paletteName.view());
    xml.Close();

    xml.Open("imageView");
    WriteDouble(xml, "zoom", d->m_viewZoom);
    WriteDouble(xml, "panX", d->m_viewPan.x());
    WriteDouble(xml, "panY", d->m_viewPan.y());
    WriteBool(xml, "hFlip", d->m_viewHFlip);
    WriteBool(xml, "vFlip", d->m_viewVFlip);
    xml.Attribute("angle", tyx::CInt32::ToString(d->m_viewAngle).view());
    xml.Close();

    WriteOwnedElements(xml,
                       [this, &location](CXMLFile& part) { d->m_pipeline.SaveFilterChain(part, location); });

    if (d->m_pipeline.isOpen()) {
        xml.Open("playBounds");
        xml.Attribute("start", tyx::CUInt32::ToString(d->m_boundStart).view());
        xml.Attribute("end", tyx::CUInt32::ToString(d->m_boundEnd).view());
        xml.Close();
    }
    xml.Close();
    return CString(text.data(), static_cast<long long>(text.size()));
}

void DocumentModelWorker::SaveWorkspaceToReduceObject(tyx::CString location, bool includeRois) {
    CString text = BuildWorkspaceText(location, includeRois);
    if (text.empty())
        return;
    const bool dirty = text.compare(d->m_savedWorkspace) != 0;
    if (dirty != d->m_workspaceDirty) {
        d->m_workspaceDirty = dirty;
        emit workspaceDirtyChanged(dirty && d->m_canStoreWorkspace);
    }
    tyx::reduce::CReduceObjectsWriteLock lock(*reduceObjects());
    const auto record = reduceObjects()->GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1, true);
    if (record)
        record->text = std::move(text);
}

void DocumentModelWorker::LoadWorkspaceFromReduceObject() {
    LoadWorkspaceFromReduceObject(d->m_documentDirectory);
}

void DocumentModelWorker::LoadWorkspaceFromReduceObject(tyx::CString location) {
    const auto copy = WorkspaceRecordCopy();
    if (!copy)
        return;
    const CString text = static_cast<const tyx::reduce::CWorkspaceReduceObject*>(copy.get())->text;
    CXMLFile xml;
    if (!xml.LoadFromString(text) || !xml.GetRoot() || !xml.GetRoot()->GetName().Equals(kRoot))
        return;
    const Node& root = *xml.GetRoot();

    d->m_savedWorkspace = text;
    if (d->m_workspaceDirty) {
        d->m_workspaceDirty = false;
        emit workspaceDirtyChanged(false);
    }

    // Positions the document on the root's first child of that name, for the element's owner.
    const auto positionOn = [&xml](const char* name) {
        xml.Reset();
        return xml.FindFirstChild(name);
    };

    if (positionOn("segmentation"))
        d->m_pipeline.segmentation()->LoadXml(xml);

    if (const Node* node = root.FindChild("objectParameters")) {
        if (tyx::CBool::Parse(node->GetAttribute("override"))) {
            tyx::reduce::CObjectParametersReduceObject objPar;
            objPar.emissivity = tyx::CFlt32::Parse(node->GetAttribute("emissivity"));
            objPar.distance = tyx::CFlt32::Parse(node->GetAttribute("distance"));
            objPar.reflectedTemp = tyx::CFlt32::Parse(node->GetAttribute("reflectedTemp"));
            objPar.atmosphereTemp = tyx::CFlt32::Parse(node->GetAttribute("atmosphereTemp"));
            objPar.extOpticsTemp = tyx::CFlt32::Parse(node->GetAttribute("extOpticsTemp"));
            objPar.extOpticsTrans = tyx::CFlt32::Parse(node->GetAttribute("extOpticsTransmission"));
            objPar.estAtmTrans = tyx::CFlt32::Parse(node->GetAttribute("estAtmosphericTransmission"));
            objPar.relativeHumidity = tyx::CFlt32::Parse(node->GetAttribute("relativeHumidity"));
            d->m_pipeline.SetObjectParameters(objPar);
            emit initImageObjectParameters(true, objPar);
        }
    }

    if (const Node* node = root.FindChild("scaleOptions")) {
        auto [mode, plateauP, sharpness, ignore, useLog] = ScaleOptionsOf(d->m_pipeline);
        bool lockScale = d->m_pipeline.lockScale();
        if (node->HasAttribute("mode"))
            mode = tyx::ir::ParseScaleMode(node->GetAttribute("mode").c_str());
        plateauP = Read<tyx::CUInt32>(*node, "plateauP", plateauP);
        sharpness = Read<tyx::CUInt8>(*node, "ddeSharpness", sharpness);
        ignore = Read<tyx::CInt32>(*node, "linearIgnore", ignore);
        useLog = Read<tyx::CBool>(*node, "useLog", useLog);
        lockScale = Read<tyx::CBool>(*node, "lockScale", lockScale);
        d->m_pipeline.SetScaleOptions(mode, plateauP, sharpness, ignore, useLog);
        d->m_pipeline.SetLockScale(lockScale);
        emit initScaleOptions(mode, plateauP, sharpness, ignore, useLog, lockScale);
        const Node* custom = node->FindChild("customScale");
        if (custom && (lockScale || mode == tyx::ir::SCALE_CUSTOM)) {
            const tyx::TArray<CString> pieces = custom->GetValue().Split(" \t\r\n");
            if (pieces.size() == kScaleSize) {
                double values[kScaleSize];
                for (unsigned i = 0; i < kScaleSize; ++i)
                    values[i] = tyx::stod(pieces[i]);
                d->m_pipeline.setScale(values);
            }
        }
    }

    if (const Node* node = root.FindChild("source")) {
        const tyx::EUnit unit = node->HasAttribute("unit")
                                    ? tyx::reduce::ParseUnit(node->GetAttribute("unit"))
                                    : d->m_pipeline.unit();
        const tyx::ETempType tempType =
            node->HasAttribute("temperatureType")
                ? tyx::ParseTempType(node->GetAttribute("temperatureType").c_str())
                : d->m_pipeline.temperatureType();
        const bool applyBP = Read<tyx::CBool>(*node, "applyBP", d->m_pipeline.applyBP());
        const bool applyNUC = Read<tyx::CBool>(*node, "applyNUC", d->m_pipeline.applyNUC());
        const bool saturation =
            Read<tyx::CBool>(*node, "showSaturationColors", d->m_pipeline.showSaturationColors());
        d->m_pipeline.setApplyBP(applyBP);
        d->m_pipeline.setApplyNUC(applyNUC);
        d->m_pipeline.setTemperatureType(tempType);
        d->m_pipeline.setUnit(unit);
        d->m_pipeline.setShowSaturationColors(saturation);
        emit initNucConfig(applyNUC, applyBP);
        emit initUnit(unit, tempType);
        emit initShowSaturationColors(saturation);
    }

    const EIsothermUnit u = d->m_pipeline.currentIsothermUnit();
    double min = 0, max = 0;
    if (AnnouncedRange(d->m_pipeline, *d->m_pipeline.segmentation()->range(), u, min, max))
        emit initSegmentation(d->m_pipeline.segmentation()->enabled(), min, max);

    if (const Node* node = root.FindChild("levelAndSpan")) {
        DataRange& range = *d->m_pipeline.levelAndSpanRange();
        double scaledMin = 0, scaledMax = 0;
        range.GetScaled(scaledMin, scaledMax);
        const tyx::ir::ELevelAndSpan mode =
            node->HasAttribute("mode") ? tyx::ir::ParseLevelAndSpan(node->GetAttribute("mode").c_str())
                                       : d->m_pipeline.levelAndSpan();
        range.SetScaled(Read<tyx::CFlt64>(*node, "scaledMin", scaledMin),
                        Read<tyx::CFlt64>(*node, "scaledMax", scaledMax));
        if (const Node* values = node->FindChild("levelAndSpanValues"))
            LoadRangeValues(*values, range);
        emit initLevelAndSpanMode(mode);
        // What renders is what the GUI shows: the pipeline takes the mode read. The range already
        // holds the values read, each in its own unit; given to the pipeline as a level and span
        // they would be stored again in the unit of the frame shown, which is not u while a unit
        // read has yet to reach a frame, and every other unit's values would be dropped.
        d->m_pipeline.scaleUpdater()->setLevelAndSpan(mode);
        if (AnnouncedRange(d->m_pipeline, range, u, min, max)) {
            if (mode == tyx::ir::LS_MANUAL)
                emit initLevelAndSpan(min, max);
            else
                emit levelAndSpanUpdated(min, max);
        }
    }

    if (const Node* node = root.FindChild("vbqFusionOptions")) {
        const tyx::ir::EVbqFusionMode mode =
            node->HasAttribute("mode") ? tyx::ir::ParseVbqFusionMode(node->GetAttribute("mode").c_str())
                                       : d->m_pipeline.vbqFusionMode();
        d->m_pipeline.SetVbqFusionMode(mode);
        d->m_pipeline.SetVbqFusionBlend(Read<tyx::CFlt64>(*node, "blend", d->m_pipeline.vbqFusionBlend()));
        d->m_pipeline.SetVbqFusionHcfAlpha(
            Read<tyx::CFlt64>(*node, "hcfAlpha", d->m_pipeline.vbqFusionHcfAlpha()));
        emit vbqFusionModeChanged(d->m_pipeline.vbqFusionMode());
        emit vbqFusionBlendChanged(d->m_pipeline.vbqFusionBlend());
        emit vbqFusionHcfAlphaChanged(d->m_pipeline.vbqFusionHcfAlpha());
        if (const Node* pip = node->FindChild("pip")) {
            tyx::SRect rect;
            rect.left = tyx::CInt32::Parse(pip->GetAttribute("left"));
            rect.top = tyx::CInt32::Parse(pip->GetAttribute("top"));
            rect.right = tyx::CInt32::Parse(pip->GetAttribute("right"));
            rect.bottom = tyx::CInt32::Parse(pip->GetAttribute("bottom"));
            // In 64 bits: stored edges far apart must not overflow the width.
            const std::int64_t right =
                std::int64_t(rect.left) + (std::int64_t(rect.right) - rect.left + 1) - 1;
            const std::int64_t bottom =
                std::int64_t(rect.top) + (std::int64_t(rect.bottom) - rect.top + 1) - 1;
            const QRect window(QPoint(rect.left, rect.top), QPoint(int(right), int(bottom)));
            d->m_pipeline.SetVbqFusionPIPWindow(window);
            emit vbqFusionPIPWindowChanged(window);
        }
        DataRange& range = *d->m_pipeline.vbqFusionLevelAndSpanRange();
        if (const Node* values = node->FindChild("levelAndSpanValues")) {
            double scaledMin = 0, scaledMax = 0;
            range.GetScaled(scaledMin, scaledMax);
            range.SetScaled(Read<tyx::CFlt64>(*values, "scaledMin", scaledMin),
                            Read<tyx::CFlt64>(*values, "scaledMax", scaledMax));
            LoadRangeValues(*values, range);
        }
        if (AnnouncedRange(d->m_pipeline, range, u, min, max))
            emit vbqFusionLevelAndSpanUpdated(min, max);
    }

    if (positionOn("roiList")) {
        d->m_pipeline.rois()->LoadXml(xml);
        PushRois();
    }

    if (const Node* node = root.FindChild("palette")) {
        const CString name = node->HasAttribute("name") ? node->GetAttribute("name") : d->m_paletteName;
        emit initPalette(QString::fromUtf8(name.c_str(), qsizetype(name.length())));
    }

    if (const Node* node = root.FindChild("imageView")) {
        d->m_viewZoom = Read<tyx::CFlt64>(*node, "zoom", d->m_viewZoom);
        double panX = Read<tyx::CFlt64>(*node, "panX", d->m_viewPan.x());
        double panY = Read<tyx::CFlt64>(*node, "panY", d->m_viewPan.y());
        if (std::isnan(panX) || std::isnan(panY))
            panX = panY = 0.0;
        d->m_viewPan = QPointF(panX, panY);
        d->m_viewHFlip = Read<tyx::CBool>(*node, "hFlip", d->m_viewHFlip);
        d->m_viewVFlip = Read<tyx::CBool>(*node, "vFlip", d->m_viewVFlip);
        d->m_viewAngle = Read<tyx::CInt32>(*node, "angle", d->m_viewAngle);
        d->m_viewSettingsPending = true;
    }

    if (positionOn("filterChain")) {
        // Loading appends to the chain: a second load (a reconnect) must not double it.
        std::vector<tyx::ir::IImageFilterPtr> before;
        for (std::uint32_t i = 0; i < d->m_pipeline.numFilters(); ++i)
            before.push_back(d->m_pipeline.filterAt(i));
        for (const auto& filter : before)
            d->m_pipeline.RemoveFilter(filter);
        d->m_pipeline.LoadFilterChain(xml, location);
        if (!d->m_canUseAllFilters) {
            std::vector<tyx::ir::IImageFilterPtr> refused;
            for (std::uint32_t i = 0; i < d->m_pipeline.numFilters(); ++i)
                // The filters read were made by name, so their classes are the registry's.
                if (!tyx::ir::IsSubtractionFilter(d->m_pipeline.filterAt(i).get()))
                    refused.push_back(d->m_pipeline.filterAt(i));
            for (const auto& filter : refused)
                d->m_pipeline.RemoveFilter(filter);
        }
        QList<tyx::ir::IImageFilterPtr> filters;
        for (std::uint32_t i = 0; i < d->m_pipeline.numFilters(); ++i)
            filters.append(d->m_pipeline.filterAt(i));
        emit initFilterChain(d->m_pipeline.filtersEnabled(), filters);
    }
    if (d->m_pipeline.filtersActive() != d->m_filtersActive) {
        d->m_filtersActive = d->m_pipeline.filtersActive();
        emit filtersActiveChanged(d->m_filtersActive);
    }

    if (const Node* node = root.FindChild("playBounds")) {
        std::uint32_t start = Read<tyx::CUInt32>(*node, "start", d->m_boundStart);
        std::uint32_t end = Read<tyx::CUInt32>(*node, "end", d->m_boundEnd);
        const unsigned int frames = d->m_pipeline.numFrames();
        if (end >= frames)
            end = frames == 0 ? 0 : frames - 1;
        if (start > end)
            start = end;
        d->m_boundStart = start;
        d->m_boundEnd = end;
        emit initPlayBounds(start, end);
    }

    if (std::int32_t(d->m_pipeline.filterStatus()) != d->m_filterStatus) {
        d->m_filterStatus = std::int32_t(d->m_pipeline.filterStatus());
        emit filterStatusChanged(d->m_filterStatus);
    }
    PushFovUpdate();
}
