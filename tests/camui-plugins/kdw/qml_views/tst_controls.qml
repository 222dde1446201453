import QtQuick 2.12
import QtTest 1.12
import Vurkware.tyx.cam.ui.kdw 1.0

Item {
    id: root
    width: 800
    height: 600

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }

    function make(name, properties) {
        var view = harness.createView("qrc:/kdw/controls/" + name + ".qml", root, {fontAwesome: font})
        if (view === null)
            throw new Error(harness.lastError)
        for (var key in properties)
            view[key] = properties[key]
        return view
    }

    // A settings model's setup-general part, scripted.
    component FakePreset: QtObject {
        property int dwellCount: 0
        property bool subframeEnabled: false
    }
    component FakeSetupGeneral: QtObject {
        property int sequencingMode: SetupGeneralModel.SINGLE_PRESET
        property int activePreset: 0
        property var presets: []
        function ps(index) { return presets[index] }
    }
    Component { id: presetComponent; FakePreset {} }
    Component { id: setupGeneralComponent; FakeSetupGeneral {} }

    TestCase {
        name: "PercentSlider"
        when: windowShown

        function test_press_data() {
            return [
                {tag: "centre", at: 0.5, value: 0, image: "stop.png", mirror: false},
                {tag: "left end", at: 0, value: -1, image: "play3.png", mirror: true},
                {tag: "right end", at: 1, value: 1, image: "play3.png", mirror: false}
            ]
        }
        function test_press(data) {
            var slider = make("PercentSlider", {})
            var x = 12 + data.at * (slider.width - 24)
            mousePress(slider, x, 12)
            compare(slider.value, data.value)
            compare(slider.imageSource, "qrc:///kdw/images/" + data.image)
            var image = findChild(slider, "thumbImage")
            compare(image.mirror, data.mirror)
            compare(image.status, Image.Ready)
            mouseRelease(slider, x, 12)
            compare(slider.visualPosition, 0)
            compare(slider.value, 0)
            slider.destroy()
        }

        function test_dragPastTheEndsClamps() {
            var slider = make("PercentSlider", {})
            mousePress(slider, 100, 12)
            mouseMove(slider, slider.width + 60, 12)
            compare(slider.visualPosition, 1)
            mouseMove(slider, -60, 12)
            compare(slider.visualPosition, -1)
            compare(slider.value, -1)
            mouseRelease(slider, -60, 12)
            compare(slider.value, 0)
            slider.destroy()
        }

        function expected(p) {
            var d = Math.pow(10, 0.01)
            return ((Math.pow(10, p) - d) / (10 - d)) * 0.99 + 0.01
        }
        function test_value_data() {
            return [
                {tag: "dead band", position: 0.009, value: 0},
                {tag: "just past the dead band", position: 0.011, value: expected(0.011)},
                {tag: "half way", position: 0.5, value: expected(0.5)},
                {tag: "negative half way", position: -0.5, value: -expected(0.5)},
                {tag: "end", position: 1, value: 1}
            ]
        }
        function test_value(data) {
            var slider = make("PercentSlider", {})
            fuzzyCompare(slider.valueAt(data.position), data.value, 1e-4)
            slider.destroy()
        }

        function test_imageByMagnitude_data() {
            return [
                {tag: "0", value: 0, image: "stop.png"},
                {tag: "0.01", value: 0.01, image: "play1.png"},
                {tag: "0.2499", value: 0.2499, image: "play1.png"},
                {tag: "0.25", value: 0.25, image: "play2.png"},
                {tag: "-0.5", value: -0.5, image: "play2.png"},
                {tag: "0.75", value: 0.75, image: "play3.png"},
                {tag: "-1", value: -1, image: "play3.png"}
            ]
        }
        function test_imageByMagnitude(data) {
            var slider = make("PercentSlider", {})
            compare(slider.imageFor(data.value), "qrc:///kdw/images/" + data.image)
            slider.destroy()
        }

        function test_disabledHidesImage() {
            var slider = make("PercentSlider", {enabled: false})
            compare(slider.opacity, 0.5)
            verify(!findChild(slider, "thumbImage").visible)
            slider.destroy()
        }
    }

    TestCase {
        name: "SmallShapes"
        when: windowShown

        function test_arrowsTakeTheirDesignedSize_data() {
            return [{tag: "left", name: "LongLeftArrow"}, {tag: "right", name: "LongRightArrow"}]
        }
        function test_arrowsTakeTheirDesignedSize(data) {
            var arrow = make(data.name, {designedWidth: 60, designedHeight: 10, color: "red"})
            compare(arrow.implicitWidth, 60)
            compare(arrow.implicitHeight, 10)
            compare(arrow.headLength, 10)
            arrow.destroy()
        }

        Rectangle { id: row; width: 100; height: 30 }
        function test_fadeAndShrink() {
            var animation = Qt.createQmlObject("import \"qrc:/kdw/animations\"\nFadeAndShrinkAnimation { fadeDuration: 20; shrinkDuration: 20 }",
                                               root, "inline")
            animation.target = row
            animation.start()
            tryCompare(animation, "running", false, 2000)
            compare(row.opacity, 0)
            compare(row.height, 0)
            animation.destroy()
        }
    }

    TestCase {
        name: "FocusIndicator"

        function test_fraction_data() {
            return [
                {tag: "middle", from: 0, to: 1, value: 0.5, fraction: 0.5},
                {tag: "below", from: 0, to: 1, value: -3, fraction: 0},
                {tag: "above", from: 0, to: 1, value: 7, fraction: 1},
                {tag: "reversed range", from: 10, to: 0, value: 2.5, fraction: 0.25},
                {tag: "empty range", from: 4, to: 4, value: 4, fraction: 0}
            ]
        }
        function test_fraction(data) {
            var indicator = make("FocusIndicator", {width: 200, from: data.from, to: data.to, value: data.value})
            compare(indicator.minValue, Math.min(data.from, data.to))
            compare(indicator.maxValue, Math.max(data.from, data.to))
            fuzzyCompare(indicator.fraction, data.fraction, 1e-9)
            var thumb = findChild(indicator, "thumb")
            compare(thumb.status, Image.Ready)
            fuzzyCompare(thumb.x, data.fraction * (200 - thumb.width), 1e-6)
            indicator.destroy()
        }
    }

    TestCase {
        name: "FrameRateComboBox"
        when: windowShown

        SignalSpy { id: acceptedSpy; signalName: "accepted" }
        SignalSpy { id: activatedSpy; signalName: "activated" }

        function makeCombo(y) {
            var combo = make("FrameRateComboBox", {x: 10, y: y, width: 150, editable: true,
                                                   model: ["60", "50", "30", "25", "10", "5", "2", "1", "0.5", "0.1"]})
            acceptedSpy.clear()
            acceptedSpy.target = combo
            activatedSpy.clear()
            activatedSpy.target = combo
            return combo
        }

        function test_currentIndexSetsText() {
            var combo = makeCombo(10)
            combo.currentIndex = 2
            compare(combo.currentText, "30")
            combo.currentIndex = 40
            compare(combo.currentText, "30")
            combo.destroy()
        }

        function test_enterAccepts() {
            var combo = makeCombo(10)
            var field = findChild(combo, "field")
            field.forceActiveFocus()
            field.text = "42.5"
            keyClick(Qt.Key_Return)
            compare(combo.currentText, "42.5")
            compare(acceptedSpy.count, 1)
            combo.destroy()
        }

        function test_focusLoss_data() {
            return [
                {tag: "changed text", text: "12", accepted: 1},
                {tag: "same text", text: "30", accepted: 0}
            ]
        }
        function test_focusLoss(data) {
            var combo = makeCombo(10)
            combo.currentIndex = 2
            var field = findChild(combo, "field")
            field.forceActiveFocus()
            field.text = data.text
            root.forceActiveFocus()
            compare(acceptedSpy.count, data.accepted)
            compare(combo.currentText, data.text)
            combo.destroy()
        }

        function test_listPlacement_data() {
            return [
                {tag: "room below", y: 10, above: false},
                {tag: "no room below", y: 520, above: true}
            ]
        }
        function test_listPlacement(data) {
            var combo = makeCombo(data.y)
            var wanted = 10 * combo.rowHeight + 2
            mouseClick(findChild(combo, "arrow"))
            var popup = combo.popup
            tryVerify(function() { return popup.opened })
            if (data.above) {
                compare(popup.y, -wanted)
            } else {
                compare(popup.y, combo.height)
                compare(popup.height, wanted)
            }
            popup.close()
            combo.destroy()
        }

        function test_updatedIndicatorFades() {
            var combo = makeCombo(10)
            var marks = combo.fadingIndicator
            verify(!marks.visible)
            combo.showFadingIntWidthUpdatedIndicator()
            verify(marks.visible)
            compare(marks.markColor, Qt.color("white"))
            tryCompare(marks, "markColor", Qt.color("#666666"), 5000)
            // Hovering stops the fading and shows the marks white again.
            mouseMove(marks, marks.width / 2, marks.height / 2)
            compare(marks.markColor, Qt.color("white"))
            verify(marks.visible)
            combo.destroy()
        }

        function test_choosingEntry() {
            var combo = makeCombo(10)
            combo.currentIndex = 0
            combo.openList()
            tryVerify(function() { return combo.popup.opened })
            var list = combo.popup.contentChildren[0]
            tryVerify(function() { return list.itemAtIndex(3) !== null })
            var entry = list.itemAtIndex(3)
            mouseClick(entry)
            compare(combo.currentText, "25")
            compare(activatedSpy.count, 1)
            compare(activatedSpy.signalArguments[0][0], 3)
            tryVerify(function() { return !combo.popup.visible })
            combo.destroy()
        }
    }

    TestCase {
        name: "SetupTabPresetNumberButton"
        when: windowShown

        function test_mode_data() {
            return [
                {tag: "single, active", mode: SetupGeneralModel.SINGLE_PRESET, active: 1, dwell: 0, subframe: false,
                 highlighted: true, tip: "This is the Active Preset", after: {active: 1, subframe: false}},
                {tag: "single, other", mode: SetupGeneralModel.SINGLE_PRESET, active: 0, dwell: 0, subframe: false,
                 highlighted: false, tip: "Make Preset Active", after: {active: 1, subframe: false}},
                {tag: "sequencing, dwell", mode: SetupGeneralModel.PRESET_SEQUENCING, active: 0, dwell: 3, subframe: false,
                 highlighted: true, tip: "Preset included in sequence. (Dwell is greater than 0)", after: {active: 0, subframe: false}},
                {tag: "sequencing, no dwell", mode: SetupGeneralModel.PRESET_SEQUENCING, active: 0, dwell: 0, subframe: true,
                 highlighted: false, tip: "Preset excluded from sequence. (Dwell is 0)", after: {active: 0, subframe: true}},
                {tag: "superframing, in", mode: SetupGeneralModel.SUPERFRAMING, active: 0, dwell: 0, subframe: true,
                 highlighted: true, tip: "Preset included in superframe.", after: {active: 0, subframe: false}},
                {tag: "superframing, out", mode: SetupGeneralModel.SUPERFRAMING, active: 1, dwell: 5, subframe: false,
                 highlighted: false, tip: "Preset excluded from superframe.", after: {active: 1, subframe: true}}
            ]
        }
        function test_mode(data) {
            var presets = [presetComponent.createObject(root), presetComponent.createObject(root)]
            presets[1].dwellCount = data.dwell
            presets[1].subframeEnabled = data.subframe
            var general = setupGeneralComponent.createObject(root, {sequencingMode: data.mode, activePreset: data.active,
                                                                     presets: presets})
            var button = make("SetupTabPresetNumberButton", {presetNumber: 1, setupGeneralModel: general})
            compare(button.isHighlighted, data.highlighted)
            compare(button.toolTipText, data.tip)
            compare(button.contentItem.font.bold, data.highlighted)
            compare(button.background.border.width, data.highlighted ? 3 : 1)
            mouseClick(button)
            compare(general.activePreset, data.after.active)
            compare(presets[1].subframeEnabled, data.after.subframe)
            button.destroy()
            general.destroy()
            presets[0].destroy()
            presets[1].destroy()
        }
    }
}
