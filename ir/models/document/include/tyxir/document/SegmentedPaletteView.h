#pragma once
// SegmentedPaletteView, a painted Qt Quick item that shows its document's palette as a vertical
// bar, every colour bin equally high with the highest value on top; while the document's
// segmentation is on, the bins wholly below or above its range are tinted with the palette's
// below and above colours. Colour only: no labels or ticks. GUI thread only.
//
// The document is held weakly: a bar whose document has been destroyed paints black.
#include "tyxir/Export.h"

#include <QPointer>
#include <QQuickPaintedItem>

class DocumentModel;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")

class TYXIR_EXPORT SegmentedPaletteView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* docModel READ docModel WRITE setDocModel)

public:
    explicit SegmentedPaletteView(QQuickItem* parent = nullptr);

    DocumentModel* docModel() const { return m_docModel; }
    // Connects the signals that change the bar; does not itself repaint. Connections made for an
    // earlier document stay (they end with that document).
    void setDocModel(DocumentModel* model);

    void paint(QPainter* painter) override;

public slots:
    void updateImage();

private:
    QPointer<DocumentModel> m_docModel;
};
