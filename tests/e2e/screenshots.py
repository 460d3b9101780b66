#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of every page, sub-page, drop-down list, dialog and message box of the program.

  screenshots.py <quillon binary> <out folder> [languages] [scales]

Languages default to all five (1033,2052,1036,1049,1054) and scales to 1,2. Each picture is
named <language>-<scale>x-<view>.png; contact-<language>.png puts one language's pictures of both
scales side by side, each labelled with language, scale and view (ImageMagick's montage). A
missing-image line in the program's log fails the run.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quillon_e2e as e2e  # noqa: E402
import views  # noqa: E402

LANGUAGES = {1033: "English", 2052: "Chinese", 1036: "French", 1049: "Russian", 1054: "Thai"}
IMAGE_TROUBLE = ("cannot open image", "cannot decode image", "cannot load image resource",
                 "refused image name", "no images folder")


def image_trouble(output):
    return [line for line in output.splitlines() if any(text in line for text in IMAGE_TROUBLE)]


def shoot(session, out, prefix):
    names = []

    def visit(name, title):
        path = os.path.join(out, "%s-%s.png" % (prefix, name))
        # The window of the view and any list open over it.
        windows = [session.wait_window(title)] + views.popups(session, title)
        rects = [[v * w.scale for v in w.data["window"]["rect"]] for w in windows]
        left, top = min(r[0] for r in rects), min(r[1] for r in rects)
        right, bottom = max(r[2] for r in rects), max(r[3] for r in rects)
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                        "+repage", path], env=session.env, check=True)
        names.append(path)

    views.walk(session, visit)
    return names


def contact_sheet(out, language, pictures):
    sheet = os.path.join(out, "contact-%d.png" % language)
    arguments = ["montage", "-font", "DejaVu-Sans", "-pointsize", "14", "-background", "#d0d0d0"]
    for path in pictures:
        arguments += ["-label", os.path.basename(path)[:-4], path]
    arguments += ["-tile", "6x", "-geometry", "400x300+6+6", "-title",
                  "%s (%d) at 1x and 2x" % (LANGUAGES.get(language, language), language), sheet]
    subprocess.run(arguments, check=True)
    return sheet


def main():
    binary, out = sys.argv[1], sys.argv[2]
    languages = [int(x) for x in sys.argv[3].split(",")] if len(sys.argv) > 3 else list(LANGUAGES)
    scales = [int(x) for x in (sys.argv[4] if len(sys.argv) > 4 else "1,2").split(",")]
    e2e.require_tools("Xvfb", "xdotool", "import", "montage")
    os.makedirs(out, exist_ok=True)
    failed = False
    for language in languages:
        pictures = []
        for scale in scales:
            with e2e.Session(binary, language=language, scale=scale,
                             screen="1600x1000" if scale == 1 else "3000x2000") as session:
                pictures += shoot(session, out, "%d-%dx" % (language, scale))
                trouble = image_trouble(session.output())
                if trouble:
                    print("missing images (%d %dx):\n  %s" % (language, scale, "\n  ".join(trouble)))
                    failed = True
                print("%d %dx: %d pictures" % (language, scale, len(pictures)), flush=True)
        print("contact sheet: " + contact_sheet(out, language, pictures), flush=True)
    print("pictures in " + out)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
