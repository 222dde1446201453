import QtQuick 2.12
import QtQuick.Layouts 1.12
import QtTest 1.12
import "qrc:/kdw/controls"

Item {
    id: root
    width: 640
    height: 480

    // A collapsible panel that drives its settings model as every tab's panels do.
    component Panel: ColumnLayout {
        id: panel
        property var model: null
        property var visibleSeen: []
        readonly property alias header: header
        readonly property alias body: body
        width: 400

        SectionSwitchableHeaderButton {
            id: header
            Layout.fillWidth: true
            sectionTitle: "Flag"
            sectionExpanded: panel.model.visible
            sectionLoading: panel.model.refreshing
            onClicked: {
                if (!sectionExpanded)
                    panel.model.refresh()
                panel.model.visible = !panel.model.visible
            }
            onRefreshSection: panel.model.refresh()
        }
        Rectangle {
            id: body
            Layout.fillWidth: true
            height: 40
            visible: panel.model.visible
            enabled: panel.model.hasRefreshed
        }
        Connections {
            target: panel.model
            function onVisibleChanged() {
                panel.visibleSeen.push({visible: panel.model.visible, refreshing: panel.model.refreshing,
                                        hasRefreshed: panel.model.hasRefreshed, bodyEnabled: body.enabled})
            }
        }
    }
    Component { id: panelComponent; Panel {} }
    SignalSpy { id: refreshSpy; signalName: "refreshSection" }
    SignalSpy { id: readSpy; signalName: "refreshingChanged" }

    TestCase {
        name: "PanelProtocol"
        when: windowShown

        function test_collapsedClickRefreshesFirst() {
            var model = kdwModel.flagSettings
            compare(model.visible, false)
            compare(model.hasRefreshed, false)
            var panel = panelComponent.createObject(root, {model: model})
            verify(!panel.body.visible)
            mouseClick(panel.header, 20, 10)
            compare(panel.visibleSeen.length, 1)
            var opened = panel.visibleSeen[0]
            compare(opened.visible, true)
            // The read was under way when the panel opened, and the body stayed disabled.
            compare(opened.refreshing, true)
            compare(opened.hasRefreshed, false)
            compare(opened.bodyEnabled, false)
            verify(panel.header.sectionExpanded)
            tryCompare(model, "hasRefreshed", true, 5000)
            verify(panel.body.enabled)

            // The refresh button reads again; collapsing does not.
            readSpy.target = model
            readSpy.clear()
            refreshSpy.target = panel.header
            refreshSpy.clear()
            mouseClick(findChild(panel.header, "refreshButton"))
            compare(refreshSpy.count, 1)
            verify(readSpy.count > 0)
            tryCompare(model, "refreshing", false, 5000)
            readSpy.clear()
            mouseClick(panel.header, 20, 10)
            compare(model.visible, false)
            compare(readSpy.count, 0)
            verify(!panel.header.sectionExpanded)
            panel.destroy()
        }
    }

    TestCase {
        name: "SectionSwitchableHeaderButton"

        function test_loadingHeight_data() {
            return [{tag: "idle", loading: false, height: 36}, {tag: "loading", loading: true, height: 77}]
        }
        function test_loadingHeight(data) {
            var header = Qt.createQmlObject("import \"qrc:/kdw/controls\"\nSectionSwitchableHeaderButton {}", root, "inline")
            header.sectionLoading = data.loading
            compare(header.height, data.height)
            compare(findChild(header, "loadingIndicator").visible, data.loading)
            header.sectionExpanded = true
            verify(findChild(header, "refreshButton").visible)
            header.destroy()
        }
    }
}
