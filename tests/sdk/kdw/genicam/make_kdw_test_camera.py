#!/usr/bin/env python3
"""Turns the camera catalogue (kdw_camera_features.tsv) into a Kdw test camera in GenICam XML.

Every catalogue feature becomes a node over a register of its own, from 0x1000 upwards, never
cached, so that a camera serving the description from zeroed memory and a node map reading it see
the same values. Per-preset features appear under every preset text ("PS0" to "PS3", "PSX") and
under the plain name, so that the board type register alone decides which names a back-end
reaches. The features a selector shows are addressed through an IntSwissKnife of the selector's
register; availability comes from a switch register (zero: available), commands sit on write-only
registers, "Ready" and the detector constants are values of the description (the constants
read-only), and "MfgDeadRows" is the sum of the pre and post dead rows. Child elements follow the interpreter's element order.

Usage: make_kdw_test_camera.py <catalogue.tsv> <output.xml>
"""
import re
import sys
from xml.sax.saxutils import escape

BASE_ADDRESS = 0x1000
TEXT_BYTES = 64
PRESET_TEXTS = ["PS0", "PS1", "PS2", "PS3", "PSX"]
# The rows a selector addresses at most; a selector value beyond wraps onto these.
MAX_SELECTED_ROWS = 16

# The features whose value follows a selector, by the selector that addresses them.
SELECTED_BY = {
    "DeviceTemperature": "DeviceTemperatureSelector",
    "DetectorBias": "DetectorBiasIndex",
    "VoltageName": "VoltageIndex",
    "VoltageDisplayName": "VoltageIndex",
    "VoltageVolts": "VoltageIndex",
    "VoltageEditable": "VoltageIndex",
    "FilterInfoName": "FilterInfoIndex",
    "CorrectionQueryDetectorBias": "CorrectionQueryDetectorBiasIndex",
    "CalibrationQueryTag": "CalibrationQueryIndex",
    "CalibrationQueryCorrection": "CalibrationQueryIndex",
    "CalibrationQueryName": "CalibrationQueryIndex",
    "CalibrationQueryLUTSize": "CalibrationQueryIndex",
}
# The derived fields of the movie query follow its index.
MOVIE_QUERY, MOVIE_QUERY_INDEX = "SSDMovieQuery", "SSDMovieQueryIndex"


def selector_of(feature):
    if "derived" in feature.flags and feature.name.startswith(MOVIE_QUERY):
        return MOVIE_QUERY_INDEX
    return SELECTED_BY.get(feature.name)

# The detector constants the back-end reads when it connects (besides the dead rows), with the
# values of the test camera.
CONSTANTS = {
    "MfgReadoutChannels": 4,
    "MfgClockFrequency": 11100000,
    "MfgLineDeadWidth": 10,
    "MfgPreIntegrationDeadWidth": 20,
    "MfgPostIntegrationDeadWidth": 30,
    "IntegrationWidthMin": 100,
    "IntegrationWidthMax": 1000000,
    "FrameWidthMin": 1000,
    "FrameWidthMax": 10000000,
    "MfgPipelineDelay": 5,
    "MfgIntegrationDeadWidth": 7,
    "MfgFrameDeadWidth": 9,
}
PREFIXED_CONSTANTS = {"IntegrationWidthMin", "IntegrationWidthMax", "FrameWidthMin", "FrameWidthMax"}


class Feature:
    def __init__(self, fields):
        self.name, self.kind, self.preset, entries, self.default, flags = fields
        self.flags = set() if flags == "-" else set(flags.split(","))
        self.entries = []
        self.range = None
        if entries != "-":
            if self.kind == "enum":
                for entry in entries.split():
                    value, name = entry.split(":", 1)
                    self.entries.append((int(value), name))
            else:
                low, high = entries.split("..")
                self.range = (int(low), int(high))

    def names(self):
        if self.preset == "plain":
            return [self.name]
        if self.preset == "prefix":
            return [self.name] + [t + self.name for t in PRESET_TEXTS]
        return [self.name] + [self.name + t for t in PRESET_TEXTS]

    def rows(self):
        """How many values a selector can address."""
        if self.kind == "enum":
            return max(v for v, _ in self.entries) + 1
        if self.range:
            return min(self.range[1] - self.range[0] + 1, MAX_SELECTED_ROWS)
        return MAX_SELECTED_ROWS


