// The workspace document "workspaceFileSettings": the writer that builds it from the pipeline and
// the worker and keeps it in the workspace record, and the reader that applies a stored one and
// announces what it set. Values use the core library's conversions both ways, so that every
// value read back is the value written.
#include "tyxir/document/DocumentModelWorker.h"

#include "tyx/Numbers.h"
#include "tyx/XMLFile.h"
#include "tyx/reduce/Units.h"
#include "tyx/reduce/WorkspaceReduceObject.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using tyx::CString;
using tyx::CXMLFile;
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

// The level-and-span values of a range: one child per isotherm unit that holds a range.
void AppendRangeValues(Node& container, const DataRange& range) {
    for (unsigned u = 0; u < DataRange::kUnits; ++u) {
        double min = 0, max = 0;
        if (!range.GetRange(EIsothermUnit(u), min, max))
            continue;
        auto* value = new Node(CString("levelAndSpanValue"));
        value->SetAttribute("unit", tyx::reduce::IsothermUnitToString(EIsothermUnit(u)));
        value->SetAttribute("min", tyx::CFlt64::ToString(min));
        value->SetAttribute("max", tyx::CFlt64::ToString(max));
        container.InsertChild(value);
    }
}

// Every "levelAndSpanValue" child in document order sets its unit's range, the others untouched.
void LoadRangeValues(const Node& container, DataRange& range) {
    for (std::size_t i = 0; i < container.childCount(); ++i) {
        const Node* value = container.childAt(i);
        if (!value->GetName().Equals("levelAndSpanValue"))
            continue;
        range.SetRange(tyx::reduce::ParseIsothermUnit(value->GetAttribute("unit")),
                       tyx::CFlt64::Parse(value->GetAttribute("min")),
                       tyx::CFlt64::Parse(value->GetAttribute("max")), false);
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

// The filters a chain may hold without the capability to use every filter: the three
// subtraction filters, known by their names (ASCII case ignored), as the filter chain model does.
bool IsGrantedWithoutCapability(const tyx::ir::IImageFilterPtr& filter) {
    if (!filter)
        return false;
    static const QString kGranted[] = {QStringLiteral("Sliding Subtraction"),
                                       QStringLiteral("File Subtraction"),
                                       QStringLiteral("Reference Frame Subtraction")};
    const CString name = filter->name();
    const QString text = QString::fromUtf8(name.c_str(), qsizetype(name.length()));
    for (const QString& granted : kGranted)
        if (text.compare(granted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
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

// After an owner of an element wrote or read it: the cursor on the root's last child again, so
// that the next element is appended to the root.
void BackToRoot(CXMLFile& xml) {
    xml.Reset();
    xml.Child(true);
}

} // namespace

void DocumentModelWorker::SaveWorkspaceToReduceObject() {
    SaveWorkspaceToReduceObject(m_documentDirectory, true);
}

tyx::CString DocumentModelWorker::BuildWorkspaceText(const tyx::CString& location, bool includeRois) {
    CXMLFile xml;
    xml.Insert(new Node(CString(kRoot)), true);
    xml.Child(true);

    m_pipeline.segmentation()->SaveXml(xml);
    BackToRoot(xml);

    tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> objPar;
    {
        tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
        if (const auto found = reduceObjects()->GetObjectParameters(false))
            objPar = tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject>(
                new tyx::reduce::CObjectParametersReduceObject(*found));
    }
    if (objPar) {
        auto* node = new Node(CString("objectParameters"));
        node->SetAttribute("override", tyx::CBool::ToString(m_pipeline.ObjectParametersOverridden()));
        node->SetAttribute("emissivity", tyx::CFlt32::ToString(objPar->emissivity));
        node->SetAttribute("distance", tyx::CFlt32::ToString(objPar->distance));
        node->SetAttribute("reflectedTemp", tyx::CFlt32::ToString(objPar->reflectedTemp));
        node->SetAttribute("atmosphereTemp", tyx::CFlt32::ToString(objPar->atmosphereTemp));
        node->SetAttribute("extOpticsTemp", tyx::CFlt32::ToString(objPar->extOpticsTemp));
        node->SetAttribute("extOpticsTransmission", tyx::CFlt32::ToString(objPar->extOpticsTrans));
        node->SetAttribute("estAtmosphericTransmission", tyx::CFlt32::ToString(objPar->estAtmTrans));
        node->SetAttribute("relativeHumidity", tyx::CFlt32::ToString(objPar->relativeHumidity));
        xml.Insert(node, true);
    }

    auto [mode, plateauP, sharpness, ignore, useLog] = ScaleOptionsOf(m_pipeline);
    const bool lockScale = m_pipeline.lockScale();
    auto* scale = new Node(CString("scaleOptions"));
    scale->SetAttribute("mode", CString(tyx::ir::ScaleModeToString(mode)));
    scale->SetAttribute("plateauP", tyx::CUInt32::ToString(plateauP));
    scale->SetAttribute("ddeSharpness", tyx::CUInt8::ToString(sharpness));
    scale->SetAttribute("linearIgnore", tyx::CInt32::ToString(ignore));
    scale->SetAttribute("useLog", tyx::CBool::ToString(useLog));
    scale->SetAttribute("lockScale", tyx::CBool::ToString(lockScale));
    if (lockScale || mode == tyx::ir::SCALE_CUSTOM) {
        double values[kScaleSize] = {};
        m_pipeline.GetScale(values, nullptr);
        CString text;
        for (unsigned i = 0; i < kScaleSize; ++i) {
            if (i)
                text += " ";
            text += tyx::CFlt64::ToString(values[i]);
        }
        scale->InsertChild(new Node(CString("customScale"), text));
    }
    xml.Insert(scale, true);

    double scaledMin = 0, scaledMax = 0;
    const DataRange& levelRange = *m_pipeline.levelAndSpanRange();
    levelRange.GetScaled(scaledMin, scaledMax);
    auto* level = new Node(CString("levelAndSpan"));
    level->SetAttribute("mode", CString(tyx::ir::LevelAndSpanToString(m_pipeline.levelAndSpan())));
    level->SetAttribute("scaledMin", tyx::CFlt64::ToString(scaledMin));
    level->SetAttribute("scaledMax", tyx::CFlt64::ToString(scaledMax));
    auto* levelValues = new Node(CString("levelAndSpanValues"));
    AppendRangeValues(*levelValues, levelRange);
    level->InsertChild(levelValues);
    xml.Insert(level, true);

    if (m_pipeline.vbqFusionSupported()) {
        auto* fusion = new Node(CString("vbqFusionOptions"));
        fusion->SetAttribute("mode", CString(tyx::ir::VbqFusionModeToString(m_pipeline.vbqFusionMode())));
        fusion->SetAttribute("blend", tyx::CFlt64::ToString(m_pipeline.vbqFusionBlend()));
        fusion->SetAttribute("hcfAlpha", tyx::CFlt64::ToString(m_pipeline.vbqFusionHcfAlpha()));
        if (const auto pip = m_pipeline.vbqFusionPip(); pip.has_value()) {
            auto* window = new Node(CString("pip"));
            window->SetAttribute("top", tyx::CInt32::ToString(pip.value().top));
            window->SetAttribute("left", tyx::CInt32::ToString(pip.value().left));
            window->SetAttribute("bottom", tyx::CInt32::ToString(pip.value().bottom));
            window->SetAttribute("right", tyx::CInt32::ToString(pip.value().right));
            fusion->InsertChild(window);
        }
        const DataRange& fusionRange = *m_pipeline.vbqFusionLevelAndSpanRange();
        fusionRange.GetScaled(scaledMin, scaledMax);
        auto* fusionValues = new Node(CString("levelAndSpanValues"));
        fusionValues->SetAttribute("scaledMin", tyx::CFlt64::ToString(scaledMin));
        fusionValues->SetAttribute("scaledMax", tyx::CFlt64::ToString(scaledMax));
        AppendRangeValues(*fusionValues, fusionRange);
        fusion->InsertChild(fusionValues);
        xml.Insert(fusion, true);
    }

    auto* source = new Node(CString("source"));
    source->SetAttribute("unit", tyx::reduce::UnitToString(m_pipeline.unit()));
    source->SetAttribute("temperatureType", tyx::TempTypeToString(m_pipeline.temperatureType()));
    source->SetAttribute("applyNUC", tyx::CBool::ToString(m_pipeline.applyNUC()));
    source->SetAttribute("applyBP", tyx::CBool::ToString(m_pipeline.applyBP()));
    source->SetAttribute("showSaturationColors", tyx::CBool::ToString(m_pipeline.showSaturationColors()));
    xml.Insert(source, true);

    if (includeRois) {
        m_pipeline.rois()->SaveXml(xml, 0xFFFFFFFFu);
        BackToRoot(xml);
    }

    auto* palette = new Node(CString("palette"));
    palette->SetAttribute("name", m_paletteName);
    xml.Insert(palette, true);

    auto* view = new Node(CString("imageView"));
    view->SetAttribute("zoom", tyx::CFlt64::ToString(m_viewZoom));
    view->SetAttribute("panX", tyx::CFlt64::ToString(m_viewPan.x()));
    view->SetAttribute("panY", tyx::CFlt64::ToString(m_viewPan.y()));
    view->SetAttribute("hFlip", tyx::CBool::ToString(m_viewHFlip));
    view->SetAttribute("vFlip", tyx::CBool::ToString(m_viewVFlip));
    view->SetAttribute("angle", tyx::CInt32::ToString(m_viewAngle));
    xml.Insert(view, true);

    m_pipeline.SaveFilterChain(xml, location);
    BackToRoot(xml);

    if (m_pipeline.isOpen()) {
        auto* bounds = new Node(CString("playBounds"));
        bounds->SetAttribute("start", tyx::CUInt32::ToString(m_boundStart));
        bounds->SetAttribute("end", tyx::CUInt32::ToString(m_boundEnd));
        xml.Insert(bounds, true);
    }
    return xml.SaveToString();
}

void DocumentModelWorker::SaveWorkspaceToReduceObject(tyx::CString location, bool includeRois) {
    const CString text = BuildWorkspaceText(location, includeRois);
    if (text.empty())
        return;
    const bool dirty = text.compare(m_savedWorkspace) != 0;
    if (dirty != m_workspaceDirty) {
        m_workspaceDirty = dirty;
        emit workspaceDirtyChanged(dirty && m_canStoreWorkspace);
    }
    tyx::reduce::CReduceObjectsWriteLock lock(*reduceObjects());
    const auto record = reduceObjects()->GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1, true);
    if (record)
        record->text = text;
}

void DocumentModelWorker::LoadWorkspaceFromReduceObject() {
    LoadWorkspaceFromReduceObject(m_documentDirectory);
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

    m_savedWorkspace = text;
    if (m_workspaceDirty) {
        m_workspaceDirty = false;
        emit workspaceDirtyChanged(false);
    }

    // Positions the document on the root's first child of that name, for the element's owner.
    const auto positionOn = [&xml](const char* name) {
        xml.Reset();
        return xml.FindFirstChild(name);
    };

    if (positionOn("segmentation"))
        m_pipeline.segmentation()->LoadXml(xml);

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
            m_pipeline.SetObjectParameters(objPar);
            emit initImageObjectParameters(true, objPar);
        }
    }

    if (const Node* node = root.FindChild("scaleOptions")) {
        auto [mode, plateauP, sharpness, ignore, useLog] = ScaleOptionsOf(m_pipeline);
        bool lockScale = m_pipeline.lockScale();
        if (node->HasAttribute("mode"))
            mode = tyx::ir::ParseScaleMode(node->GetAttribute("mode").c_str());
        plateauP = Read<tyx::CUInt32>(*node, "plateauP", plateauP);
        sharpness = Read<tyx::CUInt8>(*node, "ddeSharpness", sharpness);
        ignore = Read<tyx::CInt32>(*node, "linearIgnore", ignore);
        useLog = Read<tyx::CBool>(*node, "useLog", useLog);
        lockScale = Read<tyx::CBool>(*node, "lockScale", lockScale);
        m_pipeline.SetScaleOptions(mode, plateauP, sharpness, ignore, useLog);
        m_pipeline.SetLockScale(lockScale);
        emit initScaleOptions(mode, plateauP, sharpness, ignore, useLog, lockScale);
        const Node* custom = node->FindChild("customScale");
        if (custom && (lockScale || mode == tyx::ir::SCALE_CUSTOM)) {
            const tyx::TArray<CString> pieces = custom->GetValue().Split(" \t\r\n");
            if (pieces.size() == kScaleSize) {
                double values[kScaleSize];
                for (unsigned i = 0; i < kScaleSize; ++i)
                    values[i] = tyx::stod(pieces[i]);
                m_pipeline.setScale(values);
            }
        }
    }

    if (const Node* node = root.FindChild("source")) {
        const tyx::EUnit unit = node->HasAttribute("unit")
                                    ? tyx::reduce::ParseUnit(node->GetAttribute("unit"))
                                    : m_pipeline.unit();
        const tyx::ETempType tempType =
            node->HasAttribute("temperatureType")
                ? tyx::ParseTempType(node->GetAttribute("temperatureType").c_str())
                : m_pipeline.temperatureType();
        const bool applyBP = Read<tyx::CBool>(*node, "applyBP", m_pipeline.applyBP());
        const bool applyNUC = Read<tyx::CBool>(*node, "applyNUC", m_pipeline.applyNUC());
        const bool saturation =
            Read<tyx::CBool>(*node, "showSaturationColors", m_pipeline.showSaturationColors());
        m_pipeline.setApplyBP(applyBP);
        m_pipeline.setApplyNUC(applyNUC);
        m_pipeline.setTemperatureType(tempType);
        m_pipeline.setUnit(unit);
        m_pipeline.setShowSaturationColors(saturation);
        emit initNucConfig(applyNUC, applyBP);
        emit initUnit(unit, tempType);
        emit initShowSaturationColors(saturation);
    }

    const EIsothermUnit u = m_pipeline.currentIsothermUnit();
    double min = 0, max = 0;
    if (AnnouncedRange(m_pipeline, *m_pipeline.segmentation()->range(), u, min, max))
        emit initSegmentation(m_pipeline.segmentation()->enabled(), min, max);

    if (const Node* node = root.FindChild("levelAndSpan")) {
        DataRange& range = *m_pipeline.levelAndSpanRange();
        double scaledMin = 0, scaledMax = 0;
        range.GetScaled(scaledMin, scaledMax);
        const tyx::ir::ELevelAndSpan mode =
            node->HasAttribute("mode") ? tyx::ir::ParseLevelAndSpan(node->GetAttribute("mode").c_str())
                                       : m_pipeline.levelAndSpan();
        range.SetScaled(Read<tyx::CFlt64>(*node, "scaledMin", scaledMin),
                        Read<tyx::CFlt64>(*node, "scaledMax", scaledMax));
        if (const Node* values = node->FindChild("levelAndSpanValues"))
            LoadRangeValues(*values, range);
        emit initLevelAndSpanMode(mode);
        // What renders is what the GUI shows: the pipeline takes the mode read, with the range
        // announced when there is one.
        if (AnnouncedRange(m_pipeline, range, u, min, max)) {
            m_pipeline.SetLevelAndSpan(mode, min, max);
            if (mode == tyx::ir::LS_MANUAL)
                emit initLevelAndSpan(min, max);
            else
                emit levelAndSpanUpdated(min, max);
        } else {
            m_pipeline.scaleUpdater()->setLevelAndSpan(mode);
        }
    }

    if (const Node* node = root.FindChild("vbqFusionOptions")) {
        const tyx::ir::EVbqFusionMode mode =
            node->HasAttribute("mode") ? tyx::ir::ParseVbqFusionMode(node->GetAttribute("mode").c_str())
                                       : m_pipeline.vbqFusionMode();
        m_pipeline.SetVbqFusionMode(mode);
        m_pipeline.SetVbqFusionBlend(Read<tyx::CFlt64>(*node, "blend", m_pipeline.vbqFusionBlend()));
        m_pipeline.SetVbqFusionHcfAlpha(Read<tyx::CFlt64>(*node, "hcfAlpha", m_pipeline.vbqFusionHcfAlpha()));
        emit vbqFusionModeChanged(m_pipeline.vbqFusionMode());
        emit vbqFusionBlendChanged(m_pipeline.vbqFusionBlend());
        emit vbqFusionHcfAlphaChanged(m_pipeline.vbqFusionHcfAlpha());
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
            m_pipeline.SetVbqFusionPIPWindow(window);
            emit vbqFusionPIPWindowChanged(window);
        }
        DataRange& range = *m_pipeline.vbqFusionLevelAndSpanRange();
        if (const Node* values = node->FindChild("levelAndSpanValues")) {
            double scaledMin = 0, scaledMax = 0;
            range.GetScaled(scaledMin, scaledMax);
            range.SetScaled(Read<tyx::CFlt64>(*values, "scaledMin", scaledMin),
                            Read<tyx::CFlt64>(*values, "scaledMax", scaledMax));
            LoadRangeValues(*values, range);
        }
        if (AnnouncedRange(m_pipeline, range, u, min, max))
            emit vbqFusionLevelAndSpanUpdated(min, max);
    }

    if (positionOn("roiList")) {
        m_pipeline.rois()->LoadXml(xml);
        PushRois();
    }

    if (const Node* node = root.FindChild("palette")) {
        const CString name = node->HasAttribute("name") ? node->GetAttribute("name") : m_paletteName;
        emit initPalette(QString::fromUtf8(name.c_str(), qsizetype(name.length())));
    }

    if (const Node* node = root.FindChild("imageView")) {
        m_viewZoom = Read<tyx::CFlt64>(*node, "zoom", m_viewZoom);
        double panX = Read<tyx::CFlt64>(*node, "panX", m_viewPan.x());
        double panY = Read<tyx::CFlt64>(*node, "panY", m_viewPan.y());
        if (std::isnan(panX) || std::isnan(panY))
            panX = panY = 0.0;
        m_viewPan = QPointF(panX, panY);
        m_viewHFlip = Read<tyx::CBool>(*node, "hFlip", m_viewHFlip);
        m_viewVFlip = Read<tyx::CBool>(*node, "vFlip", m_viewVFlip);
        m_viewAngle = Read<tyx::CInt32>(*node, "angle", m_viewAngle);
        m_viewSettingsPending = true;
    }

    if (positionOn("filterChain")) {
        // Loading appends to the chain: a second load (a reconnect) must not double it.
        std::vector<tyx::ir::IImageFilterPtr> before;
        for (std::uint32_t i = 0; i < m_pipeline.numFilters(); ++i)
            before.push_back(m_pipeline.filterAt(i));
        for (const auto& filter : before)
            m_pipeline.RemoveFilter(filter);
        m_pipeline.LoadFilterChain(xml, location);
        if (!m_canUseAllFilters) {
            std::vector<tyx::ir::IImageFilterPtr> refused;
            for (std::uint32_t i = 0; i < m_pipeline.numFilters(); ++i)
                if (!IsGrantedWithoutCapability(m_pipeline.filterAt(i)))
                    refused.push_back(m_pipeline.filterAt(i));
            for (const auto& filter : refused)
                m_pipeline.RemoveFilter(filter);
        }
        QList<tyx::ir::IImageFilterPtr> filters;
        for (std::uint32_t i = 0; i < m_pipeline.numFilters(); ++i)
            filters.append(m_pipeline.filterAt(i));
        emit initFilterChain(m_pipeline.filtersEnabled(), filters);
    }
    if (m_pipeline.filtersActive() != m_filtersActive) {
        m_filtersActive = m_pipeline.filtersActive();
        emit filtersActiveChanged(m_filtersActive);
    }

    if (const Node* node = root.FindChild("playBounds")) {
        std::uint32_t start = Read<tyx::CUInt32>(*node, "start", m_boundStart);
        std::uint32_t end = Read<tyx::CUInt32>(*node, "end", m_boundEnd);
        const unsigned int frames = m_pipeline.numFrames();
        if (end >= frames)
            end = frames == 0 ? 0 : frames - 1;
        if (start > end)
            start = end;
        m_boundStart = start;
        m_boundEnd = end;
        emit initPlayBounds(start, end);
    }

    if (std::int32_t(m_pipeline.filterStatus()) != m_filterStatus) {
        m_filterStatus = std::int32_t(m_pipeline.filterStatus());
        emit filterStatusChanged(m_filterStatus);
    }
    PushFovUpdate();
}
