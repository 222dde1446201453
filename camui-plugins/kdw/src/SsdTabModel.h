#pragma once
// SsdTabModel: the SSD tab, the camera's on-board recorder with its movie list, playback and
// downloads. Its values come with the tab's view; until then its refresh completes an empty
// read.
#include "PatternTabModel.h"

class SsdTabModel : public PatternTabModel {
    Q_OBJECT

public:
    explicit SsdTabModel(QObject* parent) : PatternTabModel(parent) {}

    // Ends playback from the recorder or from memory and returns the camera to live video; the
    // camera shows live video unless the tab started a playback, so there is nothing to end yet.
    Q_INVOKABLE void stop() {}
};
