package hosttest;

import bridgetest.Record;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import org.zxengine.EngineHost;

// The phone's host activity as the tests play it. It loads the library from a host class, so the native
// methods of every host class of this class loader bind to it; it owns the GL view and a 60 Hz frame clock,
// and turns points of the game's design space (2048 units high, y up) into the pixel touches a phone
// reports. What the engine asks of the host is recorded beside the game's host calls.
//
// The GL view's thread is the caller's until a test moves it (a context lost with its thread, an activity
// made again): from then on every step runs on the view's own thread, as a GL view runs its renderer and
// the events queued to it, while the test's thread plays the activity's UI thread.
public final class PhoneHost implements EngineHost.Listener {
    private static final long FRAME_NANOS = 16_666_667L;
    private static final int TOUCH_ID = 5;

    private static int width;
    private static int height;
    private static long clock = 1_000_000_000L;
    private static final StringBuilder seen = new StringBuilder();
    private static ExecutorService glThread;  // null: the caller's thread
    private static ExecutorService previousGlThread;  // the one before, kept for a late call
    private static int glThreads = 0;
    private static int activities = 1;
    private final int activity;

    private PhoneHost(int activity) {
        this.activity = activity;
    }

    public static void load(String glView, String library) {
        System.load(glView);
        System.load(library);
        EngineHost.setListener(new PhoneHost(activities));
    }

    @Override
    public void finish() {
        Record.call("EngineHost.finish()V", "activity " + activity);
    }

    @Override
    public boolean showMessageBox(String text, String title) {
        Record.call("EngineHost.showMessageBox(Ljava/lang/String;Ljava/lang/String;)Z", text, title);
        return true;
    }

    @Override
    public void showKeyboard(boolean open, boolean numeric) {
        Record.call("EngineHost.showKeyboard(ZZ)V", open, numeric, "activity " + activity);
    }

    // The activity's players: every request is recorded; a track played once ends when the host says so.
    private static boolean musicPlaying = false;

    @Override
    public boolean loadEffect(String name) {
        Record.call("EngineHost.loadEffect(Ljava/lang/String;)Z", name);
        return true;
    }

    @Override
    public boolean playEffect(String name, float volume) {
        Record.call("EngineHost.playEffect(Ljava/lang/String;F)Z", name, volume);
        return true;
    }

    @Override
    public void stopEffects() {
        Record.call("EngineHost.stopEffects()V");
    }

    @Override
    public boolean playMusic(String name, boolean loop, float volume) {
        Record.call("EngineHost.playMusic(Ljava/lang/String;ZF)Z", name, loop, volume);
        musicPlaying = true;
        return true;
    }

    @Override
    public void pauseMusic() {
        Record.call("EngineHost.pauseMusic()V");
    }

    @Override
    public void resumeMusic() {
        Record.call("EngineHost.resumeMusic()V");
    }

    @Override
    public void stopMusic() {
        Record.call("EngineHost.stopMusic()V");
        musicPlaying = false;
    }

    @Override
    public void setMusicVolume(float volume) {
        Record.call("EngineHost.setMusicVolume(F)V", volume);
    }

    @Override
    public boolean isMusicPlaying() {
        return musicPlaying;
    }

    // Runs work on the GL view's thread and waits for it, as queueEvent does for the activity.
    static <T> T onGl(Callable<T> work) throws Exception {
        if (glThread == null) {
            return work.call();
        }
        try {
            return glThread.submit(work).get();
        } catch (ExecutionException e) {
            throw e.getCause() instanceof Exception ? (Exception) e.getCause() : e;
        }
    }

    private static ExecutorService newGlThread() {
        int n = ++glThreads;
        return Executors.newSingleThreadExecutor(r -> new Thread(r, "GLThread " + n));
    }

    // The name of the thread that runs the view's steps now.
    public static String glThreadName() throws Exception {
        return onGl(() -> Thread.currentThread().getName());
    }

    // The view's thread ends with its context, and a new view's thread makes a new one: first the renderer's
    // onSurfaceCreated, then onSurfaceChanged.
    private static boolean moveToNewGlThread() throws Exception {
        onGl(() -> {
            GLView.destroy();
            return null;
        });
        if (previousGlThread != null) {
            previousGlThread.shutdown();
        }
        previousGlThread = glThread;
        glThread = newGlThread();
        return onGl(() -> GLView.create(width, height) && EngineHost.nativeSurfaceCreated(width, height)
            && EngineHost.nativeSurfaceChanged(width, height));
    }