def read_catalogue(path):
    features = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                fields = line.split("\t")
                if len(fields) != 6:
                    raise SystemExit("%s: malformed line: %s" % (path, line))
                features.append(Feature(fields))
    return features


class Writer:
    def __init__(self):
        self.address = BASE_ADDRESS
        self.root = []
        self.nodes = []

    def allocate(self, length):
        address = self.address
        self.address += length
        return address

    def register(self, kind, name, length, access, address=None, selected=None, extra=""):
        if address is None:
            address = self.allocate(length)
        p_address = "<pAddress>%s</pAddress>" % selected if selected else ""
        self.nodes.append(
            '  <%s Name="%s"><Address>0x%X</Address>%s<Length>%d</Length><AccessMode>%s</AccessMode>'
            "<pPort>Device</pPort><Cachable>NoCache</Cachable>%s</%s>" %
            (kind, name, address, p_address, length, access, extra, kind))

    def int_register(self, name, access="RW", signed=True, selected=None, rows=1):
        length = 8
        address = self.allocate(length * rows)
        self.register("IntReg", name, length, access, address, selected,
                      "<Sign>%s</Sign><Endianess>LittleEndian</Endianess>" % ("Signed" if signed else "Unsigned"))

    def add(self, text, top=None):
        if top:
            self.root.append(top)
        self.nodes.append(text)


def availability(w, name, feature):
    """The pIsAvailable of an availability feature: a switch register that disables it when set."""
    if "availability" not in feature.flags:
        return ""
    switch = name + "Disabled"
    w.int_register(switch + "Reg", signed=False)
    w.add('  <IntSwissKnife Name="%sAvailability"><pVariable Name="D">%sReg</pVariable><Formula>D = 0</Formula>'
          "</IntSwissKnife>" % (name, switch))
    return "<pIsAvailable>%sAvailability</pIsAvailable>" % name


def selected_address(w, name, feature, selectors, length):
    selector = selector_of(feature)
    if not selector:
        return None, 1
    rows = selectors[selector].rows()
    knife = name + "Row"
    w.add('  <IntSwissKnife Name="%s"><pVariable Name="S">%sReg</pVariable><Formula>(S %% %d) * %d</Formula>'
          "</IntSwissKnife>" % (knife, selector, rows, length))
    return knife, rows


def emit(w, feature, name, selectors):
    available = availability(w, name, feature)
    reg = name + "Reg"
    kind = feature.kind
    if kind == "command":
        w.add('  <Command Name="%s">%s<pValue>%s</pValue><CommandValue>1</CommandValue></Command>' %
              (name, available, reg), name)
        w.int_register(reg, access="WO", signed=False)
        return
    if kind == "string":
        knife, rows = selected_address(w, name, feature, selectors, TEXT_BYTES)
        w.root.append(name)
        address = w.allocate(TEXT_BYTES * rows)
        w.register("StringReg", name, TEXT_BYTES, "RW", address, knife)
        if available:
            # A string register carries its availability itself.
            w.nodes[-1] = w.nodes[-1].replace("<Address>", available + "<Address>", 1)
        return
    if kind == "float":
        knife, rows = selected_address(w, name, feature, selectors, 8)
        w.add('  <Float Name="%s">%s<pValue>%s</pValue><Min>-1000000000</Min><Max>1000000000</Max></Float>' %
              (name, available, reg), name)
        address = w.allocate(8 * rows)
        w.register("FloatReg", reg, 8, "RW", address, knife, "<Endianess>LittleEndian</Endianess>")
        return
    knife, rows = selected_address(w, name, feature, selectors, 8)
    if kind == "bool":
        w.add('  <Boolean Name="%s">%s<pValue>%s</pValue><OnValue>1</OnValue><OffValue>0</OffValue></Boolean>' %
              (name, available, reg), name)
    elif kind == "enum":
        entries = "".join('<EnumEntry Name="%s"><Value>%d</Value></EnumEntry>' % (escape(n), v)
                          for v, n in feature.entries)
        w.add('  <Enumeration Name="%s">%s%s<pValue>%s</pValue></Enumeration>' % (name, available, entries, reg),
              name)
    else:
        low, high = feature.range if feature.range else (-(1 << 63), (1 << 63) - 1)
        w.add('  <Integer Name="%s">%s<pValue>%s</pValue><Min>%d</Min><Max>%d</Max></Integer>' %
              (name, available, reg, low, high), name)
    w.int_register(reg, selected=knife, rows=rows)


