#!/usr/bin/env python3
"""Zip archives and trees for the extraction tests, made and read with outside tools.

usage:
  zip_reference.py zip-tool SOURCE_DIR ARCHIVE      pack a folder with the `zip` command
  zip_reference.py unzip-tool ARCHIVE TARGET_DIR    unpack with the `unzip` command
  zip_reference.py tree DIR                         one line per file ("path sha256") and folder ("path/")
  zip_reference.py hostile OUT_DIR                  write the hostile archives, one name per line
  zip_reference.py big ARCHIVE MEGABYTES            a deflated archive of that many megabytes of files
  zip_reference.py sizes OUT_DIR                    write the archives whose entry declares more bytes than
                                                    it holds, one name per line
"""
import hashlib
import os
import random
import struct
import subprocess
import sys
import zipfile
import zlib

# Each hostile archive holds one bad entry between two good ones, so the tests see that extraction
# goes on past it.
HOSTILE = {
    "dotdot": "../escaped-dotdot.txt",
    "absolute": "/tmp/glh-escaped-absolute.txt",
    "backslash": "a\\..\\..\\escaped-backslash.txt",
    "drive": "C:/escaped-drive.txt",
    "nul": "nul\x01name.txt",  # the \x01 is patched to a NUL after writing
    "empty": "",
    "crc": "damaged.txt",  # a byte of its stored data is patched afterwards
    "inflate": "broken.txt",  # deflated; its first compressed byte is patched to an invalid block
}


