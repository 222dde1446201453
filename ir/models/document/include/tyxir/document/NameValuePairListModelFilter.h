#pragma once
// NameValuePairListModelFilter, a view of a source information list restricted to the listed row
// names (see ListModelFilter). The input is not owned; the output is the filter's own child.
#include "tyxir/Export.h"
#include "tyxir/document/ListModelFilter.h"
#include "tyxir/document/NameValuePairListModel.h"

class TYXIR_EXPORT NameValuePairListModelFilter : public ListModelFilter {
    Q_OBJECT
    Q_PROPERTY(NameValuePairListModel* input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(NameValuePairListModel* output READ output CONSTANT)

public:
    explicit NameValuePairListModelFilter(QObject* parent = nullptr);

    NameValuePairListModel* input() const { return m_input; }
    // Setting the current input again does nothing; the pending select-all is left as it is.
    void setInput(NameValuePairListModel* input);
    NameValuePairListModel* output() const { return m_output; }

signals:
    void inputChanged();

private slots:
    void updatedInput();
    // The output keeps its rows until the next update.
    void destroyedInput();

private:
    bool hasInput() const override { return m_input != nullptr; }
    QStringList inputNames() const override;
    void Refresh() override;

    NameValuePairListModel* m_input = nullptr;
    NameValuePairListModel* m_output;
};
