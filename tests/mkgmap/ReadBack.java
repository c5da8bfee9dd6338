// Reads Garmin map files back with mkgmap's own reader classes, as mkgmap's tests do, and prints
// one line per polyline and per point of the most detailed level: its type ("0x1e", "0x2803"), a
// tab and its label, in the charset given (windows-1250 by default), so that the pairs compare
// with a map's bytes. With --to-files each FILE's lines go to FILE.pairs instead, so that one Java
// start reads many, and FILE.levels gets one line per polyline of every level: the level's
// number, its resolution in bits, the type, the number of points and the points as
// "latitude,longitude" in degrees, tab-separated.
// usage: java -cp mkgmap.jar:DIR ReadBack [--charset NAME] [--to-files] FILE.img...
import java.io.FileOutputStream;
import java.io.PrintStream;
import uk.me.parabola.imgfmt.app.Coord;
import uk.me.parabola.imgfmt.app.Label;
import uk.me.parabola.imgfmt.app.map.MapReader;
import uk.me.parabola.imgfmt.app.trergn.Point;
import uk.me.parabola.imgfmt.app.trergn.Polyline;
import uk.me.parabola.imgfmt.app.trergn.Zoom;

public class ReadBack {
    public static void main(String[] args) throws Exception {
        String charset = "windows-1250";
        boolean toFiles = false;
        int first = 0;
        while (first < args.length && args[first].startsWith("--")) {
            if (args[first].equals("--charset") && first + 1 < args.length) {
                charset = args[first + 1];
                first += 2;
            } else if (args[first].equals("--to-files")) {
                toFiles = true;
                first += 1;
            } else {
                System.err.println("ReadBack: unknown option " + args[first]);
                System.exit(2);
            }
        }
        boolean failed = false;
        PrintStream standardOut = new PrintStream(System.out, false, charset);
        for (int i = first; i < args.length; i++) {
            PrintStream out = toFiles ? new PrintStream(new FileOutputStream(args[i] + ".pairs"), false, charset) : standardOut;
            try (MapReader reader = new MapReader(args[i])) {
                for (Polyline line : reader.linesForLevel(0)) {
                    Label label = line.getLabel();
                    out.print(String.format("0x%02x\t%s\n", line.getType(), label == null ? "" : label.getText()));
                }
                for (Point point : reader.pointsForLevel(0, MapReader.WITHOUT_EXT_TYPE_DATA)) {
                    Label label = point.getLabel();
                    out.print(String.format("0x%04x\t%s\n", point.getType(), label == null ? "" : label.getText()));
                }
                if (toFiles) {
                    try (PrintStream levels = new PrintStream(new FileOutputStream(args[i] + ".levels"), false, "US-ASCII")) {
                        for (Zoom zoom : reader.getLevels()) {
                            for (Polyline line : reader.linesForLevel(zoom.getLevel())) {
                                StringBuilder row = new StringBuilder(String.format("%d\t%d\t0x%02x\t%d", zoom.getLevel(),
                                    zoom.getResolution(), line.getType(), line.getPoints().size()));
                                for (Coord c : line.getPoints()) {
                                    row.append(String.format("\t%.6f,%.6f", c.getLatDegrees(), c.getLonDegrees()));
                                }
                                levels.print(row.append('\n'));
                            }
                        }
                        failed |= levels.checkError();
                    }
                }
            }
            out.flush();
            failed |= out.checkError();
            if (toFiles) out.close();
        }
        if (failed) System.exit(1);
    }
}
