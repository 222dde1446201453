#!/usr/bin/env python3
"""Checks that each shared library and plug-in of the build exports only what its public headers
mark for export.

    check_exports.py <folder of the built libraries> <source folder> [<folder of test plug-ins>]

The libraries are built with hidden symbols; a public header marks what a library offers with the
library's export macro (tyx/Export.h and its siblings). The rule, for every dynamic symbol that
`nm -DC --defined-only` lists:

- Decorations are taken off first ("typeinfo for", "vtable for", "guard variable for", thunks) and
  so is the return type that the demangler prints before a template function.
- Weak and unique symbols (nm types W, V, u) are vague-linkage copies that a library makes of
  what headers define inline: template instantiations, inline statics, and the vtables and type
  information of classes without a key function. They are allowed when the name belongs to the
  standard library (std::, __gnu_cxx::), to Qt (Q..., QtPrivate::), or to a name that some library
  of the suite exports (a public interface of a lower library, say): the outside headers declare
  their names with default visibility, and hiding such copies would give each library its own
  unique object (the tag of make_shared, a static of an inline function). Any other weak name,
  and any strong definition of an outside name, is an error.
- Every other name must lie in one of the library's namespaces, and its first component there
  (the class, function or variable) must be declared with the library's export macro in one of
  its public headers (the .h and .hpp files under include/, internal/ folders excluded). Templates
  marked with the macro count, so their instantiations and members do too.
- A plug-in shows only the names of its table (its entry and, for test plug-ins, their probes),
  and the weak copies of the standard library's inline statics and templates.
- The linker's own markers (_edata, _end, __bss_start) are no exports and are passed over.

A library of the table that is not built is reported and fails the check: the table and the
build must name the same libraries. Exit 0 when every library passes, 1 otherwise, 77 (skipped)
without nm.
"""
import os
import re
import shutil
import subprocess
import sys

# library file -> (export macro, public include roots, namespaces of its C++ names).
# The global namespace ("") is listed where the public headers declare C functions or C++ names
# outside any namespace.
LIBRARIES = {
    "libtyx.so": ("TYX_EXPORT", ["platform/tyx/include"], ["tyx::path", "tyx", ""]),
    "libtyxreduce.so": ("TYXREDUCE_EXPORT", ["platform/tyxreduce/include"], ["tyx::reduce"]),
    "libtyxfile.so": ("TYXFILE_EXPORT", ["platform/tyxfile/include"], ["tyx::file"]),
    "libtyxui.so": ("TYXUI_EXPORT", ["platform/tyxui/include"], [""]),
    "libLinkLayer.so": ("LINKLAYER_EXPORT", ["platform/linklayer/include"], [""]),
    "libtyxcam.so": ("TYXCAM_EXPORT", ["cam/include"], ["tyx::cam::gic", "tyx::cam::priv", "tyx::cam", "tyx", ""]),
    "libGenICamAdapter.so": ("GENICAMADAPTER_EXPORT", ["genicam/include"], ["tyx::cam::gic"]),
    "libResTree.so": ("RESTREE_EXPORT", ["restree/include"], [""]),
    "libdns.so": ("DNS_EXPORT", ["dns/include"], [""]),
    "libtyxmat.so": ("TYXMAT_EXPORT", ["mat/include"], ["tyx::mat", ""]),
    "libtyxcamui.so": ("TYXCAMUI_EXPORT", ["camui/include"], ["tyx::cam::ui::priv", "tyx::cam::ui", ""]),
    "libkdwSDK.so": ("KDWSDK_EXPORT", ["sdk/kdw/include"], ["kdw::backend", ""]),
    "libtyxir.so": (
        "TYXIR_EXPORT",
        [
            "ir/include",
            "ir/engine/filters/include",
            "ir/engine/pipeline/include",
            "ir/live/include",
            "ir/live/models/include",
            "ir/models/mfl/include",
            "ir/models/graph/include",
            "ir/models/imageview/include",
            "ir/models/export/include",
            "ir/models/plots/include",
            "ir/models/document/include",
            "ir/models/filters/include",
            "ir/models/rois/include",
            "ir/models/collections/include",
            "ir/models/usercal/include",
            "ir/models/measfunc/include",
            "ir/models/root/include",
        ],
        ["tyx::ir", "mfl", "tyx", ""],
    ),
}

