// The file whose frame is subtracted, the frame's number as the user counts (from 1) and the
// method.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vurkware.tyxui 1.0

GridLayout {
    id: page
    columns: 3

    // The player package holds its own movies only; a host without that flag offers every type.
    readonly property bool isPlayer: typeof app !== "undefined" && app.backend !== undefined && app.backend.isPlayer === true
    readonly property string supportedTypes: isPlayer ? " (*.qmt)" : " (*.qfmov *.qfimg *.seq *.img *.png *.bmp *.jpg *.jpeg *.tif *.tiff *.fts *.zdq *.zjv *.cqv)"
    property alias fileDialog: dialog

    Label {
        text: qsTr("File")
        Layout.minimumWidth: 96
    }
    TextField {
        objectName: "fileField"
        Layout.fillWidth: true
        readOnly: true
        text: filterModel.file.substring(filterModel.file.lastIndexOf("/") + 1)
    }
    Button {
        objectName: "browseButton"
        text: "..."
        Layout.preferredWidth: height
        onClicked: dialog.open()
    }
    Label {
        text: qsTr("Frame Number")
        Layout.minimumWidth: 96
    }
    TextField {
        objectName: "frameNumberField"
        Layout.fillWidth: true
        Layout.columnSpan: 2
        text: String(filterModel.frameNumber + 1)
        validator: IntValidator {
            bottom: 1
            top: 2147483647
        }
        onEditingFinished: filterModel.frameNumber = parseInt(text) - 1
    }
    Label {
        text: qsTr("Method")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "methodBox"
        Layout.fillWidth: true
        Layout.columnSpan: 2
        model: [qsTr("Relative"), qsTr("Absolute")]
        currentIndex: filterModel.isAbsolute ? 1 : 0
        onActivated: index => filterModel.isAbsolute = index === 1
    }

    WidgetFileDialog {
        id: dialog
        title: qsTr("Select Subtraction File")
        folder: shortcuts.documents
        selectExisting: true
        selectMultiple: false
        selectFolder: false
        nameFilters: [qsTr("Supported Files") + page.supportedTypes, qsTr("All Files") + " (*)"]
        selectedNameFilter: nameFilters[0]
        onAccepted: filterModel.file = fileUrl.toString()
    }
}
