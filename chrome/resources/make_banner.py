#!/usr/bin/env python3
"""Draws the opening animation Hearthledger.gif with ImageMagick's convert.

The motto fades in over a small landscape with a house, cracks run through the picture and
it breaks into triangular fragments that fly apart and fall. 480 x 192 pixels, 38 frames of
100 ms, the last 200 ms, looping forever. Run from any folder:

    python3 chrome/resources/make_banner.py [output.gif]

CONVERT names another convert program. The random fragment paths come from a fixed seed, so
the same ImageMagick version remakes the same file.
"""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 480, 192
# The banner panel shows only the top-left 458 x 188 pixels: the text is centred in that area.
VISIBLE_WIDTH = 458
BACKGROUND = "#E9F1FA"
FONT = "DejaVu-Sans-Bold"
TITLE = "Hearthledger"
MOTTO = "\u2014 your private records, kept safe \u2014"
TITLE_FRAMES = 8  # frames 0-7: the title fades in
MOTTO_FRAMES = 8  # frames 8-15: the motto fades in
HOLD_FRAMES = 4  # frames 16-19: the whole picture stands
CRACK_FRAMES = 2  # frames 20-21: cracks run through it
BREAK_FRAMES = 16  # frames 22-37: the fragments fly apart
FRAME_COUNT = TITLE_FRAMES + MOTTO_FRAMES + HOLD_FRAMES + CRACK_FRAMES + BREAK_FRAMES
COLUMNS, ROWS = 8, 4
GRAVITY = 1.4  # pixels per frame squared

CONVERT = os.environ.get("CONVERT", "convert")


def run(*args):
    subprocess.run([CONVERT, *args], check=True)


def landscape(path):
    """Sky bands, sun, two ranges of hills, a house with a smoking chimney."""
    run("-size", f"{WIDTH}x{HEIGHT}", f"xc:{BACKGROUND}",
        "-fill", "#BBD8F2", "-draw", f"rectangle 0,0 {WIDTH},60",
        "-fill", "#CDE3F6", "-draw", f"rectangle 0,60 {WIDTH},100",
        "-fill", "#F6C453", "-draw", "circle 428,38 428,20",
        "-fill", "#8DB889", "-draw", "ellipse 110,190 200,70 180,360",
        "-fill", "#7AA775", "-draw", "ellipse 380,200 220,80 180,360",
        "-fill", "#4F8A52", "-draw", "ellipse 240,230 320,75 180,360",
        "-fill", "#B5523B", "-draw", "polygon 300,132 330,108 360,132",
        "-fill", "#F3E3C3", "-draw", "rectangle 306,132 354,162",
        "-fill", "#6B4A3A", "-draw", "rectangle 324,142 336,162",
        "-fill", "#FFF3B0", "-draw", "rectangle 310,138 320,148",
        "-fill", "#FFF3B0", "-draw", "rectangle 340,138 350,148",
        "-fill", "#6B4A3A", "-draw", "rectangle 342,106 350,124",
        "-fill", "#DDE6EE", "-draw", "circle 348,96 348,91",
        "-fill", "#E8EEF3", "-draw", "circle 356,86 356,80",
        path)


def text_layer(src, dst, title_alpha, motto_alpha):
    centre = -(WIDTH - VISIBLE_WIDTH) // 2
    args = [src, "-font", FONT, "-gravity", "North"]
    # Text drawn with no opacity at all punches transparent holes: leave it out instead.
    for text, alpha, size, top in ((TITLE, title_alpha, 40, 8), (MOTTO, motto_alpha, 16, 62)):
        if alpha > 0:
            args += ["-fill", f"rgba(31,58,95,{alpha:.2f})", "-pointsize", str(size),
                     "-annotate", f"{centre:+d}+{top}", text]
    run(*args, "-alpha", "off", dst)


def fragments(rng):
    """Two triangles per grid cell, each with its own flight: away from the middle, then down."""
    cell_w, cell_h = WIDTH // COLUMNS, HEIGHT // ROWS
    pieces = []
    for row in range(ROWS):
        for col in range(COLUMNS):
            x, y = col * cell_w, row * cell_h
            # Alternate the diagonal so the cracks zigzag.
            if (row + col) % 2 == 0:
                triangles = [[(0, 0), (cell_w, 0), (0, cell_h)],
                             [(cell_w, 0), (cell_w, cell_h), (0, cell_h)]]
            else:
                triangles = [[(0, 0), (cell_w, 0), (cell_w, cell_h)],
                             [(0, 0), (cell_w, cell_h), (0, cell_h)]]
            for corners in triangles:
                cx = x + sum(p[0] for p in corners) / 3
                cy = y + sum(p[1] for p in corners) / 3
                dx, dy = cx - VISIBLE_WIDTH / 2, cy - HEIGHT / 2
                length = math.hypot(dx, dy) or 1
                speed = rng.uniform(2.0, 5.0)
                pieces.append({
                    "x": x, "y": y, "corners": corners,
                    "vx": dx / length * speed + rng.uniform(-1, 1),
                    "vy": dy / length * speed - rng.uniform(1, 4),
                    "spin": rng.uniform(-7, 7),
                })
    return pieces, cell_w, cell_h