def connection_features(w):
    """What the back-end needs to connect: "Ready", the board type, the constants, the dead rows."""
    w.add('  <Integer Name="ReadyValue"><Value>1</Value></Integer>')
    w.add('  <Boolean Name="Ready"><pValue>ReadyValue</pValue><OnValue>1</OnValue><OffValue>0</OffValue>'
          "</Boolean>", "Ready")
    entries = "".join('<EnumEntry Name="Board%d"><Value>%d</Value></EnumEntry>' % (b, b) for b in range(7))
    w.add('  <Enumeration Name="BoardType">%s<pValue>BoardTypeReg</pValue></Enumeration>' % entries, "BoardType")
    w.int_register("BoardTypeReg", signed=False)
    for constant, value in CONSTANTS.items():
        names = [constant]
        if constant in PREFIXED_CONSTANTS:
            names += [t + constant for t in PRESET_TEXTS]
        for name in names:
            w.add('  <Integer Name="%s"><ImposedAccessMode>RO</ImposedAccessMode><Value>%d</Value></Integer>' %
                  (name, value), name)
    w.add('  <IntSwissKnife Name="MfgDeadRows"><pVariable Name="PRE">MfgPreDeadRows</pVariable>'
          '<pVariable Name="POST">MfgPostDeadRows</pVariable><Formula>PRE + POST</Formula></IntSwissKnife>',
          "MfgDeadRows")


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    features = read_catalogue(argv[1])
    selectors = {f.name: f for f in features if "selector" in f.flags}
    known = {f.name for f in features}
    for feature, selector in list(SELECTED_BY.items()) + [(MOVIE_QUERY + "Name", MOVIE_QUERY_INDEX)]:
        if selector not in selectors or feature not in known:
            raise SystemExit("%s: %s or its selector %s is not in the catalogue" % (argv[1], feature, selector))
    w = Writer()
    connection_features(w)
    # The connection features above stand for the catalogue's entries of the same names.
    fixed = set(w.root)
    for feature in features:
        for name in feature.names():
            if name not in fixed:
                emit(w, feature, name, selectors)
    nodes = re.findall(r'^  <\w+ Name="([^"]+)"', "\n".join(w.nodes), re.M)
    twice = sorted({n for n in nodes if nodes.count(n) > 1})
    if twice:
        raise SystemExit("%s: node names given twice: %s" % (argv[1], ", ".join(twice)))
    category = "".join("<pFeature>%s</pFeature>" % n for n in w.root)
    text = ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<RegisterDescription ModelName="KdwTestCamera" VendorName="Kdw" ToolTip="Kdw test camera" '
            'StandardNameSpace="None" SchemaMajorVersion="1" SchemaMinorVersion="1" SchemaSubMinorVersion="0" '
            'MajorVersion="1" MinorVersion="0" SubMinorVersion="0" ProductGuid="0" VersionGuid="0" '
            'xmlns="http://www.genicam.org/GenApi/Version_1_1">\n'
            '  <Category Name="Root">%s</Category>\n%s\n  <Port Name="Device"/>\n</RegisterDescription>\n' %
            (category, "\n".join(w.nodes)))
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
