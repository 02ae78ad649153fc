#!/usr/bin/env python3
"""Turns X bitmap fonts (PCF files, gzipped or not) into the glyph tables of
GLUT's bitmap fonts: a C++ source that defines kGlutBitmapFonts, one
GlutBitmapFont per font given, in the order given.

    make_bitmap_fonts.py OUTPUT NAME=FONT.pcf.gz [NAME=FONT.pcf.gz ...]

Each glyph becomes what glBitmap takes: rows from the bottom up, the leftmost
pixel in the high bit, each row padded to a byte; with its origin and the
advance to the next character. Codes 0 to 255 are kept (ISO 8859-1, which
ISO 10646 shares there); a code the font has no glyph for draws nothing.
"""
import gzip
import struct
import sys

PCF_PROPERTIES = 1 << 0
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_ACCELERATORS = 1 << 1
PCF_COMPRESSED_METRICS = 0x100


class Table:
    """One table of the file, read in the byte order its format word gives."""

    def __init__(self, data, offset):
        self.data = data
        self.pos = offset
        (self.format,) = struct.unpack_from('<i', data, offset)
        self.pos += 4
        self.big = bool(self.format & 4)

    def int32(self):
        (v,) = struct.unpack_from('>i' if self.big else '<i', self.data, self.pos)
        self.pos += 4
        return v

    def int16(self):
        (v,) = struct.unpack_from('>h' if self.big else '<h', self.data, self.pos)
        self.pos += 2
        return v

    def uint16(self):
        (v,) = struct.unpack_from('>H' if self.big else '<H', self.data, self.pos)
        self.pos += 2
        return v

    def byte(self):
        v = self.data[self.pos]
        self.pos += 1
        return v


def read_tables(data):
    if data[:4] != b'\x01fcp':
        raise ValueError('not a PCF file')
    (count,) = struct.unpack_from('<i', data, 4)
    tables = {}
    for i in range(count):
        kind, _fmt, _size, offset = struct.unpack_from('<iiii', data, 8 + 16 * i)
        tables[kind] = offset
    return tables


def read_properties(data, offset):
    t = Table(data, offset)
    n = t.int32()
    props = []
    for _ in range(n):
        name = t.int32()
        is_string = t.byte()
        value = t.int32()
        props.append((name, is_string, value))
    t.pos += (4 - (n & 3)) & 3
    size = t.int32()
    strings = data[t.pos:t.pos + size]

    def text(at):
        return strings[at:strings.index(b'\0', at)].decode('latin-1')

    return {text(name): (text(value) if is_string else value) for name, is_string, value in props}


def read_metrics(data, offset):
    t = Table(data, offset)
    metrics = []
    if (t.format & 0xFFFFFF00) == PCF_COMPRESSED_METRICS:
        for _ in range(t.int16()):
            lsb, rsb, width, ascent, descent = (t.byte() - 0x80 for _ in range(5))
            metrics.append((lsb, rsb, width, ascent, descent))
    else:
        for _ in range(t.int32()):
            lsb, rsb, width, ascent, descent = (t.int16() for _ in range(5))
            t.uint16()
            metrics.append((lsb, rsb, width, ascent, descent))
    return metrics


def read_bitmaps(data, offset):
    """Each glyph's bytes as rows padded to the file's glyph pad, MSB first."""
    t = Table(data, offset)
    count = t.int32()
    offsets = [t.int32() for _ in range(count)]
    sizes = [t.int32() for _ in range(4)]
    pad_index = t.format & 3
    base = t.pos
    blob = bytearray(data[base:base + sizes[pad_index]])
    unit = 1 << ((t.format >> 4) & 3)
    msb_bytes = bool(t.format & 4)
    msb_bits = bool(t.format & 8)
    if unit > 1 and msb_bytes != msb_bits:
        for i in range(0, len(blob) - unit + 1, unit):
            blob[i:i + unit] = blob[i:i + unit][::-1]
    if not msb_bits:
        blob = bytearray(int('{:08b}'.format(b)[::-1], 2) for b in blob)
    return offsets, blob, 1 << pad_index