    // Mid-game, the context is lost and a new one made on a new GL thread.
    public static boolean loseContextOnNewThread() throws Exception {
        return moveToNewGlThread();
    }

    // A configuration change: the activity pauses (its view losing its context), is destroyed with its view's
    // thread, and a new activity of the same process starts with a new view and a new GL thread.
    public static boolean recreateActivity(String resources, String writable) throws Exception {
        boolean paused = pause();
        int next = ++activities;
        EngineHost.setListener(new PhoneHost(next));
        boolean folders = EngineHost.nativeSetResourceFolder(resources) && EngineHost.nativeSetWritableFolder(writable);
        boolean surface = moveToNewGlThread();
        boolean resumed = onGl(() -> EngineHost.nativeResume());
        seen.append(Record.take()).append('\n');
        return paused && folders && surface && resumed;
    }

    // A frame asked for on the GL thread before the last move, which has been replaced.
    public static boolean frameOnOldGlThread() throws Exception {
        if (previousGlThread == null) {
            return false;
        }
        return previousGlThread.submit(() -> EngineHost.nativeDrawFrame(clock + FRAME_NANOS)).get();
    }

    // What the activity does when its view first has a size: folders, GL context, surface.
    public static boolean start(String resources, String writable, int frameWidth, int frameHeight)
        throws Exception {
        width = frameWidth;
        height = frameHeight;
        return onGl(() -> GLView.create(width, height) && EngineHost.nativeSetResourceFolder(resources)
            && EngineHost.nativeSetWritableFolder(writable) && EngineHost.nativeSurfaceCreated(width, height)
            && EngineHost.nativeSurfaceChanged(width, height));
    }

    // The same, with the view on a GL thread of its own from the start.
    public static boolean startOnGlThread(String resources, String writable, int frameWidth, int frameHeight)
        throws Exception {
        glThread = newGlThread();
        return start(resources, writable, frameWidth, frameHeight);
    }

    public static boolean frame() throws Exception {
        return frameAt(clock + FRAME_NANOS);
    }

    // A frame at the host's clock reading `nanos` (the same reading again is a frame of no time).
    private static boolean frameAt(long nanos) throws Exception {
        boolean drawn = onGl(() -> {
            GLView.bind();
            return EngineHost.nativeDrawFrame(nanos);
        });
        clock = nanos;
        seen.append(Record.take()).append('\n');
        return drawn;
    }

    // The frame drawn again with no time passing: nothing moves, so it shows what the last frame showed.
    public static boolean sameFrameAgain() throws Exception {
        return frameAt(clock);
    }

