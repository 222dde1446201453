/*
 * Ties one image source, a camera or a recorded file, to the stages that turn its frames into
 * values and a bitmap. The stages share a single image data block and region list through
 * pointers, so each one sees what the others left there. A frame passes through FrameRead, which
 * clears stale hand-offs and puts the user's object parameters in; conversion is a separate step
 * of the reducer. The user's value ranges are kept in step with the image and carried over a unit
 * change by the pair PreChangeUnit and PostChangeUnit, called before and after it.
 */
#include "tyx/ir/Pipeline.h"

#include "tyx/TypedBuffer.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>

namespace tyx::ir {
namespace {

using CObjectParameters = tyx::reduce::CObjectParametersReduceObject;

// The object parameters that the user sets; the computed atmospheric transmission, the editable
// flags and where the values came from belong to the source.
constexpr float CObjectParameters::*kUserFields[] = {
    &CObjectParameters::emissivity,    &CObjectParameters::distance,
    &CObjectParameters::reflectedTemp, &CObjectParameters::atmosphereTemp,
    &CObjectParameters::extOpticsTemp, &CObjectParameters::extOpticsTrans,
    &CObjectParameters::estAtmTrans,   &CObjectParameters::relativeHumidity,
};

// Fields outside kUserFields keep the value they have in the target, including its valid flag. A
// new user-settable parameter has to be added to that list, or an override silently leaves it out.
void CopyUserFields(const CObjectParameters& from, CObjectParameters& to) {
    for (float CObjectParameters::*field : kUserFields)
        to.*field = from.*field;
}

} // namespace

// The stages keep addresses of members of this object, so it must stay where it was built. Members
// are built in the order of their declaration in the class, not of this list: the reducer's
// constructor already uses m_imageData.reduceObjects, so m_imageData has to be declared before
// m_reducer.
CPipeline::CPipeline(IRecordListener* recordListener, IRealtimeListener* realtimeListener)
    : m_imageData(), m_rois(), m_realtime(&m_imageData, recordListener, realtimeListener),
      m_filePlayer(&m_imageData), m_reducer(&m_imageData, &m_rois), m_segmentation(&m_imageData),
      m_stats(&m_imageData, &m_rois), m_scale(&m_imageData, &m_rois, &m_segmentation),
      m_isotherms(&m_imageData, &m_rois, &m_scale, &m_reducer),
      m_imageRenderer(&m_imageData, &m_rois, &m_scale) {}

// Sources ---------------------------------------------------------------------------------------

bool CPipeline::Connect(const tyx::cam::SCameraInfo& camera) {
    // A local copy, so the description stays the same during the connect even if the caller's
    // object changes.
    const tyx::cam::SCameraInfo description = camera;
    if (!m_realtime.Connect(description))
        return false;
    // Set after success, so a failed connect leaves the source mode and the regions' image size as
    // they were.
    m_sourceMode = SourceCamera;
    m_rois.SetImageSize(m_realtime.width(), m_realtime.height());
    return true;
}

// Does nothing while a file is the source, so a stray call cannot drop the file's frame and reduce
// objects.
void CPipeline::Disconnect() {
    if (m_sourceMode != SourceCamera)
        return;
    m_realtime.Disconnect();
    DropSource();
}

bool CPipeline::Open(tyx::IFileSystem* fileSystem, tyx::CString path) {
    if (!m_filePlayer.Open(fileSystem, path, 2))
        return false;
    m_sourceMode = SourceFile;
    m_rois.SetImageSize(m_filePlayer.width(), m_filePlayer.height());
    return true;
}

bool CPipeline::Open(tyx::CString path) {
    return Open(tyx::fileSystem(), path);
}

void CPipeline::Close() {
    if (m_sourceMode != SourceFile)
        return;
    m_filePlayer.Close();
    DropSource();
}

// The user's override of the object parameters survives this: its flag and values are not touched,
// so FrameRead puts them into the frames of the next source too.
void CPipeline::DropSource() {
    m_sourceMode = SourceNone;
    // From here GetImageMinMax fails, and FollowImage leaves the fractions of the ranges alone
    // until a frame is read again.
    m_frameLoaded = false;
    // Other threads (the recorder) read the reduce objects under the array's lock.
    tyx::reduce::CReduceObjectsWriteLock lock(m_imageData.reduceObjects);
    m_imageData.reduceObjects.Reset();
}

bool CPipeline::GrabFrame(signed char preset) {
    // The mode is tested first, so the camera is not asked for a frame while a file is the source.
    // When the grab fails, FrameRead is skipped and the hand-offs and the loaded flag keep their
    // state.
    if (m_sourceMode != SourceCamera || !m_realtime.GrabFrame(preset))
        return false;
    return FrameRead();
}

bool CPipeline::GetFrame(unsigned int frame) {
    if (m_sourceMode != SourceFile || !m_filePlayer.GetFrame(frame))
        return false;
    return FrameRead();
}

bool CPipeline::GetSuperframe(unsigned int frame) {
    if (m_sourceMode != SourceFile || !m_filePlayer.GetSuperframe(frame))
        return false;
    return FrameRead();
}

bool CPipeline::FrameRead() {
    // The new frame's values are not yet converted from its counts.
    m_imageData.handOffs = {};
    // Every frame arrives with the object parameters of its source.
    ApplyObjectParameters();
    m_frameLoaded = true;
    return true;
}

// An index at or past kSubframes gives an empty STypedData instead of a read beyond the array.
tyx::STypedData CPipeline::subframe(unsigned char i) const {
    return i < tyx::SImageData::kSubframes ? m_imageData.subframes[i] : tyx::STypedData();
}

// Object parameters -----------------------------------------------------------------------------

void CPipeline::SetObjectParameters(const tyx::reduce::CObjectParametersReduceObject& parameters) {
    // A frame that already carries an earlier override gets its own values back first, so that
    // the values saved for DefaultObjectParameters stay the frame's own and never an override's.
    if (m_objectParametersOverridden && m_savedObjectParameters.valid) {
        // The lock ends with this block, before ApplyObjectParameters takes the write lock itself.
        tyx::reduce::CReduceObjectsWriteLock lock(m_imageData.reduceObjects);
        tyx::reduce::CConvertContext::RestoreObjectParameters(m_imageData.reduceObjects,
                                                              m_savedObjectParameters);
    }
    CopyUserFields(parameters, m_overrideObjectParameters);
    m_objectParametersOverridden = true;
    ApplyObjectParameters();
}

void CPipeline::OverrideObjectParameters() {
    ApplyObjectParameters();
}

void CPipeline::ApplyObjectParameters() {
    if (!m_objectParametersOverridden)
        return;
    tyx::reduce::CReduceObjectsWriteLock lock(m_imageData.reduceObjects);
    // The record written into the frame is the frame's own with the user's eight fields put in:
    // what the user cannot set (the computed transmission, which fields are editable, where the
    // values came from) stays the frame's.
    const auto own = m_imageData.reduceObjects.GetObjectParameters(false);
    // Built as a new object, so the frame's own record is not edited in place. A frame without a
    // record starts from the stored override instead.
    tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> wanted(
        new tyx::reduce::CObjectParametersReduceObject(own ? *own : m_overrideObjectParameters));
    // CopyUserFields does not carry the valid flag, so a record made without one from the frame
    // has to be marked here.
    if (!own)
        wanted->valid = true;
    CopyUserFields(m_overrideObjectParameters, *wanted);
    tyx::reduce::CConvertContext::OverrideObjectParameters(m_imageData.reduceObjects, wanted,
                                                           m_savedObjectParameters);
}

void CPipeline::DefaultObjectParameters() {
    // Cleared so that later frames keep their own parameters; the restore below deals with the
    // frame already loaded.
    m_objectParametersOverridden = false;
    tyx::reduce::CReduceObjectsWriteLock lock(m_imageData.reduceObjects);
    tyx::reduce::CConvertContext::RestoreObjectParameters(m_imageData.reduceObjects, m_savedObjectParameters);
}

// Source information ----------------------------------------------------------------------------

tyx::EUnit CPipeline::baseUnit() {
    const auto info = m_imageData.reduceObjects.GetSourceInfo(false);
    return info ? info->unit : tyx::EUnit(0);
}

tyx::ETempType CPipeline::baseTemperatureType() {
    const auto info = m_imageData.reduceObjects.GetSourceInfo(false);
    return info ? info->temperatureType : tyx::ETempType(0);
}

bool CPipeline::vbqFusionSupported() {
    const auto info = m_imageData.reduceObjects.GetSourceInfo(false);
    return info && info->visualImageAvailable;
}

// Reads the statistics stored in region 0 and computes nothing, so the range is as recent as they
// are. On failure min and max are left untouched, and GetVbqFusionLevelAndSpan relies on that for
// its zeros.
bool CPipeline::Roi0Range(double& min, double& max) const {
    const tyx::reduce::SRoiPtr roi = m_rois.size() ? m_rois.at(0) : tyx::reduce::SRoiPtr();
    if (!roi)
        return false;
    min = roi->stats.minValue;
    max = roi->stats.maxValue;
    return true;
}

// Stricter than Roi0Range: statistics left over in region 0 do not count while no frame is loaded.
bool CPipeline::GetImageMinMax(double& min, double& max) {
    return m_frameLoaded && Roi0Range(min, max);
}

// Value ranges ----------------------------------------------------------------------------------

void CPipeline::FollowImage(DataRange& range, tyx::reduce::EIsothermUnit unit) {
    // Without an image range yet the fractions keep their old values.
    double imageMin = 0, imageMax = 0;
    if (GetImageMinMax(imageMin, imageMax))
        range.UpdateScaled(unit, imageMin, imageMax);
}

void CPipeline::SetLevelAndSpan(ELevelAndSpan mode, double min, double max) {
    const auto unit = currentIsothermUnit();
    m_scale.setLevelAndSpan(mode);
    m_scale.setLevelAndSpanMin(min);
    m_scale.setLevelAndSpanMax(max);
    FollowImage(m_scale.levelAndSpanRange(), unit);
}

void CPipeline::SetSegmentation(bool enabled, double min, double max) {
    const auto unit = currentIsothermUnit();
    m_segmentation.setEnabled(enabled);
    m_segmentation.setMinValue(min);
    m_segmentation.setMaxValue(max);
    FollowImage(*m_segmentation.range(), unit);
}

void CPipeline::SetVbqFusionLevelAndSpan(double min, double max) {
    const auto unit = currentIsothermUnit();
    DataRange& window = *vbqFusionLevelAndSpanRange();
    window.SetRange(unit, min, max, true);
    FollowImage(window, unit);
}

// Tries three sources in turn: the window already held for this unit, the camera's fusion window
// converted to the output unit, and last the window's stored fractions applied to region 0's
// range. The last two also store their result in the window.
void CPipeline::GetVbqFusionLevelAndSpan(double& min, double& max) {
    const auto unit = currentIsothermUnit();
    DataRange& window = *vbqFusionLevelAndSpanRange();
    if (window.GetRange(unit, min, max))
        return;

    // The camera's own fusion window, in its base unit.
    const auto fusion = m_imageData.reduceObjects.GetFusion(0, false);
    if (fusion && fusion->parameters()) {
        const auto& p = *fusion->parameters();
        // Half the span is cut to a whole number. With level 1000 and span 301, half is 150 and
        // the window runs from 850 to 1150, one less than the span.
        const std::int64_t half = std::int64_t(p.span / 2);
        const std::int64_t low = std::int64_t(p.level) - half;
        const std::int64_t high = std::int64_t(p.level) + half;
        float outLow = float(low), outHigh = float(high);
        unsigned char presetOut = 0;
        // BaseToOutput also runs the active filters, so the limits match the filtered image. Both
        // ends use preset 0.
        m_reducer.BaseToOutput(float(low), outLow, presetOut, 0);
        m_reducer.BaseToOutput(float(high), outHigh, presetOut, 0);
        min = double(outLow);
        max = double(outHigh);
        window.SetRange(unit, min, max, false);
        return;
    }

    // Without region 0 both limits stay 0 and the fractions are applied to that empty range.
    double imageMin = 0, imageMax = 0;
    Roi0Range(imageMin, imageMax);
    window.SetRangeFromScaled(unit, imageMin, imageMax);
    window.GetRange(unit, min, max);
}

template <class F> void CPipeline::ForEachValueRange(F&& f) {
    f(*m_segmentation.range());
    // The level-and-span range is the user's only while the mode is manual.
    if (m_scale.levelAndSpan() == LS_MANUAL)
        f(m_scale.levelAndSpanRange());
    f(*vbqFusionLevelAndSpanRange());
}

void CPipeline::UpdateScaledRanges() {
    const auto unit = currentIsothermUnit();
    double imageMin = 0, imageMax = 0;
    if (!Roi0Range(imageMin, imageMax))
        return;
    ForEachValueRange([&](DataRange& range) { range.UpdateScaled(unit, imageMin, imageMax); });
}

// Must run while the old unit is still the current one, as it is read here. The level-and-span
// mode must not change before PostChangeUnit: ForEachValueRange picks its ranges by that mode, and
// a range would otherwise get just one half of the change.
void CPipeline::PreChangeUnit() {
    const auto oldUnit = currentIsothermUnit();
    // A region's own parameters left in the conversion by ReduceRoi must not bend the conversions.
    m_reducer.ChangeBackToImageObjectParameters();
    ForEachValueRange([&](DataRange& range) { range.PreChangeUnit(*this, oldUnit); });
    m_isotherms.PreChangeUnit(oldUnit);
}

void CPipeline::PostChangeUnit() {
    const auto newUnit = currentIsothermUnit();
    ForEachValueRange([&](DataRange& range) { range.PostChangeUnit(*this, newUnit); });
    m_isotherms.PostChangeUnit(newUnit);
}

// Fills in the ranges not yet set in the current unit; those already set are left as they are.
void CPipeline::SeedValueRanges() {
    const auto unit = currentIsothermUnit();
    bool haveImageRange = false;
    double imageMin = 0, imageMax = 0;
    ForEachValueRange([&](DataRange& range) {
        if (range.IsSet(unit))
            return;
        // The final image is scanned once, and only when a range needs it.
        if (!haveImageRange) {
            // Scans the final image itself, so seeding does not depend on region 0 or its
            // statistics.
            tyx::MinMax(m_imageData.final, m_imageData.numPixels, imageMin, imageMax);
            haveImageRange = true;
        }
        // A range that can be converted from base values keeps its meaning; the fractions of the
        // image range are the fallback.
        if (!range.SetRangeFromBase(*this, unit))
            range.SetRangeFromScaled(unit, imageMin, imageMax);
    });
}

void CPipeline::ClearSegmentation() {
    // A frame of 640 by 480 gives 307200 pixels; with a mask of 300000 entries, the smaller number
    // is cleared.
    const std::size_t n = std::size_t(m_imageData.width) * m_imageData.height;
    std::uint8_t* status = m_imageData.statusMask();
    if (!status)
        return;
    // The mask may be shorter than the frame size while a source resizes the buffers.
    const std::size_t count = n < m_imageData.status.size() ? n : m_imageData.status.size();
    // Marks made along by the reduction are gone with the others.
    m_imageData.handOffs.segmentationMarked = false;
    ClearSegmentationMarks(status, count);
}

// Scale and palette -----------------------------------------------------------------------------

void CPipeline::SetScaleOptions(EScaleMode mode, unsigned int p, unsigned char s, int ignore, bool useLog) {
    m_scale.setScaleMode(mode);
    m_scale.apeRenderer().setP(p);
    m_scale.peRenderer().setP(p);
    m_scale.ddeRenderer().setP(p);
    m_scale.ddeRenderer().setS(s);
    m_scale.asRenderer().setIgnoreMin(ignore);
    m_scale.asRenderer().setIgnoreMax(ignore);
    m_scale.setUseLog(useLog);
}

void CPipeline::GetScaleOptions(EScaleMode& mode, unsigned int& p, unsigned char& s, int& ignore,
                                bool& useLog) {
    mode = m_scale.scaleMode();
    // SetScaleOptions gives p to three renderers and ignore to both ends, so one of each is read
    // back. This holds as long as they are set together there.
    p = m_scale.peRenderer().p();
    s = m_scale.ddeRenderer().getS();
    ignore = m_scale.asRenderer().ignoreMin();
    useLog = m_scale.useLog();
}

// The caller provides room for 257 doubles and 256 bytes: 256 scale steps have 257 boundaries.
// Either pointer may be null to skip that part.
void CPipeline::GetScale(double* boundaries, unsigned char* indexStatus) {
    if (boundaries)
        std::memcpy(boundaries, m_scale.scale(), 257 * sizeof(double));
    if (indexStatus)
        std::memcpy(indexStatus, m_scale.indexStatus(), 256);
}

// Image renderer --------------------------------------------------------------------------------

bool CPipeline::RenderImage(tyx::SBitmap& bitmap) {
    return m_imageRenderer.Render(bitmap);
}

void CPipeline::SetPalette(tyx::reduce::CPalette* palette) {
    if (!palette)
        return;
    tyx::SRGB colors[tyx::reduce::CPalette::kFlatColors];
    // A palette that cannot be flattened leaves the renderer's current colours in place.
    if (palette->Flatten(colors))
        m_imageRenderer.SetPalette(colors);
}

void CPipeline::SetVbqFusionPIPWindow(QRect rect) {
    // Normalizing swaps the corners of a rectangle with negative width or height. QRect's right
    // and bottom are the last pixel inside, so a rectangle at 10, 20 of size 100 by 50 is passed
    // on as 10, 20, 109, 69.
    const QRect r = rect.normalized();
    m_imageRenderer.setVbqFusionPip(tyx::SRect(r.left(), r.top(), r.right(), r.bottom()));
}

} // namespace tyx::ir
