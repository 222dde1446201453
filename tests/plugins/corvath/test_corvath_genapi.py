#!/usr/bin/env python3
"""The emulated Quelm camera's GenICam description ("skarvo.xml") through Aravis' GenApi
interpreter: every feature the Quelm detection and controller use has its kind, access, register
address and entries, the line features follow their selectors, and there is no
"CameraCapabilities". Aravis loads a description only for a device, so the description is given
to its fake device, whose registers are never read here.

    test_corvath_genapi.py <skarvo.xml>
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "python"))
import skips  # noqa: E402

try:
    import gi

    gi.require_version("Aravis", "0.8")
    from gi.repository import Aravis
except (ImportError, ValueError):
    skips.exit_skipped("Aravis' GObject bindings (gir1.2-aravis-0.8) are missing")

RO, RW, WO = Aravis.GcAccessMode.RO, Aravis.GcAccessMode.RW, Aravis.GcAccessMode.WO

# feature: (node kind, access, register address or None, entries or None)
FEATURES = {
    "CameraSerialNumber": ("StringReg", RO, 0x4E058160, None),
    "CameraName": ("StringReg", RO, 0x4E058188, None),
    "Segment": ("StringReg", RO, 0x4E0581B4, None),
    "Width": ("IntReg", RW, 0x12500, None),
    "Height": ("IntReg", RW, 0x12510, None),
    "IRWindowing": ("Enumeration", RO, 0x4E058094, {"Off": 0, "Half": 1, "Quarter": 2}),
    "IRFrameRate": ("Enumeration", RW, 0x4E058090, {"Rate30Hz": 1, "Rate120Hz": 6, "Rate240Hz": 7}),
    "NumCases": ("IntReg", RO, 0x4E058118, None),
    "QueryCase": ("IntReg", RW, 0x4E058120, None),
    "QueryCaseDescription": ("StringReg", RO, 0x4E058130, None),
    "QueryCaseLowLimit": ("FloatReg", RO, 0x4E058124, None),
    "QueryCaseHighLimit": ("FloatReg", RO, 0x4E058128, None),
    "QueryCaseEnabled": ("Boolean", RO, 0x4E05812C, None),
    "QueryCaseLens": ("StringReg", RO, 0x4E058250, None),
    "CurrentCase": ("IntReg", RW, 0x4E05811C, None),
    "NumWE": ("IntReg", RO, 0x4E0581E4, None),
    "QueryWE": ("IntReg", RW, 0x4E0581EC, None),
    "QueryWECase": ("IntReg", RO, 0x4E0581F0, None),
    "QueryWERate": ("IntReg", RO, 0x4E0581F4, None),
    "QueryWEWindowing": ("IntReg", RO, 0x4E0581F8, None),
    "QueryWEDescription": ("StringReg", RO, 0x4E0581FC, None),
    "CurrentWE": ("IntReg", RW, 0x4E0581E8, None),
    "NoiseReduction": ("Enumeration", RW, 0x4E058084, {"Off": 0, "On": 1}),
    "FocusDirection": ("Enumeration", RW, 0x4E05805C, {"Stop": 0, "Far": 1, "Near": 2}),
    "NUCMode": ("Enumeration", RW, 0x4E058034, {"Off": 0, "Automatic": 1}),
    "NUCAction": ("Command", WO, 0x4E058030, None),
    "AutoFocus": ("Command", WO, 0x4E058050, None),
    "FlipValue": ("IntReg", RO, 0x4E058274, None),
    "LineSelector": ("Enumeration", RW, None, {"GpioIn0": 0, "GpioIn1": 1, "GpioOut0": 4, "GpioOut1": 5}),
    "LineTrigger": (
        "Enumeration",
        RW,
        None,
        {"Off": 0, "MarkImage": 2, "StartMark": 3, "StopMark": 4, "EnableImageFlow": 5, "DisableImageFlow": 6,
         "DisableNuc": 7},
    ),
    "LineSource": ("Enumeration", RW, None, {"FrameSync": 5, "UserOutput": 6}),
    "LineInverter": ("Boolean", RW, None, None),
    "UserOutputSelector": ("Enumeration", RW, None, {"UserOutput0": 0, "UserOutput1": 1}),
    "UserOutputValue": ("Boolean", RW, None, None),
}
STRING_LENGTHS = {"CameraSerialNumber": 20, "CameraName": 20, "Segment": 20, "QueryCaseDescription": 30,
                  "QueryCaseLens": 20, "QueryWEDescription": 80}

# selector, selected feature: {selector value: register address}
SELECTED = [
    ("LineSelector", "LineTrigger", {0: 0x4E0580E0, 1: 0x4E05826C}),
    ("LineSelector", "LineSource", {4: 0x4E058264, 5: 0x4E058268}),
    ("LineSelector", "LineInverter", {0: 0x4E0581CC, 1: 0x4E0581D0, 4: 0x4E0581D4, 5: 0x4E0581D8}),
    ("UserOutputSelector", "UserOutputValue", {0: 0x4E0581DC, 1: 0x4E0581E0}),
]


def value_register(tree, name):
    """The register behind a feature that is no register itself: the node its pValue names (the
    description's structure, read as text; Aravis evaluates the address)."""
    for element in tree.iter():
        if element.get("Name") == name:
            p = element.find("{*}pValue")
            return p.text.strip() if p is not None else None
    return None


def main(path):
    tree = ElementTree.parse(path)
    root = tree.getroot()
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    check(root.get("ModelName") == "Quelm" and root.get("VendorName") == "VURK", "model or vendor name")
    check(root.get("StandardNameSpace") == "USB", "standard name space")
    check((root.get("SchemaMajorVersion"), root.get("SchemaMinorVersion")) == ("1", "1"), "schema version")

    Aravis.set_fake_camera_genicam_filename(path)
    device = Aravis.FakeDevice.new("SKARVO")
    genicam = device.get_genicam()

    def register_of(name, kind):
        return genicam.get_node(name) if kind.endswith("Reg") else genicam.get_node(value_register(tree, name) or "")

    for name, (kind, access, address, entries) in FEATURES.items():
        node = genicam.get_node(name)
        if node is None:
            failures.append(f"{name}: missing")
            continue
        check(node.get_node_name() == kind, f"{name}: a {node.get_node_name()}, not a {kind}")
        check(node.get_actual_access_mode() == access, f"{name}: access {node.get_actual_access_mode()}")
        if entries is not None:
            listed = {e.get_name(): e.get_value() for e in node.get_entries()}
            check(listed == entries, f"{name}: entries {listed}")
        if address is not None:
            register = register_of(name, kind)
            check(register is not None and register.get_address() == address,
                  f"{name}: register at {hex(register.get_address()) if register else None}")
        if name in STRING_LENGTHS:
            check(node.get_length() == STRING_LENGTHS[name], f"{name}: {node.get_length()} bytes")
    check(genicam.get_node("CameraCapabilities") is None, "CameraCapabilities is described")
    check(value_register(tree, "LineSelector") is None and value_register(tree, "UserOutputSelector") is None,
          "a selector has a register")

    for selector, feature, addresses in SELECTED:
        register = register_of(feature, FEATURES[feature][0])
        for value, address in addresses.items():
            genicam.get_node(selector).set_int_value(value)
            check(genicam.get_node(feature).is_available(), f"{feature}: unavailable for {selector} {value}")
            check(register.get_address() == address,
                  f"{feature} for {selector} {value}: register at {hex(register.get_address())}")
        for value in {0, 1, 4, 5} - set(addresses) if selector == "LineSelector" else ():
            genicam.get_node(selector).set_int_value(value)
            check(not genicam.get_node(feature).is_available(), f"{feature}: available for {selector} {value}")

    for failure in failures:
        print("FAIL", failure)
    print(f"{len(FEATURES)} features: {'ok' if not failures else 'failed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
