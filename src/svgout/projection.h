// Where the preview puts a point: an equirectangular projection fitted to the canvas.
#pragma once

#include "svgout/preview_writer.h"

constexpr int CANVAS_WIDTH_PX = 1600;
constexpr int MAX_CANVAS_HEIGHT_PX = 1600;
constexpr int EMPTY_CANVAS_HEIGHT_PX = 800;  // a picture without any outline
constexpr int MARGIN_PX = 48;

// The smallest extent fitted to the canvas, in degrees of latitude: a single point or a thin
// line is shown at the scale of a small airfield, not magnified without end.
constexpr double MIN_SPAN_DEG = 0.01;

// x = x_scale * longitude + x_offset, y = y_offset - y_scale * latitude, in pixels: north up,
// a degree of longitude shortened by the cosine of the middle latitude.
struct preview_projection {
    double x_scale = 1.0;
    double y_scale = 1.0;
    double x_offset = 0.0;
    double y_offset = 0.0;
    int height_px = EMPTY_CANVAS_HEIGHT_PX;
};

// Fits the bounds, centred, into a canvas CANVAS_WIDTH_PX wide and at most
// MAX_CANVAS_HEIGHT_PX high, with MARGIN_PX around. Without any point: the empty canvas.
preview_projection fit_projection(const geo_bounds& bounds);

inline double x_of(const preview_projection& p, double longitude) { return p.x_scale * longitude + p.x_offset; }
inline double y_of(const preview_projection& p, double latitude) { return p.y_offset - p.y_scale * latitude; }
