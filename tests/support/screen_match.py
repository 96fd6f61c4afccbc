"""Exit 0 when the picture WANT appears pixel for pixel somewhere in SHOT.

Usage: screen_match.py WANT SHOT (any formats Pillow reads).
"""
import sys

import numpy as np
from PIL import Image

want = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
shot = np.asarray(Image.open(sys.argv[2]).convert("RGB")).astype(np.int32)
h, w, _ = want.shape
# Candidates are the places of the picture's first pixel where it fits whole.
ys, xs = np.nonzero(np.all(shot[: shot.shape[0] - h + 1, : shot.shape[1] - w + 1] == want[0, 0], axis=-1))
# A screen of one colour makes every place a candidate when the picture
# starts with that colour (a black picture corner on an empty screen), and
# comparing each whole took minutes on a busy machine. So candidates are
# first thinned out all at once on a grid of the picture's pixels, then the
# few left are compared whole.
for dy in np.unique(np.linspace(0, h - 1, 9).astype(int)):
    for dx in np.unique(np.linspace(0, w - 1, 9).astype(int)):
        keep = np.all(shot[ys + dy, xs + dx] == want[dy, dx], axis=-1)
        ys, xs = ys[keep], xs[keep]
for y0, x0 in zip(ys, xs):
    if np.array_equal(shot[y0:y0 + h, x0:x0 + w], want):
        print("shown 1:1 at", x0, y0)
        sys.exit(0)
sys.exit(1)
