#!/usr/bin/env python3
"""Writes the sandbox store's catalogue from the server's store sheets, so that the prices the
store shows are the prices the server credits:
    make_store_catalogue.py SHEETS_DIR OUT
Every pack of "inAppPurchase" and "inappStrikeout" (the daily bonus's "dailyscratchers" among them)
is listed under each store's package word."""
import json
import sys

PACKAGE_WORDS = ["com.kestrane", "com.kestrane.glimmerhall"]
SHEETS = ["inAppPurchase", "inappStrikeout"]


def main():
    sheets_dir, out = sys.argv[1], sys.argv[2]
    products = []
    for word in PACKAGE_WORDS:
        for sheet in SHEETS:
            with open(f"{sheets_dir}/{sheet}.json", encoding="utf-8") as f:
                rows = json.load(f)
            for row in rows:
                products.append({
                    "productId": f"{word}.{row['id']}",
                    "title": row.get("title", row["id"]),
                    "price": f"{float(row.get('price', 0)):.2f}",
                    "currency": "USD",
                    "description": row.get("packName", row.get("title", "")),
                })
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"products": products}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
