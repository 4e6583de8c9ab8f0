package zxhost;

import com.tessaly.base.Activity;

import java.util.HashMap;
import java.util.Map;

// Ads on the desktop: a short overlay that covers the game and then completes, granting a reward video's
// reward through the callback the phone's ad network would call; or, with the setting ads=off, none at all.
// Interstitials, which nobody asked for, are skipped unless interstitials=on.
public final class Ads {
    private Ads() {}

    public static final int REWARD_NONE = 0;
    public static final int REWARD_UNITY = 1;
    public static final int REWARD_SUPERSONIC = 2;

    private static final Map<Integer, Integer> rewards = new HashMap<>();
    private static int nextTicket = 1;

    public static boolean available() {
        return Host.setting("ads", "overlay").equals("overlay");
    }

    public static boolean interstitialsShown() {
        return available() && Host.setting("interstitials", "off").equals("on");
    }

    public static void init(String kind, String id) {
        Host.log(kind + " ads prepared" + (available() ? "" : " (ads are off on this desktop)"));
    }

    // Engine thread (a bridge call).
    public static void show(String kind, int reward) {
        if (!available()) {
            Host.log(kind + ": not available on this desktop");
            return;
        }
        if (reward == REWARD_NONE && !interstitialsShown()) {
            Host.log(kind + ": skipped (interstitials are off on this desktop)");
            return;
        }
        float seconds = Host.number("ad.seconds", 2);
        int ticket = nextTicket++;
        rewards.put(ticket, reward);
        Host.log(kind + " shown for " + seconds + " s");
        Runner.showOverlay(reward == REWARD_NONE ? "Advertisement" : "Reward video",
                           "The game goes on in a moment.", seconds, ticket);
    }

    // The runner, on the engine's thread, when the overlay has run its time.
    public static void overlayClosed(int ticket) {
        Integer reward = rewards.remove(ticket);
        if (reward == null) {
            return;
        }
        Host.log("ad finished" + (reward == REWARD_NONE ? "" : "; reward granted"));
        if (reward == REWARD_UNITY) {
            Activity.unityVideoAward();
        } else if (reward == REWARD_SUPERSONIC) {
            Activity.supersonicVideoAward();
        }
    }
}
