#pragma once
// ControllerModel, the QML-facing base of every camera family's UI model. The camera UI library
// does not register it with QML; each UI plug-in registers its own subclass.
#include "tyx/cam/ui/Export.h"
#include <QObject>

class TYXCAMUI_EXPORT ControllerModel : public QObject {
    Q_OBJECT
    // Bit n set: preset n has a non-uniformity correction loaded.
    Q_PROPERTY(int hasNucMask READ hasNucMask NOTIFY hasNucMaskChanged) // an int for QML

public:
    explicit ControllerModel(QObject* parent = nullptr);
    ~ControllerModel() override;

    // A family that tracks corrections per preset keeps the mask and emits hasNucMaskChanged;
    // the base has none.
    virtual uchar hasNucMask() const;

signals:
    void hasNucMaskChanged();
};
