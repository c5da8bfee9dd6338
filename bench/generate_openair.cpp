// Writes a large synthetic OpenAir file for the benchmark: DOS line ends, a realistic mix of
// polygons, circles and arcs over Europe, and the same bytes for the same arguments everywhere.
//
//   generate_openair <records> <seed> <file>
//
// Every record has a "*##" comment, AC, AN, AL and AH. A third are polygons of 5 to 12 DP points,
// a quarter circles (V X= and DC), the rest arcs: V X=, V D=+ or V D=-, 2 to 4 DB lines and
// sometimes a DP. About 240 bytes of input make one record, and about 1.4 kB of map.
//
// The random numbers come from a fixed generator (splitmix64) mapped to ranges by integer
// arithmetic, not from the standard library's distributions, whose results differ between
// libraries. Coordinates are rounded to whole seconds or tenths of a minute.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class random_source {
public:
    explicit random_source(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number in [low, high].
    int between(int low, int high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<int>(next() % span);
    }

    // A number in [low, high) on a grid of 2^-32 of the span.
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(next() >> 32) * (1.0 / 4294967296.0);
    }

    template <std::size_t N>
    std::string_view pick(const std::string_view (&items)[N]) {
        return items[next() % N];
    }

private:
    std::uint64_t state_;
};

constexpr double PI = 3.14159265358979323846;
constexpr double METRES_PER_DEG_LAT = 111195.0;

constexpr std::string_view PLACES[] = {
    "ALBERN", "BRANKO", "CERVAN", "DOLINA", "ESTRAL", "FELDAU", "GORNIK", "HAVREL", "ISTRA",
    "JASEN", "KORVAL", "LUBNO", "MORAVEC", "NORDHEIM", "OSTRAVEN", "PRELOG", "QUELMONT",
    "RAVENNE", "SLATINA", "TERVOLA", "UZHGOR", "VELDEN", "WALDEK", "ZERNOV", "BELCASTRO",
    "DUNMORE", "KALMAR", "LIPANY", "MARBELLO", "TORNAU",
};
constexpr std::string_view KINDS[] = {
    "TMA", "CTR", "ATZ", "TRA", "TSA", "CTA", "RMZ", "TMZ", "R", "D", "P", "FIZ",
};
constexpr std::string_view CLASSES[] = {
    "A", "B", "C", "D", "E", "F", "G", "R", "Q", "P", "CTR", "GP", "W", "TMZ", "RMZ",
};
constexpr std::string_view LOWER_LIMITS[] = {
    "GND", "SFC", "1000ft AGL", "1500ft MSL", "2500ft AMSL", "FL65", "FL95", "4500 ft MSL", "FL125",
};
constexpr std::string_view UPPER_LIMITS[] = {
    "FL65", "FL95", "FL115", "FL195", "FL245", "3500ft MSL", "5000 ft AMSL", "UNL", "2000ft AGL",
};
constexpr std::string_view REMARKS[] = {
    "Zone", "Active by NOTAM", "HX", "Mon-Fri", "Gliding sector", "Military", "Parachuting",
};

// How a record writes its coordinates: most sources keep one style throughout a file, but
// files are merged, so the styles mix from record to record.
enum class style { seconds_spaced, seconds_glued, minutes_spaced, minutes_glued };

style pick_style(random_source& random) {
    const int roll = random.between(0, 99);
    if (roll < 70) return style::seconds_spaced;
    if (roll < 85) return style::seconds_glued;
    if (roll < 95) return style::minutes_spaced;
    return style::minutes_glued;
}

// One half of a coordinate, such as "48:10:00 N", "017:05:00E" or "48:10.5 N".
void append_half(std::string& out, double value, int degree_digits, char positive, char negative, style how) {
    const char hemisphere = value < 0 ? negative : positive;
    const double magnitude = std::fabs(value);
    const bool glued = how == style::seconds_glued || how == style::minutes_glued;
    char text[32];
    int n = 0;
    if (how == style::seconds_spaced || how == style::seconds_glued) {
        const long total = std::lround(magnitude * 3600.0);
        n = std::snprintf(text, sizeof text, "%0*ld:%02ld:%02ld%s%c", degree_digits, total / 3600,
                          total / 60 % 60, total % 60, glued ? "" : " ", hemisphere);
    } else {
        const long tenths = std::lround(magnitude * 600.0);  // tenths of a minute
        n = std::snprintf(text, sizeof text, "%0*ld:%02ld.%ld%s%c", degree_digits, tenths / 600,
                          tenths / 10 % 60, tenths % 10, glued ? "" : " ", hemisphere);
    }
    out.append(text, static_cast<std::size_t>(n));
}

void append_coordinate(std::string& out, double latitude, double longitude, style how) {
    append_half(out, latitude, 2, 'N', 'S', how);
    out += ' ';
    append_half(out, longitude, 3, 'E', 'W', how);
}

// The point at `distance_m` from the centre in the direction `angle_deg` (counter-clockwise from
// east), on a flat earth: close enough for synthetic data a few kilometres across.
void offset(double lat, double lon, double angle_deg, double distance_m, double& out_lat, double& out_lon) {
    const double a = angle_deg * PI / 180.0;
    out_lat = lat + std::sin(a) * distance_m / METRES_PER_DEG_LAT;
    out_lon = lon + std::cos(a) * distance_m / (METRES_PER_DEG_LAT * std::cos(lat * PI / 180.0));
}

