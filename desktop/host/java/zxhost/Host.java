package zxhost;

import com.tessaly.base.Activity;

import java.io.IOException;
import java.io.InputStream;
import java.io.Reader;
import java.net.NetworkInterface;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.Collections;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;
import java.util.UUID;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;

// The desktop's answers to the host calls: settings, device facts, links, login, notifications. Callbacks
// into the library never run on the threads that learn of an event: they are queued and run by pump(),
// which the runner calls on the engine's thread before every frame, as the phone's host queues them to its
// rendering thread.
public final class Host {
    private Host() {}

    private static final Properties settings = new Properties();
    private static final ConcurrentLinkedQueue<Runnable> queue = new ConcurrentLinkedQueue<>();
    private static final Map<Integer, ScheduledFuture<?>> notifications = new HashMap<>();
    private static ScheduledExecutorService timer;
    private static Path writable = Paths.get(".");
    private static boolean window;
    private static boolean services;
    private static boolean verbose;
    private static boolean loggedIn;
    private static String deviceId;

    // The runner's facts and the settings: the built-in defaults, then the writable folder's host.properties,
    // then "key=value" overrides from the command line. Runs once, on the engine's thread.
    public static void start(String[] facts, String[] overrides) throws IOException {
        for (String fact : facts) {
            int eq = fact.indexOf('=');
            String key = fact.substring(0, eq);
            String value = fact.substring(eq + 1);
            switch (key) {
                case "writable": writable = Paths.get(value); break;
                case "window": window = value.equals("true"); break;
                case "services": services = value.equals("true"); break;
                case "verbose": verbose = value.equals("true"); break;
                default: settings.setProperty("run." + key, value); break;
            }
        }
        try (InputStream in = Host.class.getResourceAsStream("host.properties")) {
            if (in != null) {
                settings.load(in);
            }
        }
        Path own = writable.resolve("host.properties");
        if (Files.isRegularFile(own)) {
            try (Reader in = Files.newBufferedReader(own, StandardCharsets.UTF_8)) {
                settings.load(in);
            }
        }
        for (String override : overrides) {
            int eq = override.indexOf('=');
            if (eq > 0) {
                settings.setProperty(override.substring(0, eq).trim(), override.substring(eq + 1).trim());
            }
        }
        loggedIn = setting("login", "local").equals("local") && Files.exists(writable.resolve("host-login"));
        Online.start();
        // Made or read now, before any frame: the first making seeds a secure generator, milliseconds that
        // would otherwise fall into the event scene's first frame (the user registration asks for the id).
        deviceId();
    }

    // The runner is closing. Engine thread.
    public static void stop() {
        Online.stop();
    }

    // Runs what the host's threads queued for the library. Engine thread.
    public static void pump() {
        Online.pumpStarts();
        Runnable task;
        while ((task = queue.poll()) != null) {
            task.run();
        }
    }

    public static void post(Runnable task) {
        queue.add(task);
    }

    public static void log(String line) {
        System.err.println("host: " + line);
        System.err.flush();
    }

    // A line for whoever debugs the game (what analytics would record), shown with the runner's --verbose.
    public static void debug(String line) {
        if (verbose) {
            log(line);
        }
    }

    public static String setting(String key, String fallback) {
        return settings.getProperty(key, fallback);
    }

    public static boolean flag(String key, boolean fallback) {
        String value = settings.getProperty(key);
        return value == null ? fallback : value.equals("true") || value.equals("1") || value.equals("yes");
    }

