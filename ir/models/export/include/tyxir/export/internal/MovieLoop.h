#pragma once
// How the movie writers drive the export's rendered loop: the loop renders every frame of the
// range into its output picture and calls the writer's per-frame step with the frame number; it
// answers false when a step failed or the export was aborted.
#include "tyx/Delegate.h"

using MovieFrameStep = tyx::delegate<bool(unsigned int)>;
// step, then pass and passes for the progress reports (1 of 1, or 1 and 2 of 2).
using MovieRenderedLoop = tyx::delegate<bool(MovieFrameStep, unsigned int, unsigned int)>;
