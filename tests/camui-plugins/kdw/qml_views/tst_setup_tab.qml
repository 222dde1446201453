import QtQuick 2.12
import QtTest 1.12

// The Setup tab over the real camera model: capability profiles scripted through the SDK mock
// and the controller double decide what it shows; its writes reach the SDK.
Item {
    id: root
    width: 900
    height: 1600

    FontLoader {
        id: font
        source: fontAwesomeUrl
    }
    Item {
        id: host
        width: 900
        height: 1600
    }

    TestCase {
        id: test
        name: "SetupTab"
        when: windowShown

        property var view: null
        readonly property var tabModel: kdwModel.setupTabModel
        readonly property var general: kdwModel.setupGeneralModel

        function init() {
            setProfile({})
            kdwModel.manufacturingMode = false
        }
        function cleanup() {
            if (view) {
                view.destroy()
                view = null
            }
        }
        // Applies a profile and waits until the capability copy has it.
        function setProfile(profile) {
            capabilitiesSpy.clear()
            harness.setProfile(profile)
            capabilitiesSpy.wait(5000)
        }
        // Refreshes a model and waits until its read has finished.
        function refreshed(model) {
            model.refresh()
            tryCompare(model, "refreshing", false, 5000)
            verify(model.hasRefreshed)
        }
        function makeTab() {
            view = harness.createView("qrc:/kdw/SetupTab.qml", host,
                                      {cameraModel: kdwModel, fontAwesome: font})
            if (view === null)
                throw new Error(harness.lastError)
            view.width = host.width
            view.height = host.height
            refreshed(tabModel)
            refreshed(general)
            return view
        }
        function child(name) {
            var found = findChild(view, name)
            if (!found)
                throw new Error("no child " + name)
            return found
        }
        // Shown: the item and every item above it up to the page are visible.
        function shown(name) {
            return child(name).visible
        }
        SignalSpy { id: capabilitiesSpy; target: kdwModel.cameraCapabilitiesModel; signalName: "cameraCapabilitiesChanged" }

        function test_0_material_icons_font_loads() {
            makeTab()
            tryCompare(view.materialIcons, "status", FontLoader.Ready)
            verify(view.materialIcons.name.length > 0)
            compare(child("hflipButton").family, view.materialIcons.name)
        }

        function test_visibility_data() {
            var none = {lensLabel: false, lensStates: false, fov: false, zoom: false, focus: false,
                        focusSlider: false, indicator: false, pencil: false, cover: false}
            function expect(changes) {
                var all = {}
                for (var key in none)
                    all[key] = none[key]
                for (var change in changes)
                    all[change] = changes[change]
                return all
            }
            return [
                {tag: "no lens features", profile: {}, lens: none},
                {tag: "two-position lens",
                 profile: {GetFOVPresent: true, GetFOVIsContinuous: false, GetFocusPresent: true},
                 lens: expect({lensLabel: true, fov: true, focus: true, focusSlider: true, pencil: true})},
                {tag: "continuous zoom",
                 profile: {GetFOVPresent: true, GetFOVIsContinuous: true, GetFocusPresent: true},
                 lens: expect({lensLabel: true, zoom: true, focus: true, focusSlider: true})},
                {tag: "fixed focus", profile: {GetFocusPresent: true},
                 lens: expect({lensLabel: true, focus: true, indicator: true})},
                {tag: "lens states only", profile: {GetLensControlType: 1},
                 lens: expect({lensLabel: true, lensStates: true})},
                {tag: "lens cover only", profile: {GetLensCoverPresent: true}, lens: expect({cover: true})}
            ]
        }
        function test_visibility(data) {
            setProfile(data.profile)
            makeTab()
            compare(shown("lensControlLabel"), data.lens.lensLabel, "lens control label")
            compare(shown("lensStatesRow"), data.lens.lensStates, "lens states")
            compare(shown("fieldOfViewRow"), data.lens.fov, "field of view")
            compare(shown("opticalZoomBox"), data.lens.zoom, "optical zoom")
            compare(shown("focusBox"), data.lens.focus, "focus box")
            if (data.lens.focus) {
                compare(shown("focusSlider"), data.lens.focusSlider, "focus slider")
                compare(shown("focusIndicator"), data.lens.indicator, "focus indicator")
                compare(shown("editNearFarButton"), data.lens.pencil, "near/far pencil")
            }
            compare(shown("lensCoverRow"), data.lens.cover, "lens cover")
            verify(harness.screenshot(view, "setup-" + data.tag.replace(/ /g, "-") + ".png") !== "")
        }

        function test_sections_data() {
            return [
                {tag: "plain", profile: {}, mfg: false, syncRow: false, syncSection: true, video: true},
                {tag: "low-cost", profile: {lowCost: true}, mfg: false, syncRow: true, syncSection: false, video: true},
                {tag: "no video output", profile: {GetBoardType: 4}, mfg: false, syncRow: false, syncSection: true,
                 video: false},
                {tag: "no video output, manufacturing mode", profile: {GetBoardType: 4}, mfg: true, syncRow: false,
                 syncSection: true, video: true}
            ]
        }
        function test_sections(data) {
            setProfile(data.profile)
            kdwModel.manufacturingMode = data.mfg
            makeTab()
            compare(kdwModel.cameraCapabilitiesModel.hasVideoOutputSettings, data.profile.GetBoardType !== 4)
            compare(shown("syncSourceRow"), data.syncRow, "low-cost sync source")
            compare(shown("syncSettingsHeader"), data.syncSection, "sync settings")
            compare(shown("videoOutputHeader"), data.video, "video output")
            compare(shown("flagHeader"), false)
            compare(shown("coolerHeader"), false)
            compare(shown("filterWheelHeader"), false)
            verify(harness.screenshot(view, "setup-" + data.tag.replace(/[ ,]+/g, "-") + ".png") !== "")
        }

        function test_unnamed_gain_levels() {
            setProfile({GetSupportedGainLevels: 3})
            makeTab()
            verify(shown("fpaGainComboBox"))
            compare(child("fpaGainComboBox").model, ["0", "1", "2"])
        }

        // --- FPA window -----------------------------------------------------------------------
        // Types text into a window field as the user does.
        function typeInto(name, text) {
            var field = child(name)
            field.text = text
            field.textEdited()
        }
        function test_window_checks_data() {
            return [
                {tag: "width + x past the FPA", size: [640, 256, 16, 0],
                 text: "Width + X Offset cannot be greater than FPA Width", fields: ["width", "xOffset"]},
                {tag: "height + y past the FPA", size: [320, 512, 0, 4],
                 text: "Height + Y Offset cannot be greater than FPA Height", fields: ["height", "yOffset"]},
                {tag: "width off the step", size: [330, 256, 0, 0],
                 text: "The width must be between 64 and 640 in increments of 16", fields: ["width"]},
                {tag: "width below the minimum", size: [48, 256, 0, 0],
                 text: "The width must be between 64 and 640 in increments of 16", fields: ["width"]},
                {tag: "width before the offset", size: [330, 256, 8, 0],
                 text: "The width must be between 64 and 640 in increments of 16", fields: ["width"]},
                {tag: "height off the step", size: [320, 250, 0, 0],
                 text: "The height must be between 64 and 512 in increments of 4", fields: ["height"]},
                {tag: "x offset off the step", size: [320, 256, 8, 0],
                 text: "The X Offset must be between 0 and 576 in increments of 16", fields: ["xOffset"]},
                {tag: "y offset off the step", size: [320, 256, 0, 2],
                 text: "The Y Offset must be between 0 and 448 in increments of 4", fields: ["yOffset"]},
                {tag: "all pass", size: [320, 256, 16, 4], text: "", fields: []}
            ]
        }
        function test_window_checks(data) {
            setProfile({windowCustom: true})
            harness.setControllerWindow([0, 0, 640, 512])
            makeTab()
            verify(shown("windowEditorRow"))
            compare(tabModel.fpaWindowSizeHasUnsavedValues, false)
            var names = ["widthField", "heightField", "xOffsetField", "yOffsetField"]
            // Offsets first, so that the editor's window keeps inside the FPA while it is typed.
            for (var i = names.length - 1; i >= 0; --i)
                typeInto(names[i], String(data.size[i]))
            compare(tabModel.fpaWindowSizeHasUnsavedValues, true)
            var apply = child("applyWindowButton")
            verify(apply.enabled)
            var before = harness.controllerWindow()
            mouseClick(apply)
            compare(child("fpaWindowWarningLabel").text, data.text)
            compare(view.fpaWindowErrorFields, data.fields)
            if (data.text === "") {
                compare(harness.controllerWindow(), [data.size[2], data.size[3], data.size[0], data.size[1]])
                compare(tabModel.fpaWindowSizeHasUnsavedValues, false)
            } else {
                compare(harness.controllerWindow(), before)
                compare(tabModel.fpaWindowSizeHasUnsavedValues, true)
                var keys = ["width", "height", "xOffset", "yOffset"]
                for (var k = 0; k < keys.length; ++k)
                    compare(String(child(names[k]).color), data.fields.indexOf(keys[k]) >= 0 ? "#ff0000" : "#ffffff",
                            keys[k])
            }
        }

        function test_window_warning_cleared_data() {
            return [
                {tag: "section refresh", clear: function(tab) { findChild(tab, "generalSetupHeader").refreshSection() }},
                {tag: "new image size", clear: function(tab) { kdwModel.setupGeneralModel.windowSizeIndexChanged() }},
                {tag: "refreshAllVisible", clear: function(tab) { tab.refreshAllVisible() }}
            ]
        }
        function test_window_warning_cleared(data) {
            setProfile({windowCustom: true})
            harness.setControllerWindow([0, 0, 640, 512])
            makeTab()
            typeInto("xOffsetField", "16")
            mouseClick(child("applyWindowButton"))
            compare(child("fpaWindowWarningLabel").text, "Width + X Offset cannot be greater than FPA Width")
            data.clear(view)
            compare(child("fpaWindowWarningLabel").text, "")
            compare(view.fpaWindowErrorFields, [])
        }

        function test_window_fields_refuse_bad_text_data() {
            return [
                {tag: "letters", text: "64a", ok: false},
                {tag: "negative", text: "-16", ok: false},
                {tag: "above 10000", text: "10001", ok: false},
                {tag: "10000", text: "10000", ok: true},
                {tag: "zero", text: "0", ok: true}
            ]
        }
        function test_window_fields_refuse_bad_text(data) {
            setProfile({windowCustom: true})
            makeTab()
            var field = child("widthField")
            field.text = ""
            field.insert(0, data.text)
            compare(field.acceptableInput, data.ok)
            if (!data.ok)
                verify(!child("applyWindowButton").enabled)
        }

        // --- Hand-edited positions --------------------------------------------------------------
        function test_hand_editor_data() {
            return [
                {tag: "zoom", editor: "zoomHandPosition", property: "selectedZoomPosition", operation: "SetFOVPos"},
                {tag: "focus", editor: "focusHandPosition", property: "selectedFocusPosition", operation: "SetFocusPos"}
            ]
        }
        function test_hand_editor(data) {
            setProfile({GetFOVPresent: true, GetFOVIsContinuous: true, GetFocusPresent: true,
                        zoomRange: [10, 500], focusRange: [100, 900]})
            makeTab()
            tryCompare(tabModel, "lensBasedControlsEnabled", true, 5000)
            var hand = child(data.editor)
            tryVerify(function() { return hand.maximum > 0 }, 5000)
            mouseClick(hand.label)
            verify(hand.editing)
            compare(tabModel.lensBasedControlsEnabled, false)
            verify(!child(data.tag === "zoom" ? "zoomControls" : "focusControls").enabled)
            tryCompare(hand.field, "activeFocus", true)

            // Out of range: red, the check button off, Enter refused.
            hand.field.text = ""
            hand.field.insert(0, String(hand.maximum + 1))
            verify(!hand.field.acceptableInput)
            compare(String(hand.field.background.color), "#660000")
            verify(!hand.acceptButton.enabled)
            keyClick(Qt.Key_Return)
            verify(hand.editing)

            // Cancel gives the controls back and writes nothing.
            var calls = harness.sdkCallCount()
            mouseClick(hand.cancelButton)
            verify(!hand.editing)
            compare(tabModel.lensBasedControlsEnabled, true)
            compare(harness.sdkCallsSince(calls).indexOf(data.operation), -1)

            // Enter with a valid position writes it through the lens task.
            mouseClick(hand.label)
            hand.field.text = ""
            hand.field.insert(0, String(hand.minimum + 40))
            verify(hand.field.acceptableInput)
            keyClick(Qt.Key_Return)
            verify(!hand.editing)
            tryVerify(function() { return harness.sdkCallsSince(calls).indexOf(data.operation) >= 0 }, 5000)
            tryCompare(tabModel, data.property, hand.minimum + 40, 5000)
            tryCompare(tabModel, "lensBasedControlsEnabled", true, 5000)
        }

        // --- Lens states and focus buttons ----------------------------------------------------------
        function test_lens_state_modified_mark() {
            setProfile({GetLensControlType: 1, GetFOVPresent: true, GetFOVIsContinuous: false, GetFocusPresent: true,
                        lensStates: ["Lab", "Outdoor"]})
            makeTab()
            tryCompare(tabModel, "lensStateNames", ["Lab", "Outdoor"], 5000)
            tryCompare(tabModel, "lensBasedControlsEnabled", true, 5000)
            var names = child("lensStateNamesComboBox")
            compare(names.displayText, names.currentText)
            verify(child("renameLensStateButton").enabled)
            verify(child("deleteLensStateButton").enabled)
            // A change of the field of view leaves the state modified.
            var fov = child("fieldOfViewComboBox")
            fov.activated(1)
            tryCompare(tabModel, "selectedLensStateComponentsModifiedNotSaved", true, 5000)
            compare(names.displayText, names.currentText + "*")
            verify(!child("renameLensStateButton").enabled)
            verify(!child("deleteLensStateButton").enabled)
            verify(child("saveLensStateButton").enabled)
            verify(child("reloadLensStateButton").enabled)
        }

        function test_lens_state_dialogs_call_the_model_data() {
            return [
                {tag: "add", button: "addLensStateButton", dialog: "addLensStateDialog", start: "", name: "Bench",
                 accept: "saveButton", operation: "SaveLensStateAs"},
                {tag: "rename", button: "renameLensStateButton", dialog: "renameLensStateDialog", start: "Lab",
                 name: "Lab 2", accept: "saveButton", operation: "RenameLensState"},
                {tag: "delete", button: "deleteLensStateButton", dialog: "confirmDeleteLensStateDialog", start: null,
                 name: null, accept: "deleteButton", operation: "DeleteLensState"}
            ]
        }
        function test_lens_state_dialogs_call_the_model(data) {
            setProfile({GetLensControlType: 1, GetFocusPresent: true, lensStates: ["Lab", "Outdoor"]})
            makeTab()
            tryCompare(tabModel, "lensStateNames", ["Lab", "Outdoor"], 5000)
            tryCompare(tabModel, "lensBasedControlsEnabled", true, 5000)
            compare(child("lensStateNamesComboBox").currentText, "Lab")
            var dialog = child(data.dialog)
            mouseClick(child(data.button))
            tryCompare(dialog, "opened", true)
            if (data.start !== null) {
                compare(dialog.nameField.text, data.start)
                dialog.nameField.text = data.name
            } else {
                compare(dialog.currentName, "Lab")
            }
            var calls = harness.sdkCallCount()
            mouseClick(findChild(dialog.contentItem, data.accept))
            tryCompare(dialog, "visible", false)
            tryVerify(function() { return harness.sdkCallsSince(calls).indexOf(data.operation) >= 0 }, 5000)
        }

        function test_focus_buttons_follow_the_encoder_data() {
            return [
                {tag: "ascending", near: 200, far: 800, first: "Nearest", last: "Farthest", call: "FocusNear"},
                {tag: "descending", near: 800, far: 200, first: "Farthest", last: "Nearest", call: "FocusFar"}
            ]
        }
        function test_focus_buttons_follow_the_encoder(data) {
            setProfile({GetFOVPresent: true, GetFOVIsContinuous: false, GetFocusPresent: true,
                        focusRange: [100, 900], focusNear: data.near, focusFar: data.far})
            makeTab()
            tryCompare(tabModel, "focusEncoderHasAscendingValuesNearToFar", data.tag === "ascending", 5000)
            tryCompare(tabModel, "lensBasedControlsEnabled", true, 5000)
            compare(child("focusMinimumButton").text, data.first)
            compare(child("focusMaximumButton").text, data.last)
            var calls = harness.sdkCallCount()
            mouseClick(child("focusMinimumButton"))
            // The first button is the minimum position's: near for an ascending encoder, far otherwise.
            tryVerify(function() { return harness.sdkCallsSince(calls).indexOf(data.call) >= 0 }, 5000)
        }

        // --- Filter wheel ------------------------------------------------------------------------
        function test_replace_filter_then_rescan() {
            setProfile({GetFilterWheelPresent: true, GetFilterReplaceable: true, GetNumFilters: 4})
            var wheel = kdwModel.setupFilterWheelSettingsModel
            makeTab()
            verify(shown("filterWheelHeader"))
            if (!wheel.visible)
                child("filterWheelHeader").clicked()
            tryCompare(wheel, "refreshing", false, 5000)
            verify(shown("filterWheelBody"))
            verify(shown("forceScanButton"))
            var row = null
            tryVerify(function() { row = findChild(view, "filterRow1"); return row !== null }, 5000)
            var dialog = child("replaceFilterDialog")
            var replace = findChild(row, "replaceFilterButton")
            verify(replace.visible)
            mouseClick(replace)
            // The dialog waits for the wheel to reach the filter.
            tryCompare(dialog, "opened", true, 5000)
            compare(wheel.filterReplacementSelectionInProgress, false)
            compare(dialog.title, "Replace Filter")
            verify(dialog.text.indexOf("To change the filter:") === 0)
            var calls = harness.sdkCallCount()
            mouseClick(findChild(dialog.footer, "closeButton"))
            tryCompare(dialog, "visible", false)
            tryVerify(function() { return harness.sdkCallsSince(calls).indexOf("ScanFilters") >= 0 }, 5000)
            // A later selection opens no dialog: the replacement's handler is gone.
            tryCompare(wheel, "refreshing", false, 5000)
            var select = null
            tryVerify(function() {
                var other = findChild(view, "filterRow2")
                select = other ? findChild(other, "selectFilterButton") : null
                return select !== null && select.visible && select.enabled
            }, 5000)
            mouseClick(select)
            tryCompare(wheel, "filterSelectionInProgress", false, 5000)
            compare(dialog.visible, false)
            wheel.visible = false
        }

        // --- Video output and flag --------------------------------------------------------------
        function test_video_offsets_only_for_offset_position() {
            var video = kdwModel.videoOutputSettings
            makeTab()
            verify(shown("videoOutputHeader"))
            if (!video.visible)
                child("videoOutputHeader").clicked()
            tryCompare(video, "refreshing", false, 5000)
            verify(video.hasRefreshed)
            verify(shown("videoOutputBody"))
            var box = child("videoPositionComboBox")
            var positions = [{index: 0, custom: false}, {index: 1, custom: false}, {index: 2, custom: true}]
            for (var i = 0; i < positions.length; ++i) {
                box.activated(positions[i].index)
                compare(video.selectedVideoOutputPositionIndex, positions[i].index)
                compare(box.currentIndex, positions[i].index)
                compare(child("videoXOffsetField").enabled, positions[i].custom, "x offset " + i)
                compare(child("videoYOffsetField").enabled, positions[i].custom, "y offset " + i)
                if (!positions[i].custom)
                    verify(!child("applyOffsetButton").enabled)
            }
            video.visible = false
        }

        function test_sync_trigger_button_data() {
            return [
                {tag: "free run", mode: 0, text: "Trigger"},
                {tag: "triggered sequence", mode: 2, text: "Trigger"},
                {tag: "preset advance", mode: 3, text: "Advance"}
            ]
        }
        function test_sync_trigger_button(data) {
            var sync = kdwModel.syncSettings
            makeTab()
            if (!view.syncSettingsExpanded)
                child("syncSettingsHeader").clicked()
            tryCompare(sync, "refreshing", false, 5000)
            verify(shown("syncSettingsBody"))
            sync.triggerMode = data.mode
            compare(sync.triggerMode, data.mode)
            compare(child("triggerButton").text, data.text)
            var calls = harness.sdkCallCount()
            mouseClick(child("triggerButton"))
            mouseClick(child("rearmButton"))
            compare(harness.sdkCallsSince(calls), ["SoftwareTrigger", "RearmTrigger"])
            sync.triggerMode = 0
        }

        function test_desired_flag_temperature_data() {
            return [
                {tag: "inside", text: "25.5", ok: true, value: 25.5},
                {tag: "lowest", text: "-100", ok: true, value: -100},
                {tag: "above 100", text: "100.01", ok: false},
                {tag: "three decimals", text: "1.234", ok: false},
                {tag: "not a number", text: "warm", ok: false}
            ]
        }
        function test_desired_flag_temperature(data) {
            setProfile({GetFlagPresent: true, GetFlagTemperatureControlled: true})
            var flag = kdwModel.flagSettings
            makeTab()
            if (!flag.visible)
                child("flagHeader").clicked()
            tryCompare(flag, "refreshing", false, 5000)
            if (!flag.coolerEnabled)
                child("flagCoolerSwitch").toggle()
            tryCompare(flag, "coolerEnabled", true, 5000)
            flag.desiredFlagTemperature = 1
            flag.desiredSetWasValid = false
            var field = child("desiredFlagTemperatureField")
            verify(field.enabled)
            field.text = ""
            field.insert(0, data.text)
            field.textEdited()
            compare(child("flagApplyButton").enabled, data.ok)
            compare(flag.desiredSetWasValid, data.ok)
            compare(flag.desiredFlagTemperature, data.ok ? data.value : 1)
            flag.visible = false
        }

        // --- Refreshing -------------------------------------------------------------------------------
        SignalSpy { id: syncSpy; target: kdwModel.syncSettings; signalName: "refreshingChanged" }
        SignalSpy { id: generalSpy; target: kdwModel.setupGeneralModel; signalName: "refreshingChanged" }
        SignalSpy { id: flagSpy; target: kdwModel.flagSettings; signalName: "refreshingChanged" }

        function clearSpies() {
            syncSpy.clear()
            generalSpy.clear()
            flagSpy.clear()
        }
        function test_closed_section_refreshes_when_opened() {
            makeTab()
            compare(view.syncSettingsExpanded, false)
            verify(!shown("syncSettingsBody"))
            clearSpies()
            child("syncSettingsHeader").clicked()
            verify(syncSpy.count > 0)
            verify(view.syncSettingsExpanded)
            tryCompare(kdwModel.syncSettings, "refreshing", false, 5000)
            verify(shown("syncSettingsBody"))
            // Closing reads nothing.
            clearSpies()
            child("syncSettingsHeader").clicked()
            compare(syncSpy.count, 0)
            verify(!view.syncSettingsExpanded)
        }

        function test_only_open_sections_refresh_data() {
            return [
                {tag: "shown", act: function(tab) { tab.visible = false; tab.visible = true }},
                {tag: "selected", act: function(tab) { tab.selected = false; tab.selected = true }},
                {tag: "reconnected", act: function(tab) {
                    connectedSpy.clear()
                    harness.setConnected(false)
                    connectedSpy.wait(5000)
                    connectedSpy.clear()
                    harness.setConnected(true)
                    connectedSpy.wait(5000)
                }}
            ]
        }
        SignalSpy { id: connectedSpy; target: kdwModel; signalName: "connectedChanged" }
        function test_only_open_sections_refresh(data) {
            setProfile({GetFlagPresent: true})
            makeTab()
            kdwModel.flagSettings.visible = false
            compare(view.generalSetupExpanded, true)
            compare(view.syncSettingsExpanded, false)
            tryCompare(kdwModel.syncSettings, "refreshing", false, 5000)
            clearSpies()
            data.act(view)
            verify(generalSpy.count > 0, "the open General Setup refreshes")
            compare(syncSpy.count, 0, "the closed Sync Settings do not")
            compare(flagSpy.count, 0, "the closed Flag Settings do not")
            tryCompare(kdwModel.setupGeneralModel, "refreshing", false, 5000)
        }
    }
}
