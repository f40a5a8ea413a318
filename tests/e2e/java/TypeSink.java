// A Java AWT window with one java.awt.TextField, the target of the end-to-end
// tests: at every Enter the field's text and a line feed are appended to a
// file (UTF-8, flushed at once) and the field is cleared. It prints "ready"
// once the field has the keyboard focus, and on its way out (SIGTERM too)
// "left: " and whatever is still in the field.
//
//   java -cp DIR TypeSink OUT_FILE [TITLE] [KEY_LOG]
//
// With KEY_LOG, every key event the field sees goes there as well, one line
// each (kind, key code, extended key code, character, modifiers), to see what
// AWT made of a key when a character went missing.
import java.awt.Frame;
import java.awt.TextField;
import java.awt.event.FocusAdapter;
import java.awt.event.FocusEvent;
import java.awt.event.KeyEvent;
import java.awt.event.KeyListener;
import java.awt.event.TextEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

public final class TypeSink {
    private static PrintStream keyLog;
    private static volatile String inField = "";

    private static void logKey(String kind, KeyEvent e) {
        if (keyLog == null) return;
        char c = e.getKeyChar();
        String shown = c == KeyEvent.CHAR_UNDEFINED ? "-" : String.format("U+%04X", (int) c);
        keyLog.printf("%s code=%d ext=0x%X char=%s mods=0x%X%n", kind, e.getKeyCode(), e.getExtendedKeyCode(),
                shown, e.getModifiersEx());
        keyLog.flush();
    }

    // Called at the Enter key itself, in order with the characters before it.
    // Not from the ActionEvent: the field posts that behind the key events
    // already queued, so when keys come fast its text holds the start of the
    // next line too (or, after several Enters, the lines before).
    private static void takeLine(TextField field, OutputStream out) {
        String line = field.getText();
        try {
            out.write((line + "\n").getBytes(StandardCharsets.UTF_8));
            out.flush();
        } catch (IOException ex) {
            System.err.println("cannot write: " + ex.getMessage());
            System.exit(1);
        }
        field.setText("");
        inField = "";
    }

    public static void main(String[] args) throws IOException {
        if (args.length < 1) {
            System.err.println("usage: TypeSink OUT_FILE [TITLE] [KEY_LOG]");
            System.exit(2);
        }
        OutputStream out = new FileOutputStream(args[0], true);
        String title = args.length > 1 ? args[1] : "MurmexJavaSink";
        PrintStream say = new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8");
        if (args.length > 2) keyLog = new PrintStream(new FileOutputStream(args[2], true), true, "UTF-8");

        Frame frame = new Frame(title);
        TextField field = new TextField(60);
        field.addTextListener((TextEvent e) -> inField = field.getText());
        Runtime.getRuntime().addShutdownHook(new Thread(() -> say.println("left: " + inField)));
        field.addKeyListener(new KeyListener() {
            @Override public void keyPressed(KeyEvent e) {
                logKey("pressed", e);
                if (e.getKeyCode() == KeyEvent.VK_ENTER) takeLine(field, out);
            }
            @Override public void keyReleased(KeyEvent e) { logKey("released", e); }
            @Override public void keyTyped(KeyEvent e) { logKey("typed", e); }
        });
        field.addFocusListener(new FocusAdapter() {
            private boolean said;
            @Override public void focusGained(FocusEvent e) {
                if (said) return;
                said = true;
                say.println("ready");
            }
        });
        frame.addWindowListener(new WindowAdapter() {
            @Override public void windowOpened(WindowEvent e) { field.requestFocus(); }
            @Override public void windowActivated(WindowEvent e) { field.requestFocus(); }
            @Override public void windowClosing(WindowEvent e) { System.exit(0); }
        });
        frame.add(field);
        frame.pack();
        frame.setLocation(20, 20);
        frame.setVisible(true);
    }
}
