// Requests whose framing two HTTP parsers could read differently: a proxy in
// front and this server must never see two different requests in one.
#include <gtest/gtest.h>

#include <string>

#include "RawConnection.h"
#include "TestServer.h"

namespace {

using namespace std::chrono_literals;

// A submission hidden where a lenient reader would find a second request.
const std::string kHidden = "GET /emberkeep/consultar.php?nombre=Hidden&puntos=9 HTTP/1.1\r\nHost: x\r\n\r\n";

// Overlapping matches count too, as the search resumes one character after the last hit: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(StrictHttp, AmbiguousFramingIsRefusedAndTheConnectionClosed) {
    struct Case {
        const char* what;
        std::string request;
        const char* reason;
    };
    // Only the request line, so each case adds its own headers and one can leave Host out.
    const std::string submit = "GET /emberkeep/consultar.php?nombre=Ana&puntos=5 HTTP/1.1\r\n";
    const std::string replay = "POST /emberkeep/replay HTTP/1.1\r\nHost: x\r\n";
    // Each request ends in kHidden, placed where one reading of the framing would start a second
    // request. With two lengths, the first, 0, leaves kHidden as a new request, while the second
    // takes it as the body. In the chunked case "0\r\n\r\n" is an empty chunked body and also
    // exactly 5 bytes, so either reading ends just before kHidden.
    const Case cases[] = {
        {"two lengths, the first 0", submit + "Host: x\r\nContent-Length: 0\r\nContent-Length: " +
                                         std::to_string(kHidden.size()) + "\r\n\r\n" + kHidden,
         "Content-Length given more than once"},
        {"the same length twice", submit + "Host: x\r\nContent-Length: 0\r\ncontent-length: 0\r\n\r\n" + kHidden,
         "Content-Length given more than once"},
        {"white space before a colon", replay + "Transfer-Encoding : chunked\r\n\r\n0\r\n\r\n" + kHidden,
         "white space before its colon"},
        {"a tab before a colon", submit + "Host: x\r\nX-Note\t: y\r\n\r\n" + kHidden, "white space before its colon"},
        {"chunked and a length", replay + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + kHidden,
         "both Transfer-Encoding and Content-Length"},
        {"HTTP/1.1 without Host", submit + "\r\n" + kHidden, "HTTP/1.1 without Host"},
    };
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(server.Server().Port());
        ASSERT_TRUE(raw.Connected());
        ASSERT_TRUE(raw.Send(c.request));
        const std::string answer = raw.ReadUntilClosed(5s);
        // rfind from position 0 can only match at the start, so the first reply must be the 400.
        EXPECT_EQ(answer.rfind("HTTP/1.1 400 ", 0), 0u) << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << answer;
        // Replies are counted by their length header: a second one would mean that kHidden was
        // answered as well.
        EXPECT_EQ(Count(answer, "\r\nContent-Length: "), 1u) << "a second request was served: " << answer;
        EXPECT_TRUE(raw.ClosedByPeer(1s)) << "the connection stayed open";
    }
    // Checked once after all cases: neither Ana nor Hidden may have left a row.
    EXPECT_TRUE(server.Stored().empty());

    // Plain requests still go through, HTTP/1.0 without Host among them.
    for (const std::string& plain : {submit + "Host: x\r\nConnection: close\r\n\r\n",
                                     std::string("GET /emberkeep/consultar.php?nombre=Ana&puntos=5 HTTP/1.0\r\n\r\n")}) {
        RawConnection raw(server.Server().Port());
        ASSERT_TRUE(raw.Send(plain));
        // HTTP/1.1 keeps a connection open by default, hence the "Connection: close" in the first
        // request. HTTP/1.0 closes by itself.
        const std::string answer = raw.ReadUntilClosed(5s);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
    }
    // Both requests send the same name and score, so one row is left.
    EXPECT_EQ(server.Stored(), (StoredRecords::Rows{{"Ana", 5}}));
}

}  // namespace
