package bridgetest;

import com.tessaly.base.Activity;
import com.tessaly.base.AdMobHelper;
import com.tessaly.facebook.FacebookHelper;
import com.vorlaneworks.zantrixmain.TapjoyXBridge;

// Plays the host's side of the callbacks: Java code calling the library's native methods.
public final class Harness {
    public static void fire(String callback, String text, int number) {
        switch (callback) {
            case "notifyLoginFacebook": Activity.notifyLoginFacebook(); break;
            case "giveCoins": Activity.giveCoins(number); break;
            case "notifySponsorPayCoinAdded": Activity.notifySponsorPayCoinAdded(number); break;
            case "unityVideoAward": Activity.unityVideoAward(); break;
            case "supersonicVideoAward": Activity.supersonicVideoAward(); break;
            case "MultiplayerGeneralCallback": Activity.MultiplayerGeneralCallback(); break;
            case "MultiplayerConnectFailCallback": Activity.MultiplayerConnectFailCallback(); break;
            case "MultiplayerGameStart": Activity.MultiplayerGameStart(); break;
            case "MultiplayerGameDisconnect": Activity.MultiplayerGameDisconnect(); break;
            case "MultiplayerGameEnd": Activity.MultiplayerGameEnd(); break;
            case "MultiplayerInvited": Activity.MultiplayerInvited(); break;
            case "MultiplayerReceiveMessage": Activity.MultiplayerReceiveMessage(text); break;
            case "MigmeLoginstatusChangedCallback": Activity.MigmeLoginstatusChangedCallback(text); break;
            case "VorlaneLoginstatusChangedCallback": Activity.VorlaneLoginstatusChangedCallback(text); break;
            case "MigmeSharedCallback": Activity.MigmeSharedCallback(); break;
            case "sendAccessToken": FacebookHelper.sendAccessToken(text); break;
            case "earnedTapPoints": TapjoyXBridge.earnedTapPoints(number); break;
            default: throw new IllegalArgumentException("unknown callback " + callback);
        }
    }

    // Loads the library as the host does: from a host class, so the native methods of the host classes
    // (same class loader) resolve against it.
    public static void load(String path) {
        System.load(path);
    }

    // The helper hands itself over, as the host's ad helper does when it starts.
    public static void initAdHelper() {
        AdMobHelper helper = new AdMobHelper();
        helper.initJNI(helper);
    }
}
