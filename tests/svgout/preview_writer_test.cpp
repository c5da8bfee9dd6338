#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "svgout/preview_writer.h"

namespace {

constexpr double CANVAS_WIDTH = 1600.0;
constexpr double MARGIN = 48.0;
constexpr double METRES_PER_DEGREE = 6371000.0 * std::numbers::pi / 180.0;

finished_record outline(const char* label, const char* airspace_class, std::vector<geo_point> points) {
    points.push_back(points.front());
    finished_record record;
    record.label = label;
    record.texts.airspace_class = airspace_class;
    record.group = group_of_class(airspace_class);
    record.points = std::move(points);
    return record;
}

// A square of `side` degrees of latitude, with its south-west corner at (latitude, longitude).
finished_record square(const char* label, const char* airspace_class, double latitude, double longitude, double side) {
    return outline(label, airspace_class,
                   {{latitude, longitude}, {latitude + side, longitude}, {latitude + side, longitude + side}, {latitude, longitude + side}});
}

// An outline from `south` to `north` and from `west` to `east`.
finished_record rectangle(const char* label, double south, double north, double west, double east) {
    return outline(label, "R", {{south, west}, {north, west}, {north, east}, {south, east}});
}

std::string preview_of(const std::vector<finished_record>& records) {
    preview_output output;
    start_preview(output);
    for (const finished_record& r : records) write_preview_record(output, r);
    finish_preview(output);
    EXPECT_FALSE(output.bytes.failed);
    return std::string(buffered_text(output.bytes));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The text between the first `before` and the next `after`; empty when either is missing.
std::string between(std::string_view text, std::string_view before, std::string_view after) {
    const std::size_t start = text.find(before);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find(after, start + before.size());
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(start + before.size(), end - start - before.size()));
}

std::vector<std::string> lines_starting(const std::string& svg, std::string_view start) {
    std::vector<std::string> found;
    for (const std::string& line : lines_of(svg)) {
        if (line.starts_with(start)) found.push_back(line);
    }
    return found;
}

double number(const std::string& text) {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    EXPECT_EQ(used, text.size()) << text;
    return value;
}

struct transform {
    double a, d, e, f;  // x = a * longitude + e, y = d * latitude + f
    double height;
};

transform transform_of(const std::string& svg) {
    const std::string matrix = between(svg, "<g class=\"airspaces\" transform=\"matrix(", ")\"");
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= matrix.size();) {
        const std::size_t comma = std::min(matrix.find(',', at), matrix.size());
        parts.push_back(matrix.substr(at, comma - at));
        at = comma + 1;
    }
    EXPECT_EQ(parts.size(), 6u) << matrix;
    if (parts.size() != 6) return {1, -1, 0, 0, 0};
    EXPECT_EQ(parts[1], "0");
    EXPECT_EQ(parts[2], "0");
    const std::string height = between(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1600\" height=\"", "\"");
    EXPECT_NE(svg.find("viewBox=\"0 0 1600 " + height + "\""), std::string::npos);
    return {number(parts[0]), number(parts[3]), number(parts[4]), number(parts[5]), number(height)};
}

// "17°05′E" in degrees, negative to the west and south.
double degrees_of(const std::string& label) {
    const std::size_t sign = label.find("\u00B0");
    EXPECT_NE(sign, std::string::npos) << label;
    double value = number(label.substr(0, sign));
    std::string rest = label.substr(sign + std::string("\u00B0").size());
    const std::size_t prime = rest.find("\u2032");
    if (prime != std::string::npos) {
        EXPECT_EQ(prime, 2u) << label;
        value += number(rest.substr(0, prime)) / 60.0;
        rest = rest.substr(prime + std::string("\u2032").size());
    }
    EXPECT_TRUE(rest.empty() || rest == "N" || rest == "S" || rest == "E" || rest == "W") << label;
    return rest == "S" || rest == "W" ? -value : value;
}

}  // namespace

