#!/usr/bin/env python3
"""Writes a SoundFont 2 file holding only the presets the game's tunes play.

    subset_soundfont.py [--check] SOURCE.sf2 OUTPUT.sf2 TUNE_FOLDER

The tunes are the folder's *.mid files. With --check nothing is written: the
exit status says whether OUTPUT is byte for byte what the tool would write.

The presets kept are the ones the synthesiser would pick for every program
change of the tunes (with its fallbacks for a preset the font lacks), and the
two every channel starts with: bank 0 program 0 and the drum kit 128:0. With
them go their instruments and samples, each sample's data followed by the
points that follow it in the source (its run of zeros up to the next sample:
the synthesiser's interpolation reads into it), in the source's order.
Everything else is copied as it is, so a tune renders to the same samples as
with the whole font.
"""

import glob
import os
import struct
import sys

DRUM_CHANNEL = 9
DRUM_BANK = 128
GEN_INSTRUMENT = 41
GEN_SAMPLE_ID = 53


# ---- MIDI: the (bank, program) pairs the tunes select ---------------------------

def read_varlen(data, at):
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, at


def program_changes(path):
    """(channel, bank, program) of every program change, bank select applied as
    the synthesiser's default ("gs") style does: the MSB controller alone."""
    data = open(path, "rb").read()
    if data[:4] != b"MThd":
        raise ValueError(f"{path}: not a MIDI file")
    at = 8 + struct.unpack(">I", data[4:8])[0]
    bank = [0] * 16
    found = []
    while at + 8 <= len(data):
        kind, length = data[at:at + 4], struct.unpack(">I", data[at + 4:at + 8])[0]
        at += 8
        end = at + length
        if kind == b"MTrk":
            found += track_program_changes(data[at:end], bank)
        at = end
    return found


def track_program_changes(track, bank):
    found, at, status = [], 0, 0
    while at < len(track):
        _, at = read_varlen(track, at)
        if track[at] & 0x80:
            status = track[at]
            at += 1
        if status == 0xFF:
            at += 1
            length, at = read_varlen(track, at)
            at += length
        elif status in (0xF0, 0xF7):
            length, at = read_varlen(track, at)
            at += length
        else:
            kind, channel = status & 0xF0, status & 0x0F
            size = 1 if kind in (0xC0, 0xD0) else 2
            args = track[at:at + size]
            at += size
            if kind == 0xB0 and args[0] == 0:
                bank[channel] = args[1]
            elif kind == 0xC0:
                found.append((channel, bank[channel], args[0]))
    return found


def presets_played(tunes, available):
    """The presets of `available` ({(bank, program)}) the tunes end up playing."""
    wanted = {(0, 0), (DRUM_BANK, 0)}
    for tune in tunes:
        for channel, bank, program in program_changes(tune):
            if channel == DRUM_CHANNEL:
                choices = [(DRUM_BANK, program), (DRUM_BANK, 0)]
            else:
                choices = [(bank, program), (0, program), (0, 0)]
            wanted.add(next((c for c in choices if c in available), choices[-1]))
    return {p for p in wanted if p in available}


# ---- SoundFont 2 ------------------------------------------------------------------

RECORDS = {  # pdta sub-chunk: (record size, struct format)
    b"phdr": (38, "<20sHHHIII"),
    b"pbag": (4, "<HH"),
    b"pmod": (10, "<HHhHH"),
    b"pgen": (4, "<HH"),
    b"inst": (22, "<20sH"),
    b"ibag": (4, "<HH"),
    b"imod": (10, "<HHhHH"),
    b"igen": (4, "<HH"),
    b"shdr": (46, "<20sIIIIIBbHH"),
}
PDTA_ORDER = list(RECORDS)


def chunks(data, at, end):
    while at + 8 <= end:
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        yield cid, at + 8, size
        at += 8 + size + (size & 1)


