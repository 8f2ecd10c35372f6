#!/usr/bin/env python3
"""Checks the batches of a unity build (the build folder given) for a file
that may use a name which an earlier file of its batch declared with
internal linkage (in an unnamed namespace or static at file scope). In a
batch such a name hides the header's name of the same spelling, or joins
its overloads, without a word from the compiler. Prints each such file, the
name and the file that declared it, and exits 1 when there is one: list the
file in cmake/UnitySkip.txt (or give the name a spelling of its own)."""
import os
import re
import sys

DECLARATIONS = [
    re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+[\w:<>,\s\*&]+?\b([A-Za-z_]\w*)\s*(?:=|\[|\{|;)'),
    re.compile(r'^(?:struct|class|union|enum(?:\s+class)?)\s+([A-Za-z_]\w*)'),
    re.compile(r'^using\s+([A-Za-z_]\w*)\s*='),
    re.compile(r'^typedef\b.*\b([A-Za-z_]\w*)\s*;'),
    re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr\s+)?[\w:<>,\*&\s]+?[\s\*&]([A-Za-z_]\w*)\s*\('),
]


def read(path):
    try:
        with open(path, encoding='utf-8', errors='replace') as f:
            return f.read()
    except OSError:
        return ''


def internal_names(text):
    """Names the file declares with internal linkage where a later file of
    its batch can see them: at the top level of unnamed namespaces that are
    not inside a named one, or static at file scope, and the macros it
    defines and leaves defined (the code is formatted: top-level lines start
    in the first column)."""
    names = set()
    scopes = []  # True for an unnamed namespace
    for line in text.split('\n'):
        opened = re.match(r'^namespace(\s+[\w:]+)?\s*(\{)?\s*$', line)
        define = re.match(r'^#\s*define\s+([A-Za-z_]\w*)', line)
        undef = re.match(r'^#\s*undef\s+([A-Za-z_]\w*)', line)
        if opened:
            scopes.append(opened.group(1) is None)
        elif scopes and re.match(r'^\}\s*//\s*namespace\b', line):
            scopes.pop()
        elif define:
            names.add(define.group(1))
        elif undef:
            names.discard(undef.group(1))
        elif line and not line[0].isspace() and not line.startswith(('#', '//', '}', '{')):
            if all(scopes) and (scopes or line.startswith('static ')):
                for pattern in DECLARATIONS:
                    m = pattern.match(line)
                    if m:
                        names.add(m.group(1))
                        break
    return names


def main():
    build = sys.argv[1]
    ninja = read(os.path.join(build, 'build.ninja'))
    batches = sorted(set(re.findall(r'(\S+/Unity/unity_\d+_cxx\.cxx)', ninja)))
    found = []
    for batch in batches:
        path = batch if os.path.isabs(batch) else os.path.join(build, batch)
        declared = {}
        for source in re.findall(r'#include "([^"]+)"', read(path)):
            text = read(source)
            words = set(re.findall(r'\b[A-Za-z_]\w*\b', text))
            # a macro the file defines again is its own (the compiler warns when the two differ)
            words -= set(re.findall(r'^#\s*define\s+([A-Za-z_]\w*)', text, re.M))
            for name, where in sorted(declared.items()):
                if name in words:
                    found.append((source, name, where))
            for name in internal_names(text):
                declared.setdefault(name, source)
    for source, name, where in found:
        print(f'{source}: uses "{name}", which {where} declares for itself earlier in its batch')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
