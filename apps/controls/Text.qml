// The viewers' plain text: light on the dark panels, dimmed while disabled, elided at the right.
import QtQuick as Q

Q.Text {
    color: "#FAFAFA"
    opacity: enabled ? 1.0 : 0.5
    elide: Q.Text.ElideRight
    textFormat: Q.Text.PlainText
}
