#!/usr/bin/env python3
"""Assembles the local server's data folder in the build tree.

    assemble_server_data.py --source server/data --out DIR --files GENERATED_DIR...

Copies the text sources of server/data into DIR, the generated files (archives, pictures) of every
GENERATED_DIR below DIR/files (their manifests stay out; an archive's .md5 companion, written when
the pack was built, goes with it, so the server checks the archive against it at start), and writes
the MD5 of every file the configuration names into its checksum field, as the server fills them:
machineConfig.json ("machineAssetChecksum", "symbolAssetsChecksum", "imageChecksum", every sheet
row's "assetsNameChecksum"), events.json ("checksum") and the "CrossPromo" sheet ("checksum").
The output depends only on the inputs' bytes, so two builds give the same folder.
"""
import argparse
import hashlib
import json
import os
import shutil
import sys

LEFT_OUT = {'pack-manifest.json'}


def md5_of(path):
    with open(path, 'rb') as f:
        return hashlib.md5(f.read()).hexdigest()


def copy_tree(source, target, companions=False):
    for folder, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.'))
        for name in sorted(files):
            if name in LEFT_OUT or name.startswith('.') or name.endswith('.partial'):
                continue
            if name.endswith('.md5') and not (companions and name[:-4] in files):
                continue
            relative = os.path.relpath(os.path.join(folder, name), source)
            destination = os.path.join(target, relative)
            os.makedirs(os.path.dirname(destination), exist_ok=True)
            shutil.copyfile(os.path.join(folder, name), destination)


def fill(row, files, path_key, checksum_key):
    if not isinstance(row, dict) or not isinstance(row.get(path_key), str):
        return
    path = os.path.normpath(os.path.join(files, row[path_key]))
    if path.startswith(os.path.normpath(files) + os.sep) and os.path.isfile(path):
        row[checksum_key] = md5_of(path)


def rewrite(path, change):
    with open(path, encoding='utf-8') as f:
        value = json.load(f)
    change(value)
    text = json.dumps(value, indent=1, ensure_ascii=False) + '\n'
    temporary = path + '.partial'
    with open(temporary, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--source', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--files', nargs='*', default=[])
    args = parser.parse_args()

    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    copy_tree(args.source, args.out)
    files = os.path.join(args.out, 'files')
    for generated in args.files:
        copy_tree(generated, files, companions=True)

    def machines(config):
        for machine in config.get('machines', []):
            fill(machine, files, 'machineAssetsName', 'machineAssetChecksum')
            fill(machine, files, 'symbolAssetsName', 'symbolAssetsChecksum')
            fill(machine, files, 'imageName', 'imageChecksum')
        for name, sheet in config.items():
            if name != 'machines' and isinstance(sheet, list):
                for row in sheet:
                    fill(row, files, 'assetsName', 'assetsNameChecksum')

    def events(document):
        for event in document.get('events', []):
            fill(event, files, 'assetUrl', 'checksum')

    def cross_promo(rows):
        for row in rows:
            fill(row, files, 'icon', 'checksum')

    rewrite(os.path.join(args.out, 'machineConfig.json'), machines)
    rewrite(os.path.join(args.out, 'events.json'), events)
    cross = os.path.join(args.out, 'sheets', 'CrossPromo.json')
    if os.path.isfile(cross):
        rewrite(cross, cross_promo)
    return 0


if __name__ == '__main__':
    sys.exit(main())
