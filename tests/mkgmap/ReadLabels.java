// Prints every label of the LBL subfiles of a Garmin .img, one a line, in UTF-8: mkgmap's own
// reader of the format reads back what mkgmap compiled.
// usage: java -cp mkgmap.jar ReadLabels.java FILE.img
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.TreeMap;
import uk.me.parabola.imgfmt.app.lbl.LBLFileReader;
import uk.me.parabola.imgfmt.fs.DirectoryEntry;
import uk.me.parabola.imgfmt.fs.FileSystem;
import uk.me.parabola.imgfmt.sys.ImgFS;

public class ReadLabels {
    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
        FileSystem fs = ImgFS.openFs(args[0]);
        for (DirectoryEntry entry : fs.list()) {
            if (!entry.getExt().equals("LBL")) continue;
            LBLFileReader labels = new LBLFileReader(fs.open(entry.getFullName(), "r"));
            for (String label : new TreeMap<>(labels.getLabels()).values()) out.println(label);
        }
    }
}
