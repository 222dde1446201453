import QtQuick 2.12
import QtTest 1.12
import Vurkware.tyx.cam.ui.kdw 1.0

Item {
    id: root
    width: 900
    height: 1400

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }

    Item {
        id: host
        width: 900
        height: 1400
    }
    Item {
        id: elsewhere
    }

    // Stand-ins for the picker's placement: a parent of the popup, the popup and its button.
    Item {
        id: standInParent
        width: 800
        height: 600
        Item { id: standInPopup; width: 630; height: 180 }
        Item { id: standInButton; width: 100; height: 30 }
    }

    SignalSpy { id: connectedSpy; target: kdwModel; signalName: "connectedChanged" }
    TestCase { id: helper; name: "VideoHelpers" }

    readonly property var agcRoi: kdwModel.agcRoiSettings
    readonly property var overlay: kdwModel.overlaySettings

    function makeTab() {
        var tab = harness.createView("qrc:/kdw/VideoTab.qml", host, {cameraModel: kdwModel, fontAwesome: font})
        if (tab === null)
            throw new Error(harness.lastError)
        tab.width = host.width
        tab.height = host.height
        tab.tabModel = kdwModel.videoTabModel
        tab.selected = true
        settle()
        return tab
    }
    function child(tab, name) {
        var found = helper.findChild(tab, name)
        if (!found)
            throw new Error("no child " + name)
        return found
    }
    function setConnected(connected) {
        if (kdwModel.connected === connected)
            return
        connectedSpy.clear()
        harness.setConnected(connected)
        connectedSpy.wait(5000)
    }
    function script(values) {
        for (var name in values)
            helper.verify(harness.setValue(name, values[name]), name)
        connectedSpy.clear()
        harness.configure()
        connectedSpy.wait(5000)
    }
    function settle() {
        var models = [kdwModel.videoTabModel, agcRoi, overlay]
        for (var i = 0; i < models.length; ++i)
            helper.tryCompare(models[i], "refreshing", false, 5000)
    }
    // Reads the general settings again, as scripted.
    function reread() {
        kdwModel.videoTabModel.refresh()
        settle()
    }
    // Opens a collapsed section by its header and waits for its read.
    function open(tab, header, model) {
        if (!model.visible)
            helper.mouseClick(child(tab, header), 20, 10)
        helper.verify(model.visible)
        helper.tryCompare(model, "hasRefreshed", true, 5000)
        settle()
    }
    function type(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        for (var i = 0; i < text.length; ++i)
            helper.keyClick(text[i])
    }

    TestCase {
        name: "VideoTab"
        when: windowShown

        function init() {
            setConnected(true)
            kdwModel.manufacturingMode = false
            agcRoi.visible = false
            overlay.visible = false
            script({type: 3, agcMethod: VideoTabModel.AGC_LINEAR, videoFormat: 2, overlayEnabled: true,
                    agcRoiEnabled: true, agcRoiShown: false})
            settle()
        }
        function cleanup() {
            agcRoi.visible = false
            overlay.visible = false
            kdwModel.manufacturingMode = false
            settle()
        }

        function test_agcBox_data() {
            return [
                {tag: "linear", mode: VideoTabModel.AGC_LINEAR, height: 60, plateau: false, dde: false, manual: false},
                {tag: "plateau", mode: VideoTabModel.AGC_PLATEAU, height: 100, plateau: true, dde: false, manual: false},
                {tag: "DDE", mode: VideoTabModel.AGC_DDE, height: 140, plateau: true, dde: true, manual: false},
                {tag: "manual", mode: VideoTabModel.AGC_MANUAL, height: 140, plateau: false, dde: false, manual: true}
            ]
        }
        function test_agcBox(data) {
            harness.setValue("agcMethod", data.mode)
            var tab = makeTab()
            compare(kdwModel.videoTabModel.agcMode, data.mode)
            compare(child(tab, "agcBox").height, data.height)
            compare(child(tab, "plateauRow").visible, data.plateau)
            compare(child(tab, "ddeRow").visible, data.dde)
            compare(child(tab, "manualSlider").visible, data.manual)
            compare(child(tab, "manualLowField").visible, data.manual)
            tab.destroy()
        }

        // Showing values never writes them back: the sliders' ranges clamp what the camera has not
        // reported yet (0 for the plateau and the sharpness), and a read moves the sliders.
        function test_showingWritesNothing_data() {
            return [
                {tag: "plateau, before any read", mode: VideoTabModel.AGC_PLATEAU, format: 0, read: false},
                {tag: "DDE, before any read", mode: VideoTabModel.AGC_DDE, format: 0, read: false},
                {tag: "DDE, after a read", mode: VideoTabModel.AGC_DDE, format: 0, read: true}
            ]
        }
        function test_showingWritesNothing(data) {
            harness.setValue("agcMethod", data.mode)
            harness.setValue("videoFormat", data.format)
            var setters = ["SetVideoAGCPlateauP", "SetVideoAGCDDESharpness", "SetVideoBrightness", "SetVideoContrast",
                           "SetVideoAGCManualLow", "SetVideoAGCManualHigh"]
            var before = setters.map(function(name) { return harness.count(name) })
            var tab = makeTab()
            if (data.read)
                reread()
            for (var i = 0; i < setters.length; ++i)
                compare(harness.count(setters[i]), before[i], setters[i] + " not written")
            tab.destroy()
        }

        function test_sliderMovesWrite_data() {
            return [
                {tag: "plateau", slider: "plateauSlider", setter: "SetVideoAGCPlateauP", property: "plateauP"},
                {tag: "DDE sharpness", slider: "ddeSlider", setter: "SetVideoAGCDDESharpness", property: "ddeSharpness"},
                {tag: "brightness", slider: "brightnessSlider", setter: "SetVideoBrightness", property: "brightness"},
                {tag: "contrast", slider: "contrastSlider", setter: "SetVideoContrast", property: "contrast"}
            ]
        }
        function test_sliderMovesWrite(data) {
            harness.setValue("agcMethod", VideoTabModel.AGC_DDE)
            harness.setValue("videoFormat", 0)
            var tab = makeTab()
            var model = kdwModel.videoTabModel
            var slider = child(tab, data.slider)
            verify(slider.visible && slider.enabled)
            var held = model[data.property]
            var writes = harness.count(data.setter)
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(harness.count(data.setter), writes + 1)
            compare(model[data.property], Math.round(slider.value))
            verify(model[data.property] !== held)
            tab.destroy()
        }

        function test_brightnessAndContrastOnlyForSD_data() {
            return [
                {tag: "NTSC", format: 0, sd: true},
                {tag: "PAL", format: 1, sd: true},
                {tag: "square-pixel NTSC", format: 3, sd: true},
                {tag: "square-pixel PAL", format: 4, sd: true},
                {tag: "high definition", format: 2, sd: false}
            ]
        }
        function test_brightnessAndContrastOnlyForSD(data) {
            harness.setValue("videoFormat", data.format)
            var tab = makeTab()
            compare(child(tab, "brightnessRow").visible, data.sd)
            compare(child(tab, "contrastRow").visible, data.sd)
            tab.destroy()
        }

        function test_collapsedSectionsAreNotRead() {
            var before = {roi: harness.count("GetVideoAGCROI"), overlay: harness.count("GetVideoOverlayShowLogo"),
                          general: harness.count("GetVideoAGCMethod")}
            var tab = makeTab()
            verify(harness.count("GetVideoAGCMethod") > before.general, "the open general section is read")
            compare(harness.count("GetVideoAGCROI"), before.roi)
            compare(harness.count("GetVideoOverlayShowLogo"), before.overlay)
            open(tab, "agcRoiHeader", agcRoi)
            verify(harness.count("GetVideoAGCROI") > before.roi, "expanding reads the section")
            tab.destroy()
        }

        function test_agcRoiApply() {
            harness.setAgcRoi([10, 20, 100, 80], [0, 0, 640, 512])
            var tab = makeTab()
            open(tab, "agcRoiHeader", agcRoi)
            var editor = child(tab, "agcRoiEditor")
            var apply = child(tab, "agcRoiApplyButton")
            compare(editor.window, Qt.rect(10, 20, 100, 80))
            compare(agcRoi.windowSizeHasUnsavedValues, false)
            verify(!apply.enabled, "nothing to apply")

            var width = child(tab, "agcRoiWidthField")
            type(width, "200")
            compare(editor.window.width, 200, "the field moves the editor's rectangle")
            verify(agcRoi.windowSizeHasUnsavedValues)
            verify(apply.enabled)
            type(width, "700")
            verify(!width.acceptableInput, "wider than the video window")
            verify(!apply.enabled)
            // The digits typed on the way were drawn; the unacceptable width is not.
            verify(editor.window.width !== 700, "an unacceptable width is not drawn")
            type(width, "300")
            verify(apply.enabled)

            var show = child(tab, "showWhenEnabledSwitch")
            mouseClick(show)
            verify(show.checked)
            var regions = harness.count("SetVideoAGCROI")
            var shows = harness.count("SetVideoAGCROIShowWhenEnabled")
            mouseClick(apply)
            compare(harness.count("SetVideoAGCROI"), regions + 1)
            compare(harness.lastNumbers("SetVideoAGCROI"), [10, 20, 300, 80])
            compare(harness.count("SetVideoAGCROIShowWhenEnabled"), shows + 1)
            compare(harness.arguments("SetVideoAGCROIShowWhenEnabled").pop(), "true")
            compare(agcRoi.windowSizeHasUnsavedValues, false)
            verify(!apply.enabled)
            compare(agcRoi.window, Qt.rect(10, 20, 300, 80))
            tab.destroy()
        }

        readonly property var fieldControls: ["showAgcRoiSwitch", "agcRoiColorButton", "showFocusRoiSwitch",
            "focusRoiColorButton", "showLogoSwitch", "showDateSwitch", "showFrameRateSwitch", "foregroundColorButton",
            "backgroundColorButton", "foregroundTransparent", "selectAllButton", "selectNoneButton", "defaultsButton"]

        function test_overlayOffDisablesTheFields() {
            harness.setValue("overlayEnabled", false)
            var tab = makeTab()
            // Text colours are offered in manufacturing mode whatever the camera reports.
            kdwModel.manufacturingMode = true
            open(tab, "overlayHeader", overlay)
            compare(overlay.showOverlay, false)
            for (var i = 0; i < fieldControls.length; ++i) {
                var control = child(tab, fieldControls[i])
                verify(control.visible, fieldControls[i] + " shown")
                verify(!control.enabled, fieldControls[i] + " disabled while the overlay is off")
            }
            verify(child(tab, "showMessagesSwitch").enabled)
            verify(child(tab, "clearMessageButton").enabled)
            verify(child(tab, "showOverlaySwitch").enabled)

            mouseClick(child(tab, "showOverlaySwitch"))
            compare(overlay.showOverlay, true)
            verify(child(tab, "showLogoSwitch").enabled)
            verify(child(tab, "selectAllButton").enabled)
            tab.destroy()
        }

        function test_overlayWithoutCustomisation_data() {
            return [
                {tag: "plain camera", type: 11, mfg: false, customisable: false},
                {tag: "plain camera in manufacturing mode", type: 11, mfg: true, customisable: true},
                {tag: "customisable camera", type: 3, mfg: false, customisable: true}
            ]
        }
        function test_overlayWithoutCustomisation(data) {
            script({type: data.type})
            kdwModel.manufacturingMode = data.mfg
            var tab = makeTab()
            open(tab, "overlayHeader", overlay)
            verify(child(tab, "showOverlaySwitch").visible)
            var others = ["showMessagesSwitch", "clearMessageButton", "selectAllButton", "showAgcRoiSwitch",
                          "agcRoiColorButton", "showLogoSwitch", "showFlagSwitch", "showFrameRateSwitch"]
            for (var i = 0; i < others.length; ++i) {
                if (others[i] === "showFlagSwitch")
                    continue // needs a flag as well
                compare(child(tab, others[i]).visible, data.customisable, others[i])
            }
            compare(child(tab, "textColors").visible, data.mfg
                    || (data.customisable && overlay.textColorsAvailable))
            // The AGC ROI section follows the same camera types.
            compare(child(tab, "agcRoiHeader").visible, data.customisable)
            tab.destroy()
        }

        function test_pickerWritesTheFlaggedColour_data() {
            return [
                {tag: "AGC ROI", button: "agcRoiColorButton", property: "agcRoiColorIndex", flag: "editingAgcRoiColor",
                 pick: 5},
                {tag: "focus ROI", button: "focusRoiColorButton", property: "focusRoiColorIndex",
                 flag: "editingFocusRoiColor", pick: 37},
                {tag: "text", button: "foregroundColorButton", property: "overlayTextColorIndex",
                 flag: "editingTextColor", pick: 255}
            ]
        }
        function test_pickerWritesTheFlaggedColour(data) {
            var tab = makeTab()
            kdwModel.manufacturingMode = true
            open(tab, "overlayHeader", overlay)
            overlay.showAgcRoi = true
            overlay.showFocusRoi = true
            overlay.overlayTextHasColor = true
            overlay[data.property] = 3
            var button = child(tab, data.button)
            verify(button.enabled)
            mouseClick(button)
            var picker = tab.colorPicker
            tryCompare(picker, "opened", true)
            verify(picker[data.flag], "the flag names the colour edited")
            compare(picker.selectedIndex, 3)
            var grid = helper.findChild(picker.contentItem, "paletteGrid")
            compare(grid.columns, 32)
            compare(grid.rows, 8)
            verify(!helper.findChild(picker.contentItem, "paletteEntry0").visible, "entry 0 is never offered")
            var marked = helper.findChild(picker.contentItem, "paletteEntry3")
            verify(helper.findChild(marked, "selectionMark").visible, "the selected entry is marked")
            verify(!helper.findChild(helper.findChild(picker.contentItem, "paletteEntry4"), "selectionMark").visible)
            var entry = helper.findChild(picker.contentItem, "paletteEntry" + data.pick)
            verify(entry.visible)
            compare(entry.width, 18)
            if (data.pick === 5)
                harness.screenshot(tab, "video-tab-picker.png")
            mouseClick(entry)
            tryCompare(picker, "visible", false)
            compare(overlay[data.property], data.pick)
            verify(!picker.editingTextColor && !picker.editingTextBackgroundColor && !picker.editingAgcRoiColor
                   && !picker.editingFocusRoiColor, "the flags are cleared")
            compare(harness.screenshot(tab, "video-tab.png") !== "", true)
            tab.destroy()
        }

        function test_pickerPlacement_data() {
            return [
                {tag: "below, right edges aligned", parentHeight: 600, bx: 700, by: 100, x: 170, y: 130},
                {tag: "clamped at the left edge", parentHeight: 600, bx: 10, by: 100, x: 0, y: 130},
                {tag: "above near the bottom", parentHeight: 600, bx: 700, by: 500, x: 170, y: 320},
                {tag: "below when there is no room above", parentHeight: 300, bx: 700, by: 150, x: 170, y: 180}
            ]
        }
        function test_pickerPlacement(data) {
            var tab = makeTab()
            standInParent.height = data.parentHeight
            standInPopup.parent = standInParent
            standInButton.parent = standInParent
            standInButton.x = data.bx
            standInButton.y = data.by
            var place = tab.findRelativeCoordsFromButtonToColorPicker(standInPopup, standInButton, 0, 0)
            compare(place.x, data.x)
            compare(place.y, data.y)
            tab.destroy()
        }
    }
}
