#pragma once
// NameValuePairListModelFilter, a view of a source information list restricted to the listed row
// names (see ListModelFilter). The input is not owned; the output is the filter's own child.
#include "tyxir/Export.h"
#include "tyxir/document/ListModelFilter.h"
#include "tyxir/document/NameValuePairListModel.h"

class TYXIR_EXPORT NameValuePairListModelFilter
    : public TListModelFilter<NameValuePairListModelFilter, NameValuePairListModel> {
    Q_OBJECT
    Q_PROPERTY(NameValuePairListModel* input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(NameValuePairListModel* output READ output CONSTANT)

public:
    explicit NameValuePairListModelFilter(QObject* parent = nullptr);

signals:
    void inputChanged();

private slots:
    void updatedInput() { InputUpdated(); }
    void destroyedInput() { InputDestroyed(); }

private:
    friend class TListModelFilter<NameValuePairListModelFilter, NameValuePairListModel>;
    void Refresh() override;
};
