#pragma once
// The two pixel types of Kdw frames that carry a header line. Other libraries (the frame unpacker
// of the data-reduction library) recognise these identifiers, so they are kept bit for bit.
#include "tyx/Pixel.h"

namespace tyx::cam {

// {762A7AEB-B98E-4628-8A7B-7AEE737F7754}
inline constexpr tyx::SGuid guidKDWSC(0x762A7AEBu, 0xB98E, 0x4628, 0x8A, 0x7B, 0x7A, 0xEE, 0x73, 0x7F, 0x77,
                                      0x54);
// {B3CC3849-01F1-499C-90E6-4799CE2979FF}
inline constexpr tyx::SGuid guidKDWRS(0xB3CC3849u, 0x01F1, 0x499C, 0x90, 0xE6, 0x47, 0x99, 0xCE, 0x29, 0x79,
                                      0xFF);

} // namespace tyx::cam
