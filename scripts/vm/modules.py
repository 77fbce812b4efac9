#!/usr/bin/env python3
# Prints the module files that the named kernel modules need, each after
# the modules it depends on:  modules.py MODULES_DIR name...
import os
import re
import sys

base, wanted = sys.argv[1], sys.argv[2:]
paths = {}
for root, _, files in os.walk(base):
    for f in files:
        if f.endswith('.ko'):
            paths[f[:-3].replace('-', '_')] = os.path.join(root, f)


def depends(name):
    with open(paths[name], 'rb') as f:
        m = re.search(rb'depends=([^\x00]*)\x00', f.read())
    return [d.decode().replace('-', '_') for d in m.group(1).split(b',') if d] if m else []


order, seen = [], set()


def visit(name):
    if name in seen:
        return
    seen.add(name)
    if name not in paths:
        sys.exit(f'module {name} not found under {base}')
    for d in depends(name):
        visit(d)
    order.append(paths[name])


for w in wanted:
    visit(w)
print('\n'.join(order))