    public static int number(String key, int fallback) {
        try {
            return Integer.parseInt(settings.getProperty(key, "").trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    public static boolean inWindow() {
        return window;
    }

    // The maker's services are reachable only when the run allows them (always in a window, with --network
    // in automation); a desktop with them off reads as offline.
    public static boolean online() {
        if (!services) {
            return false;
        }
        try {
            for (NetworkInterface nic : Collections.list(NetworkInterface.getNetworkInterfaces())) {
                if (nic.isUp() && !nic.isLoopback() && nic.getInetAddresses().hasMoreElements()) {
                    return true;
                }
            }
        } catch (IOException e) {
            log("network interfaces could not be read: " + e.getMessage());
        }
        return false;
    }

    // Links go to the desktop's opener as one argument of its own, never through a shell; only web links
    // are opened, and nothing is started in automation or without a window.
    public static void openLink(String url) {
        if (url == null || !(url.startsWith("http://") || url.startsWith("https://")) || !printable(url, 2048)) {
            log("link not opened (not a web link): " + (url == null ? "null" : clip(url)));
            return;
        }
        if (!window) {
            log("link: " + url);
            return;
        }
        log("opening link: " + url);
        try {
            new ProcessBuilder(setting("opener", "xdg-open"), url).inheritIO().start();
        } catch (IOException e) {
            log("the link could not be opened: " + e.getMessage());
        }
    }

    // The maker's account: signed in locally (kept in the writable folder) or declined, as the settings say.
    public static void login() {
        if (!setting("login", "local").equals("local")) {
            log("login declined: the maker's account is not available on this desktop");
            post(() -> Activity.VorlaneLoginstatusChangedCallback("Signing in is not available on this desktop."));
            return;
        }
        loggedIn = true;
        try {
            Files.write(writable.resolve("host-login"), new byte[0]);
        } catch (IOException e) {
            log("the login could not be kept: " + e.getMessage());
        }
        log("login: signed in locally as the desktop player");
        post(() -> Activity.VorlaneLoginstatusChangedCallback("Signed in as the desktop player."));
    }

    public static void logout() {
        loggedIn = false;
        try {
            Files.deleteIfExists(writable.resolve("host-login"));
        } catch (IOException e) {
            log("the logout could not be kept: " + e.getMessage());
        }
        log("logout");
        post(() -> Activity.VorlaneLoginstatusChangedCallback(""));
    }

    public static boolean isLoggedIn() {
        return loggedIn;
    }

    // Made once per writable folder and kept there.
    public static synchronized String deviceId() {
        if (deviceId != null) {
            return deviceId;
        }
        Path file = writable.resolve("host-device-id");
        try {
            String kept = new String(Files.readAllBytes(file), StandardCharsets.US_ASCII).trim();
            if (kept.matches("[0-9a-f]{32}")) {
                deviceId = kept;
                return deviceId;
            }
        } catch (IOException e) {
            // None kept yet.
        }
        deviceId = UUID.randomUUID().toString().replace("-", "");
        try {
            Path temporary = writable.resolve("host-device-id.tmp");
            Files.write(temporary, deviceId.getBytes(StandardCharsets.US_ASCII));
            Files.move(temporary, file, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException e) {
            log("the device id could not be kept: " + e.getMessage());
        }
        return deviceId;
    }

    public static String language() {
        String value = setting("language", "");
        return value.isEmpty() ? Locale.getDefault().getLanguage() : value;
    }

    public static String country() {
        String value = setting("country", "");
        return value.isEmpty() ? Locale.getDefault().getCountry() : value;
    }

    // A reminder: logged; in a window it is shown on the game's screen when it is due. Without a window the
    // run's clock is not the wall clock, so nothing is timed.
    public static synchronized void scheduleNotification(String text, int delaySeconds, int id) {
        log("notification " + id + " in " + delaySeconds + " s: " + text);
        cancelQuietly(id);
        if (!window) {
            return;
        }
        if (timer == null) {
            timer = Executors.newSingleThreadScheduledExecutor(task -> {
                Thread thread = new Thread(task, "host-notifications");
                thread.setDaemon(true);
                return thread;
            });
        }
        notifications.put(id, timer.schedule(() -> {
            log("notification: " + text);
            post(() -> Runner.showToast(text));
        }, Math.max(0, delaySeconds), TimeUnit.SECONDS));
    }

    public static synchronized void cancelNotification(int id) {
        if (cancelQuietly(id)) {
            log("notification " + id + " cancelled");
        }
    }

    public static synchronized void cancelAllNotifications() {
        for (ScheduledFuture<?> pending : notifications.values()) {
            pending.cancel(false);
        }
        notifications.clear();
        log("all notifications cancelled");
    }

    private static boolean cancelQuietly(int id) {
        ScheduledFuture<?> pending = notifications.remove(id);
        if (pending != null) {
            pending.cancel(false);
        }
        return pending != null;
    }

    static boolean printable(String text, int maxLength) {
        if (text.length() > maxLength) {
            return false;
        }
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c < 0x20 || c > 0x7E) {
                return false;
            }
        }
        return true;
    }

    static String clip(String text) {
        return text.length() > 80 ? text.substring(0, 80) + "..." : text;
    }
}
