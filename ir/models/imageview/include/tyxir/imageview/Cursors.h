#pragma once
// The pointer shapes of the image view: the shape for each part code, and the rotate shape drawn
// from the host's icon font.
#include "tyxir/Export.h"

#include <QCursor>
#include <QPixmap>

// The shape shown over (or while dragging) the part with this code. The rotate shape is built
// once and kept; without the icon font it is the cross.
TYXIR_EXPORT QCursor CursorForControlPoint(int code);
// A dark rotate arrow with a light rim, 32 x 32 pixels at a device pixel ratio of 2; a null pixmap
// when the icon font or its glyph is missing.
TYXIR_EXPORT QPixmap RotateCursorPixmap();
