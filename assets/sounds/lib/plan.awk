# Turns one sound recipe (.music or .sfx, see assets/sounds/README.md) into a plan.
# An effect's plan is a list of sox command lines followed by one FINISH line that tells render.sh how
# to level and encode the result. Nothing here runs a program; render.sh executes the plan word by
# word, without a shell, so a recipe can only ever reach sox with the effect words that pass
# checkWord() below.
# A piece of music becomes a score instead: its General MIDI instruments and every note in samples,
# which score2mid.py writes as a MIDI file for FluidSynth (see musicEnd below for the lines).
#
# Usage: awk -v kind=music|sfx -f plan.awk RECIPE > PLAN
# A malformed recipe prints "RECIPE:LINE: message" on stderr and exits with status 1.

BEGIN {
	SR = 44100
	failed = 0
	nplan = 0
	nnotes = 0
	nrests = 0
	if (kind != "music" && kind != "sfx") {
		print "plan.awk: kind must be music or sfx" > "/dev/stderr"
		failed = 1
		exit 1
	}
	initNames()
	initVoices()
	initInstruments()
	initChords()
	initWords()
	# music defaults
	tempo = 0; beatsPerBar = 4; stepsPerBeat = 4; mode = "loop"; tailSec = 2.0
	revAmount = 40; revDamp = 50; revRoom = 70; level = -16
	ninst = 0; nsec = 0; nplay = 0; curSec = ""
	# sfx defaults
	sfxLength = 0; sfxLoop = 0; peak = -3; nlayers = 0; postChain = ""; havePost = 0; sfxLevel = "none"; nsf = 0
}

# ---------------------------------------------------------------------------------------------
# Reading the recipe
# ---------------------------------------------------------------------------------------------