def read_encodings(data, offset):
    t = Table(data, offset)
    min2, max2, min1, max1 = t.int16(), t.int16(), t.int16(), t.int16()
    t.int16()  # the default character
    per_row = max2 - min2 + 1
    indices = [t.uint16() for _ in range(per_row * (max1 - min1 + 1))]
    codes = {}
    for code in range(256):
        b1, b2 = code >> 8, code & 0xFF
        if min1 <= b1 <= max1 and min2 <= b2 <= max2:
            index = indices[(b1 - min1) * per_row + (b2 - min2)]
            if index != 0xFFFF:
                codes[code] = index
    return codes


def read_font(path):
    raw = open(path, 'rb').read()
    data = gzip.decompress(raw) if raw[:2] == b'\x1f\x8b' else raw
    tables = read_tables(data)
    props = read_properties(data, tables[PCF_PROPERTIES])
    registry = str(props.get('CHARSET_REGISTRY', '')).upper()
    if registry not in ('ISO8859', 'ISO10646'):
        raise ValueError('%s: charset %s is not ISO 8859-1 or ISO 10646' % (path, registry))
    metrics = read_metrics(data, tables[PCF_METRICS])
    offsets, blob, pad = read_bitmaps(data, tables[PCF_BITMAPS])
    codes = read_encodings(data, tables[PCF_BDF_ENCODINGS])
    glyphs = {}
    for code, index in codes.items():
        lsb, rsb, advance, ascent, descent = metrics[index]
        width, height = rsb - lsb, ascent + descent
        source_stride = (width + 8 * pad - 1) // (8 * pad) * pad
        stride = (width + 7) // 8
        rows = []
        for row in range(height):
            start = offsets[index] + row * source_stride
            rows.append(bytes(blob[start:start + stride]))
        # glBitmap takes the bottom row first.
        bits = b''.join(reversed(rows))
        glyphs[code] = (width, height, -lsb, descent, advance, bits)
    ascent = props.get('FONT_ASCENT', max((g[1] - g[3] for g in glyphs.values()), default=0))
    descent = props.get('FONT_DESCENT', max((g[3] for g in glyphs.values()), default=0))
    return glyphs, int(ascent) + int(descent)


def write_source(out, fonts):
    out.write('// Generated by glut/tables/make_bitmap_fonts.py from the X fonts named below.\n')
    out.write('#include "glut/glut_bitmap_font.h"\n\nnamespace {\n\n')
    for name, path, (glyphs, height) in fonts:
        blob = bytearray()
        rows = []
        for code in range(256):
            if code not in glyphs:
                rows.append('{0, 0, 0, 0, 0, 0, false}')
                continue
            width, gh, xorig, yorig, advance, bits = glyphs[code]
            rows.append('{%d, %d, %d, %d, %d, %d, true}' %
                        (width, gh, xorig, yorig, advance, len(blob)))
            blob += bits
        out.write('// %s\n' % path)
        out.write('constexpr unsigned char k%sBits[] = {\n' % name)
        for i in range(0, max(len(blob), 1), 16):
            chunk = blob[i:i + 16] or b'\0'
            out.write('    ' + ', '.join('0x%02x' % b for b in chunk) + ',\n')
        out.write('};\n')
        out.write('constexpr GlutBitmapGlyph k%sGlyphs[256] = {\n' % name)
        for i in range(0, 256, 4):
            out.write('    ' + ', '.join(rows[i:i + 4]) + ',\n')
        out.write('};\n\n')
    out.write('}  // namespace\n\n')
    out.write('const GlutBitmapFont kGlutBitmapFonts[%d] = {\n' % len(fonts))
    for name, _path, (_glyphs, height) in fonts:
        out.write('    {"%s", %d, k%sGlyphs, k%sBits},\n' % (name, height, name, name))
    out.write('};\n')


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    fonts = []
    for arg in argv[2:]:
        name, _, path = arg.partition('=')
        fonts.append((name, path, read_font(path)))
    with open(argv[1], 'w') as out:
        write_source(out, fonts)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
