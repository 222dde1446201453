#pragma once
// DocumentHost, what a document and the models built on it ask of the object that hosts the open
// documents: the shared catalogues (palettes, quick collection with its recent items, function
// registry), the record memory budget and remote-start trigger, the capability flags, the active
// document and the recording counter that every live document reports to. The root model
// implements it; nothing below the root knows more of it than this.
//
// A document is a QObject child of its host (DocumentHost::of finds the host from the parent); a
// document with any other parent, or none, has no host, and every question then answers null or
// false. GUI thread only.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>

class DocumentModel;
class MeasurementFunctionsModel;
class ObjectListModel;
class PaletteListModel;
class QuickCollectionModel;
class RecordMemoryLimitModel;
class SerialRemoteStartModel;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")

class TYXIR_EXPORT DocumentHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* activeDocument READ activeDocument WRITE setActiveDocument NOTIFY
                   activeDocumentChanged)

public:
    using QObject::QObject;

    // The host of an object whose QObject parent hosts documents (a document, the function
    // registry, a plot model); null for a null object or any other parent.
    static DocumentHost* of(const QObject* object);

    // The open documents, in list order.
    virtual ObjectListModel* documents() = 0;
    virtual DocumentModel* activeDocument() const = 0;
    virtual void setActiveDocument(DocumentModel* doc) = 0;
    // The first document in list order whose module name is `name`, or null.
    virtual DocumentModel* documentFromModuleName(QString name) const = 0;

    virtual PaletteListModel* palettes() const = 0;
    virtual SerialRemoteStartModel* remoteStart() const = 0;
    virtual RecordMemoryLimitModel* recordMemoryLimit() const = 0;
    // The quick collection that keeps the recent items.
    virtual QuickCollectionModel* quickCollection() const = 0;
    virtual MeasurementFunctionsModel* measurementFunctions() const = 0;

    virtual bool canSuperframe() const = 0;
    virtual bool canUseAllFilters() const = 0;
    virtual bool canExportDataMovie() const = 0;

public slots:
    // A document's worker reports the record count it has moved the shared counter to; every
    // report counts, also an unchanged value: each is a new recording.
    virtual void someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint value) = 0;

signals:
    void activeDocumentChanged(DocumentModel* value);
    void canSuperframeChanged();
    void canUseAllFiltersChanged();
    void canExportDataMovieChanged();
};
