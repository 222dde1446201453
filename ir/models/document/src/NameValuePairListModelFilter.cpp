/*
 * Republishes the rows that pass the filter through the output model.
 */
#include "tyxir/document/NameValuePairListModelFilter.h"

NameValuePairListModelFilter::NameValuePairListModelFilter(QObject* parent) : TListModelFilter(parent) {}

void NameValuePairListModelFilter::Refresh() {
    m_output->Update(ShownRows());
}
