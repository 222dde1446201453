#pragma once
// The movie encoders' input frame: planar YUV 4:2:0 (I420) of an RGB888 picture, its size rounded
// up to even numbers by repeating the last column and row.
#include "tyx/Array.h"

#include <QSize>

class QImage;

// The encoder frame size: each side rounded up to an even number.
QSize EncoderFrameSize(QSize picture);

// Converts rgb (converted to RGB888 first when it is not) into out: the Y plane, then the U and
// the V plane, each top-down. out is resized to W2 × H2 × 3 / 2 bytes and reused between frames.
void RGBToYUV420p(const QImage& rgb, tyx::TArray<unsigned char>& out);
