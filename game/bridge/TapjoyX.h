#pragma once

// The offerwall's lifecycle and offer screen, run by the host's offerwall bridge class.
class TapjoyX {
public:
    static void onPause();
    static void onResume();
    static void showOffer();
};
