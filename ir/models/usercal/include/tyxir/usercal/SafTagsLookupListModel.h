#pragma once
// SafTagsLookupListModel, the look-up list of known SAF tag names that the calibration editor
// offers while tags are edited. The editor owns one as a child. GUI thread only.
#include "tyxir/Export.h"

#include <QObject>

class TYXIR_EXPORT SafTagsLookupListModel : public QObject {
    Q_OBJECT

public:
    explicit SafTagsLookupListModel(QObject* parent = nullptr);
};
