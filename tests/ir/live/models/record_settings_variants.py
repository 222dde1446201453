"""Writes variants of a record settings file with Python's own XML library, as other writers of
the file may produce them.

    record_settings_variants.py STANDARD OUTDIR TEXT

STANDARD is a file as the record settings model saves it; TEXT is a text with the characters that
XML escapes. Into OUTDIR go:
- reordered.xml: every element's attributes in reverse order;
- nested.xml: the elements in reverse order, nested two levels deep in another root;
- escaped.xml: TEXT as the record prefix, the snapshot suffix and the start header field;
- missing.xml: "record" without "autoRearm", "recordFilename" with only "directory";
- truncated.xml: the file cut inside the element after "record".
"""
import copy
import os
import sys
import xml.etree.ElementTree as ET


def write(tree_root, path):
    ET.ElementTree(tree_root).write(path, encoding="UTF-8", xml_declaration=True)


def main():
    standard, outdir, text = sys.argv[1], sys.argv[2], sys.argv[3]
    root = ET.parse(standard).getroot()

    reordered = copy.deepcopy(root)
    for element in reordered:
        items = list(element.attrib.items())
        element.attrib.clear()
        for name, value in reversed(items):
            element.set(name, value)
    write(reordered, os.path.join(outdir, "reordered.xml"))

    outer = ET.Element("settingsOfAnotherWriter")
    group = ET.SubElement(outer, "group")
    for element in reversed(list(copy.deepcopy(root))):
        group.append(element)
    write(outer, os.path.join(outdir, "nested.xml"))

    escaped = copy.deepcopy(root)
    escaped.find("recordFilename").set("prefix", text)
    escaped.find("snapshotFilename").set("suffix", text)
    escaped.find("startCondition").set("headerField", text)
    write(escaped, os.path.join(outdir, "escaped.xml"))

    missing = copy.deepcopy(root)
    del missing.find("record").attrib["autoRearm"]
    names = missing.find("recordFilename")
    directory = names.get("directory")
    names.attrib.clear()
    names.set("directory", directory)
    write(missing, os.path.join(outdir, "missing.xml"))

    whole = ET.tostring(root, encoding="unicode")
    cut = whole.index("<startCondition")
    with open(os.path.join(outdir, "truncated.xml"), "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n' + whole[: cut + len("<startCondition cond")])


if __name__ == "__main__":
    main()