TEST(write_preview_record, writes_one_path_per_record_with_the_maps_numbers) {
    const std::vector<finished_record> records = {
        outline("R&D <1>", "R", {{48.166666666666664, 17.083333333333332}, {48.2, 17.1}, {48.1, 17.2}}),
        outline("", " UNC", {{-0.000001, -17.1}, {-33.333335, -70.000005}}),
        square("Sq", "c", 47.5, 16.5, 0.25),
    };
    const std::string svg = preview_of(records);
    const auto paths = lines_starting(svg, "<path class=\"airspace ");
    ASSERT_EQ(paths.size(), records.size());
    const char* categories[] = {"restricted", "other", "controlled"};
    const char* titles[] = {"R&amp;D &lt;1&gt;", "", "Sq"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string points;
        for (const geo_point& p : records[i].points) {
            char pair[64];
            std::snprintf(pair, sizeof pair, "%s%.5f,%.5f", points.empty() ? "M" : " ", p.longitude, p.latitude);
            points += pair;
        }
        EXPECT_EQ(paths[i], std::string("<path class=\"airspace ") + categories[i] + "\" d=\"" + points + "Z\"><title>" + titles[i] + "</title></path>");
    }
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(write_preview_record, draws_each_piece_of_a_cut_outline_as_the_map_does) {
    finished_record record = outline("R X", "R", {{1.0, 179.0}, {1.0, 180.0}, {1.0, -180.0}, {1.0, -179.0}});
    record.pieces = {{0, 2, true}, {2, 5, true}};  // the closing point ends the second piece
    const std::string svg = preview_of({record});
    const auto paths = lines_starting(svg, "<path class=\"airspace ");
    // The pieces are lines, as on the map: no Z closes them.
    const std::vector<std::string> expected = {
        "<path class=\"airspace restricted\" d=\"M179.00000,1.00000 180.00000,1.00000\"><title>R X</title></path>",
        "<path class=\"airspace restricted\" d=\"M-180.00000,1.00000 -179.00000,1.00000 179.00000,1.00000\"><title>R X</title></path>",
    };
    EXPECT_EQ(paths, expected);
    EXPECT_NE(svg.find("Restricted (R): 1<"), std::string::npos);  // the legend counts records
}

TEST(finish_preview, fits_every_outline_into_the_canvas_north_up_and_centred) {
    const struct {
        const char* what;
        std::vector<finished_record> records;
    } cases[] = {
        {"wide, far north", {square("", "R", 60.0, 5.0, 0.5), square("", "R", 60.0, 24.5, 0.5)}},
        {"tall", {outline("", "C", {{40.0, -3.0}, {52.0, -2.0}})}},
        {"south and west", {outline("", "D", {{-33.9, -70.8}, {-33.2, -70.5}, {-33.5, -71.2}})}},
        {"one point", {outline("", "D", {{48.0, 17.0}})}},
        {"the whole globe", {outline("", "G", {{-90.0, -180.0}, {90.0, 180.0}})}},
    };
    for (const auto& c : cases) {
        const std::string svg = preview_of(c.records);
        const transform t = transform_of(svg);
        EXPECT_LT(t.d, 0.0) << c.what;  // north up
        EXPECT_LE(t.height, 1601.0) << c.what;
        double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
        double min_lat = 1e300, max_lat = -1e300;
        for (const finished_record& r : c.records) {
            for (const geo_point& p : r.points) {
                const double x = t.a * p.longitude + t.e;
                const double y = t.d * p.latitude + t.f;
                min_x = std::min(min_x, x), max_x = std::max(max_x, x), min_y = std::min(min_y, y), max_y = std::max(max_y, y);
                min_lat = std::min(min_lat, p.latitude), max_lat = std::max(max_lat, p.latitude);
            }
        }
        const double slack = 0.01;  // the transform is printed to five decimals
        EXPECT_GE(min_x, MARGIN - slack) << c.what;
        EXPECT_LE(max_x, CANVAS_WIDTH - MARGIN + slack) << c.what;
        EXPECT_GE(min_y, MARGIN - slack) << c.what;
        EXPECT_LE(max_y, t.height - MARGIN + slack) << c.what;
        // Centred, and filling the canvas in one direction unless it is a single point.
        EXPECT_NEAR((min_x + max_x) / 2.0, CANVAS_WIDTH / 2.0, slack) << c.what;
        EXPECT_NEAR((min_y + max_y) / 2.0, t.height / 2.0, 0.5 + slack) << c.what;
        if (c.records[0].points.size() > 2) {
            EXPECT_TRUE(max_x - min_x > CANVAS_WIDTH - 2 * MARGIN - 1.0 || max_y - min_y > 1600.0 - 2 * MARGIN - 1.0) << c.what;
        }
        // A degree of longitude is shortened by the cosine of the middle latitude (within the
        // rounding of both scales to five decimals).
        const double middle = (min_lat + max_lat) / 2.0;
        EXPECT_NEAR(t.a / -t.d, std::cos(middle * std::numbers::pi / 180.0), 1e-5 / -t.d) << c.what;
    }
}

TEST(finish_preview, labels_the_graticule_where_its_lines_are_and_measures_the_scale_bar) {
    const std::string svg = preview_of({square("", "R", 47.8, 16.6, 0.9), square("", "Q", 48.9, 18.0, 0.05)});
    const transform t = transform_of(svg);
    const std::vector<std::string> lines = lines_of(svg);
    std::size_t meridians = 0;
    std::size_t parallels = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string& label = lines[i + 1];
        if (line.starts_with("<line x1=\"0\" ") && label.starts_with("<text x=\"6\" ")) {
            ++parallels;
            EXPECT_NEAR(number(between(line, "y1=\"", "\"")), t.d * degrees_of(between(label, ">", "<")) + t.f, 1e-3) << label;
        } else if (line.starts_with("<line ") && label.starts_with("<text class=\"longitude\" ")) {
            ++meridians;
            EXPECT_NEAR(number(between(line, "x1=\"", "\"")), t.a * degrees_of(between(label, ">", "<")) + t.e, 1e-3) << label;
        }
    }
    EXPECT_GE(meridians, 3u);
    EXPECT_GE(parallels, 3u);

    const std::string bar = between(svg, "<g class=\"scale\">\n", "</g>");
    const double length_px = number(between(bar, "H", "V")) - MARGIN;
    const std::string text = between(bar, "\">", "</text>");
    const std::size_t blank = text.find(' ');
    ASSERT_NE(blank, std::string::npos) << bar;
    const std::string unit = text.substr(blank + 1);
    ASSERT_TRUE(unit == "km" || unit == "m") << bar;
    const double length_m = number(text.substr(0, blank)) * (unit == "km" ? 1000.0 : 1.0);
    EXPECT_NEAR(length_px, length_m * -t.d / METRES_PER_DEGREE, 1e-3);
    // A quarter of the plot width at most, and the next step of 1, 2, 5 would not fit.
    EXPECT_LE(length_px, (CANVAS_WIDTH - 2 * MARGIN) / 4.0);
    EXPECT_GT(length_px * 2.5, (CANVAS_WIDTH - 2 * MARGIN) / 4.0);
}

