// The Quelm frame layout and the pattern frames of the emulated camera.
#include "QuelmFrame.h"

#include "CorvathResources.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

std::uint32_t QuelmPacking(std::uint32_t windowing) {
    switch (windowing) {
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        return 1;
    }
}

SQuelmLayout QuelmLayout(std::uint32_t width, std::uint32_t height, std::uint32_t windowing) {
    SQuelmLayout layout;
    layout.width = width;
    layout.height = height;
    layout.packing = QuelmPacking(windowing);
    const std::uint64_t frameBytes = std::uint64_t(width) * height * 2;
    if (width == 0 || height < 3 || width > 0xFFFF || height > 0xFFFF || frameBytes > 0xFFFFFFFFu)
        return layout;
    layout.rows = (height - 2) / layout.packing;
    layout.frameBytes = static_cast<std::uint32_t>(frameBytes);
    layout.headerOffset = layout.packing * layout.rows * width * 2;
    layout.headerBytes = std::min<std::uint32_t>(kQuelmHeaderSize, layout.frameBytes - layout.headerOffset);
    layout.usable = true;
    return layout;
}

bool CQuelmFrameMaker::Init(const SQuelmLayout& layout, const unsigned char* header) {
    if (!layout.usable)
        return false;
    m_layout = layout;
    if (header)
        std::memcpy(m_header, header, sizeof m_header);
    else
        std::memset(m_header, 0, sizeof m_header);
    m_counter = 0;
    m_generator.setWidth(layout.width);
    m_generator.setHeight(layout.rows);
    m_generator.setPatternType(CPatternGenerator::kUnitTestPattern);
    m_generator.setPatternMoving(true);
    m_generator.setDataType(tyx::UInt16);
    m_generator.setMinValue(0.0);
    m_generator.setMaxValue(65535.0);
    return m_generator.Init();
}

void CQuelmFrameMaker::MakeFrame(unsigned char* frame) {
    const std::uint32_t subImageBytes = m_layout.width * m_layout.rows * 2;
    // A sub-image of no rows (a packing above H - 2) has nothing to draw.
    if (subImageBytes != 0)
        for (std::uint32_t i = 0; i < m_layout.packing; ++i)
            m_generator.Generate(frame + std::size_t(i) * subImageBytes);
    m_header[kCounterOffset] = static_cast<unsigned char>(m_counter >> 8);
    m_header[kCounterOffset + 1] = static_cast<unsigned char>(m_counter & 0xFF);
    std::memcpy(frame + m_layout.headerOffset, m_header, m_layout.headerBytes);
    m_counter = static_cast<std::uint16_t>(m_counter + m_layout.packing);
}

void CQuelmFrameMaker::Fini() {
    m_generator.Fini();
}

} // namespace tyx::cam