def write_hostile(out_dir):
    for kind, bad_name in HOSTILE.items():
        path = os.path.join(out_dir, kind + ".zip")
        with zipfile.ZipFile(path, "w") as archive:
            archive.writestr("first.txt", b"first\n", zipfile.ZIP_DEFLATED)
            info = zipfile.ZipInfo(bad_name, (2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED if kind == "inflate" else zipfile.ZIP_STORED
            archive.writestr(info, b"MARKER-" + kind.encode() + b"\n" * 64)
            archive.writestr("last.txt", b"last\n", zipfile.ZIP_DEFLATED)
        data = bytearray(open(path, "rb").read())
        if kind == "nul":
            encoded = bad_name.encode()
            patched = encoded.replace(b"\x01", b"\x00")
            count = data.count(encoded)
            assert count == 2, count  # local header and central directory
            data = bytearray(bytes(data).replace(encoded, patched))
        if kind == "inflate":
            header = info.header_offset
            name_length, extra_length = struct.unpack("<HH", bytes(data[header + 26:header + 30]))
            data[header + 30 + name_length + extra_length] = 0xFF  # block type 3 does not exist
        if kind == "crc":
            at = bytes(data).index(b"MARKER-crc")
            data[at] ^= 0xFF
        open(path, "wb").write(bytes(data))
        print(path)


# Local header and central directory offsets of an entry's CRC and uncompressed size.
LOCAL_CRC, LOCAL_SIZE = 14, 22
CENTRAL_CRC, CENTRAL_SIZE = 16, 24


def patch_entry(data, header_offset, crc=None, size=None):
    central = bytes(data).index(b"PK\x01\x02")
    while struct.unpack_from("<I", data, central + 42)[0] != header_offset:
        central = bytes(data).index(b"PK\x01\x02", central + 4)
    for field, value in ((LOCAL_CRC, crc), (LOCAL_SIZE, size)):
        if value is not None:
            struct.pack_into("<I", data, header_offset + field, value)
    for field, value in ((CENTRAL_CRC, crc), (CENTRAL_SIZE, size)):
        if value is not None:
            struct.pack_into("<I", data, central + field, value)


def write_sizes(out_dir):
    """Entries that declare more bytes than their stream holds, between two good entries:
    changed: stored, one byte of 5,000 changed, the original's CRC, 5,001 declared;
    deflated: the same, deflated;
    huge: 5 stored bytes declaring 4 GiB - 2;
    short: an intact deflated stream of 5,000 bytes declaring 5,001."""
    original = b"A" * 5000
    changed = bytearray(original)
    changed[2550] = ord("B")
    cases = {
        "changed": (zipfile.ZIP_STORED, bytes(changed), zlib.crc32(original), 5001),
        "deflated": (zipfile.ZIP_DEFLATED, bytes(changed), zlib.crc32(original), 5001),
        "huge": (zipfile.ZIP_STORED, b"hello", None, 0xFFFFFFFE),
        "short": (zipfile.ZIP_DEFLATED, original, None, 5001),
    }
    for kind, (method, contents, crc, size) in cases.items():
        path = os.path.join(out_dir, kind + ".zip")
        with zipfile.ZipFile(path, "w") as archive:
            archive.writestr("first.txt", b"first\n", zipfile.ZIP_DEFLATED)
            info = zipfile.ZipInfo("m.bin", (2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            archive.writestr(info, contents)
            archive.writestr("last.txt", b"last\n", zipfile.ZIP_DEFLATED)
        data = bytearray(open(path, "rb").read())
        patch_entry(data, info.header_offset, crc, size)
        open(path, "wb").write(bytes(data))
        print(path)


def write_bounds(out_dir):
    """Archives past the extractor's bounds, each after a good first entry:
    overlap: a second central entry pointing at the first's local header and stream (a zip bomb's
    shape, many names for one stream);
    past-end: an entry whose compressed size runs past the end of the archive;
    ratio: 8 MiB of zeros deflated to a few KiB."""
    path = os.path.join(out_dir, "overlap.zip")
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("first.txt", b"first\n", zipfile.ZIP_DEFLATED)
        archive.writestr("m.bin", b"\0" * 4096, zipfile.ZIP_DEFLATED)
    data = bytearray(open(path, "rb").read())
    end = bytes(data).rindex(b"PK\x05\x06")
    count = struct.unpack_from("<H", data, end + 10)[0]
    directory_offset = struct.unpack_from("<I", data, end + 16)[0]
    second = bytes(data).index(b"PK\x01\x02", directory_offset + 4)
    name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, second + 28)
    entry = bytearray(data[second:second + 46 + name_length + extra_length + comment_length])
    entry[46:46 + name_length] = b"n.bin"
    directory = bytes(data[directory_offset:end]) + bytes(entry)
    tail = bytearray(data[end:])
    struct.pack_into("<HHII", tail, 8, count + 1, count + 1, len(directory), directory_offset)
    open(path, "wb").write(bytes(data[:directory_offset]) + directory + bytes(tail))
    print(path)

    path = os.path.join(out_dir, "past-end.zip")
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("first.txt", b"first\n", zipfile.ZIP_DEFLATED)
        info = zipfile.ZipInfo("m.bin", (2020, 1, 1, 0, 0, 0))
        archive.writestr(info, b"hello")
    data = bytearray(open(path, "rb").read())
    central = bytes(data).index(b"PK\x01\x02", bytes(data).index(b"PK\x01\x02") + 4)
    struct.pack_into("<I", data, info.header_offset + 18, 1 << 30)
    struct.pack_into("<I", data, central + 20, 1 << 30)
    open(path, "wb").write(bytes(data))
    print(path)

    path = os.path.join(out_dir, "ratio.zip")
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("first.txt", b"first\n", zipfile.ZIP_DEFLATED)
        archive.writestr("m.bin", b"\0" * (8 << 20), zipfile.ZIP_DEFLATED)
    print(path)


def tree(root):
    lines = []
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            lines.append(os.path.relpath(os.path.join(folder, name), root) + "/")
        for name in files:
            full = os.path.join(folder, name)
            digest = hashlib.sha256(open(full, "rb").read()).hexdigest()
            lines.append(os.path.relpath(full, root) + " " + digest)
    for line in sorted(lines):
        print(line)


def big(path, megabytes):
    rng = random.Random(5)
    words = [bytes(rng.choice(b"abcdefghij ") for _ in range(rng.randint(3, 12))) for _ in range(2000)]
    total = megabytes * 1024 * 1024
    written = 0
    index = 0
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        while written < total:
            size = min(total - written, 4 * 1024 * 1024)
            chunks = []
            length = 0
            while length < size:
                word = rng.choice(words)
                chunks.append(word)
                length += len(word)
            archive.writestr("machine/part%03d.bin" % index, b"".join(chunks)[:size])
            written += size
            index += 1


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "zip-tool":
        source, archive = sys.argv[2], os.path.abspath(sys.argv[3])
        sys.exit(subprocess.call(["zip", "-qr", archive, "."], cwd=source))
    if command == "unzip-tool":
        sys.exit(subprocess.call(["unzip", "-qo", sys.argv[2], "-d", sys.argv[3]]))
    if command == "tree":
        tree(sys.argv[2])
    elif command == "hostile":
        write_hostile(sys.argv[2])
    elif command == "sizes":
        write_sizes(sys.argv[2])
    elif command == "bounds":
        write_bounds(sys.argv[2])
    elif command == "big":
        big(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
