"""Turns the tune sheets (*.tune, note lists beside this file) into General MIDI files.

A sheet gives the tempo, the instruments, a melody and chord symbols per
section and the section order. The band is generated from them: the bass
and chord players and the drummer (channel 10) follow named patterns, with
a crash at the start of a section and a fill at its end. Every tune is a
whole number of bars and ends on a bar line, so it loops without a seam.

Sheet syntax:
    tempo 120            beats per minute
    meter 4              beats per bar (4 or 3)
    lead 81 / chords 5 / bass 34 / pad 90    General MIDI programs, 1-based
    double 10            a second voice that plays the melody an octave up
                         in the sections of the form marked with *
    volume lead 100 ...  channel volumes (0..127)
    style bass root8 / style chords arp / style drums rock
    section A            then "chords:" and "melody:" lines, bars split by |
    form A A* B A
Melody tokens are NOTE/EIGHTHS (C5/2 is a quarter note C5), r/EIGHTHS is a
rest. Lines that begin with # are comments. Chords are symbols such as C, Am, F#m, Bb7, Gsus4, E5; two in one bar
split it evenly.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PPQ = 480
EIGHTH = PPQ // 2

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
    "sus4": (0, 5, 7), "dim": (0, 3, 6), "5": (0, 7, 12),
}
CH_LEAD, CH_CHORDS, CH_BASS, CH_PAD, CH_DOUBLE, CH_DRUMS = 0, 1, 2, 3, 4, 9
KICK, SNARE, STICK, HAT, OPEN_HAT, CRASH, RIDE, TOM_LO, TOM_MID, TOM_HI, TAMB, SHAKER = (
    36, 38, 37, 42, 46, 49, 51, 45, 47, 50, 54, 70)


def note_number(tok):
    k = NAMES[tok[0]]
    rest = tok[1:]
    while rest and rest[0] in "#b":
        k += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + k


def chord(sym):
    root = NAMES[sym[0]]
    rest = sym[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if rest not in QUALITIES:
        raise ValueError("unknown chord " + sym)
    return root % 12, QUALITIES[rest]


class Sheet:
    def __init__(self, path):
        self.name = os.path.basename(path)
        self.tempo = 120
        self.meter = 4
        self.programs = {}
        self.volumes = {"lead": 100, "chords": 70, "bass": 96, "pad": 50, "double": 64, "drums": 92}
        self.styles = {"bass": "root8", "chords": "pad", "drums": "rock"}
        self.sections = {}
        self.form = []
        self.transpose_lead = 0
        current = None
        with open(path, encoding="utf-8") as f:
            for raw in f:
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                word, _, rest = line.partition(" ")
                if word == "tempo":
                    self.tempo = int(rest)
                elif word == "meter":
                    self.meter = int(rest)
                elif word in ("lead", "chords", "bass", "pad", "double"):
                    self.programs[word] = int(rest)
                elif word == "volume":
                    k, v = rest.split()
                    self.volumes[k] = int(v)
                elif word == "style":
                    k, v = rest.split()
                    self.styles[k] = v
                elif word == "section":
                    current = {"chords": [], "melody": []}
                    self.sections[rest.strip()] = current
                elif word == "chords:":
                    current["chords"] += [b.split() for b in rest.split("|") if b.strip()]
                elif word == "melody:":
                    current["melody"] += [b.split() for b in rest.split("|") if b.strip()]
                elif word == "form":
                    self.form = rest.split()
                else:
                    raise ValueError("%s: cannot read %r" % (path, line))
        bar = self.meter * 2
        for key, sec in self.sections.items():
            if len(sec["chords"]) != len(sec["melody"]):
                raise ValueError("%s section %s: %d chord bars, %d melody bars"
                                 % (path, key, len(sec["chords"]), len(sec["melody"])))
            for i, b in enumerate(sec["melody"]):
                total = sum(float(t.split("/")[1]) for t in b)
                if abs(total - bar) > 1e-6:
                    raise ValueError("%s section %s bar %d lasts %s eighths" % (path, key, i + 1, total))


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def add(self, tick, data, order=1):
        self.events.append((tick, order, bytes(data)))

    def note(self, ch, start, length, key, vel):
        key = max(0, min(127, key))
        # a player never hits two notes exactly alike: a small, repeatable variation
        vel += (start // EIGHTH * 37 + key * 11) % 9 - 4
        vel = max(1, min(127, vel))
        self.add(start, (0x90 | ch, key, vel), 1)
        self.add(start + max(1, length), (0x80 | ch, key, 0), 0)

    def chunk(self, end):
        # notes ringing past the last bar line (an arpeggio's last note) stop on it,
        # so that every track ends exactly where the tune loops
        self.events = [(min(tick, end), order, data) for tick, order, data in self.events]
        self.events.sort(key=lambda e: (e[0], e[1], e[2]))
        out = bytearray()
        last = 0
        for tick, _, data in self.events:
            out += varlen(tick - last) + data
            last = tick
        out += varlen(max(0, end - last)) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def varlen(v):
    buf = [v & 0x7F]
    v >>= 7
    while v:
        buf.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(buf))


def voicing(root, quality, low=55):
    """Chord tones placed from the note `low` upward (close position)."""
    base = low + ((root - low) % 12)
    return [base + q for q in quality]


def bass_line(track, style, start, length, root, quality, next_root, meter):
    r = 36 + ((root - 36) % 12)
    if r > 45:
        r -= 12
    fifth = r + 7
    third = r + quality[1]
    beat = PPQ
    beats = length // beat
    if style == "root8":
        for i in range(length // EIGHTH):
            k = fifth if (i % 8 == 7) else r
            track.note(CH_BASS, start + i * EIGHTH, EIGHTH - 30, k, 100 if i % 2 == 0 else 84)
    elif style == "rootfifth":
        for i in range(beats):
            track.note(CH_BASS, start + i * beat, beat - 40, (r, fifth, r + 12, fifth)[i % 4], 100 if i % 2 == 0 else 88)
    elif style == "walk":
        steps = [r, third, fifth, None]
        for i in range(beats):
            k = steps[i % 4]
            if k is None:
                n = 36 + ((next_root - 36) % 12)
                n = n - 12 if n > 45 else n
                k = n - 1 if (i % 2) else n + 2
            track.note(CH_BASS, start + i * beat, beat - 40, k, 96)
    elif style == "half":
        half = length // 2 if beats >= 2 else length
        track.note(CH_BASS, start, half - 40, r, 100)
        if half < length:
            track.note(CH_BASS, start + half, length - half - 40, fifth if beats > 2 else r, 88)
    elif style == "pulse16":
        for i in range(length // (PPQ // 4)):
            k = r + 12 if i % 4 == 2 else r
            track.note(CH_BASS, start + i * (PPQ // 4), PPQ // 4 - 20, k, 100 if i % 4 == 0 else 78)
    elif style == "waltz":
        for i in range(beats):
            if i % 3 == 0:
                track.note(CH_BASS, start + i * beat, beat * 2 - 40, r, 100)
            elif i % 3 == 2:
                track.note(CH_BASS, start + i * beat, beat - 40, fifth, 80)
    else:
        raise ValueError("bass style " + style)


def chord_part(track, style, start, length, root, quality, meter):
    notes = voicing(root, quality)
    beat = PPQ
    beats = length // beat
    if style == "pad":
        for k in notes:
            track.note(CH_CHORDS, start, length - 20, k, 70)
    elif style == "stab":
        for i in range(beats):
            if i % 2 == 1:
                for k in notes:
                    track.note(CH_CHORDS, start + i * beat, beat // 2, k, 80)
    elif style == "offbeat":
        for i in range(beats):
            for k in notes:
                track.note(CH_CHORDS, start + i * beat + EIGHTH, EIGHTH - 40, k, 74)
    elif style == "pulse":
        for i in range(beats):
            for k in notes:
                track.note(CH_CHORDS, start + i * beat, beat - 60, k, 78 if i % 2 == 0 else 66)
    elif style == "arp":
        seq = notes + [notes[0] + 12] + notes[1:][::-1]
        for i in range(length // EIGHTH):
            track.note(CH_CHORDS, start + i * EIGHTH, EIGHTH * 2, seq[i % len(seq)], 76 if i % 2 == 0 else 62)
    elif style == "power":
        r = 50 + ((root - 50) % 12)
        for i in range(length // EIGHTH):
            for k in (r, r + 7, r + 12):
                track.note(CH_CHORDS, start + i * EIGHTH, EIGHTH - 50, k, 88 if i % 2 == 0 else 70)
    elif style == "waltz":
        for i in range(beats):
            if i % 3:
                for k in notes:
                    track.note(CH_CHORDS, start + i * beat, beat - 80, k, 66)
    else:
        raise ValueError("chord style " + style)


DRUMS = {
    # per eighth of a 4/4 bar: (instrument, velocity) lists
    "rock": lambda i: [(HAT, 80 if i % 2 == 0 else 60)] + ([(KICK, 110)] if i in (0, 4, 5) else [])
    + ([(SNARE, 104)] if i in (2, 6) else []),
    "pop": lambda i: [(HAT, 76 if i % 2 == 0 else 56)] + ([(KICK, 106)] if i in (0, 3, 4) else [])
    + ([(SNARE, 98)] if i in (2, 6) else []),
    "drive": lambda i: [(HAT, 84 if i % 2 == 0 else 70)] + ([(KICK, 112)] if i % 2 == 0 else [])
    + ([(SNARE, 110)] if i in (2, 6) else []),
    "halftime": lambda i: [(HAT, 62 if i % 2 == 0 else 44)] + ([(KICK, 96)] if i in (0, 5) else [])
    + ([(SNARE, 88)] if i == 4 else []),
    "soft": lambda i: ([(RIDE, 64 if i % 2 == 0 else 46)]) + ([(KICK, 84)] if i in (0, 5) else [])
    + ([(STICK, 72)] if i in (2, 6) else []),
    "tribal": lambda i: [(SHAKER, 60 if i % 2 else 48)] + ([(TOM_LO, 100)] if i in (0, 3) else [])
    + ([(TOM_MID, 84)] if i in (4, 7) else []) + ([(TAMB, 70)] if i in (2, 6) else []),
    "waltz": lambda i: [(HAT, 60 if i % 2 == 0 else 40)] + ([(KICK, 96)] if i == 0 else [])
    + ([(STICK, 70)] if i in (2, 4) else []),
}


def drum_bar(track, style, start, meter, fill, crash):
    pattern = DRUMS[style]
    eighths = meter * 2
    for i in range(eighths):
        t = start + i * EIGHTH
        hits = pattern(i)
        if fill and i >= eighths - 2:
            hits = [(SNARE, 90 + 8 * (i - eighths + 2))]
            track.note(CH_DRUMS, t + EIGHTH // 2, 60, TOM_HI if i == eighths - 2 else TOM_MID, 86)
        if crash and i == 0:
            hits = [h for h in hits if h[0] not in (HAT, RIDE)] + [(CRASH, 100)]
        for inst, vel in hits:
            track.note(CH_DRUMS, t, 60, inst, vel)


def lead_bar(track, bar_tokens, start, ch=CH_LEAD, shift=0):
    t = start
    for tok in bar_tokens:
        pitch, dur = tok.split("/")
        ticks = int(round(float(dur) * EIGHTH))
        if pitch != "r":
            accent = 100 if (t - start) % PPQ == 0 else 88
            track.note(ch, t, ticks - 24, note_number(pitch) + shift, accent)
        t += ticks


def render(sheet):
    conductor, lead, chords, bass, pad, double, drums = (Track() for _ in range(7))
    conductor.add(0, b"\xff\x03" + varlen(len(sheet.name)) + sheet.name.encode("ascii"))
    conductor.add(0, b"\xff\x51\x03" + struct.pack(">I", int(round(60000000 / sheet.tempo)))[1:])
    conductor.add(0, bytes((0xFF, 0x58, 0x04, sheet.meter, 2, 24, 8)))
    setup = [(lead, CH_LEAD, "lead", 64 - 12, 40), (chords, CH_CHORDS, "chords", 64 + 16, 50),
             (bass, CH_BASS, "bass", 64, 20), (pad, CH_PAD, "pad", 64 - 20, 70),
             (double, CH_DOUBLE, "double", 64 + 24, 60)]
    for tr, ch, part, pan, rev in setup:
        if part in sheet.programs:
            tr.add(0, (0xB0 | ch, 0, 0))
            tr.add(0, (0xC0 | ch, sheet.programs[part] - 1))
            tr.add(0, (0xB0 | ch, 7, sheet.volumes.get(part, 90)))
            tr.add(0, (0xB0 | ch, 10, pan))
            tr.add(0, (0xB0 | ch, 91, rev))
            tr.add(0, (0xB0 | ch, 93, 20))
    drums.add(0, (0xB0 | CH_DRUMS, 7, sheet.volumes["drums"]))
    drums.add(0, (0xB0 | CH_DRUMS, 91, 30))
    bar_ticks = sheet.meter * PPQ
    t = 0
    for s_idx, token in enumerate(sheet.form):
        key = token.rstrip("*")
        doubled = token.endswith("*") and "double" in sheet.programs
        sec = sheet.sections[key]
        nbars = len(sec["chords"])
        for b in range(nbars):
            syms = sec["chords"][b]
            part = bar_ticks // len(syms)
            for k, sym in enumerate(syms):
                root, quality = chord(sym)
                if k + 1 < len(syms):
                    nxt = chord(syms[k + 1])[0]
                elif b + 1 < nbars:
                    nxt = chord(sec["chords"][b + 1][0])[0]
                else:
                    nkey = sheet.form[(s_idx + 1) % len(sheet.form)].rstrip("*")
                    nxt = chord(sheet.sections[nkey]["chords"][0][0])[0]
                start = t + k * part
                bass_line(bass, sheet.styles["bass"], start, part, root, quality, nxt, sheet.meter)
                chord_part(chords, sheet.styles["chords"], start, part, root, quality, sheet.meter)
                if "pad" in sheet.programs:
                    for n in voicing(root, quality, 60):
                        pad.note(CH_PAD, start, part - 10, n, 56)
            lead_bar(lead, sec["melody"][b], t)
            if doubled:
                lead_bar(double, sec["melody"][b], t, CH_DOUBLE, 12)
            drum_bar(drums, sheet.styles["drums"], t, sheet.meter, fill=(b == nbars - 1), crash=(b == 0))
            t += bar_ticks
    tracks = [conductor, lead, chords, bass] + ([pad] if "pad" in sheet.programs else []) + (
        [double] if "double" in sheet.programs else []) + [drums]
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return head + b"".join(tr.chunk(t) for tr in tracks)


def make(name):
    return lambda: render(Sheet(os.path.join(HERE, name.replace(".mid", ".tune"))))


TUNES = {n + ".mid": make(n + ".mid") for n in ["menu"] + ["round%d" % i for i in range(1, 9)]}
