#!/usr/bin/env python3
"""Golden comparison of the whole pipeline's pictures.

Runs the render program into a temporary folder and compares every picture with the committed
one of the same name through ImageMagick's `compare -metric AE -fuzz 1%`: a pixel counts as
different when a channel differs by more than 1 % of full scale, and a picture passes when at
most 0.5 % of its pixels differ (the pictures are deterministic; the tolerance only absorbs the
last bit of floating-point rounding on another machine). The set of pictures must match too.

    pipeline_golden.py <render program> <golden folder>

TYX_UPDATE_GOLDEN=1 writes the rendered pictures into the golden folder instead of comparing.
Exit 77 (skipped) when ImageMagick's `compare` is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "support", "python"))
import skips  # noqa: E402

FUZZ = "1%"
MAX_DIFFERENT_FRACTION = 0.005


def pixel_count(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = out.stdout.split()
    return int(width) * int(height)


def different_pixels(golden, rendered):
    """Number of differing pixels, or None when compare could not compare the two files."""
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, golden, rendered, "null:"],
                            capture_output=True, text=True)
    if result.returncode not in (0, 1):
        sys.stderr.write(result.stderr)
        return None
    text = result.stderr.strip().split()[0] if result.stderr.strip() else ""
    try:
        return float(text)
    except ValueError:
        sys.stderr.write("compare said: %r\n" % result.stderr)
        return None


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    tool, golden_dir = sys.argv[1], sys.argv[2]
    if shutil.which("compare") is None or shutil.which("identify") is None:
        return skips.status("ImageMagick's compare is missing")
    with tempfile.TemporaryDirectory(prefix="tyx_pipeline_golden_") as out:
        run = subprocess.run([tool, out])
        if run.returncode != 0:
            print("the render program failed (exit %d)" % run.returncode)
            return 1
        rendered = sorted(f for f in os.listdir(out) if f.endswith(".png"))
        if os.environ.get("TYX_UPDATE_GOLDEN") == "1":
            os.makedirs(golden_dir, exist_ok=True)
            for name in rendered:
                shutil.copyfile(os.path.join(out, name), os.path.join(golden_dir, name))
            print("golden pictures written: %s" % ", ".join(rendered))
            return 0
        golden = sorted(f for f in os.listdir(golden_dir) if f.endswith(".png"))
        passed = failed = 0
        for name in sorted(set(golden) | set(rendered)):
            if name not in rendered or name not in golden:
                print("FAIL %s: %s" % (name, "not rendered" if name not in rendered else "no golden picture"))
                failed += 1
                continue
            g, r = os.path.join(golden_dir, name), os.path.join(out, name)
            count = different_pixels(g, r)
            limit = MAX_DIFFERENT_FRACTION * pixel_count(g)
            if count is None or count > limit:
                print("FAIL %s: %s of %d pixels differ (at most %.0f allowed)"
                      % (name, "?" if count is None else "%d" % count, pixel_count(g), limit))
                failed += 1
            else:
                print("ok   %s: %d pixels differ" % (name, count))
                passed += 1
        print("golden pictures: %d matching, %d failing" % (passed, failed))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
