"""A chain of every registered filter, written as the workspace would hold it, checked by xmllint:
well-formed, and valid against the schema of the filter-chain element."""
import os
import shutil
import subprocess
import sys
import tempfile

probe, schema = sys.argv[1], sys.argv[2]
if shutil.which("xmllint") is None:
    print("xmllint missing: skipped")
    sys.exit(77)

with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "chain.xml")
    subprocess.run([probe, "chain", path], check=True)
    result = subprocess.run(["xmllint", "--noout", "--schema", schema, path], capture_output=True, text=True)
    print(result.stdout + result.stderr)
    sys.exit(result.returncode)
