// A number field in the user's locale: it shows `value` with `decimals` decimals (through the
// camera model's locale formatting, without group separators), accepts numbers from `minimum` to
// `maximum` in standard notation, and when editing finishes on acceptable input emits `committed`
// with the number parsed in the user's locale. Input that is not acceptable is never committed.
import QtQuick 2.12
import QtQuick.Controls 2.12

TextField {
    id: field

    signal committed(real number)

    property real value: 0
    property int decimals: 2
    property real minimum: -1e308
    property real maximum: 1e308

    // qmllint disable unqualified
    readonly property var formatter: typeof cameraModel !== "undefined" ? cameraModel : null
    // qmllint enable unqualified

    function format(number) {
        if (formatter)
            return formatter.safeConvertFloatToLocaleString(number, decimals)
        return Number(number).toFixed(decimals).replace(".", Qt.locale().decimalPoint)
    }

    selectByMouse: true
    text: format(value)
    validator: DoubleValidator {
        bottom: field.minimum
        top: field.maximum
        decimals: field.decimals
        notation: DoubleValidator.StandardNotation
    }
    onEditingFinished: {
        if (acceptableInput)
            committed(Number.fromLocaleString(Qt.locale(), text))
    }
}
