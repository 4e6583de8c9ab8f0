/*
 * Checks that an https answer is refused while the server's authority is unknown and accepted once
 * that authority's file is given to the client. TestCertificates writes the keys and certificates,
 * the loopback server starts from them, and the same route is asked twice, with only the added
 * file differing. The certificates object is declared before the server and outlives it, because
 * its destructor removes the folder.
 */
#include "support/LoopbackServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using engine::HttpClient;
using engine::HttpResponse;
using nettest::pumpUntil;
using nettest::Recorder;

namespace {

// A throw-away certificate authority and a server certificate for 127.0.0.1 signed by it, made with the
// openssl command line in a fresh temporary folder.
class TestCertificates {
public:
    bool make()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/engine-net-tls-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        // Set before the openssl steps, so that the destructor also removes a folder left half
        // filled by a failed step.
        dir = pattern;
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the signing step reads it.
        std::ofstream(dir + "/san.cnf") << "subjectAltName=IP:127.0.0.1\n";
        const std::string quiet = " >/dev/null 2>&1";
        // Each step needs the files of those before it: the authority, then the server's key and
        // request, then the signature.
        const std::string steps[] = {
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=engine-test-ca -keyout " + dir +
                "/ca.key -out " + dir + "/ca.pem",
            "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + dir + "/server.key -out " + dir +
                "/server.csr",
            "openssl x509 -req -days 2 -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
                "/ca.key -CAcreateserial -extfile " + dir + "/san.cnf -out " + dir + "/server.pem",
        };
        for (const auto& step : steps) {
            if (std::system((step + quiet).c_str()) != 0) return false;
        }
        return true;
    }
    ~TestCertificates()
    {
        if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
    }
    std::string dir;
};

} // namespace

TEST(HttpsClientTest, VerifiesServerCertificateAndTrustsAnAddedAuthority)
{
    TestCertificates certs;
    ASSERT_TRUE(certs.make()) << "openssl could not make the test certificates";
    nettest::LoopbackServer server(certs.dir + "/server.pem", certs.dir + "/server.key");
    server.routes().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("over tls", "text/plain");
    });
    ASSERT_TRUE(server.start());
    HttpClient* client = HttpClient::getInstance();
    client->resetForTests();

    {
        // Unknown authority: the answer is refused, never delivered as data.
        engine::RefPtr<Recorder> target(new Recorder());
        target->release();
        client->send(nettest::makeRequest(server.url("/secure", "https"), target.get()));
        ASSERT_TRUE(pumpUntil([&] { return target->calls == 1; }));
        EXPECT_LT(target->code, 0);
        EXPECT_FALSE(target->succeed);
        // Tells a rejected certificate from a server that could not be reached.
        EXPECT_EQ(target->failure, HttpResponse::Failure::Tls);
        EXPECT_TRUE(target->body.empty());
    }
    {
        client->setCAFile(certs.dir + "/ca.pem");
        engine::RefPtr<Recorder> target(new Recorder());
        target->release();
        client->send(nettest::makeRequest(server.url("/secure", "https"), target.get()));
        ASSERT_TRUE(pumpUntil([&] { return target->calls == 1; }));
        EXPECT_TRUE(target->succeed) << target->error;
        EXPECT_EQ(target->code, 200);
        EXPECT_EQ(target->body, "over tls");
    }
    // Keeps the added authority from staying with the shared client after this test.
    client->resetForTests();
    engine::AutoreleasePool::instance().drain();
    server.stop();
}
