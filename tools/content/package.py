#!/usr/bin/env python3
"""Builds the game's content packages: zip archives of named assets, byte for byte the same on every run.

    python3 tools/content/package.py                      # assets/streaming/data from the built-in content
    python3 tools/content/package.py --serve DIR          # also DIR/Assets_26/Android/{Android,data} for a backend
    python3 tools/content/package.py --serve DIR --asset BigGroups=FILE   # a package with other content
    python3 tools/content/package.py --check              # fail when assets/streaming is out of date

The "data" package carries the asset "BigGroups" (the themes of regular levels). The manifest package
"Android" holds the asset "AssetBundleManifest": {"bundles": {name: SHA-256 of the package file}}.
"""
import argparse
import hashlib
import io
import json
import pathlib
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
STREAMING = ROOT / "assets" / "streaming"
FIXED_TIME = (1980, 1, 1, 0, 0, 0)  # no build time in the archive


def archive(entries):
    """A zip of (entry name, bytes) in name order, with fixed times and modes."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as zf:
        for name, data in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            zf.writestr(info, data, compresslevel=9)
    return out.getvalue()


def packages(assets):
    data = archive([(f"{name}.txt", content) for name, content in assets.items()])
    index = json.dumps({"bundles": {"data": hashlib.sha256(data).hexdigest()}}, indent=1, sort_keys=True)
    manifest = archive([("AssetBundleManifest.json", index.encode())])
    return data, manifest


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--serve", type=pathlib.Path, help="also write the served tree into this folder")
    parser.add_argument("--asset", action="append", default=[], help="NAME=FILE: an asset of the data package")
    parser.add_argument("--check", action="store_true", help="compare assets/streaming instead of writing")
    args = parser.parse_args()

    assets = {"BigGroups": (ROOT / "assets/resources/Level/BigGroups.txt").read_bytes()}
    for item in args.asset:
        name, _, file = item.partition("=")
        assets[name] = pathlib.Path(file).read_bytes()
    data, manifest = packages(assets)

    if args.check:
        shipped = STREAMING / "data"
        if not shipped.exists() or shipped.read_bytes() != data:
            print("assets/streaming/data is out of date: run tools/content/package.py", file=sys.stderr)
            return 1
        return 0
    if not args.asset:
        STREAMING.mkdir(parents=True, exist_ok=True)
        (STREAMING / "data").write_bytes(data)
    if args.serve:
        folder = args.serve / "Assets_26" / "Android"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "data").write_bytes(data)
        (folder / "Android").write_bytes(manifest)
    print(f"data {hashlib.sha256(data).hexdigest()} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
