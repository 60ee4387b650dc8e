/*
 * Checks serving over TLS from both sides: a good certificate and key must give working HTTPS, and
 * unusable ones must make Start() fail with a one-line reason. The fixture makes a new key pair in
 * a temporary folder before each test, and the tests pass its paths to a TestServer through the
 * options before they start it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ChildProcess.h"
#include "TestServer.h"

// GnuTLS keeps what it parsed of a certificate it then rejects (seen with
// GnuTLS 3.7 under libmicrohttpd 0.9.75); without this, sanitizer builds fail
// the garbage-certificate case at exit for a leak that is not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this function by its fixed name and matches each pattern against the
    // function, source file and module names in a leak's stack.
    return "leak:gnutls_x509_crt_init\nleak:gnutls_subject_alt_names_init\nleak:libtasn1.so\n";
}

namespace {

using namespace std::chrono_literals;

// A self-signed certificate for 127.0.0.1, made fresh by the openssl tool.
class Tls : public ::testing::Test {
protected:
    void SetUp() override {
        ChildProcess::Launch launch;
        // The key is left without a passphrase, so nothing has to be typed in. The address is
        // given as an IP entry because clients compare a numeric host with IP entries and not with
        // DNS names.
        launch.argv = {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                       "-keyout", certs_.File("key.pem"), "-out", certs_.File("cert.pem")};
        launch.outputFile = certs_.File("openssl.log");
        // A fatal failure in SetUp() keeps the test body from running without its files.
        ASSERT_EQ(ChildProcess::Run(launch, 30s), 0) << "the openssl tool (Debian package openssl) is needed";
    }
    std::string Cert() const { return certs_.File("cert.pem"); }
    std::string Key() const { return certs_.File("key.pem"); }

    TempDir certs_;
};

TEST_F(Tls, ServesTheProtocolOverHttps) {
    TestServer server;
    server.Options().certFile = Cert();
    server.Options().keyFile = Key();
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    ASSERT_EQ(server.Base().rfind("https://127.0.0.1:", 0), 0u) << server.Base();
    server.TrustCertificate(Cert());
    const auto reply = server.Submit("Jos\xC3\xA9", 77);
    ASSERT_TRUE(reply.transferred) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "Jos\xC3\xA9_77");
    EXPECT_EQ(server.Submit("bad_name", 1).status, 400);

    // Plain HTTP on the TLS port gets no answer, and nothing is stored.
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.Server().Port());
    TestHttpClient client;
    // A server waiting for a TLS handshake may leave the client without an answer, so the wait is
    // bounded.
    client.SetTimeoutMs(2000);
    const auto cleartext = client.Get(TestHttpClient::SubmitUrl(plain, "Eve", "1"));
    // A broken transfer and an error status both pass; just a successful answer would fail.
    EXPECT_FALSE(cleartext.transferred && cleartext.status == 200);
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Jos\xC3\xA9", 77}}));
}

TEST_F(Tls, UnusableCertificateOrKeyStopsTheStartWithAReason) {
    {
        // The inner block closes the stream, so the text is on disk before a server reads it.
        std::ofstream garbage(certs_.File("garbage.pem"));
        garbage << "-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n";
    }
    struct Case {
        std::string cert, key, reasonHolds;
    };
    const std::vector<Case> cases{
        {certs_.File("missing.pem"), Key(), "missing.pem"},
        {Cert(), certs_.File("missing.key"), "missing.key"},
        {certs_.File("garbage.pem"), Key(), "HTTP server"},
        {Cert(), "", "both a certificate and a key"},
    };
    for (const auto& c : cases) {
        TestServer server;
        server.Options().certFile = c.cert;
        server.Options().keyFile = c.key;
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << c.reasonHolds;
        EXPECT_NE(error.find(c.reasonHolds), std::string::npos) << error;
        // The reason must fit on one line, even where it comes from a library.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
