#pragma once
// FrameInfoModelFilter, a view of a frame information list restricted to the listed entry names
// (see ListModelFilter); its output carries the input's frame number, time and preset. The input
// is not owned; the output is the filter's own child.
#include "tyxir/Export.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/ListModelFilter.h"

class TYXIR_EXPORT FrameInfoModelFilter : public ListModelFilter {
    Q_OBJECT
    Q_PROPERTY(FrameInfoModel* input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(FrameInfoModel* output READ output CONSTANT)

public:
    explicit FrameInfoModelFilter(QObject* parent = nullptr);

    FrameInfoModel* input() const { return m_input; }
    // Setting the current input again does nothing; the pending select-all is left as it is.
    void setInput(FrameInfoModel* input);
    FrameInfoModel* output() const { return m_output; }

signals:
    void inputChanged();

private slots:
    void updatedInput();
    // The output keeps its rows and frame values until the next update.
    void destroyedInput();

private:
    bool hasInput() const override { return m_input != nullptr; }
    QStringList inputNames() const override;
    void Refresh() override;

    FrameInfoModel* m_input = nullptr;
    FrameInfoModel* m_output;
};
