package bridgetest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

// What the recording host classes were asked, and what they answer. Entries read
// "<class>.<method><signature>" followed by "|<argument>" for each argument (a null text reads "null").
public final class Record {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> texts = new HashMap<>();
    private static final Map<String, Boolean> flags = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();
    private static final Map<String, String> threads = new HashMap<>();

    public static synchronized void call(String method, Object... args) {
        threads.put(method.substring(0, method.indexOf('(')), Thread.currentThread().getName());
        StringBuilder entry = new StringBuilder(method);
        for (Object arg : args) {
            entry.append('|').append(arg == null ? "null" : arg.toString());
        }
        calls.add(entry.toString());
        if (throwing.contains(method.substring(0, method.indexOf('(')))) {
            throw new IllegalStateException("host failure in " + method);
        }
    }

    // Makes "<class>.<method>" throw after recording its call.
    public static synchronized void setThrowing(String method) {
        throwing.add(method);
    }

    // Every entry since the last take, one per line, and forgets them.
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    // A text answer for the named method; without one set, "answer:<method>".
    public static synchronized void setText(String method, String answer) {
        texts.put(method, answer);
    }

    public static synchronized String text(String method) {
        return texts.containsKey(method) ? texts.get(method) : "answer:" + method;
    }

    // A boolean answer for the named method; without one set, true.
    public static synchronized void setFlag(String method, boolean answer) {
        flags.put(method, answer);
    }

    public static synchronized boolean flag(String method) {
        return flags.getOrDefault(method, true);
    }

    // The thread that last called "<class>.<method>"; "" when it was never called.
    public static synchronized String threadOf(String method) {
        return threads.getOrDefault(method, "");
    }

    public static synchronized void reset() {
        threads.clear();
        calls.clear();
        texts.clear();
        flags.clear();
        throwing.clear();
    }
}