# plug-in file -> the only names it may show. Test plug-ins lie in a pool folder of their own.
PLUGIN_ENTRY = {"tyxInitPlugin"}
PLUGINS = {
    "libtyxcamTestEmu.so": PLUGIN_ENTRY | {"tyxcamTestEmu_BadPixels", "tyxcamTestEmu_SetVanished"},
    "libtyxcamTestNormal.so": PLUGIN_ENTRY,
    "libtyxcamTestTakenName.so": PLUGIN_ENTRY,
    "libtyxcamTestRefuse.so": PLUGIN_ENTRY,
    "libtyxcamTestNoEntry.so": set(),
    "libtyxcamTestDiscovery.so": PLUGIN_ENTRY | {"tyxcamTestDiscovery_Calls", "tyxcamTestDiscovery_ResetCalls"},
    "libtyxcamQvdGenTL.so": PLUGIN_ENTRY,
    "libtyxcamGEV.so": PLUGIN_ENTRY,
    "libtyxcamVURKRTSP.so": PLUGIN_ENTRY,
    "libtyxcamVURKRNDIS.so": PLUGIN_ENTRY,
    # The USB Video Class plug-in: its entry only.
    "libtyxcamVURKUSB.so": PLUGIN_ENTRY,
    "libtyxcamKDW.so": PLUGIN_ENTRY
    | {"tyx::cam::IKDWController*", "tyx::cam::CameraCapabilities*", "tyxcamkdwKDWController_sdk",
       "tyxcamkdwKDWController_canDownloadSsdMovie", "tyxcamkdwKDWController_DownloadSsdMovie",
       "tyxcamkdwKDWController_FindSsdFrameLimitsForTime", "tyxcamkdwIsKDWController",
       # The bad-pixel list, which the Kdw UI plug-in shows and edits, with its camera-side names.
       "tyx::cam::kdw::CBadPixelList*", "tyx::cam::kdw::BadPixelListCameraPath*",
       # The calibration manifest, for clients that read and write a camera's manifest.
       "CManifestFile*", "ParseVer*",
       # The emulated camera's device, its lens motors, its recorder and its calibration-node names,
       # which its tests drive directly.
       "tyx::cam::CKDWEmulatorDevice*", "tyx::cam::CEmulatorLens*", "tyx::cam::CEmulatorRecorder*",
       "tyx::cam::kdwResourceForCal(*",
       # Vague-linkage type information (and vtables) of the reduce records the controller fills and
       # of the GenICam node interfaces detection casts to: their headers declare them with default
       # visibility and no key function, so each user makes its own weak copy.
       "tyx::reduce::CAbateCfgReduceObject", "tyx::reduce::CSourceInfoReduceObject",
       "tyx::reduce::CObjectParametersReduceObject", "tyx::cam::gic::IEnum", "tyx::cam::gic::IString",
       "tyx::cam::gic::IBoolean", "tyx::cam::gic::IInteger"},
    # The Kdw UI plug-in's resources and helpers, and the copies of Qt's sequence templates that its
    # list-valued properties instantiate (vague linkage, one object per process).
    "libtyxcamuiKDW.so": PLUGIN_ENTRY
    | {"initResources()", "GetFilename(QString)", "MakePath(QString, QString)",
       "MakePath(std::initializer_list<QString>)", "isFileSystemSafe(QString)", "isTagSafe(QString)",
       "BoardTypeText(unsigned char)", "QMetaType::*", "QMetaSequence::*"},
    # The Corvath UI plug-in, with the copies of Qt's sequence templates that its list of frame
    # rates instantiates (vague linkage, one object per process).
    "libtyxcamuiCorvath.so": PLUGIN_ENTRY | {"QMetaType::*", "QMetaSequence::*"},
    "libtyxcamCorvath.so": PLUGIN_ENTRY
    | {"tyx_cam_corvath_data_zip", "tyx_cam_corvath_data_zip_len", "tyx::cam::ICorvathController*"},
    # The Vexl UI plug-in, with the copies of Qt's sequence templates that its list of frame rates
    # instantiates.
    "libtyxcamuiVexl.so": PLUGIN_ENTRY | {"QMetaType::*", "QMetaSequence::*"},
    "libtyxcamOsmira.so": PLUGIN_ENTRY
    | {"tyx::cam::IOsmiraController*", "tyx_cam_osmira_data_zip", "tyx_cam_osmira_data_zip_len", "tyxcamosmira*"},
    # The Vexl plug-in: its GenICam access functions and the controller its UI plug-in casts to.
    "libtyxcamVexl.so": PLUGIN_ENTRY
    | {"tyx::cam::CVexlController*"}
    | {f"tyx::cam::gic{name}(*" for name in ("GetInteger", "SetInteger", "GetFloat", "SetFloat", "GetString",
                                             "GetEnumValue", "SetEnumValue", "Execute", "TimeoutRecover")},
    "libtyxcamGenTL.so": PLUGIN_ENTRY,
    "libtyxcamEuresysGrablink.so": PLUGIN_ENTRY,
    "libtyxcamEuresysGenTL.so": PLUGIN_ENTRY,
    "libtyxcamSerial.so": PLUGIN_ENTRY | {"gGenICamSupport"},
    "libtyxcamTestCanary.so": PLUGIN_ENTRY,
    "libtyxcamTestUiCamera.so": PLUGIN_ENTRY | {"tyx::cam::test::CTestUiController*"},
    "libtyxcamuiTestFamily.so": PLUGIN_ENTRY,
    "libtyxcamuiTestAll.so": PLUGIN_ENTRY,
    "libtyxcamuiTestRefuse.so": PLUGIN_ENTRY,
    "libtyxcamuiTestNoEntry.so": set(),
    "libtyxcamuiTestCanary.so": PLUGIN_ENTRY,
    "libtyxcamATakenTessil.so": PLUGIN_ENTRY,
    "libtyxcamuiTestCorvath.so": PLUGIN_ENTRY | {"tyxcamuiTestCorvath_Reach", "tyxcamuiTestCorvath_NoiseReductions"},
}

