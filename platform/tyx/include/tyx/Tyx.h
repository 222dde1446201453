#pragma once
// Everything of the core library's base: memory and errors, strings and number texts, variants,
// threads and locks, date and time, the log, sample and pixel types, typed buffers and CRCs.
#include "tyx/Crc.h"
#include "tyx/DataType.h"
#include "tyx/DateTime.h"
#include "tyx/Exceptions.h"
#include "tyx/Log.h"
#include "tyx/Memory.h"
#include "tyx/Numbers.h"
#include "tyx/Pixel.h"
#include "tyx/ReferenceCounter.h"
#include "tyx/Stopwatch.h"
#include "tyx/String.h"
#include "tyx/Sync.h"
#include "tyx/Thread.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/Variant.h"