{
	line = $0
	sub(/\r$/, "", line)
	# A '#' that starts a word begins a comment; F#4 and friends keep their sharp.
	if (match(line, /(^|[ \t])#/)) line = substr(line, 1, RSTART - 1)
	n = split(line, w, /[ \t]+/)
	# split() keeps an empty first field when the line starts with blanks
	nw = 0
	for (i = 1; i <= n; i++) if (w[i] != "") W[++nw] = w[i]
	if (nw == 0) next
	# in music recipes an indented line carries on the part line above it
	if (kind == "music" && line ~ /^[ \t]/) {
		if (lastPart == "" || curSec == "") fail("an indented line must continue a part line of a section")
		for (i = 1; i <= nw; i++) secPart[curSec, lastPart] = secPart[curSec, lastPart] " " W[i]
		next
	}
	lastPart = ""
	if (kind == "music") musicLine()
	else sfxLine()
	if (failed) exit 1
}

function fail(msg) {
	if (!failed) printf "%s:%d: %s\n", FILENAME, FNR, msg > "/dev/stderr"
	failed = 1
	exit 1
}

function failEnd(msg) {
	if (!failed) printf "%s: %s\n", FILENAME, msg > "/dev/stderr"
	failed = 1
	exit 1
}

function isNumber(s) { return s ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)$/ }

function needNumber(s, what, lo, hi) {
	if (!isNumber(s)) fail(what " must be a number, not '" s "'")
	if (s + 0 < lo || s + 0 > hi) fail(what " must lie between " lo " and " hi ", not " s)
	return s + 0
}

function needWords(count, usage) { if (nw < count) fail("expected: " usage) }

# ---------------------------------------------------------------------------------------------
# Music recipes
# ---------------------------------------------------------------------------------------------

function musicLine(    key, i) {
	key = W[1]
	if (curSec != "" && key ~ /^(tempo|meter|mode|tail|reverb|level|inst|section|play)$/)
		fail("section " curSec " is not closed with 'end' before '" key "'")
	if (curSec != "" && key != "end" && key != "chords" && key != "mute" && !(key in instVoice))
		fail("'" key "' is not an instrument of this recipe (inside section " curSec ")")
	if (key == "tempo") { needWords(2, "tempo BPM"); tempo = needNumber(W[2], "tempo", 40, 240) }
	else if (key == "meter") {
		needWords(3, "meter BEATS_PER_BAR STEPS_PER_BEAT")
		beatsPerBar = int(needNumber(W[2], "beats per bar", 2, 12))
		stepsPerBeat = int(needNumber(W[3], "steps per beat", 1, 8))
	}
	else if (key == "mode") {
		needWords(2, "mode loop|once")
		if (W[2] != "loop" && W[2] != "once") fail("mode must be loop or once")
		mode = W[2]
	}
	else if (key == "tail") { needWords(2, "tail SECONDS"); tailSec = needNumber(W[2], "tail", 0, 20) }
	else if (key == "reverb") {
		needWords(4, "reverb REVERBERANCE HF_DAMPING ROOM_SCALE")
		revAmount = needNumber(W[2], "reverberance", 0, 100)
		revDamp = needNumber(W[3], "HF damping", 0, 100)
		revRoom = needNumber(W[4], "room scale", 0, 100)
	}
	else if (key == "level") { needWords(2, "level RMS_DBFS"); level = needNumber(W[2], "level", -30, -6) }
	else if (key == "inst") instLine()
	else if (key == "section") sectionLine()
	else if (key == "end") {
		if (curSec == "") fail("'end' without a section")
		curSec = ""
	}
	else if (key == "chords") {
		if (curSec == "") fail("'chords' outside a section")
		secChords[curSec] = ""
		for (i = 2; i <= nw; i++) {
			parseChordToken(W[i])
			secChords[curSec] = secChords[curSec] " " W[i]
		}
		secChordLine[curSec] = FNR
	}
	else if (key == "mute") {
		if (curSec == "") fail("'mute' outside a section")
		for (i = 2; i <= nw; i++) {
			if (!(W[i] in instVoice)) fail("mute: '" W[i] "' is not an instrument")
			delete secPart[curSec, W[i]]
		}
	}
	else if (key == "play") {
		for (i = 2; i <= nw; i++) {
			if (!(W[i] in secBars)) fail("play: section '" W[i] "' is not defined")
			playList[++nplay] = W[i]
		}
	}
	else if (key in instVoice) partLine()
	else fail("unknown word '" key "'")
}

function instLine(    name, i, k, v) {
	needWords(3, "inst NAME VOICE [gain=DB] [pan=-1..1] [oct=N] [send=0..1] [chorus=0..1] [gate=0..1] [pitch=NOTE]")
	name = W[2]
	if (name !~ /^[a-z][a-z0-9_]*$/) fail("instrument name '" name "' must be lower-case letters, digits, _")
	if (name in instVoice) fail("instrument '" name "' declared twice")
	if (name ~ /^(tempo|meter|mode|tail|reverb|level|inst|section|end|chords|mute|play)$/)
		fail("'" name "' is a reserved word")
	if (!(W[3] in GMKIND)) fail("unknown voice '" W[3] "'")
	instVoice[name] = W[3]
	instOrder[++ninst] = name
	instGain[name] = 0; instPan[name] = 0; instOct[name] = 4; instSend[name] = 0.25; instChorus[name] = 0
	instGate[name] = 0.92; instPitch[name] = (GMKIND[W[3]] == "drum" && GMKEY[W[3]] >= 0) ? GMKEY[W[3]] : 60
	for (i = 4; i <= nw; i++) {
		if (W[i] !~ /^[a-z]+=/) fail("instrument option '" W[i] "' must be key=value")
		k = W[i]; sub(/=.*/, "", k)
		v = W[i]; sub(/^[a-z]+=/, "", v)
		if (k == "gain") instGain[name] = needNumber(v, "gain", -40, 6)
		else if (k == "pan") instPan[name] = needNumber(v, "pan", -1, 1)
		else if (k == "oct") instOct[name] = int(needNumber(v, "oct", 0, 8))
		else if (k == "send") instSend[name] = needNumber(v, "send", 0, 1)
		else if (k == "chorus") instChorus[name] = needNumber(v, "chorus", 0, 1)
		else if (k == "gate") instGate[name] = needNumber(v, "gate", 0.05, 1)
		else if (k == "pitch") instPitch[name] = noteMidi(v)
		else fail("unknown instrument option '" k "'")
	}
	if (GMKIND[W[3]] == "drum" && GMKEY[W[3]] < 0 && (instPitch[name] < 35 || instPitch[name] > 81))
		fail("the pitch of a " W[3] " must be a drum key between B1 and A5")
}

function sectionLine(    name, bars, other, p, i) {
	needWords(3, "section NAME BARS [like OTHER]")
	name = W[2]
	if (name !~ /^[A-Za-z][A-Za-z0-9_]*$/) fail("section name '" name "' must be letters, digits, _")
	if (name in secBars) fail("section '" name "' defined twice")
	bars = int(needNumber(W[3], "bars", 1, 128))
	secBars[name] = bars
	secChords[name] = ""
	secOrder[++nsec] = name
	if (nw >= 4) {
		if (W[4] != "like" || nw != 5) fail("expected: section NAME BARS [like OTHER]")
		other = W[5]
		if (!(other in secBars)) fail("like: section '" other "' is not defined before")
		if (secBars[other] != bars) fail("like: section '" other "' has " secBars[other] " bars, not " bars)
		secChords[name] = secChords[other]
		secChordLine[name] = secChordLine[other]
		for (i = 1; i <= ninst; i++) {
			p = instOrder[i]
			if ((other, p) in secPart) {
				secPart[name, p] = secPart[other, p]; secPartLine[name, p] = secPartLine[other, p]
				secShift[name, p] = secShift[other, p]
			}
		}
	}
	curSec = name
}

function partLine(    p, what, i, rest, o) {
	if (curSec == "") fail("part '" W[1] "' outside a section")
	p = W[1]
	needWords(3, p " notes|tones|chord|hits|from ...")
	what = W[2]
	if (what == "from") {
		# the part of another instrument in this section, played by this one (shifted by semitones)
		o = W[3]
		if (!(o in instVoice)) fail("from: '" o "' is not an instrument")
		if (!((curSec, o) in secPart)) fail("from: " o " plays nothing in section " curSec " so far")
		if (nw > 4) fail("expected: " p " from OTHER [SEMITONES]")
		secPart[curSec, p] = secPart[curSec, o]
		secPartLine[curSec, p] = secPartLine[curSec, o]
		secShift[curSec, p] = secShift[curSec, o] + (nw == 4 ? int(needNumber(W[4], "shift", -36, 36)) : 0)
		lastPart = ""
		return
	}
	if (what != "notes" && what != "tones" && what != "chord" && what != "hits")
		fail("part kind must be notes, tones, chord, hits or from, not '" what "'")
	rest = what
	for (i = 3; i <= nw; i++) rest = rest " " W[i]
	secPart[curSec, p] = rest
	secPartLine[curSec, p] = FNR
	secShift[curSec, p] = 0
	lastPart = p
}

# ---------------------------------------------------------------------------------------------
# Notes and chords
# ---------------------------------------------------------------------------------------------

function initNames() {
	PC["C"] = 0; PC["D"] = 2; PC["E"] = 4; PC["F"] = 5; PC["G"] = 7; PC["A"] = 9; PC["B"] = 11
}

# "C4" = 60, "F#3", "Bb5"; also plain MIDI numbers.
function noteMidi(s,    letter, acc, oct, m) {
	if (s ~ /^[0-9]+$/ && s + 0 <= 127) return s + 0
	if (s !~ /^[A-G](#|b)?[0-8]$/) fail("'" s "' is not a note (like C4, F#3, Bb5)")
	letter = substr(s, 1, 1)
	acc = 0
	if (substr(s, 2, 1) == "#") acc = 1
	else if (substr(s, 2, 1) == "b") acc = -1
	oct = substr(s, length(s), 1) + 0
	m = 12 * (oct + 1) + PC[letter] + acc
	return m
}

function initChords() {
	CQ[""] = "0 4 7"; CQ["m"] = "0 3 7"; CQ["7"] = "0 4 7 10"; CQ["maj7"] = "0 4 7 11"
	CQ["m7"] = "0 3 7 10"; CQ["sus2"] = "0 2 7"; CQ["sus4"] = "0 5 7"; CQ["dim"] = "0 3 6"
	CQ["aug"] = "0 4 8"; CQ["6"] = "0 4 7 9"; CQ["m6"] = "0 3 7 9"; CQ["add9"] = "0 4 7 14"
	CQ["madd9"] = "0 3 7 14"; CQ["9"] = "0 4 7 10 14"; CQ["m9"] = "0 3 7 10 14"; CQ["7sus4"] = "0 5 7 10"
}

# Chord token ROOT[QUALITY]:STEPS, e.g. C:16, F#m7:8, Bbmaj7:32. Sets chRoot, chQual, chSteps.
function parseChordToken(t,    sym, steps, root, q) {
	if (t !~ /^[A-G](#|b)?[a-z0-9]*:[0-9]+$/) fail("chord '" t "' must look like C:16, Am7:8 or Bbmaj7:32")
	sym = t; sub(/:.*/, "", sym)
	steps = t; sub(/^[^:]*:/, "", steps)
	root = substr(sym, 1, 1); q = substr(sym, 2)
	chRoot = PC[root]
	if (substr(q, 1, 1) == "#") { chRoot += 1; q = substr(q, 2) }
	else if (substr(q, 1, 1) == "b") { chRoot -= 1; q = substr(q, 2) }
	chRoot = (chRoot + 12) % 12
	if (!(q in CQ)) fail("unknown chord quality '" q "' in '" t "'")
	chQual = q
	chSteps = steps + 0
	if (chSteps < 1) fail("chord '" t "' must last at least one step")
}

# Fills the per-step chord map of one section (root pitch class and quality for each step).
function mapSectionChords(s,    n, tok, i, k, pos, total) {
	total = secBars[s] * beatsPerBar * stepsPerBeat
	if (secChords[s] == "") { FNR = 0; failEnd("section " s " has no chords line") }
	n = split(secChords[s], tok, " ")
	pos = 0
	for (i = 1; i <= n; i++) {
		if (tok[i] == "") continue
		parseChordToken(tok[i])
		for (k = 0; k < chSteps; k++) {
			if (pos + k < total) { mapRoot[pos + k] = chRoot; mapQual[pos + k] = chQual }
		}
		pos += chSteps
	}
	if (pos != total)
		failEnd("section " s " (line " secChordLine[s] "): chords last " pos " steps, the section has " total)
}

# Pitch of chord-tone symbol c over the chord at step st, for an instrument based in octave oct.
# The root is placed in the octave's window starting at E, so voicings stay close together.
function toneMidi(c, st, oct,    iv, n, root, base) {
	n = split(CQ[mapQual[st]], iv, " ")
	base = 12 * (oct + 1) + 4
	root = base + ((mapRoot[st] - 4 + 12) % 12)
	if (c == "1") return root
	if (c == "2") return root + 2
	if (c == "3") return root + iv[2]
	if (c == "4") return root + 5
	if (c == "5") return root + iv[3]
	if (c == "6") return root + 9
	if (c == "7") return (n >= 4) ? root + iv[4] : root + 12
	if (c == "8") return root + 12
	if (c == "9") return root + iv[2] + 12
	if (c == "0") return root + iv[3] + 12
	if (c == "_") return root - 12
	return -1
}

# All tones of the chord at step st, each folded into the window [base, base + 12).
function chordMidis(st, oct,    iv, n, i, base, m, out) {
	n = split(CQ[mapQual[st]], iv, " ")
	base = 12 * (oct + 1) + 4
	out = ""
	for (i = 1; i <= n; i++) {
		m = base + ((mapRoot[st] + iv[i] - 4) % 12 + 12) % 12
		out = out (out == "" ? "" : "-") m
	}
	return out
}

# ---------------------------------------------------------------------------------------------
# Events of the whole piece
# ---------------------------------------------------------------------------------------------

function addEvent(p, start, held, mids, vel,    k) {
	k = ++evCount[p]
	evStart[p, k] = start; evHeld[p, k] = held; evMids[p, k] = mids; evVel[p, k] = vel
}

function accentFor(step) {
	if (step % (stepsPerBeat * beatsPerBar) == 0) return 1.0
	if (step % stepsPerBeat == 0) return 0.9
	return 0.8
}

function expandPart(s, p, offset, total,    body, n, tok, kind, i, pat, L, st, c, m, lastK, t, dur, vel, pitch, k, pt, sh) {
	body = secPart[s, p]
	sh = secShift[s, p] + 0
	FNR = secPartLine[s, p]
	n = split(body, tok, " ")
	kind = tok[1]
	if (kind == "notes") {
		st = 0
		for (i = 2; i <= n; i++) {
			t = tok[i]
			if (t == "|") continue
			vel = 0.9
			if (t ~ /!$/) { vel = 1.0; sub(/!$/, "", t) }
			else if (t ~ /\?$/) { vel = 0.6; sub(/\?$/, "", t) }
			if (t !~ /^[^:]+:[0-9]+$/) fail("note '" tok[i] "' must look like E5:4, C4+E4:8 or r:2")
			pitch = t; sub(/:.*/, "", pitch)
			dur = t; sub(/^[^:]*:/, "", dur); dur += 0
			if (dur < 1) fail("note '" tok[i] "' must last at least one step")
			if (pitch != "r") {
				m = ""
				c = split(pitch, pt, "+")
				for (k = 1; k <= c; k++) m = m (m == "" ? "" : "-") shiftedMidi(noteMidi(pt[k]), sh)
				addEvent(p, offset + st, dur, m, vel)
			}
			st += dur
		}
		if (st != total) fail("part " p " in section " s " lasts " st " steps, the section has " total)
		return
	}
	pat = ""
	for (i = 2; i <= n; i++) pat = pat tok[i]
	L = length(pat)
	if (total % L != 0) fail("pattern of " p " is " L " steps long, which does not divide the " total " steps of section " s)
	if (kind == "hits") {
		if (pat !~ /^[xXo.-]+$/) fail("hits pattern of " p " may only hold x X o . -")
		for (st = 0; st < total; st++) {
			c = substr(pat, st % L + 1, 1)
			m = (GMKIND[instVoice[p]] == "drum") ? instPitch[p] : shiftedMidi(instPitch[p], sh)
			if (c == "x") addEvent(p, offset + st, 1, m, 0.8)
			else if (c == "X") addEvent(p, offset + st, 1, m, 1.0)
			else if (c == "o") addEvent(p, offset + st, 1, m, 0.45)
		}
		return
	}
	if (kind == "tones") {
		if (pat !~ /^[0-9_.-]+$/) fail("tones pattern of " p " may only hold 0-9 _ . -")
		lastK = 0
		for (st = 0; st < total; st++) {
			c = substr(pat, st % L + 1, 1)
			if (c == ".") { if (lastK) evHeld[p, lastK]++; continue }
			if (c == "-") { lastK = 0; continue }
			m = toneMidi(c, st + 0, instOct[p])
			if (m < 0) fail("tones pattern of " p ": '" c "' is not a chord tone")
			addEvent(p, offset + st, 1, shiftedMidi(m, sh), accentFor(st))
			lastK = evCount[p]
		}
		return
	}
	if (kind == "chord") {
		if (pat !~ /^[xX.-]+$/) fail("chord pattern of " p " may only hold x X . -")
		lastK = 0
		for (st = 0; st < total; st++) {
			c = substr(pat, st % L + 1, 1)
			# a held chord is re-struck when the harmony changes under it
			if (c == "." && lastK && (mapRoot[st] != mapRoot[st - 1] || mapQual[st] != mapQual[st - 1])) c = "x"
			if (c == ".") { if (lastK) evHeld[p, lastK]++; continue }
			if (c == "-") { lastK = 0; continue }
			addEvent(p, offset + st, 1, shiftMids(chordMidis(st, instOct[p]), sh), c == "X" ? 1.0 : 0.8)
			lastK = evCount[p]
		}
		return
	}
}

function shiftedMidi(m, sh) {
	m += sh
	if (m < 0 || m > 127) fail("a note shifted by " sh " leaves the MIDI range")
	return m
}

function shiftMids(mids, sh,    n, t, i, out) {
	if (sh == 0) return mids
	n = split(mids, t, "-")
	out = ""
	for (i = 1; i <= n; i++) out = out (out == "" ? "" : "-") shiftedMidi(t[i] + 0, sh)
	return out
}

# ---------------------------------------------------------------------------------------------
# Voices: how one note of an instrument is synthesised by sox
# ---------------------------------------------------------------------------------------------

# VPARTS: partials "wave*ratio=weight" (relative to the note), "wave*r1:r2=weight" (sweep),
# "wave@hz=weight", "wave@hz1:hz2=weight" (fixed pitch) or "noise=weight" (noise colours).
# VENV: dec (struck: rings for VNAT seconds, fade VFADE) or sus (held: attack VATK, release VREL).
# VFX: effects after the synthesis; {F*k} is k times the note's frequency.
function voice(name, env, nat, atk, rel, fadeType, parts, fx) {
	VPARTS[name] = parts; VENV[name] = env; VNAT[name] = nat; VATK[name] = atk; VREL[name] = rel
	VFADE[name] = fadeType; VFX[name] = fx
}

function initVoices() {
	# struck and plucked
	voice("pluck",    "dec", 2.2, 0.002, 0, "h", "pluck*1=1", "lowpass {F*7} highpass 70")
	voice("harp",     "dec", 3.2, 0.002, 0, "h", "pluck*1=1 sine*2=0.12", "lowpass {F*5} highpass 60")
	voice("marimba",  "dec", 1.3, 0.002, 0, "l", "sine*1=1 sine*4=0.22 sine*9.8=0.04", "")
	voice("kalimba",  "dec", 1.8, 0.002, 0, "l", "sine*1=1 sine*5.4=0.09 triangle*2=0.06", "")
	voice("bell",     "dec", 4.5, 0.002, 0, "l", "sine*1=1 sine*2.76=0.32 sine*5.4=0.16 sine*8.93=0.05", "")
	voice("glock",    "dec", 3.0, 0.001, 0, "l", "sine*1=1 sine*2.76=0.18 sine*5.4=0.07", "")
	voice("musicbox", "dec", 2.6, 0.001, 0, "l", "sine*1=1 sine*3=0.12 sine*6=0.05", "")
	voice("epiano",   "dec", 4.0, 0.003, 0, "l", "sine*1=1 sine*2=0.28 sine*3=0.05 sine*7=0.04", "tremolo 4.5 12")
	voice("pbass",    "dec", 1.6, 0.003, 0, "l", "sine*1=1 square*1=0.2 sine*2=0.2", "lowpass 900")
	voice("sparkle",  "dec", 0.8, 0.001, 0, "l", "sine*1=1 sine*2=0.25 sine*3.01=0.08", "")
	voice("timpani",  "dec", 3.0, 0.004, 0, "l", "sine*1=1 sine*1.5=0.22 sine*2=0.12 brownnoise=0.05", "lowpass 700")
	# held
	voice("pad",      "sus", 0, 0.35, 0.5, "h", "sawtooth*1=0.5 sawtooth*1.006=0.5 sine*0.5=0.3", "lowpass 1300 lowpass 2400")
	voice("warmpad",  "sus", 0, 0.45, 0.6, "h", "triangle*1=0.6 triangle*1.005=0.6 sine*2=0.12", "lowpass 2200")
	voice("strings",  "sus", 0, 0.14, 0.3, "h", "sawtooth*1=0.5 sawtooth*1.004=0.45 sawtooth*0.996=0.4", "lowpass 2600 highpass 110")
	voice("organ",    "sus", 0, 0.01, 0.06, "h", "sine*1=1 sine*2=0.5 sine*3=0.25 sine*4=0.1", "")
	voice("flute",    "sus", 0, 0.05, 0.1, "h", "sine*1=1 sine*2=0.15 sine*3=0.05", "tremolo 5.5 10")
	voice("lead",     "sus", 0, 0.01, 0.05, "h", "square*1=0.5 square*1.005=0.4", "lowpass {F*4} lowpass 3500")
	voice("softlead", "sus", 0, 0.02, 0.08, "h", "triangle*1=1 sine*2=0.2 square*1=0.07", "tremolo 5 10")
	voice("brass",    "sus", 0, 0.04, 0.1, "h", "sawtooth*1=0.6 sawtooth*1.004=0.5", "lowpass {F*3.5} lowpass 3200")
	voice("choir",    "sus", 0, 0.35, 0.5, "h", "sine*1=1 sine*2=0.4 sine*3=0.22 sine*4=0.1 sine*1.004=0.6", "tremolo 5 14 lowpass 2800")
	voice("bass",     "sus", 0, 0.006, 0.06, "h", "sine*1=1 square*1=0.18 sine*2=0.15", "lowpass 800")
	voice("synthbass","sus", 0, 0.004, 0.04, "h", "sawtooth*1=0.6 square*0.5=0.3", "lowpass {F*3} lowpass 1200")
	voice("chip",     "sus", 0, 0.002, 0.02, "h", "square*1=1", "lowpass 6000")
	# drums (fixed pitch; the tom follows the note)
	voice("kick",     "dec", 0.30, 0.001, 0, "h", "sine@150:42=1 sine@300:80=0.15", "lowpass 3000")
	voice("snare",    "dec", 0.36, 0.001, 0, "l", "whitenoise=0.75 sine@200:160=0.45", "highpass 160 lowpass 8000")
	voice("clap",     "dec", 0.30, 0.002, 0, "l", "whitenoise=1", "band 1300 700 echos 0.8 0.5 11 0.5 23 0.35")
	voice("hat",      "dec", 0.10, 0.001, 0, "l", "whitenoise=1", "highpass 7000")
	voice("ohat",     "dec", 0.50, 0.001, 0, "l", "whitenoise=1", "highpass 6500")
	voice("shaker",   "dec", 0.12, 0.02, 0, "h", "whitenoise=1", "highpass 5000 lowpass 11000")
	voice("crash",    "dec", 3.2, 0.002, 0, "l", "whitenoise=1", "highpass 3500")
	voice("rim",      "dec", 0.06, 0.001, 0, "l", "square@1700=0.6 whitenoise=0.4", "highpass 900")
	voice("tom",      "dec", 0.70, 0.002, 0, "l", "sine*1.4:1=1 sine*2.8:2=0.1", "lowpass 2000")
	voice("boom",     "dec", 4.0, 0.005, 0, "l", "sine*1:0.5=1 brownnoise=0.3", "lowpass 300")
}

# ---------------------------------------------------------------------------------------------
# Music voices: the General MIDI instruments of the soundfont
# ---------------------------------------------------------------------------------------------

# GMKIND: struck (rings on after its note for GMRING seconds, unless the same key comes again),
# held (sounds for the gated length of its note) or drum (a key of the standard drum kit).
# GMPROG: the General MIDI program (0-based); GMKEY: the drum key, -1 when it follows `pitch`.
function gmVoice(name, kind, prog, ring) { GMKIND[name] = kind; GMPROG[name] = prog; GMRING[name] = ring }
function gmDrum(name, key) { GMKIND[name] = "drum"; GMPROG[name] = 0; GMKEY[name] = key; GMRING[name] = 0 }

function initInstruments() {
	# struck and plucked
	gmVoice("piano", "struck", 0, 2.5);     gmVoice("brightpiano", "struck", 1, 2.0)
	gmVoice("harpsichord", "struck", 6, 1.2); gmVoice("celesta", "struck", 8, 2.0)
	gmVoice("glock", "struck", 9, 2.0);      gmVoice("musicbox", "struck", 10, 2.0)
	gmVoice("vibes", "struck", 11, 2.5);     gmVoice("marimba", "struck", 12, 0.8)
	gmVoice("xylophone", "struck", 13, 0.6); gmVoice("bell", "struck", 14, 3.5)
	gmVoice("dulcimer", "struck", 15, 1.5);  gmVoice("pluck", "struck", 24, 1.4)
	gmVoice("nylon", "struck", 24, 1.4);     gmVoice("steel", "struck", 25, 1.4)
	gmVoice("harp", "struck", 46, 2.5);      gmVoice("pizz", "struck", 45, 0.6)
	gmVoice("timpani", "struck", 47, 2.5);   gmVoice("kalimba", "struck", 108, 1.0)
	gmVoice("sitar", "struck", 104, 1.5);    gmVoice("banjo", "struck", 105, 1.0)
	gmVoice("steeldrum", "struck", 114, 1.0); gmVoice("sparkle", "struck", 8, 1.0)
	gmVoice("boom", "struck", 116, 3.0)
	# held
	gmVoice("epiano", "held", 4, 0);        gmVoice("organ", "held", 16, 0)
	gmVoice("accordion", "held", 21, 0);    gmVoice("violin", "held", 40, 0)
	gmVoice("cello", "held", 42, 0);        gmVoice("contrabass", "held", 43, 0)
	gmVoice("tremolo", "held", 44, 0);      gmVoice("strings", "held", 48, 0)
	gmVoice("slowstrings", "held", 49, 0);  gmVoice("choir", "held", 52, 0)
	gmVoice("oohs", "held", 53, 0);         gmVoice("trumpet", "held", 56, 0)
	gmVoice("trombone", "held", 57, 0);     gmVoice("tuba", "held", 58, 0)
	gmVoice("horn", "held", 60, 0);         gmVoice("brass", "held", 61, 0)
	gmVoice("altosax", "held", 65, 0);      gmVoice("oboe", "held", 68, 0)
	gmVoice("bassoon", "held", 70, 0);      gmVoice("clarinet", "held", 71, 0)
	gmVoice("piccolo", "held", 72, 0);      gmVoice("flute", "held", 73, 0)
	gmVoice("recorder", "held", 74, 0);     gmVoice("panflute", "held", 75, 0)
	gmVoice("whistle", "held", 78, 0);      gmVoice("softlead", "held", 79, 0)
	gmVoice("chip", "held", 80, 0);         gmVoice("lead", "held", 81, 0)
	gmVoice("pad", "held", 88, 0);          gmVoice("warmpad", "held", 89, 0)
	gmVoice("halo", "held", 94, 0);         gmVoice("shanai", "held", 111, 0)
	gmVoice("fiddle", "held", 110, 0);      gmVoice("bass", "held", 32, 0)
	gmVoice("pbass", "held", 33, 0);        gmVoice("fretless", "held", 35, 0)
	gmVoice("synthbass", "held", 38, 0)
	# drums
	gmDrum("kick", 36); gmDrum("rim", 37); gmDrum("snare", 38); gmDrum("clap", 39); gmDrum("hat", 42)
	gmDrum("pedalhat", 44); gmDrum("ohat", 46); gmDrum("crash", 49); gmDrum("ride", 51)
	gmDrum("tambourine", 54); gmDrum("splash", 55); gmDrum("cowbell", 56); gmDrum("bongo", 61)
	gmDrum("conga", 63); gmDrum("lowconga", 64); gmDrum("cabasa", 69); gmDrum("shaker", 70)
	gmDrum("claves", 75); gmDrum("woodblock", 76); gmDrum("triangle", 81); gmDrum("tom", -1)
}

function fmt(x) { return sprintf("%.3f", x) }

function freqOf(m) { return 440 * exp((m - 69) / 12 * log(2)) }

function clampHz(x) { if (x < 30) x = 30; if (x > 18000) x = 18000; return x }

# Expands the {F*k} placeholders of an effect list for a note of frequency f.
function voiceFx(v, f,    n, t, i, out, k) {
	if (VFX[v] == "") return ""
	n = split(VFX[v], t, " ")
	out = ""
	for (i = 1; i <= n; i++) {
		if (t[i] ~ /^\{F\*[0-9.]+\}$/) { k = t[i]; gsub(/[{}F*]/, "", k); t[i] = sprintf("%d", clampHz(f * k)) }
		out = out " " t[i]
	}
	return out
}

# Adds one note file to the plan (once per distinct sound) and returns its file name.
# mids: MIDI numbers joined by "-"; heldS / slotS: samples the note is held / owns in its part.
function noteFile(v, mids, heldS, slotS, vel,    key, file, nm, ml, i, j, np, pp, wave, ptl, weight, total, \
                  tones, weights, chans, f, fr, lo, hi, natS, atkS, relS, lenS, cmd, remix, fixed, f0, nat) {
	key = v "|" mids "|" heldS "|" slotS "|" vel
	if (key in noteName) return noteName[key]
	file = "n" (++nnotes) ".wav"
	noteName[key] = file
	nm = split(mids, ml, "-")
	np = split(VPARTS[v], pp, " ")
	tones = ""; chans = 0; total = 0; fixed = 1
	for (i = 1; i <= nm; i++) {
		f = freqOf(ml[i] + 0)
		for (j = 1; j <= np; j++) {
			ptl = pp[j]; weight = ptl; sub(/^.*=/, "", weight); sub(/=.*$/, "", ptl)
			if (ptl ~ /noise$/) { wave = ptl; fr = "" }
			else if (ptl ~ /\*/) {
				fixed = 0
				wave = ptl; sub(/\*.*/, "", wave)
				fr = ptl; sub(/^[^*]*\*/, "", fr)
				if (fr ~ /:/) { lo = fr; sub(/:.*/, "", lo); hi = fr; sub(/^.*:/, "", hi); fr = fmt(f * lo) "/" fmt(f * hi) }
				else fr = fmt(f * fr)
			} else {
				wave = ptl; sub(/@.*/, "", wave)
				fr = ptl; sub(/^[^@]*@/, "", fr)
				if (fr ~ /:/) sub(/:/, "/", fr)
			}
			# a fixed-pitch drum voice makes the same sound for every note of a chord: one is enough
			if (fixed && i > 1) continue
			tones = tones " " wave (fr == "" ? "" : " " fr)
			weights[++chans] = weight + 0
			total += weight
		}
	}
	f0 = freqOf(ml[1] + 0)
	remix = ""
	if (chans > 1) {
		remix = " remix "
		for (i = 1; i <= chans; i++) remix = remix (i > 1 ? "," : "") i "v" sprintf("%.4f", weights[i] * 0.5 / total)
	} else remix = " vol " sprintf("%.4f", 0.5 * weights[1] / total)
	atkS = int(VATK[v] * SR + 0.5); if (atkS < 1) atkS = 1
	if (VENV[v] == "dec") {
		nat = VNAT[v]
		# higher notes ring shorter, as on real bars and strings
		if (!fixed) { nat = nat * exp(-(ml[1] - 60) / 24 * log(2)); if (nat > VNAT[v] * 1.6) nat = VNAT[v] * 1.6; if (nat < VNAT[v] * 0.35) nat = VNAT[v] * 0.35 }
		natS = int(nat * SR)
		lenS = natS < slotS ? natS : slotS
		cmd = "sox -r " SR " -c " chans " -n " file " synth " natS "s" tones remix \
		      " fade " VFADE[v] " " atkS "s " natS "s " (natS - atkS) "s" voiceFx(v, f0)
		if (lenS < natS) cmd = cmd " trim 0 " lenS "s fade t 0 " lenS "s " (lenS > 400 ? 352 : int(lenS / 2)) "s"
	} else {
		lenS = int(heldS)
		if (lenS < 64) lenS = 64
		if (lenS > slotS) lenS = slotS
		relS = int(VREL[v] * SR); if (relS > lenS * 0.5) relS = int(lenS * 0.5)
		if (atkS > lenS * 0.4) atkS = int(lenS * 0.4)
		if (atkS < 1) atkS = 1
		if (relS < 1) relS = 1
		cmd = "sox -r " SR " -c " chans " -n " file " synth " lenS "s" tones remix \
		      " fade " VFADE[v] " " atkS "s " lenS "s " relS "s" voiceFx(v, f0)
	}
	cmd = cmd " vol " sprintf("%.3f", vel)
	if (slotS > lenS) cmd = cmd " pad 0 " (slotS - lenS) "s"
	# every note file is exactly as long as its slot, so a part is a plain concatenation
	cmd = cmd " trim 0 " slotS "s"
	plan(cmd)
	return file
}

function restFile(samples,    file) {
	if (samples in restName) return restName[samples]
	file = "z" (++nrests) ".wav"
	restName[samples] = file
	plan("sox -r " SR " -c 1 -n " file " trim 0 " samples "s")
	return file
}

function plan(s) { PLAN[++nplan] = s }

# ---------------------------------------------------------------------------------------------
# Writing the music score
# ---------------------------------------------------------------------------------------------

# The score, one line each, times in samples at 44.1 kHz (the MIDI file counts one tick a sample):
#   score RATE STEP_SAMPLES LENGTH TAIL MODE LEVEL REPEAT    REPEAT: samples before the music repeats
#   reverb REVERBERANCE DAMPING ROOM                         the recipe's reverb, 0-100 each
#   inst CHANNEL NAME KIND PROGRAM GAIN PAN SEND CHORUS       one MIDI channel per instrument
#   note CHANNEL ON OFF KEY VELOCITY
#   FINISH music MODE LEVEL LENGTH
function musicEnd(    i, s, p, offset, total, stepS, totalS, k, tailS, ch, j, n, ml, on, off, held, vel, \
                      sig, nsig, per, q, ok, repeatS, ring, c, m) {
	if (tempo == 0) failEnd("no tempo line")
	if (ninst < 1) failEnd("no instruments")
	if (nplay < 1) failEnd("no play line")
	if (curSec != "") failEnd("section " curSec " is not closed with 'end'")
	if (ninst > 16) failEnd("a piece has at most 16 instruments, one MIDI channel each")
	stepS = int(SR * 60 / tempo / stepsPerBeat + 0.5)
	offset = 0
	for (i = 1; i <= nplay; i++) {
		s = playList[i]
		total = secBars[s] * beatsPerBar * stepsPerBeat
		delete mapRoot; delete mapQual
		mapSectionChords(s)
		for (k = 1; k <= ninst; k++) {
			p = instOrder[k]
			c = evCount[p] + 0
			if ((s, p) in secPart) expandPart(s, p, offset, total)
			# what this instrument plays in this pass, relative to its start
			for (j = c + 1; j <= evCount[p]; j++)
				sig[i] = sig[i] p ":" (evStart[p, j] - offset) "," evHeld[p, j] "," evMids[p, j] "," evVel[p, j] ";"
		}
		secLen[i] = total
		offset += total
	}
	totalSteps = offset
	totalS = totalSteps * stepS
	tailS = int(tailSec * SR)
	if (mode == "loop" && tailS >= totalS) failEnd("the tail must be shorter than the piece")

	# The shortest stretch of passes that the whole play order repeats (a loop counts round the end).
	nsig = nplay
	for (per = 1; per <= nsig; per++) {
		if (nsig % per) continue
		ok = 1
		for (q = 1; q <= nsig && ok; q++) if (sig[q] != sig[(q + per - 1) % nsig + 1]) ok = 0
		if (ok) break
	}
	repeatS = 0
	for (q = 1; q <= per; q++) repeatS += secLen[q] * stepS
	if (mode == "once") repeatS = totalS

	print "score " SR " " stepS " " totalS " " tailS " " mode " " level " " repeatS
	print "reverb " revAmount " " revDamp " " revRoom
	ch = 0
	n = 0
	for (k = 1; k <= ninst; k++) {
		p = instOrder[k]
		if (!(p in evCount)) continue
		n++
		instChan[p] = ch
		printf "inst %d %s %s %d %s %s %s %s\n", ch, p, GMKIND[instVoice[p]], GMPROG[instVoice[p]], \
		       instGain[p], instPan[p], instSend[p], instChorus[p]
		ch++
	}
	if (n == 0) failEnd("no part plays a note")
	for (k = 1; k <= ninst; k++) {
		p = instOrder[k]
		if (!(p in evCount)) continue
		ring = GMRING[instVoice[p]] * SR
		# a held note sounds for its gated length, a struck one rings at least its voice's time, and a
		# drum's key is let go after a second, so cymbals ring on (a new hit of the key ends it sooner)
		for (i = 1; i <= evCount[p]; i++) {
			on = evStart[p, i] * stepS
			held = evHeld[p, i] * stepS
			if (GMKIND[instVoice[p]] == "held") held = int(held * instGate[p])
			else if (GMKIND[instVoice[p]] == "struck") { if (held < ring) held = ring }
			else held = SR
			if (held < 0.03 * SR) held = int(0.03 * SR)
			off = on + held
			vel = evVel[p, i]
			m = split(evMids[p, i], ml, "-")
			for (j = 1; j <= m; j++) printf "note %d %d %d %d %.3f\n", instChan[p], on, off, ml[j], vel
		}
	}
	print "FINISH music " mode " " level " " totalS
}

# ---------------------------------------------------------------------------------------------
# Sound effect recipes
# ---------------------------------------------------------------------------------------------

function initWords(    effects, n, i, t) {
	effects = "synth fade band bandpass bandreject lowpass highpass equalizer bass treble reverb echo echos " \
	          "chorus flanger phaser tremolo overdrive gain vol pad trim repeat speed pitch tempo reverse " \
	          "compand norm remix channels sinc dcshift contrast bend"
	n = split(effects, t, " ")
	for (i = 1; i <= n; i++) { EFFECT[t[i]] = 1; WORD[t[i]] = 1 }
	# wave shapes and the option words of the effects above
	n = split("sine square triangle sawtooth trapezium exp noise whitenoise tpdfnoise pinknoise brownnoise " \
	          "pluck create mix amod fmod q h t l p linear quadratic -w -n -s -t -l -h -q", t, " ")
	for (i = 1; i <= n; i++) WORD[t[i]] = 1
}

# Only known effect names and plain numbers, times and frequencies reach sox.
function checkWord(t) {
	if (t in WORD) return
	if (t ~ /^[-+0-9.,:\/@%]*[0-9][-+0-9.,:\/@%vkKsdqhtpmb]*$/ && t !~ /[a-z][a-z]/) return
	fail("'" t "' is not an effect word sox recipes may use")
}

# synth writes at full scale and filters ring above it: 12 dB down right after the synthesis keeps
# every later effect clear of clipping (the sound is levelled at the end anyway).
function headroom(chain,    n, t, i, out, done) {
	n = split(chain, t, " ")
	out = ""; done = 0
	for (i = 1; i <= n; i++) {
		if (!done && i > 1 && (t[i] in EFFECT)) { out = out " vol 0.25"; done = 1 }
		out = out " " t[i]
	}
	if (!done) out = out " vol 0.25"
	return out
}

function chainAfterColon(    i, c, out) {
	c = 0
	for (i = 1; i <= nw; i++) if (W[i] == ":") { c = i; break }
	if (!c) fail("expected ':' before the sox effects")
	out = ""
	for (i = c + 1; i <= nw; i++) { checkWord(W[i]); out = out " " W[i] }
	if (out == "") fail("no effects after ':'")
	colonAt = c
	return out
}

function sfxLine(    key, chain, start, gain, chans, i, v, dur, mids, c, k, f, pt) {
	key = W[1]
	if (key == "length") { needWords(2, "length SECONDS"); sfxLength = needNumber(W[2], "length", 0.01, 120) }
	else if (key == "loop") {
		needWords(2, "loop yes|no")
		if (W[2] != "yes" && W[2] != "no") fail("loop must be yes or no")
		sfxLoop = (W[2] == "yes")
	}
	else if (key == "peak") { needWords(2, "peak DBFS"); peak = needNumber(W[2], "peak", -40, -1.5) }
	else if (key == "level") { needWords(2, "level LUFS"); sfxLevel = needNumber(W[2], "level", -40, -6) }
	else if (key == "sf") {
		# a note played by the soundfont: rendered with the others by FluidSynth into one layer
		needWords(6, "sf START GAIN_DB VOICE PITCH[+PITCH...] SECONDS")
		start = needNumber(W[2], "note start", 0, 120)
		gain = needNumber(W[3], "soundfont note gain", -40, 6)
		v = W[4]
		if (!(v in GMKIND) || GMKIND[v] == "drum") fail("unknown soundfont voice '" v "'")
		dur = needNumber(W[6], "note length", 0.005, 60)
		if (nsf >= 16) fail("an effect has at most 16 soundfont notes, one MIDI channel each")
		c = split(W[5], pt, "+")
		for (k = 1; k <= c; k++) sfNote[nsf, k] = noteMidi(pt[k])
		sfKeys[nsf] = c; sfStart[nsf] = start; sfDur[nsf] = dur; sfGain[nsf] = gain; sfVoice[nsf] = v
		nsf++
	}
	else if (key == "layer") {
		needWords(5, "layer START GAIN_DB [ch=N] : EFFECTS")
		start = needNumber(W[2], "layer start", 0, 120)
		gain = needNumber(W[3], "layer gain", -60, 20)
		chain = chainAfterColon()
		chans = 1
		for (i = 4; i < colonAt; i++) {
			if (W[i] ~ /^ch=[1-9]$/) { chans = substr(W[i], 4) + 0 }
			else fail("layer option '" W[i] "' (only ch=N)")
		}
		if (W[colonAt + 1] != "synth") fail("a layer's effects start with synth")
		f = "L" (++nlayers) ".wav"
		plan("sox -r " SR " -c " chans " -n " f headroom(chain) " channels 1" (start > 0 ? " pad " int(start * SR) "s" : ""))
		layerFile[nlayers] = f; layerGain[nlayers] = gain
	}
	else if (key == "note") {
		needWords(6, "note START GAIN_DB VOICE PITCH[+PITCH...] SECONDS")
		start = needNumber(W[2], "note start", 0, 120)
		gain = needNumber(W[3], "note gain", -60, 20)
		v = W[4]
		if (!(v in VPARTS)) fail("unknown voice '" v "'")
		mids = ""
		c = split(W[5], pt, "+")
		for (k = 1; k <= c; k++) mids = mids (mids == "" ? "" : "-") noteMidi(pt[k])
		dur = needNumber(W[6], "note length", 0.005, 60)
		f = noteFile(v, mids, int(dur * SR), int(dur * SR), 1.0)
		if (start > 0) {
			plan("sox " f " D" (++nlayers) ".wav pad " int(start * SR) "s")
			f = "D" nlayers ".wav"
		} else nlayers++
		layerFile[nlayers] = f; layerGain[nlayers] = gain
	}
	else if (key == "post") {
		needWords(3, "post : EFFECTS")
		if (havePost) fail("only one post line")
		postChain = chainAfterColon()
		havePost = 1
	}
	else fail("unknown word '" key "' (length, loop, peak, level, layer, note, sf, post)")
}

function sfxEnd(    i, k, cmd, len, on, end) {
	if (nsf > 0) {
		# the soundfont's notes, as a score of their own (see musicEnd), with 0.8 s after the last
		# one ends for its release (render.sh fades that out, as some GM chimes ring for seconds)
		len = 0
		for (i = 0; i < nsf; i++) { end = (sfStart[i] + sfDur[i] + 0.8) * SR; if (end > len) len = int(end) }
		plan("score " SR " 1 " len " 0 once 0 " len)
		for (i = 0; i < nsf; i++)
			plan("inst " i " sf" i " " GMKIND[sfVoice[i]] " " GMPROG[sfVoice[i]] " " sfGain[i] " 0 0 0")
		for (i = 0; i < nsf; i++) {
			on = int(sfStart[i] * SR)
			for (k = 1; k <= sfKeys[i]; k++) plan("note " i " " on " " (on + int(sfDur[i] * SR)) " " sfNote[i, k] " 0.9")
		}
		plan("FLUID SF.wav " len)
		layerFile[++nlayers] = "SF.wav"; layerGain[nlayers] = 0
	}
	if (nlayers == 0) failEnd("no layer, note or sf lines")
	cmd = "sox"
	if (nlayers == 1) cmd = cmd " -v " sprintf("%.5f", exp(layerGain[1] / 20 * log(10))) " " layerFile[1]
	else {
		cmd = cmd " -m"
		for (i = 1; i <= nlayers; i++) cmd = cmd " -v " sprintf("%.5f", exp((layerGain[i] - 12) / 20 * log(10))) " " layerFile[i]
	}
	# level the mix before the post effects, so a filter or reverb there never runs into the ceiling
	plan(cmd " mix.wav gain -n -6")
	if (havePost) plan("sox mix.wav final.wav" postChain)
	else plan("sox mix.wav final.wav")
	plan("FINISH sfx " (sfxLoop ? "loop" : "once") " " peak " " int(sfxLength * SR) " " sfxLevel)
}

END {
	if (failed) exit 1
	if (kind == "music") musicEnd()
	else {
		sfxEnd()
		if (failed) exit 1
		for (i = 1; i <= nplan; i++) print PLAN[i]
	}
}
