// The Gaussian filter's kernel size (3x3 or 5x5) and sigma, shown with two decimals in the
// user's locale.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

GridLayout {
    columns: 2
    Label {
        text: qsTr("Kernel Size")
        Layout.minimumWidth: 96
    }
    ComboBox {
        objectName: "kernelSizeBox"
        Layout.fillWidth: true
        model: [qsTr("3x3"), qsTr("5x5")]
        currentIndex: filterModel.kernelSize === 3 ? 0 : 1
        onActivated: index => filterModel.kernelSize = index === 0 ? 3 : 5
    }
    Label {
        text: qsTr("Sigma")
        Layout.minimumWidth: 96
    }
    TextField {
        objectName: "sigmaField"
        Layout.fillWidth: true
        text: filterModel.safeConvertFloatToLocaleString(filterModel.sigma, 2)
        validator: DoubleValidator {
            bottom: -20.0
            top: 20.0
            decimals: 2
        }
        onEditingFinished: filterModel.sigma = Number.fromLocaleString(Qt.locale(), text)
    }
}
