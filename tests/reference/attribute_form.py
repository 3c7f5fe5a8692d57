#!/usr/bin/env python3
"""Reference for the player record's attribute form, read and written by python's json module as an
independent server would.

  check   stdin: a JSON object {"record": <record>, "request": <attribute form>}. For every record
          entry the attribute is looked up and compared by value: containers and booleans under the
          key followed by "_" as {"Value": {"S": text}}, the text parsed as JSON for containers and
          "true"/"false" for booleans; texts under the key as "S" ("null" for the empty text);
          numbers under the key as "N" with a text holding the same number. Prints "ok" or one line
          per differing key.
  encode  stdin: a JSON object of containers. Prints, on one line, the attribute form without the
          "Value" wrapper that a server would send for it: {"<key>_": {"S": <compact JSON text>}}.
"""
import json
import sys


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def check(document):
    record, request = document["record"], document["request"]
    problems = []
    for key, value in record.items():
        if isinstance(value, (dict, list, bool)):
            attribute = request.get(key + "_", {}).get("Value", {})
            text = attribute.get("S")
            if isinstance(value, bool):
                ok = text == ("true" if value else "false")
            else:
                try:
                    ok = text is not None and json.loads(text) == value
                except ValueError:
                    ok = False
        elif isinstance(value, str):
            text = request.get(key, {}).get("Value", {}).get("S")
            ok = text == (value if value else "null")
        else:
            text = request.get(key, {}).get("Value", {}).get("N")
            try:
                ok = text is not None and float(text) == float(value)
            except ValueError:
                ok = False
        if not ok:
            problems.append("%s: %r" % (key, text))
    print("\n".join(problems) if problems else "ok")


def encode(document):
    print(compact({key + "_": {"S": compact(value)} for key, value in document.items()}))


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    document = json.loads(sys.stdin.read())
    if mode == "check":
        check(document)
    elif mode == "encode":
        encode(document)
    else:
        sys.exit("usage: attribute_form.py check|encode")


if __name__ == "__main__":
    main()
