"""Compressed transfers against Python's zlib: the camera sends streams Python made, and the bytes
the camera accepts on an upload are decompressed by Python and compared with the file."""
import os
import subprocess
import sys
import tempfile
import zlib

SIZES = {"empty": 0, "one": 1, "chunks": 3 * 512, "chunks_plus_one": 3 * 512 + 1, "mib": 1 << 20}


def main(argv):
    probe = argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="kdw-gic-zlib") as folder:
        for name, size in SIZES.items():
            data = os.urandom(size // 2) + bytes(i % 7 for i in range(size - size // 2))
            with open(os.path.join(folder, name + ".raw"), "wb") as f:
                f.write(data)
            with open(os.path.join(folder, name + ".z"), "wb") as f:
                f.write(zlib.compress(data, 9 if size % 2 else 1))
        out = subprocess.run([probe, folder, *SIZES], capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            print(out.stdout, out.stderr)
            return 1
        codes = {line.split()[0]: line.split()[1:] for line in out.stdout.splitlines()}
        for name in SIZES:
            with open(os.path.join(folder, name + ".raw"), "rb") as f:
                data = f.read()
            if codes.get(name) != ["0", "0"]:
                failures.append(f"{name}: codes {codes.get(name)}")
                continue
            with open(os.path.join(folder, name + ".down"), "rb") as f:
                if f.read() != data:
                    failures.append(f"{name}: the download differs from the file")
            with open(os.path.join(folder, name + ".up"), "rb") as f:
                try:
                    if zlib.decompress(f.read()) != data:
                        failures.append(f"{name}: the uploaded stream holds other bytes")
                except zlib.error as e:
                    failures.append(f"{name}: the uploaded stream is not zlib: {e}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