DECORATIONS = re.compile(
    r"^(typeinfo name for |typeinfo for |vtable for |VTT for |guard variable for |"
    r"non-virtual thunk to |virtual thunk to |covariant return thunk to |"
    r"construction vtable for |reference temporary #\d+ for |transaction clone for )+"
)
WEAK_TYPES = {"W", "V", "u", "w", "v"}
OUTSIDE = ("std::", "__gnu_cxx::", "QtPrivate::", "Q")
LINKER_MARKERS = {"_edata", "_end", "__bss_start"}


def exported_names(macro, roots):
    """The names that the public headers declare with the export macro: classes and class
    templates, functions, operators and variables."""
    names = set()
    after_macro = re.compile(re.escape(macro) + r"\b(.*)")
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if d != "internal"]
            for file in files:
                if not file.endswith((".h", ".hpp")):
                    continue
                with open(os.path.join(folder, file), encoding="utf-8") as header:
                    text = header.read()
                # A declaration may continue on the next lines; its name comes before the first
                # parenthesis, or before the base list or brace of a class.
                for match in after_macro.finditer(text):
                    rest = match.group(1)
                    if rest.startswith((")", '"')):
                        continue  # the macro's own definition or a mention in a comment
                    rest = text[match.start(1) : match.start(1) + 400]
                    while re.search(r"<[^<>]*>", rest):
                        rest = re.sub(r"<[^<>]*>", "", rest)  # template arguments of a return type
                    head = re.split(r"[(:{;=\[]", rest.replace("::", "\x00"), maxsplit=1)[0]
                    operator = re.search(r"\boperator\s*(\S+?)\s*\(", rest)
                    if operator and "operator" in head:
                        names.add("operator" + operator.group(1))
                        continue
                    glued = re.search(r"(\w+)\s*##", head)
                    if glued:
                        names.add(glued.group(1) + "*")  # a table of functions, by their prefix
                        continue
                    words = [w for w in re.findall(r"[A-Za-z_~]\w*", head.replace("\x00", "::")) if w != "final"]
                    if words:
                        names.add(words[-1])
    return names


