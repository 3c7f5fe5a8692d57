#!/usr/bin/env python3
"""Packs folders into an app package: a zip whose entries are "assets/" + each file's path relative
to its folder. A name in a later folder replaces the same name from an earlier one. The generator's
"pack-manifest.json" is a record for the build and its tests, not an asset, and stays out, as do
hidden files and folders (the generator's lock file among them).

usage: make_package.py FOLDER [FOLDER...] OUTPUT

Entries are written in sorted order with a fixed time, so the same folder always gives the same
package. The package is written beside OUTPUT and renamed into place.
"""
import os
import sys
import zipfile

FIXED_TIME = (2020, 1, 1, 0, 0, 0)
MANIFEST = "pack-manifest.json"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folders, output = sys.argv[1:-1], sys.argv[-1]
    files = {}
    for folder in folders:
        for root, dirs, names in os.walk(folder):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in names:
                if name == MANIFEST or name.startswith("."):
                    continue
                path = os.path.join(root, name)
                files[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    temp = output + ".tmp"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED) as package:
        for name in sorted(files):
            info = zipfile.ZipInfo("assets/" + name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(files[name], "rb") as source:
                package.writestr(info, source.read())
    os.replace(temp, output)


if __name__ == "__main__":
    main()
