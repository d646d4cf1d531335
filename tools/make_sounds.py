#!/usr/bin/env python3
"""Makes a sound file for every sound clip asset under content/assets/Audio/.

Each clip is synthesised from noise, tones, envelopes and filters by a recipe chosen from
words of its asset's name (footstep, chop, gunshot, fire, ...), lasts the clip's m_Length,
and is written as 16-bit mono WAV at 22,050 Hz under content/audio/, where the asset's
m_File then points. A clip whose words match no recipe gets a soft knock. The output is
deterministic (each clip seeds its own randomness with its name), so running it again
changes no file unless a clip changed. Needs only the standard library.

    python3 tools/make_sounds.py [content-folder]
"""

import json
import math
import os
import random
import re
import struct
import sys
import zlib

RATE = 22050


# ---------------------------------------------------------------- building blocks

def frames(seconds):
    return max(1, int(round(seconds * RATE)))


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def tone(freq, n, shape="sine", sweep_to=None, phase=0.0):
    out = []
    for i in range(n):
        f = freq if sweep_to is None else freq + (sweep_to - freq) * i / max(n - 1, 1)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            out.append(math.sin(2 * math.pi * p))
        elif shape == "saw":
            out.append(2 * p - 1)
        else:  # square
            out.append(1.0 if p < 0.5 else -1.0)
    return out


def envelope(n, attack, decay, hold=0.0):
    """Rises over `attack` s, holds, then falls exponentially with time constant `decay` s."""
    a, h = frames(attack), frames(hold)
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            out.append(math.exp(-(i - a - h) / (decay * RATE)))
    return out


def lowpass(signal, cutoff):
    k = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for x in signal:
        y += k * (x - y)
        out.append(y)
    return out


def highpass(signal, cutoff):
    low = lowpass(signal, cutoff)
    return [x - l for x, l in zip(signal, low)]


def bandpass(signal, centre, q=4.0):
    """A resonant two-pole band: rings at `centre` like a struck body."""
    w = 2 * math.pi * centre / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in signal:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def add(*signals):
    n = max(len(s) for s in signals)
    return [sum(s[i] for s in signals if i < len(s)) for i in range(n)]


def scale(signal, gain):
    return [x * gain for x in signal]


def place(n, pieces):
    """Mixes (start seconds, signal) pieces into n frames."""
    out = [0.0] * n
    for start, piece in pieces:
        at = frames(start) if start > 0 else 0
        for i, x in enumerate(piece):
            if at + i >= n:
                break
            out[at + i] += x
    return out


def normalise(signal, peak):
    top = max((abs(x) for x in signal), default=0.0)
    return signal if top == 0 else [x * peak / top for x in signal]


def fit(signal, n, loops):
    """Cuts or pads to n frames, with a short fade so a clip that ends never clicks."""
    signal = (signal + [0.0] * n)[:n]
    fade = 0 if loops else min(frames(0.01), n)
    for i in range(fade):
        signal[n - 1 - i] *= i / fade
    return signal