void append_line(std::string& out, std::string_view text) {
    out.append(text);
    out.append("\r\n");
}

void append_header(std::string& out, random_source& random, long index) {
    char text[96];
    const std::string_view place = random.pick(PLACES);
    const std::string_view kind = random.pick(KINDS);
    const std::string_view remark = random.pick(REMARKS);
    const int number = random.between(1, 99);
    // The comment's last six characters are an identifier, which the converter leaves out.
    int n = std::snprintf(text, sizeof text, "*## %.*s %06ld", static_cast<int>(remark.size()), remark.data(),
                          index % 1000000);
    out.append(text, static_cast<std::size_t>(n));
    out.append("\r\nAC ");
    append_line(out, random.pick(CLASSES));
    n = std::snprintf(text, sizeof text, "AN %.*s %.*s %d", static_cast<int>(place.size()), place.data(),
                      static_cast<int>(kind.size()), kind.data(), number);
    out.append(text, static_cast<std::size_t>(n));
    out.append("\r\nAL ");
    append_line(out, random.pick(LOWER_LIMITS));
    out.append("AH ");
    append_line(out, random.pick(UPPER_LIMITS));
}

void append_polygon(std::string& out, random_source& random, double lat, double lon, style how) {
    const int points = random.between(5, 12);
    // Corners at increasing angles around the centre, at varying distances: a star-shaped
    // outline a few kilometres to a few tens of kilometres across.
    const double step = 360.0 / points;
    for (int i = 0; i < points; ++i) {
        double plat = 0.0, plon = 0.0;
        offset(lat, lon, i * step + random.uniform(0.0, step * 0.8), random.uniform(2000.0, 25000.0), plat, plon);
        out.append("DP ");
        append_coordinate(out, plat, plon, how);
        out.append("\r\n");
    }
}

void append_circle(std::string& out, random_source& random, double lat, double lon, style how) {
    out.append("V X=");
    append_coordinate(out, lat, lon, how);
    char text[32];
    // Radii in nautical miles as sources write them: whole, halves, or one decimal.
    const int tenths = random.between(0, 2) == 0 ? random.between(5, 300) : 5 * random.between(1, 60);
    const int n = std::snprintf(text, sizeof text, "\r\nDC %d.%d\r\n", tenths / 10, tenths % 10);
    out.append(text, static_cast<std::size_t>(n));
}

void append_arcs(std::string& out, random_source& random, double lat, double lon, style how) {
    out.append("V X=");
    append_coordinate(out, lat, lon, how);
    out.append("\r\n");
    const bool clockwise = random.between(0, 1) == 0;
    const double turn = clockwise ? -1.0 : 1.0;  // angles run counter-clockwise
    double angle = random.uniform(0.0, 360.0);
    double plat = 0.0, plon = 0.0;
    if (random.between(0, 1) == 0) {
        // A corner on the way in, outside the arcs.
        offset(lat, lon, angle - turn * 10.0, random.uniform(8000.0, 20000.0), plat, plon);
        out.append("DP ");
        append_coordinate(out, plat, plon, how);
        out.append("\r\n");
    }
    out.append(clockwise ? "V D=+\r\n" : "V D=-\r\n");
    const int arcs = random.between(2, 4);
    for (int i = 0; i < arcs; ++i) {
        // Each arc sweeps 30 to 180 degrees on its own radius of 2 to 15 km.
        const double radius = random.uniform(2000.0, 15000.0);
        const double sweep = random.uniform(30.0, 180.0);
        out.append("DB ");
        offset(lat, lon, angle, radius, plat, plon);
        append_coordinate(out, plat, plon, how);
        out.append(", ");
        angle += turn * sweep;
        offset(lat, lon, angle, radius, plat, plon);
        append_coordinate(out, plat, plon, how);
        out.append("\r\n");
        angle += turn * random.uniform(5.0, 30.0);  // a straight edge to the next arc
    }
}

bool flush(std::string& out, std::FILE* file) {
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    out.clear();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: generate_openair <records> <seed> <file>\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const long records = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || records < 0) {
        std::fputs("generate_openair: records must be a whole number\n", stderr);
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[2], &end, 10);
    if (*end != '\0') {
        std::fputs("generate_openair: seed must be a whole number\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr) {
        std::perror(argv[3]);
        return 1;
    }

    random_source random(seed);
    std::string out;
    out.reserve(std::size_t{1} << 21);
    out.append("* Synthetic airspace for the zelkor benchmark, not for navigation\r\n");
    bool ok = true;
    for (long i = 0; i < records; ++i) {
        out.append("\r\n");
        append_header(out, random, i);
        // Centres between 36 and 60 N, 9 W and 30 E.
        const double lat = random.uniform(36.0, 60.0);
        const double lon = random.uniform(-9.0, 30.0);
        const style how = pick_style(random);
        const int shape = random.between(0, 11);
        if (shape < 4) {
            append_polygon(out, random, lat, lon, how);  // 4 in 12: a third
        } else if (shape < 7) {
            append_circle(out, random, lat, lon, how);  // 3 in 12: a quarter
        } else {
            append_arcs(out, random, lat, lon, how);  // the rest
        }
        if (out.size() >= (std::size_t{1} << 20)) ok = flush(out, file) && ok;
    }
    ok = flush(out, file) && ok;
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "generate_openair: writing %s failed\n", argv[3]);
        return 1;
    }
    return 0;
}