TEST(finish_preview, draws_the_names_that_fit_and_hide_no_other) {
    const std::string svg = preview_of({
        square("BIG ONE", "R", 48.0, 17.0, 1.0),
        square("SAME PLACE", "C", 48.0, 17.0, 1.0),     // would lie over the first name
        square("TINY", "C", 48.9, 17.9, 0.001),          // far too small on the canvas
        square("", "C", 48.0, 17.5, 0.5),                // no name at all
        square("QUITE A LONG NAME FOR ITS AIRSPACE", "C", 48.1, 17.1, 0.05),  // wider than its outline
        square("B&lt;", "R", 48.1, 17.7, 0.2),
    });
    const auto texts = lines_starting(between(svg, "<g class=\"names\">\n", "</g>"), "<text ");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(between(texts[0], ">", "<"), "BIG ONE");
    EXPECT_EQ(between(texts[1], ">", "<"), "B&amp;lt;");
    // At the centre of its outline, the baseline a little below it.
    const transform t = transform_of(svg);
    EXPECT_NEAR(number(between(texts[0], "x=\"", "\"")), t.a * 17.5 + t.e, 1e-3);
    EXPECT_NEAR(number(between(texts[0], "y=\"", "\"")), t.d * 48.5 + t.f + 4.0, 1e-3);
}

