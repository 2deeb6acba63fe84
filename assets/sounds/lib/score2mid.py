"""Writes the score that plan.awk makes of a music recipe as a standard MIDI file for FluidSynth.

Usage: python3 score2mid.py SCORE OUT.mid

The file counts one tick a sample (22050 ticks a beat at 120 BPM), so every note starts on the
sample the score gives it and a loop is exactly as long as its bars. Each instrument has a channel
of its own; a drum instrument selects the drum kit on its channel (bank 127, FluidSynth's XG bank
select), so every drum keeps its own level, pan and reverb send.
"""
import sys

try:
    import mido
except ImportError:
    sys.exit("score2mid: Python's mido module is missing; install the Debian package python3-mido")

RATE = 44100


def cc_gain(db):
    # General MIDI volume follows 40 log10(v/127) dB; a recipe's 0 dB sits 6 dB under full volume
    v = round(127 * 10 ** ((db - 6) / 40))
    return max(1, min(127, v))


def velocity(vel, when):
    # accents as the recipe wrote them, with a little fixed unevenness so repeated notes breathe
    wobble = (when // 97) * 2654435761 % 7 - 3
    return max(1, min(127, round(vel * 112) + wobble))


def main(score_path, out_path):
    header = None
    insts = {}
    events = []  # (time, order, message)
    with open(score_path) as f:
        for number, line in enumerate(f, 1):
            w = line.split()
            if not w:
                continue
            if w[0] == "score":
                header = w
                if int(w[1]) != RATE:
                    sys.exit(f"score2mid: {score_path}:{number}: the rate must be {RATE}")
            elif w[0] == "inst":
                ch = int(w[1])
                if not 0 <= ch <= 15:
                    sys.exit(f"score2mid: {score_path}:{number}: channel {ch} is not 0-15")
                insts[ch] = (w[3], int(w[4]), float(w[5]), float(w[6]), float(w[7]), float(w[8]))
            elif w[0] == "note":
                ch, on, off, key, vel = int(w[1]), int(w[2]), int(w[3]), int(w[4]), float(w[5])
                if ch not in insts:
                    sys.exit(f"score2mid: {score_path}:{number}: note on undeclared channel {ch}")
                events.append([ch, key, on, off, vel])
            elif w[0] in ("reverb", "FINISH"):
                pass
            else:
                sys.exit(f"score2mid: {score_path}:{number}: unknown score line '{w[0]}'")
    if header is None:
        sys.exit(f"score2mid: {score_path}: no score line")
    length, tail = int(header[3]), int(header[4])

    # A key struck again on its channel ends the note before it: FluidSynth releases every voice of
    # a key at its note-off, so a late one would cut the new note short.
    events.sort(key=lambda e: (e[0], e[1], e[2]))
    for a, b in zip(events, events[1:]):
        if a[0] == b[0] and a[1] == b[1] and a[3] > b[2]:
            a[3] = b[2]
    timed = []
    for ch, (kind, prog, gain, pan, send, chorus) in sorted(insts.items()):
        setup = []
        if kind == "drum":
            setup.append(mido.Message("control_change", channel=ch, control=0, value=127))
        else:
            setup.append(mido.Message("control_change", channel=ch, control=0, value=0))
        setup += [
            mido.Message("program_change", channel=ch, program=prog),
            mido.Message("control_change", channel=ch, control=7, value=cc_gain(gain)),
            mido.Message("control_change", channel=ch, control=10, value=max(0, min(127, round(64 + 63 * pan)))),
            mido.Message("control_change", channel=ch, control=91, value=round(127 * send)),
            mido.Message("control_change", channel=ch, control=93, value=round(127 * chorus)),
        ]
        timed += [(0, 0, m) for m in setup]
    for ch, key, on, off, vel in events:
        if off <= on:
            continue
        timed.append((on, 2, mido.Message("note_on", channel=ch, note=key, velocity=velocity(vel, on))))
        timed.append((off, 1, mido.Message("note_off", channel=ch, note=key, velocity=0)))
    # offs before ons at the same tick, so a re-struck key sounds
    timed.sort(key=lambda t: (t[0], t[1]))

    mf = mido.MidiFile(type=0, ticks_per_beat=RATE // 2)
    track = mido.MidiTrack()
    mf.tracks.append(track)
    track.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    now = 0
    for when, _, msg in timed:
        track.append(msg.copy(time=when - now))
        now = when
    # the track ends after the tail, so the player lets the last notes and the reverb ring out
    track.append(mido.MetaMessage("end_of_track", time=max(0, length + tail - now)))
    mf.save(out_path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: score2mid.py SCORE OUT.mid")
    main(sys.argv[1], sys.argv[2])
