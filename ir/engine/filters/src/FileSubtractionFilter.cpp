#include "tyx/ir/FileSubtractionFilter.h"

#include "FilterSupport.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/ir/internal/SubtractionEngine.h"

namespace tyx::ir {

namespace {

// The reader's frame as typed data when it is a usable reference of count elements.
bool UsableReference(const TSharedPtr<ITypedBuffer>& buffer, std::uint32_t count, STypedData& reference) {
    if (!buffer || !detail::IsFilterType(buffer->dataType()) || !buffer->data() || buffer->size() < count)
        return false;
    reference = buffer->typedData();
    return true;
}

} // namespace

CFileSubtractionImageFilter::CFileSubtractionImageFilter()
    : CFileSubtractionImageFilter(CreateImagerFileReader()) {}

CFileSubtractionImageFilter::CFileSubtractionImageFilter(TSharedPtr<IImagerFileReader> reader)
    : m_reader(reader ? reader : CreateImagerFileReader()) {}

CFileSubtractionImageFilter::~CFileSubtractionImageFilter() {
    detail::FreeBuffer(m_output);
}

void CFileSubtractionImageFilter::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    m_changed();
}

void CFileSubtractionImageFilter::SetUnit(EUnit unit, ETempType tempType) {
    if (unit == m_unit && tempType == m_tempType)
        return;
    m_unit = unit;
    m_tempType = tempType;
    m_reloadPending = true;
    if (m_reader->isOpen())
        m_failed = false;
}

void CFileSubtractionImageFilter::setFile(CString path) {
    if (path == m_file)
        return;
    m_file = path;
    m_openPending = true;
    m_reloadPending = true;
    m_failed = false;
    m_changed();
}

void CFileSubtractionImageFilter::setFrameNumber(std::uint32_t index) {
    if (index == m_frameNumber)
        return;
    m_frameNumber = index;
    m_framePending = true;
    if (m_reader->isOpen())
        m_failed = false;
    m_changed();
}

void CFileSubtractionImageFilter::setIsAbsolute(bool absolute) {
    if (absolute == m_isAbsolute)
        return;
    m_isAbsolute = absolute;
    m_changed();
}

int CFileSubtractionImageFilter::status() {
    if (m_failed)
        return imageFilterFailed;
    if (m_openPending || m_reloadPending || m_framePending)
        return imageFilterFilling;
    return imageFilterReady;
}

bool CFileSubtractionImageFilter::SaveXml(CXMLFile& document, CString documentPath) {
    auto* settings = new CXMLFile::CNode(CString("settings"));
    settings->SetAttribute("fileRelative", path::RelativePath(documentPath, m_file, '/'));
    settings->SetAttribute("file", m_file);
    settings->SetAttribute("frameNumber", detail::UInt32Text(m_frameNumber));
    settings->SetAttribute("isAbsolute", detail::BoolText(m_isAbsolute));
    return detail::AddFilterNode(document, detail::NewFilterNode(*this), settings);
}

bool CFileSubtractionImageFilter::LoadXml(CXMLFile& document, CString documentPath) {
    detail::LoadActive(document, *this);
    const CXMLFile::CNode* settings = detail::FindSettings(document);
    if (!settings)
        return true;
    const CString saved = settings->GetAttribute("file", m_file.c_str());
    CString candidate = saved;
    const CString relative = settings->GetAttribute("fileRelative");
    if (!relative.empty()) {
        candidate = path::ExpandRelativePath(documentPath, relative, '/');
        IFileSystem* fs = fileSystem();
        if (!fs || !fs->FileExists(candidate))
            candidate = saved;
    }
    setFile(candidate);
    setFrameNumber(detail::ReadUInt32(*settings, "frameNumber", m_frameNumber));
    setIsAbsolute(detail::ReadBool(*settings, "isAbsolute", m_isAbsolute));
    return true;
}

bool CFileSubtractionImageFilter::prepareReference() {
    if (m_openPending) {
        if (!m_reader->Open(fileSystem(), m_file, 2))
            return false;
        m_openPending = false;
    }
    if (m_reloadPending) {
        if (!m_reader->SetUnit(m_unit, m_tempType))
            return false;
    } else if (!m_framePending) {
        return true;
    }
    const bool read = m_reader->isAbated() || m_reader->isSuperframing()
                          ? m_reader->GetSuperframe(m_frameNumber, true)
                          : m_reader->GetFrame(m_frameNumber, true);
    if (!read)
        return false;
    const std::uint32_t count = static_cast<std::uint32_t>(m_reader->width()) * m_reader->height();
    STypedData reference;
    if (!UsableReference(m_reader->final(), count, reference))
        return false;
    m_referenceMean = ChunkedMean(reference, count);
    m_framePending = false;
    m_reloadPending = false;
    return true;
}

STypedData CFileSubtractionImageFilter::Process(STypedData in, std::uint32_t width, std::uint32_t height,
                                                TSharedPtr<reduce::CFrameInfoReduceObject>) {
    std::uint32_t n = 0;
    if (m_failed || !detail::IsFilterType(in.type) || !in.data)
        return in;
    if (!prepareReference()) {
        m_failed = true;
        return in;
    }
    if (m_reader->width() != width || m_reader->height() != height || !detail::PixelCount(width, height, n))
        return in;
    STypedData reference;
    if (!UsableReference(m_reader->final(), n, reference))
        return in;
    if (n != m_pixelCount || m_output.empty()) {
        m_pixelCount = 0;
        if (!detail::AllocBuffer(m_output, Flt32, static_cast<std::size_t>(n) * sizeof(float)))
            return in;
        m_pixelCount = n;
    }
    float* out = m_output.as<float>();
    SubtractFrames(out, in, reference, n);
    m_shift = 0.0;
    if (m_isAbsolute && n >= 8)
        m_shift = static_cast<double>(ShiftMinimumToZero(out, n, EShiftPrecision::Single));
    return m_output;
}

} // namespace tyx::ir
