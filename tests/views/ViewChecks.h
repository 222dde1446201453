#pragma once
// The checks every reviewed view passes: no visible text cut or elided unless its Text says it
// elides on purpose (a property "elidesOnPurpose" set to true), every visible control inside its
// window and inside the clip of its nearest clipping ancestor (a Flickable may leave its controls
// out along an axis it can scroll), every visible text at least 4.5:1 against what is drawn
// behind it in the window's picture, and every icon glyph (a character of the private use area)
// held by the font its text asks for. Under a modal popup's dimmer only the popups above it are
// judged; what an undimmed popup covers wholly is not judged, nor the contrast of a text it covers
// in part.
#include <QImage>
#include <QString>
#include <QStringList>

class QQuickWindow;

namespace tyx::test {

struct SViewProblem {
    QString check; // "truncated", "outside", "contrast", "glyph"
    QString item;  // class, object name and text of the item
    QString detail;
};

// Runs the three checks over every item of window; shot is the window's picture of the same state.
QList<SViewProblem> CheckView(QQuickWindow& window, const QImage& shot);

// The contrast ratio of two opaque colours (relative luminance, 1 to 21).
double ContrastRatio(QRgb a, QRgb b);

} // namespace tyx::test