def read_font(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"sfbk":
        raise ValueError(f"{path}: not a SoundFont 2 file")
    font = {}
    for cid, at, size in chunks(data, 12, len(data)):
        if cid != b"LIST":
            continue
        kind = data[at:at + 4]
        if kind == b"INFO":
            font["INFO"] = data[at + 4:at + size]
        else:
            for sub, sat, ssize in chunks(data, at + 4, at + size):
                if kind == b"sdta":
                    font[sub] = data[sat:sat + ssize]
                elif kind == b"pdta":
                    rsize, fmt = RECORDS[sub]
                    font[sub] = [list(struct.unpack(fmt, data[sat + i:sat + i + rsize]))
                                 for i in range(0, ssize, rsize)]
    return font


def zones(bags, gens, mods, first, last):
    """The bags [first, last) with their generators and modulators."""
    out = []
    for b in range(first, last):
        g0, m0 = bags[b]
        g1, m1 = bags[b + 1]
        out.append(([list(g) for g in gens[g0:g1]], [list(m) for m in mods[m0:m1]]))
    return out


def pack_zones(zone_list, bags, gens, mods):
    start = len(bags)
    for zone_gens, zone_mods in zone_list:
        bags.append([len(gens), len(mods)])
        gens += zone_gens
        mods += zone_mods
    return start


def subset(font, keep):
    phdr, inst, shdr = font[b"phdr"], font[b"inst"], font[b"shdr"]
    new = {k: [] for k in PDTA_ORDER}
    inst_map, samples = {}, set()

    def use_sample(old):
        if old in samples:
            return
        samples.add(old)
        link = shdr[old][8]
        if shdr[old][9] & 0x0E and link < len(shdr) - 1:  # right, left or linked
            use_sample(link)

    def inst_index(old):
        if old not in inst_map:
            inst_map[old] = len(new[b"inst"])
            entry = list(inst[old])
            new[b"inst"].append(entry)
            zs = zones(font[b"ibag"], font[b"igen"], font[b"imod"], inst[old][1], inst[old + 1][1])
            for zone_gens, _ in zs:
                for g in zone_gens:
                    if g[0] == GEN_SAMPLE_ID:
                        use_sample(g[1])
            entry[1] = pack_zones(zs, new[b"ibag"], new[b"igen"], new[b"imod"])
        return inst_map[old]

    for i, p in enumerate(phdr[:-1]):
        if (p[2], p[1]) not in keep:
            continue
        entry = list(p)
        new[b"phdr"].append(entry)
        zs = zones(font[b"pbag"], font[b"pgen"], font[b"pmod"], p[3], phdr[i + 1][3])
        for zone_gens, _ in zs:
            for g in zone_gens:
                if g[0] == GEN_INSTRUMENT:
                    g[1] = inst_index(g[1])
        entry[3] = pack_zones(zs, new[b"pbag"], new[b"pgen"], new[b"pmod"])

    # The terminal records: their indices close the last preset's and instrument's lists.
    new[b"phdr"].append(list(phdr[-1][:3]) + [len(new[b"pbag"])] + list(phdr[-1][4:]))
    new[b"pbag"].append([len(new[b"pgen"]), len(new[b"pmod"])])
    new[b"pgen"].append([0, 0])
    new[b"pmod"].append([0, 0, 0, 0, 0])
    new[b"inst"].append([inst[-1][0], len(new[b"ibag"])])
    new[b"ibag"].append([len(new[b"igen"]), len(new[b"imod"])])
    new[b"igen"].append([0, 0])
    new[b"imod"].append([0, 0, 0, 0, 0])

    # The samples keep the source's order: renumbered, not reordered.
    order = sorted(samples)
    renumber = {old: i for i, old in enumerate(order)}
    for g in new[b"igen"][:-1]:
        if g[0] == GEN_SAMPLE_ID:
            g[1] = renumber[g[1]]
    new[b"shdr"] = [list(shdr[old]) for old in order]
    smpl, sm24 = font[b"smpl"], font.get(b"sm24")
    starts = sorted(s[1] for s in shdr[:-1]) + [len(smpl) // 2]
    out16, out24 = bytearray(), bytearray()
    for s in new[b"shdr"]:
        start = s[1]
        upto = next(x for x in starts if x > start)  # the next sample's start
        shift = len(out16) // 2 - start
        out16 += smpl[2 * start:2 * upto]
        if sm24 is not None:
            out24 += sm24[start:upto]
        for field in (1, 2, 3, 4):
            s[field] += shift
        if s[9] & 0x0E:
            s[8] = renumber.get(s[8], 0)
    new[b"shdr"].append(list(shdr[-1]))
    new[b"smpl"] = bytes(out16)
    if sm24 is not None:
        new[b"sm24"] = bytes(out24)
    new["INFO"] = font["INFO"]
    return new


def chunk(cid, payload):
    return cid + struct.pack("<I", len(payload)) + payload + (b"\0" if len(payload) & 1 else b"")


def font_bytes(font):
    sdta = chunk(b"smpl", font[b"smpl"])
    if b"sm24" in font:
        sdta += chunk(b"sm24", font[b"sm24"])
    pdta = b"".join(
        chunk(k, b"".join(struct.pack(RECORDS[k][1], *r) for r in font[k])) for k in PDTA_ORDER)
    body = (b"sfbk" + chunk(b"LIST", b"INFO" + font["INFO"]) + chunk(b"LIST", b"sdta" + sdta) +
            chunk(b"LIST", b"pdta" + pdta))
    return chunk(b"RIFF", body)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv[1:] if a != "--check"]
    if len(args) != 3:
        sys.exit(__doc__)
    source, output, folder = args
    tunes = sorted(glob.glob(os.path.join(folder, "*.mid")))
    if not tunes:
        sys.exit(f"no tunes in {folder}")
    font = read_font(source)
    available = {(p[2], p[1]) for p in font[b"phdr"][:-1]}
    keep = presets_played(tunes, available)
    made = font_bytes(subset(font, keep))
    if check:
        current = open(output, "rb").read() if os.path.exists(output) else b""
        if current != made:
            sys.exit(f"{output} is not what {argv[0]} makes from {source} and {folder}: "
                     "run it again")
        return
    with open(output + ".part", "wb") as f:
        f.write(made)
    os.replace(output + ".part", output)
    print(f"{output}: {len(keep)} presets: " + " ".join(f"{b}:{p}" for b, p in sorted(keep)))


if __name__ == "__main__":
    main(sys.argv)
