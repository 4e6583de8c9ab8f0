// The maker's services as a server that means harm would run them, on 127.0.0.1 only: plain HTTP on PORT
// (the platform, analytics, shop item, referral and geolocation services and the pictures) and HTTPS on
// PORT + 1 (the event list and the maker's ad service). Each case answers every request its own way.
//
// Usage: zx-hostile-server CASE CERT KEY
//   Binds a free pair of ports, prints "ready PORT" and serves until it is killed.
//        zx-hostile-server --picture FILE
//   Writes the picture bomb (4096 x 4096 rows, then 8 GiB of zeros in the same stream) to FILE, to stand in
//   for one of the game's own pictures.
// Cases:
//   fair              answers as the platform would (the baseline)
//   deep-json         every answer a JSON array nested 20,000 levels deep (the registration: 1 MB deep)
//   picture-bomb      the events' pictures: 4096 x 4096 rows then 8 GiB of zeros, text inflating to 4 GiB
//   drip              every answer one byte every 100 ms, for as long as the client listens
//   hang              no answer at all
//   wrong-certificate fair answers, over HTTPS with the certificate given (one the game must not trust)
//   hostile-values    numbers past any range, texts of 1 MB, parameters that reach for paths and settings
//   huge              answers past the game's limits: a 2 MB body, a 100 KB header block, a 20 MB picture
//   resource-bomb     fair answers (the script puts the picture bomb among the game's own pictures)
#include "support/HostilePictures.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_stopping{false};

struct Answer {
    int status = 200;
    std::string body;
    std::string type = "application/json";
};

std::string repeat(const std::string& part, size_t times)
{
    std::string out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) out += part;
    return out;
}

std::string nested(size_t levels)
{
    return repeat("[", levels) + repeat("]", levels);
}

class Platform {
public:
    Platform(std::string kase, int port) : case_(std::move(kase)), port_(port)
    {
        if (case_ == "picture-bomb") {
            pictures_["bomb.png"] = zxtest::zeroTailPNG(4096, uint64_t(8) << 30);
            pictures_["text.png"] = zxtest::textBombPNG(500);
        } else if (case_ == "huge") {
            pictures_["big.png"] = std::vector<unsigned char>(size_t(20) << 20, 0x89);
        } else {
            pictures_["fine.png"] = zxtest::palettePNG(64);
        }
    }

    bool known() const
    {
        static const char* cases[] = {"fair", "deep-json",         "picture-bomb",   "drip",
                                      "hang", "wrong-certificate", "hostile-values", "huge",
                                      "resource-bomb"};
        for (const char* c : cases) {
            if (case_ == c) return true;
        }
        return false;
    }

