// The stand-alone tool's part of one tab, as the editor sees it: the tab record with its file URL
// and close-after-save flag, and the two operations, which only count their calls here.
import QtQuick

QtObject {
    property string fileUrl: ""
    property bool closeAfterSave: false
    property int closeCalls: 0
    property int nameRequests: 0
    function closeTab() {
        closeCalls += 1
    }
    function askFileName() {
        nameRequests += 1
    }
}
