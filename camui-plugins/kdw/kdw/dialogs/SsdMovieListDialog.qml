// The movies of the camera's recorder drive, read afresh each time the dialog opens, with the
// drive's capacity, free and used space. In single mode (the SSD tab) one movie is chosen to
// load; in multiple mode (the batch download) any number are added. Without record modes the
// list can be read but nothing can be selected. Accepting leaves the chosen movies, in list
// order, in selectedMovies (the first of them in selectedMovie).
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Vurkware.tyxui 1.0

Dialog {
    id: dialog
    // The SsdTabModel whose fileListModel is shown.
    property var model: null
    property bool multipleSelection: false
    property var selectedMovies: []
    readonly property var selectedMovie: selectedMovies.length > 0 ? selectedMovies[0] : null
    readonly property bool selectable: model !== null && model.recordModeAvailable
    readonly property var movies: model !== null ? model.fileListModel : null
    // The number of movies selected; kept by the selection operations below.
    property int selectionCount: 0
    // The row of the last movie clicked, -1 before the first click.
    property int lastClicked: -1
    // The widths of the columns #, Filename, Frames, Size and the two IRIG times.
    readonly property var columnWidths: [40, 220, 70, 90, 140, 140]

    title: multipleSelection ? qsTr("Add Movies") : selectable ? qsTr("Load Movie") : qsTr("Movies List")
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 750
    height: 475

    function movieCount() {
        return movies !== null ? movies.size : 0
    }
    function setSelected(row, selected) {
        var movie = movies.at(row)
        if (movie.selected !== selected) {
            movie.selected = selected
            selectionCount += selected ? 1 : -1
        }
    }
    function clearSelection() {
        for (var i = 0; i < movieCount(); ++i)
            movies.at(i).selected = false
        selectionCount = 0
    }
    function selectAlone(row) {
        clearSelection()
        setSelected(row, true)
    }
    function selectRange(first, last) {
        for (var i = first; i <= last; ++i)
            setSelected(i, true)
    }
    // A click on a row with the keyboard modifiers held.
    function clickMovie(row, modifiers) {
        if (!selectable || row < 0 || row >= movieCount())
            return
        var ctrl = multipleSelection && (modifiers & Qt.ControlModifier)
        var shift = multipleSelection && (modifiers & Qt.ShiftModifier)
        if (ctrl && shift) {
            var firstSelected = -1, lastSelected = -1
            for (var i = 0; i < movieCount(); ++i) {
                if (movies.at(i).selected) {
                    if (firstSelected < 0)
                        firstSelected = i
                    lastSelected = i
                }
            }
            if (firstSelected >= 0 && row < firstSelected)
                selectRange(row, firstSelected - 1)
            else if (lastSelected >= 0 && row > lastSelected)
                selectRange(lastSelected + 1, row)
            else
                setSelected(row, true)
        } else if (ctrl) {
            setSelected(row, !movies.at(row).selected)
        } else if (shift) {
            if (lastClicked >= 0 && row < lastClicked)
                selectRange(row, lastClicked - 1)
            else if (lastClicked >= 0)
                selectRange(lastClicked, row)
        } else {
            selectAlone(row)
        }
        lastClicked = row
    }
    function doubleClickMovie(row) {
        if (!selectable || row < 0 || row >= movieCount())
            return
        selectAlone(row)
        lastClicked = row
        acceptSelection()
    }
    function acceptSelection() {
        var chosen = []
        for (var i = 0; i < movieCount(); ++i) {
            if (movies.at(i).selected)
                chosen[chosen.length] = movies.at(i)
        }
        selectedMovies = chosen
        accept()
    }
    function acceptText() {
        if (!multipleSelection)
            return qsTr("Load Movie")
        if (selectionCount === 0)
            return qsTr("Add Movie")
        if (selectionCount === 1)
            return qsTr("Add 1 Movie")
        return qsTr("Add %1 Movies").arg(selectionCount)
    }

    onAboutToShow: {
        selectedMovies = []
        lastClicked = -1
        if (movies !== null)
            clearSelection()
        if (model !== null)
            model.loadAndViewFiles()
    }
    onVisibleChanged: {
        if (visible)
            resizer.pushMinSize(Qt.size(width + 64, height + 64))
        else
            resizer.popMinSize()
    }
    Connections {
        target: dialog.movies
        // A new listing replaces the movies: nothing of it is selected.
        function onSizeChanged() {
            dialog.selectionCount = 0
            dialog.lastClicked = -1
        }
    }

    DialogWindowResizer {
        id: resizer
        window: dialog.contentItem.Window.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            Repeater {
                model: [{title: qsTr("#"), width: dialog.columnWidths[0]},
                    {title: qsTr("Filename"), width: dialog.columnWidths[1]},
                    {title: qsTr("Frames"), width: dialog.columnWidths[2]},
                    {title: qsTranslate("image dimensions", "Size"), width: dialog.columnWidths[3]},
                    {title: qsTr("IRIG Start Time"), width: dialog.columnWidths[4]},
                    {title: qsTr("IRIG End Time"), width: dialog.columnWidths[5]}]
                Label {
                    id: heading
                    required property var modelData
                    Layout.preferredWidth: heading.modelData.width
                    font.bold: true
                    text: heading.modelData.title
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                objectName: "busy"
                anchors.centerIn: parent
                running: dialog.model !== null && dialog.model.fileListLoading
                visible: running
            }
            ListView {
                id: list
                objectName: "movies"
                anchors.fill: parent
                clip: true
                visible: !(dialog.model !== null && dialog.model.fileListLoading)
                model: dialog.movies
                readonly property var owner: dialog
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    // The dialog, through the list: a delegate sees no names outside itself.
                    readonly property var view: ListView.view
                    readonly property var owner: view ? view.owner : null
                    width: ListView.view ? ListView.view.width : 0
                    height: 24
                    color: row.modelData.selected ? "#3B3B43" : rowMouse.containsMouse ? "#48484F" : "transparent"
                    RowLayout {
                        anchors.fill: parent
                        Label {
                            Layout.preferredWidth: row.owner === null ? 0 : row.owner.columnWidths[0]
                            text: row.modelData.number
                        }
                        Label {
                            Layout.preferredWidth: row.owner === null ? 0 : row.owner.columnWidths[1]
                            elide: Text.ElideMiddle
                            text: row.modelData.name
                            ToolTip.visible: nameMouse.containsMouse
                            ToolTip.text: row.modelData.name
                            MouseArea {
                                id: nameMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                acceptedButtons: Qt.NoButton
                            }
                        }
                        Label {
                            Layout.preferredWidth: row.owner === null ? 0 : row.owner.columnWidths[2]
                            text: row.modelData.numFrames
                        }
                        Label {
                            Layout.preferredWidth: row.owner === null ? 0 : row.owner.columnWidths[3]
                            text: row.modelData.width + " x " + row.modelData.height
                        }
                        Label {
                            Layout.preferredWidth: row.owner === null ? 0 : row.owner.columnWidths[4]
                            text: row.modelData.startTimeString
                        }
                        Label {
                            Layout.preferredWidth: row.owner === null ? 0 : row.owner.columnWidths[5]
                            text: row.modelData.endTimeString
                        }
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        enabled: row.owner !== null && row.owner.selectable
                        hoverEnabled: row.owner !== null && row.owner.selectable
                        onClicked: (mouse) => row.owner.clickMovie(row.index, mouse.modifiers)
                        onDoubleClicked: row.owner.doubleClickMovie(row.index)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Label {
                text: qsTr("Capacity: %1").arg(dialog.model !== null ? dialog.model.totalSpace : "")
            }
            Label {
                text: qsTr("Free: %1").arg(dialog.model !== null ? dialog.model.freeSpace : "")
            }
            Label {
                text: qsTr("Used: %1").arg(dialog.model !== null ? dialog.model.usedSpace : "")
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "acceptButton"
            visible: dialog.selectable
            enabled: dialog.selectionCount > 0
            text: dialog.acceptText()
            onClicked: dialog.acceptSelection()
        }
        Button {
            objectName: "closeButton"
            text: qsTr("Close")
            onClicked: dialog.reject()
        }
    }
}
