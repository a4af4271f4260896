# SPDX-License-Identifier: GPL-3.0-or-later
"""Music and movie soundtracks, synthesised.

The music tracks are rendered on a circle: every note's tail that runs past the end of the
loop is added back at its start, and echoes are rotations of the whole loop, so the last
sample flows into the first and the loop does not click.
"""

import wave

import numpy as np

A4 = 440.0


def freq(semitone_from_a4):
    return A4 * 2 ** (semitone_from_a4 / 12.0)


def env(n, sr, attack=0.004, release=0.05, decay=None):
    t = np.arange(n) / sr
    e = np.ones(n)
    a = max(1, int(attack * sr))
    e[:a] = np.linspace(0, 1, a)
    if decay is not None:
        e *= np.exp(-t / decay)
    r = max(1, int(release * sr))
    e[-r:] *= np.linspace(1, 0, r)
    return e


def saw(f, t, detune=0.0):
    ph = (f * (1 + detune)) * t
    return 2 * (ph - np.floor(ph + 0.5))


def lowpass(x, cutoff, sr):
    a = np.exp(-2 * np.pi * cutoff / sr)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc = (1 - a) * x[i] + a * acc
        y[i] = acc
    return y


class Loop:
    def __init__(self, seconds, sr, rng):
        self.sr = sr
        self.n = int(round(seconds * sr))
        self.buf = np.zeros(self.n)
        self.rng = rng

    def add(self, start_s, sig):
        i = int(round(start_s * self.sr)) % self.n
        end = i + len(sig)
        if end <= self.n:
            self.buf[i:end] += sig
        else:
            first = self.n - i
            self.buf[i:] += sig[:first]
            rest = sig[first:]
            while len(rest):
                k = min(len(rest), self.n)
                self.buf[:k] += rest[:k]
                rest = rest[k:]

    def kick(self, at, vol=0.9):
        n = int(0.25 * self.sr)
        t = np.arange(n) / self.sr
        f = 45 + 90 * np.exp(-t / 0.03)
        sig = np.sin(2 * np.pi * np.cumsum(f) / self.sr) * env(n, self.sr, 0.001, 0.02, 0.09)
        self.add(at, sig * vol)

    def snare(self, at, vol=0.45):
        n = int(0.18 * self.sr)
        t = np.arange(n) / self.sr
        noise = self.rng.uniform(-1, 1, n)
        sig = (0.7 * noise + 0.3 * np.sin(2 * np.pi * 190 * t)) * env(n, self.sr, 0.001, 0.02, 0.05)
        self.add(at, sig * vol)

    def hat(self, at, vol=0.14):
        n = int(0.05 * self.sr)
        noise = self.rng.uniform(-1, 1, n)
        noise = np.diff(np.concatenate([[0], noise]))
        self.add(at, noise * env(n, self.sr, 0.001, 0.01, 0.015) * vol)

    def bass(self, at, semis, dur, vol=0.35):
        n = int(dur * self.sr)
        t = np.arange(n) / self.sr
        sig = saw(freq(semis), t) * 0.6 + np.sin(2 * np.pi * freq(semis) * t) * 0.6
        sig = lowpass(sig, 500, self.sr)
        self.add(at, sig * env(n, self.sr, 0.005, 0.04) * vol)

    def pad(self, at, chord, dur, vol=0.10, cutoff=1400):
        n = int(dur * self.sr)
        t = np.arange(n) / self.sr
        sig = np.zeros(n)
        for s in chord:
            for dt in (-0.004, 0.0, 0.005):
                sig += saw(freq(s), t, dt)
        sig = lowpass(sig / (3 * len(chord)), cutoff, self.sr)
        self.add(at, sig * env(n, self.sr, dur * 0.3, dur * 0.35) * vol * 3)

    def pluck(self, at, semis, dur, vol=0.12, square=True):
        n = int(dur * self.sr)
        t = np.arange(n) / self.sr
        f = freq(semis)
        sig = np.sign(np.sin(2 * np.pi * f * t)) if square else np.sin(2 * np.pi * f * t)
        sig = sig * 0.7 + 0.3 * np.sin(2 * np.pi * 2 * f * t)
        self.add(at, sig * env(n, self.sr, 0.003, 0.03, dur * 0.6) * vol)

    def bell(self, at, semis, dur, vol=0.15):
        n = int(dur * self.sr)
        t = np.arange(n) / self.sr
        f = freq(semis)
        mod = np.sin(2 * np.pi * f * 3.5 * t) * 2.0 * np.exp(-t / 0.4)
        sig = np.sin(2 * np.pi * f * t + mod)
        self.add(at, sig * env(n, self.sr, 0.002, 0.1, dur * 0.5) * vol)

    def echo(self, seconds, feedback=0.35, taps=3):
        d = int(round(seconds * self.sr))
        dry = self.buf.copy()
        for k in range(1, taps + 1):
            self.buf += np.roll(dry, d * k) * feedback ** k

    def finish(self, peak=0.85):
        m = np.max(np.abs(self.buf))
        return self.buf * (peak / m if m > 0 else 1)


