// The body of the manufacturing tab's NUC settings section over `sectionModel`; its fields are still to come.
import QtQuick 2.12

Item {
    property var sectionModel: null
}
