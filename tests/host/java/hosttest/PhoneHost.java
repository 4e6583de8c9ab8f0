package hosttest;

import bridgetest.Record;
import org.zxengine.EngineHost;

// The phone's host activity as the tests play it. It loads the library from a host class, so the native
// methods of every host class of this class loader bind to it; it owns the GL view and a 60 Hz frame clock,
// and turns points of the game's design space (2048 units high, y up) into the pixel touches a phone
// reports. What the engine asks of the host is recorded beside the game's host calls.
public final class PhoneHost implements EngineHost.Listener {
    private static final long FRAME_NANOS = 16_666_667L;
    private static final int TOUCH_ID = 5;

    private static int width;
    private static int height;
    private static long clock = 1_000_000_000L;
    private static final StringBuilder seen = new StringBuilder();

    public static void load(String glView, String library) {
        System.load(glView);
        System.load(library);
        EngineHost.setListener(new PhoneHost());
    }

    @Override
    public void finish() {
        Record.call("EngineHost.finish()V");
    }

    @Override
    public boolean showMessageBox(String text, String title) {
        Record.call("EngineHost.showMessageBox(Ljava/lang/String;Ljava/lang/String;)Z", text, title);
        return true;
    }

    @Override
    public void showKeyboard(boolean open, boolean numeric) {
        Record.call("EngineHost.showKeyboard(ZZ)V", open, numeric);
    }

    // What the activity does when its view first has a size: folders, GL context, surface.
    public static boolean start(String resources, String writable, int frameWidth, int frameHeight) {
        width = frameWidth;
        height = frameHeight;
        return GLView.create(width, height) && EngineHost.nativeSetResourceFolder(resources)
            && EngineHost.nativeSetWritableFolder(writable) && EngineHost.nativeSurfaceCreated(width, height)
            && EngineHost.nativeSurfaceChanged(width, height);
    }

    public static boolean frame() {
        GLView.bind();
        clock += FRAME_NANOS;
        boolean drawn = EngineHost.nativeDrawFrame(clock);
        seen.append(Record.take()).append('\n');
        return drawn;
    }

    // Frames until a host call containing `marker` has been made; the number of frames it took, or -1 when
    // it did not come within `max` frames.
    public static int framesUntil(String marker, int max) {
        for (int n = 1; n <= max; ++n) {
            if (!frame()) {
                return -1;
            }
            if (seen.indexOf(marker) >= 0) {
                return n;
            }
        }
        return -1;
    }

    // Frames until a host call containing `marker` has been made, for at most `seconds` of real time: work
    // the game waits for (pictures decoded, answers of the network) takes real time, whatever the frame
    // clock says. True when the call came.
    public static boolean playUntil(String marker, double seconds) throws InterruptedException {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            if (!frame()) {
                return false;
            }
            if (seen.indexOf(marker) >= 0) {
                return true;
            }
            // The phone's frames are far apart; these need not spin.
            Thread.sleep(1);
        }
        return false;
    }

    public static boolean frames(int count) {
        for (int n = 0; n < count; ++n) {
            if (!frame()) {
                return false;
            }
        }
        return true;
    }

    // Every host call made since the last look, one per line.
    public static String calls() {
        seen.append(Record.take());
        String all = seen.toString().replaceAll("\n+", "\n").trim();
        seen.setLength(0);
        return all;
    }

    public static float pixelX(float designX) {
        return designX * height / 2048f;
    }

    public static float pixelY(float designY) {
        return height - designY * height / 2048f;
    }

    // A finger on a design point for one frame, then up for one frame.
    public static boolean tap(float designX, float designY) {
        int[] id = {TOUCH_ID};
        float[] x = {pixelX(designX)};
        float[] y = {pixelY(designY)};
        return EngineHost.nativeTouchesBegan(id, x, y) && frame() && EngineHost.nativeTouchesEnded(id, x, y)
            && frame();
    }

    public static boolean pause() {
        boolean accepted = EngineHost.nativePause();
        seen.append(Record.take()).append('\n');
        return accepted;
    }

    public static boolean resume() {
        boolean accepted = EngineHost.nativeResume();
        seen.append(Record.take()).append('\n');
        return accepted;
    }

    public static boolean backKey() {
        return EngineHost.nativeBackKey() && frame();
    }

    // A frame asked for from a thread that is not the GL thread.
    public static boolean frameFromAnotherThread() throws InterruptedException {
        boolean[] drawn = {true};
        Thread other = new Thread(() -> drawn[0] = EngineHost.nativeDrawFrame(clock + FRAME_NANOS));
        other.start();
        other.join();
        return drawn[0];
    }

    public static int rgba(int x, int y) {
        return GLView.pixel(x, y);
    }

    private PhoneHost() {}
}
