#!/usr/bin/env python3
# Writes the named seeds of fuzz_languagefilter (fuzz/corpus/languagefilter/), each a word list and
# a line in the target's input layout (fuzz/README.md): byte 0 bit 0 set for UTF-16 code units,
# Windows-1252 bytes otherwise; byte 1 the list's length in characters; the list, then the line.
#   fuzz/languagefilter_seeds.py fuzz/corpus/languagefilter
import os, sys
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
BUILTIN = "Motherfucker;Bullshit;Asshole;Dickhead;Douchebag;Fuck;Shit;Bitch;Bastard;Slut;Whore;Wanker;Retard;Damn;Piss;Twat"

def cp1252(name, words, line):
    w = words.encode('cp1252'); l = line.encode('cp1252')
    assert len(w) < 256
    open(os.path.join(out, name), 'wb').write(bytes([0, len(w)]) + w + l)

def utf16(name, words, line):
    # words and line as lists of UTF-16 code units
    def units(s):
        if isinstance(s, list): return s
        b = s.encode('utf-16-le'); return [b[i] | b[i+1] << 8 for i in range(0, len(b), 2)]
    w = units(words); l = units(line)
    assert len(w) < 256
    data = bytes([1, len(w)]) + b''.join(u.to_bytes(2, 'little') for u in w + l)
    open(os.path.join(out, name), 'wb').write(data)

cp1252('builtin-everyday-line', BUILTIN, "Bob: see you all at the game tonight, bring a friend")
cp1252('builtin-words-in-any-case', BUILTIN, "Ann: DAMN, that bastardly motherFUCKER pissed on my shitty Twatter")
cp1252('builtin-words-in-a-long-line', BUILTIN, ("Cy: a long line of chat " * 12) + "BullShit " + ("and more words " * 8) + "wankers")
cp1252('code-page-letters', "\u0153uvre;Caf\u00e9;\u017dena", "\u0152UVRE caf\u00c9 \u017eENA \u20ac5 \u2122")
cp1252('short-words', "x;ab;abc", "XxX ab ABC abcabc aab")
cp1252('overlapping-words', "abc;cde;aa;bc", "abcde aaaaa abcxbcd")
cp1252('starred-words', "ab;**c;*b*;a*", "abc a*b A* ab*ab")
utf16('folding-to-ascii', "Kick;Shit;\u00df;\u03bcm", "\u212aick \u017fhit \u1e9e\u00df \u00b5M \u039cm")
utf16('surrogate-pairs', [0xD801, 0xDC00, 0x3B] + [ord(c) for c in "bad"] + [0x3B, 0xD801], [0xD801, 0xDC28] + [ord(c) for c in "BAD "] + [0xD801, 0xDC00, ord('x'), 0xDC00])
cp1252('empty-word-list', "", "Bob: nothing is listed")
cp1252('empty-line', BUILTIN, "")
cp1252('word-with-a-nul', "\x00b;;", "bb b\x00b")
open(os.path.join(out, 'too-short'), 'wb').write(b'\x00')
cp1252('only-starred-words', "*b*;a*", "abc a*b A* cab")