def track_fast(sr, rng):
    """Upbeat: 132 bpm, 16 bars in A minor with a bouncing bass and an arpeggiated lead."""
    bpm = 132
    beat = 60.0 / bpm
    bars = 16
    loop = Loop(bars * 4 * beat, sr, rng)
    prog = [(-12, [0, 3, 7]), (-16, [-4, 0, 3]), (-19, [-7, -3, 0]), (-14, [-2, 2, 5])]  # Am F D(m) G
    for bar in range(bars):
        root, chord = prog[(bar // 2) % 4]
        t0 = bar * 4 * beat
        for b in range(4):
            loop.kick(t0 + b * beat)
            if b % 2 == 1:
                loop.snare(t0 + b * beat)
            for h in range(2):
                loop.hat(t0 + b * beat + h * beat / 2, 0.1 if h else 0.14)
        for e in range(8):
            step = [0, 12, 0, 7, 0, 12, 10, 7][e]
            loop.bass(t0 + e * beat / 2, root - 12 + step, beat / 2 * 0.9)
        loop.pad(t0, [c - 12 for c in chord], 4 * beat)
        if bar >= 4:
            arp = chord + [chord[0] + 12, chord[1] + 12]
            for s in range(16):
                note = arp[(s * 3 + bar) % len(arp)] + 12
                loop.pluck(t0 + s * beat / 4, note, beat / 4, vol=0.07 if bar < 8 else 0.1)
        if bar >= 8 and bar % 2 == 0:
            melody = [12, 15, 14, 12, 10, 12, 7, 10]
            for k, m in enumerate(melody):
                loop.bell(t0 + k * beat, m + (root + 12) % 12 - 0, beat * 1.5, 0.1)
    loop.echo(beat * 0.75, 0.3, 2)
    return loop.finish()


def track_slow(sr, rng):
    """Somber: 76 bpm, 10 bars of slow minor pads, a soft pulse and a few bell notes."""
    bpm = 76
    beat = 60.0 / bpm
    bars = 10
    loop = Loop(bars * 4 * beat, sr, rng)
    prog = [(-21, [-9, -5, -2]), (-17, [-5, -2, 2]), (-14, [-2, 2, 5]), (-19, [-7, -4, 0]), (-21, [-9, -5, -2])]
    for bar in range(bars):
        root, chord = prog[bar % 5]
        t0 = bar * 4 * beat
        loop.pad(t0, chord, 4 * beat * 1.1, vol=0.16, cutoff=900)
        loop.bass(t0, root - 12, 3.6 * beat, vol=0.3)
        loop.kick(t0, 0.5)
        loop.kick(t0 + 2.5 * beat, 0.3)
        for k in range(4):
            loop.hat(t0 + k * beat + beat / 2, 0.05)
        if bar % 2 == 1:
            for k, m in enumerate([chord[2] + 12, chord[1] + 12, chord[0] + 12]):
                loop.bell(t0 + k * beat * 1.33, m, beat * 2, 0.12)
    loop.echo(beat * 1.5, 0.4, 3)
    return loop.finish(0.8)


def write_wav(path, samples, sr, bits):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(sr)
        if bits == 16:
            data = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2").tobytes()
        else:
            data = np.clip(np.round(samples * 127 + 128), 0, 255).astype(np.uint8).tobytes()
        w.writeframes(data)


def jingle(seconds, sr, seed, style):
    """A short soundtrack for a movie (not looped: a fade at each end)."""
    rng = np.random.default_rng(seed)
    loop = Loop(seconds, sr, rng)
    beat = 60.0 / (120 if style != "talk" else 90)
    root = {"space": -9, "race": -7, "dark": -14, "water": -5, "talk": -12}.get(style, -9)
    nbeats = int(seconds / beat)
    for b in range(nbeats):
        if style in ("race", "space"):
            loop.kick(b * beat, 0.7)
            loop.hat(b * beat + beat / 2)
            loop.bass(b * beat, root - 12 + (7 if b % 4 == 3 else 0), beat * 0.9, 0.3)
        if b % 4 == 0:
            loop.pad(b * beat, [root, root + 3, root + 7], 4 * beat, 0.12, 1000 if style == "dark" else 1600)
        if style == "talk":
            # A murmur of speech: formant-like bursts under the music bed.
            n = int(beat * 0.8 * sr)
            t = np.arange(n) / sr
            f0 = 110 + 20 * rng.random()
            voice = np.sign(np.sin(2 * np.pi * f0 * t)) * (0.5 + 0.5 * np.sin(2 * np.pi * 5 * t))
            voice = lowpass(voice, 900, sr) * env(n, sr, 0.03, 0.1)
            loop.add(b * beat, voice * 0.5)
        if style == "water" and b % 2 == 0:
            loop.bell(b * beat, root + 12 + [0, 7, 3, 10][b // 2 % 4], beat * 2, 0.15)
    out = loop.finish(0.7)
    f = int(0.15 * sr)
    out[:f] *= np.linspace(0, 1, f)
    out[-f:] *= np.linspace(1, 0, f)
    return out


def build_music(root):
    import os
    d = os.path.join(root, "Engine", "Audio", "Music")
    os.makedirs(d, exist_ok=True)
    sr1 = 11025
    write_wav(os.path.join(d, "track1.wav"), track_fast(sr1, np.random.default_rng(1)), sr1, 16)
    sr2 = 11025
    write_wav(os.path.join(d, "track2.wav"), track_slow(sr2, np.random.default_rng(2)), sr2, 8)