// The boundaries of the layout, on frames whose numbers are exact in binary: a frame from 1°S to
// 1°N around the equator (no shortening) and L degrees of longitude wide fits 1504 / L pixels to a
// degree, with its west edge at x = 48 and its middle latitude at y = H / 2.
TEST(finish_preview, draws_a_name_exactly_as_wide_as_its_outline_and_keeps_names_a_line_apart) {
    // 23.5 degrees wide: 64 px to a degree, H = 2 * 64 + 96 = 224, so x = 64 * longitude + 48
    // and y = 112 - 64 * latitude. A name is 7.2 px a character and its box 18 px high.
    const std::string svg = preview_of({
        rectangle("", -1.0, 1.0, 0.0, 23.5),
        rectangle("ABCDEFGHIJ", -0.5, 0.5, 13.0, 14.125),   // 72 px of text in 1.125 * 64 = 72 px
        rectangle("ABCDEFGHIJK", -0.5, 0.5, 17.0, 18.125),  // 79.2 px: too wide
        // Centres 18 px apart, at y = 95 and 113: the boxes meet at y = 104, on a line of the
        // 8 px grid, whose cells both cover, so the second name is hidden.
        rectangle("P", 0.015625, 0.515625, 2.0, 4.0),
        rectangle("Q", -0.265625, 0.234375, 2.0, 4.0),
        // 18.25 px apart, at y = 94.875 and 113.125: the grid line at 104 lies between them.
        rectangle("S", 0.017578125, 0.517578125, 8.0, 10.0),
        rectangle("T", -0.267578125, 0.232421875, 8.0, 10.0),
    });
    EXPECT_EQ(transform_of(svg).height, 224.0);
    EXPECT_EQ(between(svg, "<g class=\"names\">\n", "</g>"),
              "<text x=\"916.00000\" y=\"116.00000\">ABCDEFGHIJ</text>\n"
              "<text x=\"240.00000\" y=\"99.00000\">P</text>\n"
              "<text x=\"624.00000\" y=\"98.87500\">S</text>\n"
              "<text x=\"624.00000\" y=\"117.12500\">T</text>\n");
}

TEST(finish_preview, takes_the_finest_graticule_step_that_draws_at_most_12_lines) {
    // 11 degrees wide: the canvas shows about 0.35 degrees more on either side, so a step of one
    // degree draws exactly 12 meridians, 0 to 11 E, and half a degree 23.
    const std::string svg = preview_of({rectangle("", -1.0, 1.0, 0.0, 11.0)});
    const transform t = transform_of(svg);
    std::vector<long> meridians;  // in degrees
    for (const std::string& line : lines_starting(svg, "<line ")) {
        if (line.find(" y1=\"0\" ") == std::string::npos) continue;
        meridians.push_back(std::lround((number(between(line, "x1=\"", "\"")) - t.e) / t.a));
    }
    const std::vector<long> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(meridians, expected);
    EXPECT_EQ(lines_starting(svg, "<line x1=\"0\" ").size(), 3u);  // 1 S, 0 and 1 N
}

