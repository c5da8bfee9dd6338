/*
 * Turns the extent of the outlines into the scales, offsets and height that x_of and y_of apply to
 * a point.
 */
#include "svgout/projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180.0;

}  // namespace

preview_projection fit_projection(const geo_bounds& bounds) {
    preview_projection p;
    if (!bounds.any) return p;
    const double middle_latitude = (bounds.min_latitude + bounds.max_latitude) / 2.0;
    const double shortening = std::cos(middle_latitude * RADIANS_PER_DEGREE);
    const double x_span = std::max((bounds.max_longitude - bounds.min_longitude) * shortening, MIN_SPAN_DEG);
    const double y_span = std::max(bounds.max_latitude - bounds.min_latitude, MIN_SPAN_DEG);
    const double plot_width = CANVAS_WIDTH_PX - 2 * MARGIN_PX;
    const double plot_height = MAX_CANVAS_HEIGHT_PX - 2 * MARGIN_PX;
    // The tighter side sets the scale for both axes. With spans of 3 by 1 degrees, 1504 / 3 is
    // below 1504 / 1, so a degree takes 501.3 pixels and the height is 502 + 96 = 598.
    p.y_scale = std::min(plot_width / x_span, plot_height / y_span);
    p.x_scale = p.y_scale * shortening;
    p.height_px = static_cast<int>(std::ceil(y_span * p.y_scale)) + 2 * MARGIN_PX;
    p.x_offset = CANVAS_WIDTH_PX / 2.0 - (bounds.min_longitude + bounds.max_longitude) / 2.0 * p.x_scale;
    p.y_offset = p.height_px / 2.0 + middle_latitude * p.y_scale;
    return p;
}
