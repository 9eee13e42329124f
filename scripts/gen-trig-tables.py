#!/usr/bin/env python3
"""Writes the constant sine and cosine tables of the watermark geometry
(driver/dproc/printer/uni/framework/trigtables.cpp).

Whole-degree tables: entry j = trunc(1,000,000 x cos/sin((j - 180) degrees)), j = 0..359, with the
full value of pi. Tenth-degree tables: entry i = trunc(1000 x sin/cos(d)), d = (i / 10 + 0.5)
degrees turned into radians as d x 3.141592 / 180, i = 0..3600. Truncation is toward zero, all in
double precision. tests/framework/wmgeom_test.cpp checks every stored entry against these rules.

Run: scripts/gen-trig-tables.py > driver/dproc/printer/uni/framework/trigtables.cpp
"""
import math


def whole(fn):
    return [int(1000000.0 * fn((j - 180) * math.pi / 180.0)) for j in range(360)]


def tenth(fn):
    return [int(1000.0 * fn((i / 10.0 + 0.5) * 3.141592 / 180.0)) for i in range(3601)]


def emit(ctype, name, values, per_line):
    print(f"const {ctype} {name}[{len(values)}] = {{")
    for k in range(0, len(values), per_line):
        print("    " + ", ".join(str(v) for v in values[k:k + per_line]) + ",")
    print("};")
    print()


print("// Sine and cosine tables of the watermark geometry, written by scripts/gen-trig-tables.py (the")
print("// rules are stated there; the geometry test checks every entry against them). Do not edit.")
print('#include "framework/wmgeom.h"')
print()
print("// clang-format off")
emit("int32_t", "CosTable1e6", whole(math.cos), 8)
emit("int32_t", "SinTable1e6", whole(math.sin), 8)
emit("int16_t", "SinTable1000", tenth(math.sin), 12)
emit("int16_t", "CosTable1000", tenth(math.cos), 12)
print("// clang-format on")