TEST(finish_preview, labels_the_graticule_lines_that_lie_on_the_margins) {
    // 8 degrees wide: 188 px to a degree, H = 2 * 188 + 96 = 472. The meridians 0 and 8 E stand
    // at x = 48 and 1552, the parallels 1 N and 1 S at y = 48 and 424: all on the margins.
    const std::string svg = preview_of({rectangle("", -1.0, 1.0, 0.0, 8.0)});
    const std::vector<std::string> meridians = lines_starting(svg, "<text class=\"longitude\" ");
    ASSERT_EQ(meridians.size(), 9u);
    EXPECT_EQ(meridians.front(), "<text class=\"longitude\" x=\"48.00000\" y=\"30\">0\u00B0</text>");
    EXPECT_EQ(meridians.back(), "<text class=\"longitude\" x=\"1552.00000\" y=\"30\">8\u00B0E</text>");
    const std::vector<std::string> parallels = lines_starting(svg, "<text x=\"6\" ");
    const std::vector<std::string> expected = {"<text x=\"6\" y=\"420.00000\">1\u00B0S</text>",
                                               "<text x=\"6\" y=\"232.00000\">0\u00B0</text>",
                                               "<text x=\"6\" y=\"44.00000\">1\u00B0N</text>"};
    EXPECT_EQ(parallels, expected);
}

TEST(finish_preview, counts_the_categories_present_in_the_legend) {
    const std::string svg = preview_of({square("", "C", 1, 1, 1), square("", "R", 2, 2, 1), square("", "R", 3, 3, 1), square("", "xyz", 4, 4, 1)});
    const std::vector<std::string> lines = lines_of(between(svg, "<g class=\"legend\">\n", "</g>"));
    std::vector<std::string> rows;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with("<rect class=\"swatch ")) rows.push_back(between(lines[i], "swatch ", "\"") + " " + between(lines[i + 1], ">", "<"));
    }
    const std::vector<std::string> expected = {"restricted Restricted (R): 2", "controlled Controlled (A to E): 1", "other Other: 1"};
    EXPECT_EQ(rows, expected);
}

TEST(finish_preview, draws_an_empty_canvas_without_records) {
    const std::string svg = preview_of({});
    EXPECT_NE(svg.find(R"(width="1600" height="800" viewBox="0 0 1600 800")"), std::string::npos);
    EXPECT_NE(svg.find(">No airspace</text>"), std::string::npos);
    EXPECT_EQ(svg.find("<path"), std::string::npos);
    EXPECT_EQ(svg.find("<line"), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(finish_preview, writes_a_file_in_place_with_the_same_bytes_as_in_memory) {
    // Enough outlines for several blocks of the file and for names in the spool.
    std::vector<finished_record> records;
    for (int i = 0; i < 3000; ++i) {
        finished_record r = square("NAME", i % 2 == 0 ? "R" : "D", 40.0 + (i % 60) * 0.2, -5.0 + (i / 60) * 0.3, 0.15);
        for (int k = 0; k < 20; ++k) r.points.push_back({40.0 + k * 0.01, -5.0});
        records.push_back(r);
    }
    const std::string in_memory = preview_of(records);
    ASSERT_GT(in_memory.size(), 2 * PREVIEW_BLOCK_BYTES);
    EXPECT_EQ(preview_of(records), in_memory);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);
    preview_output output;
    output.bytes.file = file;
    start_preview(output);
    for (const finished_record& r : records) write_preview_record(output, r);
    finish_preview(output);
    EXPECT_FALSE(output.bytes.failed);
    EXPECT_EQ(output.bytes.used, 0u);
    std::string written(in_memory.size() + 1, '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_TRUE(written == in_memory) << "the file differs from the preview made in memory";
}

TEST(finish_preview, reports_a_failed_write) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    preview_output output;
    output.bytes.file = full;
    start_preview(output);
    write_preview_record(output, square("X", "R", 48.0, 17.0, 1.0));
    EXPECT_FALSE(output.bytes.failed);  // nothing handed over yet
    finish_preview(output);
    EXPECT_TRUE(output.bytes.failed);
    EXPECT_EQ(output.bytes.error, ENOSPC);
    std::fclose(full);
}
