// Drawing that undoes itself: every pixel is toggled by XOR, so drawing the same thing twice puts
// the screen back. The rubber bands of the shape tools and of the picture frame are made of it.
#pragma once

namespace kivrel {

// Halves away from zero, as the editor rounds every real number: n / d to the nearest integer,
// computed exactly. d must not be 0.
int RoundQuotient(int n, int d);

// Screen pixels are taller than wide (aspect 7750 : 10000). A vertical coordinate in horizontal
// units, and a horizontal length in vertical pixels; both truncate toward zero.
int ToAspectX(int v);
int ToAspectY(int v);

void XorPixel(int x, int y, int colour);
// A straight line of toggled pixels, both ends included, each pixel toggled once. The longer
// axis steps by one pixel (y when the extents are equal); the other is rounded exactly.
void XorLine(int x1, int y1, int x2, int y2, int colour);
// The four sides of a rectangle with corners (sx, sy) and (px, py), as the box tool's rubber
// band draws them: each side a XorLine, so the corners are toggled twice and do not show.
void XorBox(int sx, int sy, int px, int py, int colour);
// 36 toggled points, 10 degrees apart, on an aspect-corrected circle, in currentColour. Points
// on the same pixel toggle it twice. Nothing for radius 0.
void XorCircle(int cx, int cy, int radius);

} // namespace kivrel
