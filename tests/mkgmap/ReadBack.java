// Reads Garmin map files back with mkgmap's own reader classes, as mkgmap's tests do, and prints
// one line per polyline of the most detailed level: its type ("0x1e"), a tab and its label, in
// the charset given (windows-1250 by default), so that the pairs compare with a map's bytes.
// With --to-files each FILE's lines go to FILE.pairs instead, so that one Java start reads many.
// usage: java -cp mkgmap.jar:DIR ReadBack [--charset NAME] [--to-files] FILE.img...
import java.io.FileOutputStream;
import java.io.PrintStream;
import uk.me.parabola.imgfmt.app.Label;
import uk.me.parabola.imgfmt.app.map.MapReader;
import uk.me.parabola.imgfmt.app.trergn.Polyline;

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
            }
            out.flush();
            failed |= out.checkError();
            if (toFiles) out.close();
        }
        if (failed) System.exit(1);
    }
}
