#!/usr/bin/env python3
"""Packs a skin's text source into a .skn file (layout: docs/skin-format.md)."""
import struct
import sys
import zlib

VERSION = 1
HEADER_SIZE = 16


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: mkskin.py skin.txt out.skn')
    text = open(sys.argv[1], 'rb').read()
    try:
        decoded = text.decode('utf-8')
    except UnicodeDecodeError:
        sys.exit('mkskin: %s is not UTF-8' % sys.argv[1])
    if '[Skin]' not in decoded or '\nName=' not in decoded:
        sys.exit('mkskin: %s has no [Skin] Name' % sys.argv[1])
    text = text.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')
    head = b'VSKN' + struct.pack('<HHII', VERSION, HEADER_SIZE, len(text), zlib.crc32(text) & 0xffffffff)
    with open(sys.argv[2], 'wb') as f:
        f.write(head + zlib.compress(text, 9))


if __name__ == '__main__':
    main()
