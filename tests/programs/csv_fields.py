#!/usr/bin/env python3
"""Reads a CSV export with Python's csv module and compares it, row by row and field by field,
with the rows a test expects (a JSON list of lists of strings). Exit 0 when they agree."""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
with open(sys.argv[2], encoding="utf-8") as f:
    expected = json.load(f)
if rows != expected:
    print("read:    ", json.dumps(rows, ensure_ascii=False))
    print("expected:", json.dumps(expected, ensure_ascii=False))
    sys.exit(1)
print(f"{len(rows)} rows agree")
