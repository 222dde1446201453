// The window of the "vurkstyle" style: Basic's application window with the programs' one dark
// palette, set here once for every control, popup and dialog the window holds (they inherit it).
// Bars "#22222B", popups "#2F2F37", panels "#3B3B43" and "#48484F", text "#FAFAFA", accent
// "#1780EC". Basic draws its frames, arrows and handles in the "mid" and "dark" roles over the
// "base", "button" and "window" roles, so those two are the light greys here; inactive controls
// draw their texts in a dimmed grey.
import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.ApplicationWindow {
    palette.window: "#3B3B43"
    palette.windowText: "#FAFAFA"
    palette.base: "#22222B"
    palette.alternateBase: "#2F2F37"
    palette.text: "#FAFAFA"
    palette.button: "#48484F"
    palette.buttonText: "#FAFAFA"
    palette.brightText: "#FAFAFA"
    palette.light: "#2F2F37"
    palette.midlight: "#48484F"
    palette.mid: "#8A8A92"
    palette.dark: "#C8C8CE"
    palette.shadow: "#000000"
    palette.highlight: "#1780EC"
    palette.highlightedText: "#FAFAFA"
    palette.placeholderText: "#A8A8B0"
    palette.toolTipBase: "#2F2F37"
    palette.toolTipText: "#FAFAFA"
    palette.link: "#5AABFF"
    palette.linkVisited: "#5AABFF"
    // Inactive controls show their texts dimmed.
    palette.disabled.windowText: "#808088"
    palette.disabled.text: "#808088"
    palette.disabled.buttonText: "#808088"
    palette.disabled.brightText: "#808088"
}