    // Frames until a host call containing `marker` has been made; the number of frames it took, or -1 when
    // it did not come within `max` frames.
    public static int framesUntil(String marker, int max) throws Exception {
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
    public static boolean playUntil(String marker, double seconds) throws Exception {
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

    public static boolean frames(int count) throws Exception {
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

    // A finger on a design point for one frame, then up for one frame; the touches are queued to the GL thread.
    public static boolean tap(float designX, float designY) throws Exception {
        int[] id = {TOUCH_ID};
        float[] x = {pixelX(designX)};
        float[] y = {pixelY(designY)};
        return onGl(() -> EngineHost.nativeTouchesBegan(id, x, y)) && frame()
            && onGl(() -> EngineHost.nativeTouchesEnded(id, x, y)) && frame();
    }

    // onPause: the pause queued to the GL thread.
    public static boolean pause() throws Exception {
        boolean accepted = onGl(() -> EngineHost.nativePause());
        seen.append(Record.take()).append('\n');
        return accepted;
    }

    // onResume: the view resumes (its renderer is told the surface's size again) and the resume is queued.
    public static boolean resume() throws Exception {
        boolean accepted = onGl(() -> EngineHost.nativeResume() && EngineHost.nativeSurfaceChanged(width, height));
        seen.append(Record.take()).append('\n');
        return accepted;
    }

    // Paused, and the view lets its context go (it does not keep it while paused).
    public static boolean pauseAndLoseContext() throws Exception {
        boolean paused = pause();
        onGl(() -> {
            GLView.destroy();
            return null;
        });
        return paused;
    }

    // The resume runs on the GL thread before the view has a context again: what the engine did to GL
    // meanwhile ("" for nothing, as it must), caught in a context of nobody's.
    public static String resumeBeforeTheContext() throws Exception {
        return onGl(() -> {
            if (!GLView.beginTrap()) {
                return "no trap context";
            }
            boolean resumed = EngineHost.nativeResume();
            boolean framed = EngineHost.nativeDrawFrame(clock + FRAME_NANOS);
            String touched = GLView.endTrap();
            return (resumed ? "" : "resume refused; ") + (framed ? "a frame was drawn; " : "") + touched;
        });
    }

    // The view's new context: onSurfaceCreated, then onSurfaceChanged.
    public static boolean newContext() throws Exception {
        return onGl(() -> GLView.create(width, height) && EngineHost.nativeSurfaceCreated(width, height)
            && EngineHost.nativeSurfaceChanged(width, height));
    }

    public static boolean backKey() throws Exception {
        return onGl(() -> EngineHost.nativeBackKey()) && frame();
    }

    // A frame asked for from a thread that is not the GL thread.
    public static boolean frameFromAnotherThread() throws InterruptedException {
        boolean[] drawn = {true};
        Thread other = new Thread(() -> drawn[0] = EngineHost.nativeDrawFrame(clock + FRAME_NANOS));
        other.start();
        other.join();
        return drawn[0];
    }

    // One of the engine's natives without arguments, called from a thread that is not the GL thread (the
    // activity's UI thread).
    public static boolean onAnotherThread(String nativeName) throws Exception {
        boolean[] accepted = {false};
        Exception[] failed = {null};
        Thread other = new Thread(() -> {
            try {
                accepted[0] = (Boolean) EngineHost.class.getMethod(nativeName).invoke(null);
            } catch (Exception e) {
                failed[0] = e;
            }
        });
        other.start();
        other.join();
        if (failed[0] != null) {
            throw failed[0];
        }
        return accepted[0];
    }

    // A host callback made on a thread that is not the GL thread (the UI thread, where ad and login SDKs
    // answer), `times` times.
    public static boolean fireFromAnotherThread(String callback, String text, int number, int times)
        throws Exception {
        Exception[] failed = {null};
        Thread ui = new Thread(() -> {
            try {
                for (int i = 0; i < times; ++i) {
                    bridgetest.Harness.fire(callback, text, number);
                }
            } catch (Exception e) {
                failed[0] = e;
            }
        }, "UI thread");
        ui.start();
        ui.join();
        if (failed[0] != null) {
            throw failed[0];
        }
        return true;
    }

    // The same while the GL thread draws `frames` frames: both at once.
    public static boolean fireDuringFrames(String callback, int number, int times, int frames) throws Exception {
        Thread ui = new Thread(() -> {
            for (int i = 0; i < times; ++i) {
                bridgetest.Harness.fire(callback, null, number);
            }
        }, "UI thread");
        ui.start();
        boolean drawn = frames(frames);
        ui.join();
        return drawn;
    }

    // `threads` threads that are not the GL thread each ask for `each` frames.
    public static int framesFromOtherThreads(int threads, int each) throws Exception {
        Thread[] others = new Thread[threads];
        int[] accepted = {0};
        for (int t = 0; t < threads; ++t) {
            others[t] = new Thread(() -> {
                for (int i = 0; i < each; ++i) {
                    if (EngineHost.nativeDrawFrame(clock + FRAME_NANOS)) {
                        synchronized (accepted) {
                            ++accepted[0];
                        }
                    }
                }
            });
            others[t].start();
        }
        for (Thread other : others) {
            other.join();
        }
        return accepted[0];
    }

    // A native of one text argument, on the GL thread.
    public static boolean textCall(String nativeName, String text) throws Exception {
        return onGl(() -> (Boolean) EngineHost.class.getMethod(nativeName, String.class).invoke(null, text));
    }

    // A native without arguments, on the GL thread.
    public static boolean call(String nativeName) throws Exception {
        return onGl(() -> (Boolean) EngineHost.class.getMethod(nativeName).invoke(null));
    }

    public static int rgba(int x, int y) throws Exception {
        return onGl(() -> GLView.pixel(x, y));
    }

    // The whole frame, row after row, each pixel 0xRRGGBBAA.
    public static int[] picture() throws Exception {
        return onGl(() -> GLView.frame());
    }

    public static boolean save(String path) throws Exception {
        return onGl(() -> GLView.save(path));
    }

    // What the engine holds in the view's context, as the driver counts it.
    public static String glObjects() throws Exception {
        return onGl(() -> GLView.objects());
    }
}
