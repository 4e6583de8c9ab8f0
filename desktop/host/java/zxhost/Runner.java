package zxhost;

// What the runner itself does for the host: bound by the runner when it starts the VM.
public final class Runner {
    private Runner() {}

    // Covers the game for `seconds` of its clock, then calls Ads.overlayClosed(ticket).
    static native void showOverlay(String title, String text, float seconds, int ticket);
    // A short message over the game, in a window.
    static native void showToast(String text);
}
