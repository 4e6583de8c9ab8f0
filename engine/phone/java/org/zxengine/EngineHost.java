package org.zxengine;

// The engine's side of the phone's host activity. The activity (through its GL view) calls the native
// methods, all on its GL thread once the surface exists (nativeSurfaceDestroyed and nativeContextLost may come
// from any thread); the engine calls the static methods below on that same thread and they go to the
// activity's listener. Every native returns false when the engine refused the call (out of order, from
// another thread, or with a bad argument); the reason is in the log. docs/android.md has the whole activity.
public final class EngineHost {
    // What the activity does for the engine.
    public interface Listener {
        // The game has ended (for example the player confirmed leaving it): close the activity. The game
        // launches once per process, so the process should end with it.
        void finish();

        // A message box with one button; false when it could not be shown.
        boolean showMessageBox(String text, String title);

        // Opens or closes the soft keyboard for the edit box that has the keyboard focus.
        void showKeyboard(boolean open, boolean numeric);

        // Sound, played with the activity's own players (a library built with ZX_AUDIO_BACKEND=host). A sound
        // is named within the resource folder the activity gave (an asset name when that folder is the
        // package's assets), or by the absolute path of a file elsewhere. Without these the game is silent.
        default boolean loadEffect(String name) {
            return false;
        }

        default boolean playEffect(String name, float volume) {
            return false;
        }

        default void stopEffects() {}

        default boolean playMusic(String name, boolean loop, float volume) {
            return false;
        }

        default void pauseMusic() {}

        default void resumeMusic() {}

        default void stopMusic() {}

        default void setMusicVolume(float volume) {}

        // False once a track played once has ended.
        default boolean isMusicPlaying() {
            return false;
        }
    }

    private static volatile Listener listener;

    public static void setListener(Listener newListener) {
        listener = newListener;
    }

    // Before the surface: where the resources are (a folder, or a folder inside the package, a zip
    // archive), where saved files go. A recreated activity gives the same ones again.
    public static native boolean nativeSetResourceFolder(String path);
    public static native boolean nativeSetWritableFolder(String path);

    // A new GL context is current on this thread (the renderer's onSurfaceCreated, with the frame size of
    // the first onSurfaceChanged): the first one launches the game; a later one, perhaps on a new GL thread,
    // has the engine make its GL objects again.
    public static native boolean nativeSurfaceCreated(int width, int height);
    // onSurfaceChanged: the same context, this size. After a pause GL waits for it (or for a new context).
    public static native boolean nativeSurfaceChanged(int width, int height);
    // Any thread: the surface has gone (no GL until the next surface call), or the context with it.
    public static native boolean nativeSurfaceDestroyed();
    public static native boolean nativeContextLost();
    // One frame; hostNanos from a monotonic clock (System.nanoTime()).
    public static native boolean nativeDrawFrame(long hostNanos);

    // Pointer ids and pixel coordinates (origin at the top left), several pointers per call.
    public static native boolean nativeTouchesBegan(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeTouchesMoved(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeTouchesEnded(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeTouchesCancelled(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeBackKey();

    // The activity goes to the background and comes back.
    public static native boolean nativePause();
    public static native boolean nativeResume();

    // The keyboard, through the view's input connection: committed text (false when the edit box took none
    // of it), the text still being composed ("" ends it), a deletion, the done key, and the keyboard closed
    // by the user (back on the keyboard, or swiped away).
    public static native boolean nativeInsertText(String text);
    public static native boolean nativeSetComposingText(String text);
    public static native boolean nativeDeleteBackward();
    public static native boolean nativeTextDone();
    public static native boolean nativeKeyboardClosed();

    // Called by the engine.
    static void finish() {
        Listener current = listener;
        if (current != null) {
            current.finish();
        }
    }

    static boolean showMessageBox(String text, String title) {
        Listener current = listener;
        return current != null && current.showMessageBox(text, title);
    }

    static void showKeyboard(boolean open, boolean numeric) {
        Listener current = listener;
        if (current != null) {
            current.showKeyboard(open, numeric);
        }
    }

    static boolean loadEffect(String name) {
        Listener current = listener;
        return current != null && current.loadEffect(name);
    }

    static boolean playEffect(String name, float volume) {
        Listener current = listener;
        return current != null && current.playEffect(name, volume);
    }

    static void stopEffects() {
        Listener current = listener;
        if (current != null) {
            current.stopEffects();
        }
    }

    static boolean playMusic(String name, boolean loop, float volume) {
        Listener current = listener;
        return current != null && current.playMusic(name, loop, volume);
    }

    static void pauseMusic() {
        Listener current = listener;
        if (current != null) {
            current.pauseMusic();
        }
    }

    static void resumeMusic() {
        Listener current = listener;
        if (current != null) {
            current.resumeMusic();
        }
    }

    static void stopMusic() {
        Listener current = listener;
        if (current != null) {
            current.stopMusic();
        }
    }

    static void setMusicVolume(float volume) {
        Listener current = listener;
        if (current != null) {
            current.setMusicVolume(volume);
        }
    }

    static boolean isMusicPlaying() {
        Listener current = listener;
        return current != null && current.isMusicPlaying();
    }

    private EngineHost() {}
}