def loopable(signal):
    """Crossfades the tail into the head, so the clip loops without a seam."""
    n = len(signal)
    over = min(frames(0.25), n // 4)
    head = signal[:over]
    out = signal[over:]
    for i in range(over):
        t = i / over
        out[len(out) - over + i] = out[len(out) - over + i] * (1 - t) + head[i] * t
    return out


# ---------------------------------------------------------------- recipes

def knock(rng, n, centre, decay, brightness=2000):
    hit = mul(noise(rng, frames(decay * 4)), envelope(frames(decay * 4), 0.001, decay))
    body = bandpass(hit, centre, q=6)
    snap = lowpass(hit, brightness)
    return add(scale(body, 3.0), scale(snap, 0.4))


def footstep(rng, n, surface):
    centre, bright = {"terrain": (180, 700), "stone": (900, 4000), "wood": (320, 1800),
                      "building": (260, 1500)}.get(surface, (300, 1500))
    step = knock(rng, n, centre, 0.03, bright)
    scuff = mul(lowpass(noise(rng, frames(0.12)), bright), envelope(frames(0.12), 0.02, 0.04))
    return place(n, [(0, step), (0.02, scale(scuff, 0.5))])


def landing(rng, n, surface):
    thump = mul(tone(55, frames(0.3), sweep_to=35), envelope(frames(0.3), 0.002, 0.08))
    return add(scale(footstep(rng, n, surface), 1.2), thump)


def bullet_impact(rng, n, surface):
    crack = mul(highpass(noise(rng, frames(0.08)), 1500), envelope(frames(0.08), 0.0005, 0.012))
    pieces = [(0, scale(crack, 1.5))]
    if surface == "stone":
        whine = mul(tone(2400, frames(0.35), sweep_to=1300), envelope(frames(0.35), 0.01, 0.12))
        pieces.append((0.02, scale(whine, 0.35)))
    elif surface == "flesh":
        pieces.append((0, lowpass(knock(rng, n, 140, 0.05, 600), 900)))
    else:
        pieces.append((0, knock(rng, n, {"wood": 500, "building": 420}.get(surface, 200), 0.04)))
    return place(n, pieces)


def blow(rng, n, surface):
    centre = {"stone": 700, "wood": 350, "building": 300, "flesh": 120}.get(surface, 160)
    thud = mul(tone(centre * 0.5, frames(0.2)), envelope(frames(0.2), 0.002, 0.05))
    body = knock(rng, n, centre, 0.06, 1200 if surface != "stone" else 3500)
    if surface == "flesh":
        body = lowpass(body, 700)
    return add(body, thud)


def chop(rng, n, surface):
    bite = knock(rng, n, 450 if surface == "wood" else 380, 0.07, 2500)
    ring = knock(rng, n, 1100, 0.03, 3000)
    return place(n, [(0, bite), (0.004, scale(ring, 0.5))])


def penetration(rng, n, surface):
    thunk = knock(rng, n, {"wood": 260, "building": 240, "flesh": 110}.get(surface, 150), 0.05, 900)
    quiver = mul(tone(38, frames(0.4)), envelope(frames(0.4), 0.005, 0.12))
    return add(thunk, scale(quiver, 0.25))


def gunshot(rng, n):
    blast = mul(lowpass(noise(rng, n), 5000), envelope(n, 0.0005, 0.06))
    boom = mul(tone(70, n, sweep_to=40), envelope(n, 0.001, 0.09))
    tail = mul(lowpass(noise(rng, n), 900), envelope(n, 0.01, 0.25))
    return add(scale(blast, 1.0), scale(boom, 0.9), scale(tail, 0.3))


def whoosh(rng, n):
    out = []
    band = bandpass(noise(rng, n), 700, q=1.2)
    for i, x in enumerate(band):
        t = i / n
        out.append(x * math.sin(math.pi * min(t * 1.4, 1.0)) ** 2)
    return out


def breathing(rng, n):
    breaths = []
    cycle = n / 2
    air = bandpass(noise(rng, n), 900, q=0.8)
    for i, x in enumerate(air):
        phase = (i % cycle) / cycle
        # In (quieter, shorter), then out.
        level = math.sin(math.pi * phase / 0.4) * 0.5 if phase < 0.4 else math.sin(math.pi * (phase - 0.4) / 0.6)
        breaths.append(x * max(level, 0.0))
    return breaths


def voice(rng, n, pitch, fall, decay):
    buzz = tone(pitch, n, "saw", sweep_to=pitch * fall)
    formant = add(bandpass(buzz, 700, q=3), scale(bandpass(buzz, 1200, q=4), 0.5))
    return mul(formant, envelope(n, 0.02, decay))


def fire(rng, n):
    bed = lowpass(noise(rng, n + frames(0.25)), 400)
    pops = []
    for _ in range(int(n / RATE * 14)):
        at = rng.uniform(0, (n + frames(0.25)) / RATE)
        pops.append((at, scale(knock(rng, n, rng.uniform(1200, 3200), 0.004, 6000), rng.uniform(0.2, 0.8))))
    return loopable(add(scale(bed, 2.0), place(n + frames(0.25), pops)))


def gulps(rng, n):
    pieces = []
    for k in range(3):
        g = frames(0.12)
        bloop = mul(tone(rng.uniform(180, 240), g, sweep_to=rng.uniform(380, 480)), envelope(g, 0.01, 0.04))
        pieces.append((0.05 + k * n / RATE / 3.2, bloop))
    return place(n, pieces)


def crunch(rng, n):
    pieces = []
    for k in range(3):
        c = frames(0.09)
        bite = mul(bandpass(noise(rng, c), rng.uniform(1500, 2600), q=1.5), envelope(c, 0.002, 0.025))
        pieces.append((0.03 + k * n / RATE / 3.3, scale(bite, 2.0)))
    return place(n, pieces)


def rustle(rng, n):
    cloth = mul(bandpass(noise(rng, n), 2500, q=0.7), envelope(n, 0.03, 0.08))
    click = knock(rng, n, 1800, 0.006, 5000)
    return place(n, [(0, cloth), (n / RATE * 0.5, scale(click, 0.5))])


def clatter(rng, n):
    pieces = [(rng.uniform(0, n / RATE * 0.6), scale(knock(rng, n, rng.uniform(500, 1600), 0.02, 4000), rng.uniform(0.4, 1)))
              for _ in range(6)]
    return place(n, pieces)


def metal(rng, n):
    strike = mul(noise(rng, frames(0.01)), envelope(frames(0.01), 0.0005, 0.002))
    partials = [scale(mul(tone(f, n), envelope(n, 0.001, d)), a)
                for f, d, a in ((820, 0.5, 1.0), (1370, 0.35, 0.6), (2210, 0.2, 0.4), (3170, 0.1, 0.3))]
    return add(strike, *partials)


def creak(rng, n):
    wobble = [1 + 0.15 * math.sin(2 * math.pi * 3 * i / RATE) for i in range(n)]
    grind = [x * w for x, w in zip(tone(90, n, "saw", sweep_to=130), wobble)]
    return mul(bandpass(grind, 900, q=2), envelope(n, 0.05, n / RATE / 2))


def rumble(rng, n):
    return loopable(add(scale(lowpass(noise(rng, n + frames(0.25)), 120), 3.0),
                        scale(lowpass(noise(rng, n + frames(0.25)), 600), 0.3)))


def wind(rng, n):
    m = n + frames(0.25)
    air = bandpass(noise(rng, m), 500, q=0.6)
    return loopable([x * (0.6 + 0.4 * math.sin(2 * math.pi * i / m * 2)) for i, x in enumerate(air)])


def growl(rng, n):
    buzz = tone(75, n, "saw", sweep_to=60)
    am = [0.6 + 0.4 * math.sin(2 * math.pi * 18 * i / RATE) for i in range(n)]
    return mul(mul(bandpass(buzz, 400, q=2), am), envelope(n, 0.05, n / RATE / 2.5))


def twang(rng, n):
    period = int(RATE / 110)
    line = noise(rng, period)
    out = []
    for i in range(n):
        x = line[i % period]
        nxt = line[(i + 1) % period]
        line[i % period] = 0.996 * 0.5 * (x + nxt)
        out.append(x)
    return out


def blip(rng, n, up=True):
    b = min(n, frames(0.12))
    return mul(tone(500 if up else 900, b, sweep_to=900 if up else 500), envelope(b, 0.003, 0.04))


def click(rng, n):
    c = min(n, frames(0.03))
    return mul(tone(1500, c), envelope(c, 0.0005, 0.006))


SURFACES = ("terrain", "stone", "wood", "building", "flesh")
LOOPS = ("fire", "crackle", "furnace", "rumble", "ambience", "ambient", "wind", "night")


def loops(name):
    """Whether the clip is a bed that plays round and round (it is made seamless)."""
    return any(w.startswith(k) for w in re.split(r"[^a-z0-9]+", name) for k in LOOPS)


def synthesise(name, n, rng):
    """The recipe for a clip named `name` (its asset path, lower case) and its peak level."""
    words = re.split(r"[^a-z0-9]+", name)
    surface = next((s for s in SURFACES if s in words), "")

    def has(*keys):
        # Words, not letters: "creatures" holds "eat" and "building" holds "ui".
        return any(k in name if " " in k else any(w.startswith(k) for w in words) for k in keys)

    if has("footstep"):
        return footstep(rng, n, surface), 0.45
    if has("land"):
        return landing(rng, n, surface), 0.6
    if has("bullet"):
        return bullet_impact(rng, n, surface), 0.7
    if has("chop"):
        return chop(rng, n, surface), 0.7
    if has("penetration"):
        return penetration(rng, n, surface), 0.6
    if has("gunshot", "shot"):
        return gunshot(rng, n), 0.95
    if has("swing", "woosh", "whoosh", "throw"):
        return whoosh(rng, n), 0.5
    if has("breath"):
        return breathing(rng, n), 0.35
    if has("death"):
        return voice(rng, n, 130, 0.55, n / RATE / 2), 0.7
    if has("fall damage"):
        return add(landing(rng, n, "terrain"), voice(rng, n, 150, 0.8, 0.15)), 0.7
    if has("hurt"):
        return voice(rng, n, 150 if "2" not in words else 170, 0.75, 0.12), 0.65
    if has("fire", "crackle", "campfire"):
        return fire(rng, n), 0.5
    if has("furnace", "rumble"):
        return rumble(rng, n), 0.5
    if has("ambience", "ambient", "wind", "night"):
        return wind(rng, n), 0.35
    if has("drink"):
        return gulps(rng, n), 0.5
    if has("eat"):
        return crunch(rng, n), 0.5
    if has("equip", "cloth"):
        return rustle(rng, n), 0.4
    if has("dismantle", "break"):
        return clatter(rng, n), 0.55
    if has("anvil", "repair", "metal", "hammer"):
        return metal(rng, n), 0.6
    if has("door"):
        return creak(rng, n), 0.5
    if has("growl", "roar", "creature", "wolf", "bear", "call"):
        return growl(rng, n), 0.7
    if has("bow", "string"):
        return twang(rng, n), 0.6
    if has("pick", "pickup", "loot", "jewel"):
        return blip(rng, n), 0.4
    if has("click", "button", "toggle", "switch"):
        return click(rng, n), 0.4
    if has("drop"):
        return knock(rng, n, 220, 0.05, 900), 0.5
    if has("hit", "mine", "strike", "attack", "bite"):
        return blow(rng, n, surface), 0.7
    return knock(rng, n, 300, 0.05, 1200), 0.5


# ---------------------------------------------------------------- files

def wav_bytes(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + b"data" + struct.pack("<I", len(data)) + data


def file_name(relative):
    stem = os.path.splitext(relative)[0].lower()
    return "audio/" + re.sub(r"[^a-z0-9/]+", "_", stem) + ".wav"


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    folder = os.path.join(content, "assets", "Audio")
    made = 0
    for root, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            if not name.endswith(".json"):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            clip = json.loads(text)
            if clip.get("type") != "AudioClip":
                continue
            length = float(clip.get("m_Length", 0) or 0)
            if not (0 < length <= 60):
                print(f"make_sounds: {relative}: m_Length {length} is not 0 to 60 seconds; skipped", file=sys.stderr)
                continue
            n = frames(length)
            rng = random.Random(zlib.crc32(relative.encode()))
            signal, peak = synthesise(relative.lower(), n, rng)
            samples = normalise(fit(signal, n, loops(relative.lower())), peak)
            target = file_name(relative)
            out = os.path.join(content, target)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            data = wav_bytes(samples)
            if not os.path.exists(out) or open(out, "rb").read() != data:
                with open(out, "wb") as f:
                    f.write(data)
            if clip.get("m_File") != target:
                # Keep the asset as it is written, changing only the file it names.
                if '"m_File"' in text:
                    text = re.sub(r'"m_File"\s*:\s*"[^"]*"', '"m_File": "' + target + '"', text, count=1)
                else:
                    text = text.rstrip().rstrip("}").rstrip() + ', "m_File": "' + target + '" }\n'
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            made += 1
    print(f"make_sounds: {made} clips have a sound")


if __name__ == "__main__":
    main()
