#pragma once

// Lazily created process-wide helper for the host's social login session. Holds no data.
class FacebookHelper {
public:
    // Creates the instance on first use; null only if its initialisation failed.
    static FacebookHelper* sharedHelper();

    bool init();
    // Asks the host to open a login session; flag is passed through.
    void openFBSession(bool flag);
    void resume() {}
    void terminate() {}
    void handleURL(const char* url, const char* sourceApplication) {}

private:
    FacebookHelper() = default;
    static FacebookHelper* pInstance;
};
