#pragma once
// The two rules by which the setters of the Kdw camera UI's models write a camera value: one
// synchronous SDK write on the GUI thread, after comparing with the model's cached value. The
// handle is asked for only when something is written.
#include <utility>

// Nothing when value equals the cache; otherwise write(handleOf(), value) at once, then the cache
// takes the value and changed() runs, whatever the SDK answered. Answers the SDK's code (0 when
// nothing was written).
template <class T, class HandleOf, class Write, class Changed>
unsigned WriteSetting(T& cache, const T& value, HandleOf handleOf, Write write, Changed changed) {
    if (cache == value)
        return 0;
    const unsigned code = write(handleOf(), value);
    cache = value;
    changed();
    return code;
}

// Nothing when value equals the cache; otherwise write(handleOf(), value) at once, and only when
// the SDK answers 0 the cache takes the value and changed() runs. Answers the SDK's code (0 when
// nothing was written).
template <class T, class HandleOf, class Write, class Changed>
unsigned WriteAcceptedSetting(T& cache, const T& value, HandleOf handleOf, Write write, Changed changed) {
    if (cache == value)
        return 0;
    const unsigned code = write(handleOf(), value);
    if (code == 0) {
        cache = value;
        changed();
    }
    return code;
}

// The setter of a value held for a later apply: nothing when value equals the cache; otherwise the
// cache takes the value and changed() runs. Nothing is written to the camera.
template <class T, class Changed> void StoreSetting(T& cache, const T& value, Changed changed) {
    if (cache == value)
        return;
    cache = value;
    changed();
}
