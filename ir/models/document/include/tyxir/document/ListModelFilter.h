#pragma once
// ListModelFilter, the selection that the source and frame information filters share: the list
// of row names to show and the pending select-all. A new filter, or one reset without an input,
// is armed: the input's next update selects every name it has, so a filter bound in QML before
// the first rows arrive shows all of them, and the user's later choices survive further updates.
#include "tyxir/Export.h"
#include "tyxir/document/RowListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>

class TYXIR_EXPORT ListModelFilter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList filter READ filter WRITE setFilter NOTIFY filterChanged)

public:
    QStringList filter() const { return m_filter; }
    // Replaces the names and disarms.
    void setFilter(const QStringList& names);

    // Without an input arms the select-all; with one selects every name of the input now.
    Q_INVOKABLE void resetFilter();
    // Each disarms; adding a listed name or removing an unlisted one changes nothing else.
    Q_INVOKABLE void addToFilter(QString name);
    Q_INVOKABLE void removeFromFilter(QString name);
    // Exact, case-sensitive membership.
    Q_INVOKABLE bool isInFilter(QString name) const;
    // Disarm and list every name of the input in row order (none without an input).
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

signals:
    void filterChanged();

protected:
    explicit ListModelFilter(QObject* parent = nullptr);

    virtual bool hasInput() const = 0;
    virtual QStringList inputNames() const = 0;
    // Gives the output the input's rows whose names are listed, in the input's row order.
    virtual void Refresh() = 0;
    // The input's updated(): spends an armed select-all, else refreshes.
    void InputUpdated();

private:
    QStringList m_filter;
    bool m_selectAllPending = true;
};

// The input and output of a filter over one kind of list model. Derived declares the input and
// output properties, the inputChanged signal and the private slots updatedInput (calling
// InputUpdated) and destroyedInput (calling InputDestroyed), and befriends this template.
template <class Derived, class Model> class TListModelFilter : public ListModelFilter {
public:
    using Rows = std::remove_cvref_t<decltype(std::declval<const Model&>().rawData())>;

    Model* input() const { return m_input; }
    // Setting the current input again does nothing; the pending select-all is left as it is.
    void setInput(Model* input) {
        if (input == m_input)
            return;
        if (m_input != nullptr)
            QObject::disconnect(m_input, nullptr, this, nullptr);
        m_input = input;
        if (m_input != nullptr) {
            QObject::connect(m_input, &Model::updated, self(), &Derived::updatedInput);
            QObject::connect(m_input, &QObject::destroyed, self(), &Derived::destroyedInput);
        }
        emit self()->inputChanged();
        Refresh();
    }
    Model* output() const { return m_output; }

protected:
    explicit TListModelFilter(QObject* parent) : ListModelFilter(parent), m_output(new Model(this)) {}

    // The output keeps its rows until the next update.
    void InputDestroyed() {
        m_input = nullptr;
        emit self()->inputChanged();
    }
    bool hasInput() const override { return m_input != nullptr; }
    QStringList inputNames() const override {
        QStringList names;
        if (m_input != nullptr)
            for (const auto& row : m_input->rawData())
                names.append(RowName(row));
        return names;
    }
    // The input's rows whose names are listed, in the input's order, each once.
    Rows ShownRows() const {
        Rows shown;
        if (m_input != nullptr) {
            const QStringList names = filter();
            for (const auto& row : m_input->rawData())
                if (names.contains(RowName(row)))
                    shown.append(row);
        }
        return shown;
    }

    Model* m_input = nullptr;
    Model* m_output;

private:
    Derived* self() { return static_cast<Derived*>(this); }
};
