"""Recipes of the eleven sound effects, synthesised from scratch.

Every effect is mono, 44.1 kHz, 16-bit. After synthesis it gets a short fade
in and out (no clicks), its DC offset is removed and it is levelled: its
loudest tenth of a second is brought to a common loudness, so that no effect
stands out of the others, unless that would lift its loudest sample above
-1 dBFS; then that sample sits at -1 dBFS and the effect stays a little quieter.
"""
import math
import struct
import wave

RATE = 44100
PEAK_DBFS = -1.0
LOUDNESS_DBFS = -10.0  # RMS of the loudest LOUDNESS_WINDOW seconds
LOUDNESS_WINDOW = 0.1


class Noise:
    """White noise from a fixed xorshift seed: the same every run."""

    def __init__(self, seed):
        self.s = seed or 1

    def __call__(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s / 2147483648.0 - 1.0


def n(seconds):
    return int(seconds * RATE)


def env_adsr(i, total, a=0.005, d=0.05, s=0.6, r=0.1):
    t = i / RATE
    length = total / RATE
    if t < a:
        v = t / a
    elif t < a + d:
        v = 1 - (1 - s) * (t - a) / d
    else:
        v = s
    if t > length - r:
        v *= max(0.0, (length - t) / r)
    return v


BAND_LIMIT = 9000.0  # Hz: harmonics above this are left out, so nothing aliases


def _saw(p, n):
    """Band-limited rising saw from its first n harmonics."""
    return -2 / math.pi * sum(((-1) ** k) * math.sin(2 * math.pi * k * p) / k for k in range(1, n + 1))


def osc(kind, phase, freq=440.0):
    """One sample of a waveform at phase (in cycles); the bright ones are band-limited."""
    p = phase % 1.0
    n = max(1, int(BAND_LIMIT / max(freq, 1.0)))
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "tri":
        return 8 / math.pi ** 2 * sum(((-1) ** ((k - 1) // 2)) * math.sin(2 * math.pi * k * p) / (k * k)
                                      for k in range(1, n + 1, 2))
    if kind == "square":
        return 4 / math.pi * sum(math.sin(2 * math.pi * k * p) / k for k in range(1, n + 1, 2))
    if kind == "pulse":
        return _saw(p, n) - _saw(p + 0.25, n)
    if kind == "saw":
        return _saw(p, n)
    raise ValueError(kind)


def tone(freq, seconds, kind="sine", a=0.003, d=0.05, s=0.5, r=0.08, vib=0.0, vib_rate=6.0, glide=None):
    """One note; freq may glide to `glide` over the note."""
    total = n(seconds)
    out = []
    phase = 0.0
    for i in range(total):
        t = i / total
        f = freq if glide is None else freq * (glide / freq) ** t
        if vib:
            f *= 1 + vib * math.sin(2 * math.pi * vib_rate * i / RATE)
        phase += f / RATE
        out.append(osc(kind, phase, f) * env_adsr(i, total, a, d, s, r))
    return out


def lowpass(xs, cutoff):
    """One-pole low-pass; cutoff may be a function of the sample index."""
    y = 0.0
    out = []
    for i, x in enumerate(xs):
        c = cutoff(i) if callable(cutoff) else cutoff
        k = 1 - math.exp(-2 * math.pi * c / RATE)
        y += k * (x - y)
        out.append(y)
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0] * len(tracks)
    length = max(len(t) + o for t, o in zip(tracks, offsets))
    out = [0.0] * length
    for t, o in zip(tracks, offsets):
        for i, v in enumerate(t):
            out[i + o] += v
    return out


def gain(xs, g):
    return [x * g for x in xs]


def sequence(notes, kind="square", step=0.07, hold=0.09, **kw):
    parts, offs = [], []
    for k, f in enumerate(notes):
        parts.append(tone(f, hold, kind, **kw))
        offs.append(n(step * k))
    return mix(*parts, offsets=offs)


def loudness(xs):
    """RMS of the loudest window (the whole effect when it is shorter), as a factor."""
    width = min(len(xs), max(1, n(LOUDNESS_WINDOW)))
    power = sum(x * x for x in xs[:width])
    loudest = power
    for i in range(width, len(xs)):
        power += xs[i] * xs[i] - xs[i - width] * xs[i - width]
        loudest = max(loudest, power)
    return math.sqrt(max(loudest, 0.0) / width)


def finish(xs, fade_in=0.002, fade_out=0.012):
    """Removes DC, fades both ends to silence and levels the effect."""
    if not xs:
        return xs
    mean = sum(xs) / len(xs)
    xs = [x - mean for x in xs]
    fi, fo = max(1, n(fade_in)), max(1, n(fade_out))
    for i in range(min(fi, len(xs))):
        xs[i] *= i / fi
    for i in range(min(fo, len(xs))):
        xs[-1 - i] *= i / fo
    peak = max(abs(x) for x in xs) or 1.0
    g = min(10 ** (PEAK_DBFS / 20) / peak, 10 ** (LOUDNESS_DBFS / 20) / (loudness(xs) or 1.0))
    return [x * g for x in xs]


def write_wav(path, xs):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767))))) for x in xs)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def note(name):
    """Frequency of a note name such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    k = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        k += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        k -= 1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + k
    return 440.0 * 2 ** ((midi - 69) / 12)


# ---------------------------------------------------------------- the recipes

def menumove():
    """A soft wooden tick for moving the highlight."""
    return finish(mix(tone(note("E6"), 0.05, "sine", d=0.02, s=0.2, r=0.03),
                      gain(tone(note("E5"), 0.05, "tri", d=0.02, s=0.1, r=0.03), 0.5)))


def menusel():
    """Two bright notes going up: chosen."""
    return finish(sequence([note("G5"), note("D6")], "pulse", step=0.06, hold=0.12, d=0.04, s=0.4, r=0.06)
                  + [0.0] * n(0.02))


def dig():
    """A short crunch of clay, soft enough to hear on every step."""
    rnd = Noise(101)
    total = n(0.075)
    grit = [rnd() * math.exp(-i / n(0.02)) for i in range(total)]
    grit = lowpass(grit, lambda i: 2400 - 1800 * i / total)
    thump = tone(140, 0.075, "sine", d=0.03, s=0.0, r=0.03, glide=70)
    return finish(mix(gain(grit, 1.6), gain(thump, 0.5)), fade_out=0.02)


def monsdead():
    """The monster bursts: a wobbling slide down and a pop."""
    slide = tone(700, 0.45, "square", d=0.1, s=0.6, r=0.15, vib=0.08, vib_rate=22, glide=90)
    slide = lowpass(slide, 3000)
    rnd = Noise(7)
    pop = lowpass([rnd() * math.exp(-i / n(0.03)) for i in range(n(0.12))], 1500)
    return finish(mix(gain(slide, 0.6), pop, offsets=[0, n(0.33)]), fade_out=0.05)


def plrdead():
    """A sad little tune falling down: the digger is lost."""
    notes = [("G4", 0.16), ("F#4", 0.16), ("F4", 0.16), ("E4", 0.6)]
    parts, offs, t = [], [], 0.0
    for name, dur in notes:
        parts.append(tone(note(name), dur + 0.05, "tri", d=0.05, s=0.7, r=0.08, vib=0.012 if dur > 0.3 else 0))
        parts.append(gain(tone(note(name) / 2, dur + 0.05, "square", d=0.05, s=0.5, r=0.08), 0.18))
        offs += [n(t), n(t)]
        t += dur
    return finish(lowpass(mix(*parts, offsets=offs), 3500), fade_out=0.1)


def coin():
    """The classic bright double ping of a coin."""
    a = tone(note("B5"), 0.07, "pulse", d=0.02, s=0.7, r=0.01)
    b = tone(note("E6"), 0.28, "pulse", d=0.08, s=0.35, r=0.18)
    return finish(lowpass(mix(a, b, offsets=[0, n(0.065)]), 6000), fade_out=0.05)


def fall():
    """A stone lands: a deep thud with a rattle of grit."""
    thud = tone(110, 0.35, "sine", d=0.12, s=0.0, r=0.2, glide=40)
    rnd = Noise(33)
    rattle = lowpass([rnd() * math.exp(-i / n(0.06)) for i in range(n(0.3))], lambda i: 1800 - i * 0.08)
    return finish(mix(thud, gain(rattle, 0.7)), fade_out=0.08)


def p_life():
    """A rising, sparkling arpeggio: one more life."""
    seq = sequence([note(x) for x in ("C5", "E5", "G5", "C6", "E6", "G6")], "square", step=0.06, hold=0.14,
                   d=0.04, s=0.5, r=0.07)
    bell = tone(note("C7"), 0.45, "sine", d=0.2, s=0.2, r=0.2)
    return finish(lowpass(mix(gain(seq, 0.7), gain(bell, 0.4), offsets=[0, n(0.34)]), 7000), fade_out=0.1)


def p_all():
    """The bomb goes off: a boom and a long crackling rumble."""
    rnd = Noise(4242)
    total = n(0.9)
    burst = [rnd() * math.exp(-i / n(0.25)) for i in range(total)]
    burst = lowpass(burst, lambda i: 5000 * math.exp(-i / n(0.15)) + 200)
    boom = tone(90, 0.7, "sine", d=0.3, s=0.0, r=0.35, glide=35)
    return finish(mix(gain(burst, 1.4), boom), fade_out=0.15)


def p_bonus():
    """A shimmer of bells for the gem."""
    notes = [note(x) for x in ("E6", "B6", "G#6", "E7", "B6", "E7")]
    seq = sequence(notes, "sine", step=0.045, hold=0.3, d=0.1, s=0.3, r=0.15)
    return finish(mix(seq, gain(tone(note("E5"), 0.5, "tri", d=0.2, s=0.3, r=0.2), 0.3)), fade_out=0.12)


def levelend():
    """A short fanfare: the round is won."""
    parts, offs = [], []
    line = [("C5", 0.0, 0.12), ("E5", 0.12, 0.12), ("G5", 0.24, 0.12), ("C6", 0.36, 0.5)]
    for name, at, dur in line:
        parts.append(tone(note(name), dur + 0.04, "square", d=0.05, s=0.6, r=0.08, vib=0.01 if dur > 0.3 else 0))
        offs.append(n(at))
    for name in ("E5", "G5", "C5"):
        parts.append(gain(tone(note(name), 0.75, "tri", d=0.2, s=0.5, r=0.35), 0.6))
        offs.append(n(0.36))
    parts.append(gain(tone(note("C3"), 0.8, "tri", d=0.3, s=0.5, r=0.35), 0.8))
    offs.append(n(0.36))
    return finish(lowpass(mix(*parts, offsets=offs), 5000), fade_out=0.15)


EFFECTS = {
    "menumove.wav": menumove,
    "menusel.wav": menusel,
    "dig.wav": dig,
    "monsdead.wav": monsdead,
    "plrdead.wav": plrdead,
    "coin.wav": coin,
    "fall.wav": fall,
    "p_life.wav": p_life,
    "p_all.wav": p_all,
    "p_bonus.wav": p_bonus,
    "levelend.wav": levelend,
}
