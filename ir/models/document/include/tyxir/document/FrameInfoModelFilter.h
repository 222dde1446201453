#pragma once
// FrameInfoModelFilter, a view of a frame information list restricted to the listed entry names
// (see ListModelFilter); its output carries the input's frame number, time and preset. The input
// is not owned; the output is the filter's own child.
#include "tyxir/Export.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/ListModelFilter.h"

class TYXIR_EXPORT FrameInfoModelFilter : public TListModelFilter<FrameInfoModelFilter, FrameInfoModel> {
    Q_OBJECT
    Q_PROPERTY(FrameInfoModel* input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(FrameInfoModel* output READ output CONSTANT)

public:
    explicit FrameInfoModelFilter(QObject* parent = nullptr);

signals:
    void inputChanged();

private slots:
    void updatedInput() { InputUpdated(); }
    void destroyedInput() { InputDestroyed(); }

private:
    friend class TListModelFilter<FrameInfoModelFilter, FrameInfoModel>;
    void Refresh() override;
};