def cut_piece(picture, piece, cell_w, cell_h, path):
    polygon = " ".join(f"{px},{py}" for px, py in piece["corners"])
    run(picture, "-crop", f"{cell_w}x{cell_h}+{piece['x']}+{piece['y']}", "+repage",
        "(", "-size", f"{cell_w}x{cell_h}", "xc:black", "-fill", "white",
        "-draw", f"polygon {polygon}", ")",
        "-alpha", "off", "-compose", "CopyOpacity", "-composite", path)


def cracked(picture, pieces, amount, path):
    """The picture with the first `amount` share of the fragment edges drawn as cracks."""
    lines = []
    for piece in pieces[: int(len(pieces) * amount)]:
        corners = [(piece["x"] + px, piece["y"] + py) for px, py in piece["corners"]]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            lines += ["-draw", f"line {a[0]},{a[1]} {b[0]},{b[1]}"]
    run(picture, "-stroke", "#F7FBFF", "-strokewidth", "1", *lines, path)


def broken(pieces, pieces_dir, cell_w, cell_h, t, path):
    args = ["-size", f"{WIDTH}x{HEIGHT}", f"xc:{BACKGROUND}"]
    for i, piece in enumerate(pieces):
        angle = piece["spin"] * t
        radians = math.radians(angle)
        rot_w = abs(cell_w * math.cos(radians)) + abs(cell_h * math.sin(radians))
        rot_h = abs(cell_w * math.sin(radians)) + abs(cell_h * math.cos(radians))
        centre_x = piece["x"] + cell_w / 2 + piece["vx"] * t
        centre_y = piece["y"] + cell_h / 2 + piece["vy"] * t + GRAVITY * t * t / 2
        left = round(centre_x - rot_w / 2)
        top = round(centre_y - rot_h / 2)
        args += ["(", os.path.join(pieces_dir, f"piece{i:02}.png"), "-background", "none",
                 "-rotate", f"{angle:.1f}", ")",
                 "-geometry", f"{left:+d}{top:+d}", "-compose", "Over", "-composite"]
    run(*args, path)


def main():
    output = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(os.path.dirname(__file__), "Hearthledger.gif"))
    rng = random.Random(2025)
    work = tempfile.mkdtemp(prefix="banner-")
    try:
        land = os.path.join(work, "land.png")
        landscape(land)
        frames = []

        def frame_path():
            path = os.path.join(work, f"frame{len(frames):02}.png")
            frames.append(path)
            return path

        for i in range(TITLE_FRAMES):
            text_layer(land, frame_path(), (i + 1) / TITLE_FRAMES, 0)
        for i in range(MOTTO_FRAMES):
            text_layer(land, frame_path(), 1, (i + 1) / MOTTO_FRAMES)
        whole = frames[-1]
        for _ in range(HOLD_FRAMES):
            shutil.copy(whole, frame_path())

        pieces, cell_w, cell_h = fragments(rng)
        # Cracks appear in a random order, not row by row.
        order = list(range(len(pieces)))
        rng.shuffle(order)
        shuffled = [pieces[i] for i in order]
        for i in range(CRACK_FRAMES):
            cracked(whole, shuffled, (i + 1) / CRACK_FRAMES, frame_path())
        for i, piece in enumerate(pieces):
            cut_piece(whole, piece, cell_w, cell_h, os.path.join(work, f"piece{i:02}.png"))
        for t in range(1, BREAK_FRAMES + 1):
            broken(pieces, work, cell_w, cell_h, t, frame_path())

        assert len(frames) == FRAME_COUNT == 38
        # Delays are in hundredths of a second; a shared palette without dithering keeps the
        # flat areas flat and the file small.
        run("-loop", "0", "-delay", "10", *frames[:-1], "-delay", "20", frames[-1],
            "+dither", "-colors", "64", "-layers", "Optimize", output)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
