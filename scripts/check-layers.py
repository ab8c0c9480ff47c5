#!/usr/bin/env python3
"""Fails when a file includes a header of a layer its own layer may not use.

The layers, their folders and whom each uses are read from src/layers.txt. A file may include
headers of its own layer and of every layer reachable through the "uses" column; tests of a
layer may also include the test support (support/) and the test data generator (testdata/).
Core layers (no Qt among their own or their users' libraries) may not include Qt headers.
Programs (src/programs) and benchmarks are wiring over everything and are not checked here:
their CMake targets say what they link.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository holding this script)
Exit status 0 when every include is allowed, 1 with one line per fault otherwise.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp')


def read_layers(root):
    layers = {}
    path = os.path.join(root, 'src', 'layers.txt')
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) != 4:
                sys.exit(f'{path}:{number}: expected layer, folder, uses and libraries')
            name, folder, uses, libs = fields
            layers[name] = {
                'folder': folder,
                'uses': [] if uses == '-' else uses.split(','),
                'qt': any(lib.startswith('Qt6::') for lib in libs.split(',')),
            }
    for name, layer in layers.items():
        for used in layer['uses']:
            if used not in layers:
                sys.exit(f'{path}: layer {name} uses {used}, which is not a layer')
    return layers


def reach(layers, name, seen=None):
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for used in layers[name]['uses']:
        reach(layers, used, seen)
    return seen


def include_folder(folder):
    """The folder as includes name it: relative to src/ or tools/."""
    for top in ('src/', 'tools/'):
        if folder.startswith(top):
            return folder[len(top):]
    return folder


def layer_of_include(layers, header):
    """The layer whose folder holds the header, the longest folder first; None if no layer's."""
    directory = os.path.dirname(header)
    best = None
    for name, layer in layers.items():
        if include_folder(layer['folder']) == directory:
            best = name
    return best


def check(root):
    layers = read_layers(root)
    by_folder = {layer['folder']: name for name, layer in layers.items()}
    faults = []
    for top in ('src', 'tools', 'tests'):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, '/')
            if rel_dir.startswith(('src/programs', 'tests/support', 'tests/programs', 'tests/data',
                                   'tests/fuzz', 'tests/layers')):
                continue
            sources = [f for f in files if f.endswith(SOURCE_ENDINGS)]
            if not sources:
                continue
            testing = rel_dir.startswith('tests/')
            if testing:
                own = by_folder.get('src/' + rel_dir[len('tests/'):])
                if rel_dir == 'tests/tools':
                    own = 'testdata'
            else:
                own = by_folder.get(rel_dir)
            if own is None:
                faults.append(f'{rel_dir}: folder of no layer in src/layers.txt')
                continue
            allowed = reach(layers, own)
            qt_allowed = any(layers[name]['qt'] for name in allowed)
            for file in sorted(sources):
                rel = f'{rel_dir}/{file}'
                with open(os.path.join(dirpath, file), encoding='utf-8', errors='replace') as f:
                    text = f.read()
                for kind, header in INCLUDE.findall(text):
                    if kind == '<':
                        if not qt_allowed and re.match(r'Q[A-Za-z]*(/|$)', header):
                            faults.append(f'{rel}: includes <{header}>, but layer {own} is core')
                        continue
                    if testing and header.startswith(('support/', 'testdata/')):
                        continue
                    target = layer_of_include(layers, header)
                    if target is None:
                        if '/' in header:
                            faults.append(f'{rel}: includes {header}, of no layer')
                        continue
                    if target not in allowed:
                        faults.append(f'{rel}: includes {header} of layer {target}, '
                                      f'which layer {own} does not use')
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) break the layers of src/layers.txt')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
