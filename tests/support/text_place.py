"""Prints the centre "X Y" of the place where the dark ink of the picture
WANT (a text drawn by mv_render_label) shows on SHOT; exit 1 when it shows
nowhere. Unlike screen_match.py it looks at the ink alone, a pixel of slack
allowed, so a caption drawn on a shaded button is found too; grey (disabled)
text is no ink.

Usage: text_place.py WANT SHOT
"""
import sys

import numpy as np
from PIL import Image
from scipy import ndimage, signal


def ink(path):
    return np.asarray(Image.open(path).convert("L")) < 128


text = ink(sys.argv[1])
screen = ink(sys.argv[2])
near = ndimage.binary_dilation(text, structure=np.ones((3, 3), bool))
screen_near = ndimage.binary_dilation(screen, structure=np.ones((3, 3), bool))


def count(big, small):
    return np.rint(signal.fftconvolve(big.astype(float), small[::-1, ::-1].astype(float), mode="valid"))


# Every inked pixel of the text has ink on the screen within a pixel, and the
# screen has no ink where the text has none nearby.
hits = np.argwhere((count(screen_near, text) == text.sum()) & (count(screen, ~near) == 0))
if len(hits) == 0:
    sys.exit(1)
y, x = hits[0]
print(x + text.shape[1] // 2, y + text.shape[0] // 2)
