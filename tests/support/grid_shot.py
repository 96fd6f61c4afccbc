"""Reading movra32's grids off screenshots, for the checks of the screen
tests (imported with the support folder on sys.path): the current cell, the
first whole cell beside a header, and the edge lines a header draws.
A failed check ends the process with a message saying what was seen.
"""
import sys

import numpy as np
from PIL import Image
from scipy import ndimage

WHITE = np.array([255, 255, 255])


def shot(folder, name):
    """The picture NAME.ppm that mv_settled_shot took in FOLDER."""
    return np.asarray(Image.open("%s/%s.ppm" % (folder, name)).convert("RGB")).astype(np.int32)


def current_cell(picture):
    """The inside of the current cell: top, bottom, left, right (inclusive).
    It is the largest solid block of the selection colour (a saturated one:
    the rest of the window is grey; a focus frame is a line and no block),
    its text included."""
    selection = picture.max(axis=-1) - picture.min(axis=-1) > 60
    solid = ndimage.binary_erosion(selection, np.ones((5, 5), bool))
    labels, count = ndimage.label(solid)
    if count == 0:
        sys.exit("no current cell shows in the grid")
    core = labels == 1 + np.argmax(ndimage.sum(solid, labels, range(1, count + 1)))
    blocks, _ = ndimage.label(selection)
    ys, xs = np.nonzero(blocks == blocks[core][0])
    return ys.min(), ys.max(), xs.min(), xs.max()


def first_whole_cell(picture, cell, sideways, background, what):
    """From the inside CELL (top, bottom, left, right) towards the header:
    along its row to the row header or fixed column (SIDEWAYS), else along
    its column up to the column header. Whole cells put their grid lines one
    cell apart, each cell starting with its BACKGROUND colour; the walk goes
    from cell to cell, and where none follows, the header's edge must: right
    before it the header's face shows, not the inside of a cell cut by the
    header. Returns where the first whole cell's inside starts (x sideways,
    else y); ends the test when a cut cell stands before it. WHAT names the
    grid in the message."""
    top, bottom, left, right = cell
    # The band the walk goes along: band[:, i] is the cell's extent across
    # the walk at place i (a column sideways, else a row).
    if sideways:
        return _walk(picture[top:bottom + 1], left, right, background, what)
    return _walk(picture[:, left:right + 1].transpose(1, 0, 2), top, bottom, background, what)


def _walk(band, start, end, background, what):
    line = band[:, end + 1]
    pitch = end - start + 2
    # A cell before: a grid line, and a cell's background after the line
    # before that (where a header would show its face).
    while (start - pitch >= 0 and np.array_equal(band[:, start - 1], line) and
           (band[:, start - pitch:start - pitch + 2] == background).all()):
        start -= pitch
    # Right before the first whole cell's edge: the header's face, not the
    # inside of a cell that the header cuts.
    if (band[:, start - 2] == background).all():
        sys.exit("%s: the first whole cell shown starts at %d, after a cell that the header cuts" % (what, start))
    return start


def edge_line(picture, x, rows):
    """Whether a header draws an edge at column X over ROWS (a slice): a
    line darker than the header's face just left of it."""
    grey = picture[rows].sum(axis=-1)
    return bool((grey[:, x] < grey[:, x - 1]).all())
