#!/usr/bin/env python3
"""Writes the benchmark's game tree: FILES files of SIZE / FILES bytes each in folders of 50, half of them
text made of words (compresses to about a third), half random bytes (does not compress).
Usage: MakeContent.py FOLDER SIZE_BYTES [FILES]"""
import os
import random
import sys

folder, size = sys.argv[1], int(sys.argv[2])
files = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
each = size // files
rng = random.Random(20261215)
words = [''.join(rng.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rng.randint(2, 9)))
         for _ in range(4000)]
# A few thousand lines drawn with a skewed word frequency, then shuffled per file, so text files are
# alike in style but not copies of each other.
lines = [' '.join(words[int(rng.paretovariate(1.2)) % len(words)] for _ in range(rng.randint(6, 14))) + '\n'
         for _ in range(20000)]
for index in range(files):
    sub = os.path.join(folder, 'game', 'data%02d' % (index // 50))
    os.makedirs(sub, exist_ok=True)
    path = os.path.join(sub, 'file%04d.%s' % (index, 'txt' if index % 2 == 0 else 'bin'))
    with open(path, 'wb') as out:
        if index % 2 == 0:
            chunk = []
            length = 0
            while length < each:
                line = lines[rng.randrange(len(lines))]
                chunk.append(line)
                length += len(line)
            out.write(''.join(chunk).encode()[:each])
        else:
            out.write(os.urandom(each))