    void serve(const httplib::Request& req, httplib::Response& res)
    {
        std::fprintf(stderr, "hostile: %s %s\n", req.method.c_str(), req.path.c_str());
        if (case_ == "drip") {
            res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return !g_stopping && sink.write("[", 1);
            });
            return;
        }
        if (case_ == "hang") {
            while (!g_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return;
        }
        if (case_ == "huge" && req.path.find("getNewestVersionNumAndroid") != std::string::npos) {
            for (int i = 0; i < 100; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(1024, 'h'));
        }
        if (req.path.rfind("/pics/", 0) == 0) {
            auto found = pictures_.find(req.path.substr(6));
            if (found == pictures_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(std::string(found->second.begin(), found->second.end()), "image/png");
            return;
        }
        const Answer a = answer(req.path);
        res.status = a.status;
        res.set_content(a.body, a.type);
    }

private:
    std::string picture(const std::string& name) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/pics/" + name;
    }

    std::string eventList() const
    {
        if (case_ == "picture-bomb") {
            return "[{\"image\":\"" + picture("bomb.png") + "\",\"param\":\"shp:x\",\"timeleft\":\"60\",\"packageId\":\"\"},"
                   "{\"image\":\"" + picture("text.png") + "\",\"param\":\"shp:x\",\"timeleft\":\"60\",\"packageId\":\"\"}]";
        }
        if (case_ == "huge") {
            return "[{\"image\":\"" + picture("big.png") + "\",\"param\":\"shp:x\",\"timeleft\":\"60\",\"packageId\":\"\"}]";
        }
        if (case_ == "hostile-values") {
            const std::string longText = repeat("x", size_t(200) << 10);
            return "[{\"image\":\"" + picture("../../../etc/passwd") + "\",\"param\":\"set:freeride=-99999999999\","
                   "\"timeleft\":\"-99999999999999999999\",\"packageId\":\"../../x\"},"
                   "{\"image\":\"" + longText + "\",\"param\":\"buy:unlock_char_99\",\"timeleft\":\"1e308\","
                   "\"packageId\":\"" + longText + "\"},"
                   "{\"image\":\"" + picture("fine.png") + "\",\"param\":\"url:javascript:alert(1)\",\"timeleft\":\"nan\","
                   "\"packageId\":7}]";
        }
        return "[{\"image\":\"" + picture("fine.png") + "\",\"param\":\"shp:x\",\"timeleft\":\"60\",\"packageId\":\"\"}]";
    }

    Answer answer(const std::string& path) const
    {
        const bool events = path.find("/tessalygames/events") == 0;
        if (case_ == "deep-json") {
            // The registration gets all that 1 MB can nest; the others 40 KB of it.
            return {200, nested(path.find("initUser.php") != std::string::npos ? (size_t(1) << 19) - 1 : 20000)};
        }
        if (case_ == "huge" && !events) {
            return {200, "{\"status\":\"0\",\"pad\":\"" + repeat("x", size_t(2) << 20) + "\"}"};
        }
        if (events) return {200, eventList()};
        if (case_ == "hostile-values") {
            if (path.find("getNewestVersionNumAndroid") != std::string::npos) return {200, "{\"version\":\"1e308\"}"};
            if (path.find("/json") == 0) return {200, "{\"countryCode\":\"" + repeat("Z", size_t(1) << 19) + "\"}"};
            if (path.find("impression") != std::string::npos) {
                return {200, "{\"image\":\"" + picture("fine.png") + "\",\"text\":\"" + repeat("t", size_t(1) << 19) +
                                 "\",\"url\":\"javascript:alert(1)\",\"partnerId\":-1,\"packageId\":\"../../x\"}"};
            }
            return {200, "{\"status\":\"99999999999999999999\",\"value\":\"-1e308\",\"version\":\"nan\"}"};
        }
        if (path.find("getNewestVersionNumAndroid") != std::string::npos) return {200, "{\"version\":\"1.6\"}"};
        if (path.find("/json") == 0) return {200, "{\"countryCode\":\"TH\"}"};
        if (path.find("impression") != std::string::npos) {
            return {200, "{\"image\":\"" + picture("fine.png") + "\",\"text\":\"hi\",\"url\":\"\",\"partnerId\":\"1\","
                             "\"packageId\":\"com.example.other\"}"};
        }
        return {200, "{\"status\":\"0\",\"value\":\"0\"}"};
    }

    std::string case_;
    int port_;
    std::map<std::string, std::vector<unsigned char>> pictures_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--picture") {
        const std::vector<unsigned char> bomb = zxtest::zeroTailPNG(4096, uint64_t(8) << 30);
        FILE* out = std::fopen(argv[2], "wb");
        const bool ok = out && std::fwrite(bomb.data(), 1, bomb.size(), out) == bomb.size();
        if (out) std::fclose(out);
        return ok ? 0 : 1;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: zx-hostile-server CASE CERT KEY\n");
        return 2;
    }
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int port = 20000 + static_cast<int>(random() % 40000);
        Platform platform(argv[1], port);
        if (!platform.known()) {
            std::fprintf(stderr, "zx-hostile-server: no case '%s'\n", argv[1]);
            return 2;
        }
        httplib::Server http;
        httplib::SSLServer https(argv[2], argv[3]);
        if (!https.is_valid()) {
            std::fprintf(stderr, "zx-hostile-server: the certificate or key does not load\n");
            return 2;
        }
        for (httplib::Server* server : {static_cast<httplib::Server*>(&http), static_cast<httplib::Server*>(&https)}) {
            auto handler = [&platform](const httplib::Request& req, httplib::Response& res) { platform.serve(req, res); };
            server->Get(".*", handler);
            server->Post(".*", handler);
            server->set_read_timeout(5, 0);
            server->set_write_timeout(5, 0);
        }
        if (!http.bind_to_port("127.0.0.1", port) || !https.bind_to_port("127.0.0.1", port + 1)) continue;
        std::thread secure([&https] { https.listen_after_bind(); });
        std::thread plain([&http] { http.listen_after_bind(); });
        while (!http.is_running() || !https.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::printf("ready %d\n", port);
        std::fflush(stdout);
        plain.join();
        secure.join();
        return 0;
    }
    std::fprintf(stderr, "zx-hostile-server: no free pair of ports\n");
    return 1;
}
