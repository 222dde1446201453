#pragma once
// FilterModel, the GUI-thread face of one filter of a document's chain: its name, its active
// flag and its place in the chain, with the operations that move, remove and reset it.
//
// A model is attached (its parent is the FilterChainModel, its filter stands in the pipeline's
// chain) or detached (no parent: a filter the user prepares before adding it). A detached model
// changes its filter directly, because no other thread knows that filter yet; an attached model
// changes it only through commands posted to the document's worker, which runs them in order.
// Subclasses (FilterParameterModels.h) add the settings of their filter class.
#include "tyx/Delegate.h"
#include "tyx/ir/ImageFilter.h"
#include "tyxir/Export.h"

#include <QObject>
#include <QString>

#include <utility>

class IDocumentCommands;
class FilterChainModel;

class TYXIR_EXPORT FilterModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isDetached READ isDetached NOTIFY isDetachedChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool canMoveUp READ canMoveUp NOTIFY canMoveUpChanged)
    Q_PROPERTY(bool canMoveDown READ canMoveDown NOTIFY canMoveDownChanged)
    Q_PROPERTY(bool canConfigure READ canConfigure CONSTANT)
    Q_PROPERTY(QString configQml READ configQml CONSTANT)

public:
    FilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);

    QString name() const { return m_name; }
    bool isDetached() const { return parent() == nullptr; }
    bool active() const { return m_active; }
    void setActive(bool value);
    bool canMoveUp() const { return !isDetached() && m_canMoveUp; }
    bool canMoveDown() const { return !isDetached() && m_canMoveDown; }
    void setCanMoveUp(bool value);
    void setCanMoveDown(bool value);

    FilterChainModel* filterChain() const;
    // The worker of the chain's document; null while detached.
    IDocumentCommands* commands() const;
    tyx::TSharedPtr<tyx::ir::IImageFilter> filter() const { return m_filter; }

    Q_INVOKABLE void moveUp();
    Q_INVOKABLE void moveDown();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void reset();
    Q_INVOKABLE QString safeConvertFloatToLocaleString(double num, uint precision);

public slots:
    virtual bool canConfigure() const { return false; }
    virtual QString configQml() const { return QString(); }

signals:
    void activeChanged();
    void canMoveUpChanged();
    void canMoveDownChanged();
    void isDetachedChanged();

protected:
    // The filter as its concrete class C, sharing the model's reference count.
    template <class C> tyx::TSharedPtr<C> filterAs() const { return m_filter.template cast<C>(); }

    // Applies `change(filter)` to the filter as class C: at once while detached, else as a
    // posted settings command that holds its own reference to the filter and its own copy of
    // whatever `change` captured.
    template <class C, class F> void Apply(F change) {
        tyx::TSharedPtr<C> target = filterAs<C>();
        if (!target)
            return;
        if (isDetached()) {
            change(*target);
            return;
        }
        if (IDocumentCommands* w = commands())
            Post(w, tyx::delegate<void()>::FromLamda(
                        [target, change = std::move(change)]() mutable { change(*target); }));
    }

    // The setter shape of every settings property: false (nothing to do) when the value equals
    // the stored one, which NaN never does; else stores it.
    template <class V> static bool Store(V& field, const V& value) {
        if (field == value)
            return false;
        field = value;
        return true;
    }

private:
    static void Post(IDocumentCommands* commands, tyx::delegate<void()> change);

    QString m_name;
    bool m_active = false;
    bool m_canMoveUp = false;
    bool m_canMoveDown = false;
    tyx::TSharedPtr<tyx::ir::IImageFilter> m_filter;
};
