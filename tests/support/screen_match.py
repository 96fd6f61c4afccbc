"""Exit 0 when the picture WANT appears pixel for pixel somewhere in SHOT.

Usage: screen_match.py WANT SHOT (any formats Pillow reads).
"""
import sys

import numpy as np
from PIL import Image

want = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
shot = np.asarray(Image.open(sys.argv[2]).convert("RGB")).astype(np.int32)
h, w, _ = want.shape
# Candidates are the places of the picture's first pixel; each is compared whole.
ys, xs = np.nonzero(np.all(shot == want[0, 0], axis=-1))
for y0, x0 in zip(ys, xs):
    if y0 + h <= shot.shape[0] and x0 + w <= shot.shape[1] and np.array_equal(shot[y0:y0 + h, x0:x0 + w], want):
        print("shown 1:1 at", x0, y0)
        sys.exit(0)
sys.exit(1)
