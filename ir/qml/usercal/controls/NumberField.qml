// A number entry with the editor's ranges and display precision: shows `value` with `decimals`
// and reports an accepted edit through `edited(number)`. `allowEmpty` lets the counts entries
// stand empty.
import QtQuick
import QtQuick.Controls

TextField {
    id: field
    property real value: 0
    property int decimals: 2
    property real lowest: -1e300
    property real highest: 1e300
    property bool allowEmpty: false
    property bool notAvailable: false
    readonly property bool valueAcceptable: (allowEmpty && text === "") || acceptableInput
    signal edited(real number)

    // The number the field holds now, entered or shown; NaN when it holds none.
    function enteredValue() {
        return text === "" ? NaN : Number.fromLocaleString(Qt.locale(), text)
    }

    text: notAvailable ? qsTr("N/A") : Number(value).toLocaleString(Qt.locale(), 'f', decimals)
    selectByMouse: true
    validator: DoubleValidator {
        bottom: field.lowest
        top: field.highest
        decimals: field.decimals
        notation: DoubleValidator.StandardNotation
    }
    onEditingFinished: {
        if (acceptableInput)
            edited(Number.fromLocaleString(Qt.locale(), text))
    }
}
