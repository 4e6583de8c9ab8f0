package hostcalls;

import java.util.ArrayList;
import java.util.List;
import org.zxengine.EngineHost;

// The activity's side of the engine's calls: records each one, and shows dialogs or throws when told to.
public final class Recorder implements EngineHost.Listener {
    private static final List<String> calls = new ArrayList<>();
    private static boolean showsDialogs = true;
    private static boolean throwsOnFinish = false;

    public static void install() {
        EngineHost.setListener(new Recorder());
    }

    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static synchronized void setShowsDialogs(boolean shows) {
        showsDialogs = shows;
    }

    public static synchronized void setThrowsOnFinish(boolean throwing) {
        throwsOnFinish = throwing;
    }

    @Override
    public synchronized void finish() {
        calls.add("finish");
        if (throwsOnFinish) {
            throw new IllegalStateException("the activity is gone");
        }
    }

    @Override
    public synchronized boolean showMessageBox(String text, String title) {
        calls.add("showMessageBox|" + text + "|" + title);
        return showsDialogs;
    }

    @Override
    public synchronized void showKeyboard(boolean open, boolean numeric) {
        calls.add("showKeyboard|" + open + "|" + numeric);
    }
}