def strip_return_type(name):
    """Takes off the return type the demangler prints before a template function's name: while
    the part before the first parenthesis or angle bracket holds a space, the first word goes."""
    while True:
        cut = min([i for i in (name.find("("), name.find("<")) if i >= 0] or [len(name)])
        head = name[:cut]
        if " " not in head or head.startswith("operator") or "::operator" in head:
            return name
        name = name[head.index(" ") + 1 :]


def first_component(name):
    match = re.match(r"(operator\s*[^\s(]+?(?=\()|operator\s*\S+|[A-Za-z_~][\w]*)", name)
    return match.group(1).replace(" ", "") if match else name


def is_allowed(component, allowed):
    return component in allowed or any(a.endswith("*") and component.startswith(a[:-1]) for a in allowed)


def in_namespaces(name, namespaces, allowed):
    for namespace in namespaces:
        prefix = namespace + "::" if namespace else ""
        if name.startswith(prefix) and is_allowed(first_component(name[len(prefix) :]), allowed):
            return True
    return False


def check_library(path, macro, roots, namespaces, source_dir, suite):
    allowed = exported_names(macro, [os.path.join(source_dir, r) for r in roots])
    failures = []
    for kind, name in dynamic_symbols(path):
        if name in LINKER_MARKERS:
            continue
        name = strip_return_type(DECORATIONS.sub("", name))
        if in_namespaces(name, namespaces, allowed):
            continue
        if kind in WEAK_TYPES and (
            name.startswith(OUTSIDE) or any(in_namespaces(name, n, a) for n, a in suite)
        ):
            continue
        failures.append(f"{kind} {name}")
    return failures


def check_plugin(path, allowed):
    """A name of the table, or (a table entry ending in "*") a name it begins, with the vtable and
    type information of such a class: a camera plug-in shows the controller classes that its UI
    plug-in casts to. Vague-linkage copies of the standard library's inline statics and templates
    pass as they do for libraries: its headers give them default visibility."""
    failures = []
    for kind, name in dynamic_symbols(path):
        if name in LINKER_MARKERS:
            continue
        bare = DECORATIONS.sub("", name)
        if bare in allowed or any(a.endswith("*") and bare.startswith(a[:-1]) for a in allowed):
            continue
        if kind in WEAK_TYPES and strip_return_type(bare).startswith(("std::", "__gnu_cxx::")):
            continue
        failures.append(f"{kind} {name}")
    return failures


def dynamic_symbols(path):
    out = subprocess.run(["nm", "-DC", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            yield parts[1], parts[2]


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    if shutil.which("nm") is None:
        print("nm is missing: skipped")
        return 77
    lib_dir, source_dir = argv[1], argv[2]
    plugin_dirs = [lib_dir] + argv[3:]
    failed = False
    # What every library of the suite exports, for the vague-linkage copies in the others.
    suite = [
        (namespaces, exported_names(macro, [os.path.join(source_dir, r) for r in roots]))
        for macro, roots, namespaces in LIBRARIES.values()
    ]
    for file, (macro, roots, namespaces) in LIBRARIES.items():
        path = os.path.join(lib_dir, file)
        if not os.path.exists(path):
            print(f"FAIL {file}: not built")
            failed = True
            continue
        failures = check_library(path, macro, roots, namespaces, source_dir, suite)
        print(f"{'FAIL' if failures else 'ok  '} {file}")
        for failure in failures:
            print(f"     exports {failure}")
        failed |= bool(failures)
    for file, allowed in PLUGINS.items():
        found = [os.path.join(d, file) for d in plugin_dirs if os.path.exists(os.path.join(d, file))]
        if not found:
            print(f"FAIL {file}: not built")
            failed = True
            continue
        failures = check_plugin(found[0], allowed)
        print(f"{'FAIL' if failures else 'ok  '} {file}")
        for failure in failures:
            print(f"     exports {failure}")
        failed |= bool(failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
