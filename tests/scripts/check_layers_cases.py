"""Runs scripts/check-layers over small trees, one per case, and checks its verdict and message.

    check_layers_cases.py <path of check-layers>
"""
import os
import subprocess
import sys
import tempfile

# (case, {file: text}, expected exit status, text the output must hold)
CASES = [
    ("lower includes lower",
     {"platform/tyx/include/tyx/A.h": "", "core/include/tyx/E.h": '#include "tyx/A.h"\n'},
     0, "no include against the layers"),
    ("stand-in includes core",
     {"platform/tyx/include/tyx/A.h": '#include "tyx/E.h"\n', "core/include/tyx/E.h": ""},
     1, "platform/tyx/include/tyx/A.h:1: tyx (layer 0) includes core/include/tyx/E.h of core (layer 1)"),
    ("camera framework includes the analysis library from a source",
     {"cam/src/C.cpp": '#include <vector>\n#include "tyx/ir/P.h"\n', "ir/live/include/tyx/ir/P.h": ""},
     1, "cam/src/C.cpp:2: cam (layer 3) includes ir/live/include/tyx/ir/P.h of ir (layer 5)"),
    ("analysis library includes the camera UI host",
     {"ir/live/src/L.cpp": '#include "tyx/cam/ui/M.h"\n', "camui/include/tyx/cam/ui/M.h": ""},
     0, "no include against the layers"),
    ("camera UI host includes the analysis library",
     {"camui/src/M.cpp": '#include "tyx/ir/P.h"\n', "ir/live/include/tyx/ir/P.h": ""},
     1, "camui/src/M.cpp:1: camui (layer 4) includes ir/live/include/tyx/ir/P.h of ir (layer 5)"),
    ("relative path into a higher layer",
     {"core/include/tyx/E.h": '#include "../../../cam/include/tyx/cam/D.h"\n', "cam/include/tyx/cam/D.h": ""},
     1, "core (layer 1) includes cam/include/tyx/cam/D.h of cam (layer 3)"),
    ("siblings of one layer",
     {"genicam/src/G.cpp": '#include "mat/M.h"\n', "mat/include/mat/M.h": ""},
     1, "genicam (layer 4) includes mat/include/mat/M.h of mat (layer 4), another component of its layer"),
    ("one header, two homes",
     {"platform/tyx/include/tyx/A.h": "", "core/include/tyx/A.h": ""},
     1, "tyx/A.h is provided by"),
    ("folder without a row",
     {"newlib/CMakeLists.txt": "", "newlib/src/N.cpp": ""},
     1, "newlib has no row in the layer table"),
    ("document part includes the root part",
     {"ir/models/document/src/D.cpp": '#include "tyxir/root/R.h"\n', "ir/models/root/include/tyxir/root/R.h": ""},
     1, "ir/models/document/src/D.cpp:1: ir part document (order 4) includes ir/models/root/include/tyxir/root/R.h "
        "of ir part root (order 6), a later part"),
    ("root part includes the document part",
     {"ir/models/root/src/R.cpp": '#include "tyxir/document/D.h"\n', "ir/models/document/include/tyxir/document/D.h": ""},
     0, "no include against the layers"),
    ("live source includes the engine",
     {"ir/live/src/L.cpp": '#include "tyx/ir/P.h"\n', "ir/engine/pipeline/include/tyx/ir/P.h": ""},
     1, "ir part live (order 1) includes ir/engine/pipeline/include/tyx/ir/P.h of ir part engine (order 2)"),
    ("document includes a plot record but not a plot model",
     {"ir/models/document/src/W.cpp": '#include "tyxir/plots/HistogramData.h"\n#include "tyxir/plots/M.h"\n',
      "ir/models/plots/include/tyxir/plots/HistogramData.h": "", "ir/models/plots/include/tyxir/plots/M.h": ""},
     1, "ir/models/document/src/W.cpp:2: ir part document (order 4) includes ir/models/plots/include/tyxir/plots/M.h"),
    ("a listed include against the order holds for its own file only",
     {"ir/models/document/src/DocumentModel.cpp": '#include "tyxir/filters/FilterChainModel.h"\n',
      "ir/models/document/src/Other.cpp": '#include "tyxir/filters/FilterChainModel.h"\n',
      "ir/models/filters/include/tyxir/filters/FilterChainModel.h": ""},
     1, "ir/models/document/src/Other.cpp:1: ir part document (order 4) includes"),
    ("own internals and outside headers",
     {"cam/include/tyx/cam/D.h": '#include <QtCore/QString>\n#include "internal/X.h"\n',
      "cam/include/tyx/cam/internal/X.h": '#include "tyx/cam/D.h"\n'},
     0, "no include against the layers"),
]


def main():
    script = sys.argv[1]
    failed = 0
    for case, files, status, text in CASES:
        with tempfile.TemporaryDirectory() as top:
            for path, content in files.items():
                os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
                with open(os.path.join(top, path), "w") as out:
                    out.write(content)
            run = subprocess.run([sys.executable, script, top], capture_output=True, text=True)
        if run.returncode != status or text not in run.stdout:
            print(f"FAIL {case}: status {run.returncode} (wanted {status}), output:\n{run.stdout}{run.stderr}")
            failed = 1
        else:
            print(f"ok   {case}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
