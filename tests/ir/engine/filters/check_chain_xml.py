"""A chain of every registered filter, written as the workspace would hold it, checked by xmllint:
well-formed, and valid against the schema of the filter-chain element."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support", "python"))
import skips  # noqa: E402

probe, schema = sys.argv[1], sys.argv[2]
if shutil.which("xmllint") is None:
    skips.exit_skipped("xmllint missing")

with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "chain.xml")
    subprocess.run([probe, "chain", path], check=True)
    result = subprocess.run(["xmllint", "--noout", "--schema", schema, path], capture_output=True, text=True)
    print(result.stdout + result.stderr)
    sys.exit(result.returncode)
