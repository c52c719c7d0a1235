// URL sessions against servers that behave well and badly, over real sockets: what comes of each.
#include <thread>

#include "Tests/PlatformLinux/System/NamespaceTools.h"
#include "Tests/PlatformLinux/Url/ScriptedServer.h"
#include "Tests/PlatformLinux/Url/UrlWorld.h"

namespace lanternfold::test {
namespace {

using namespace std::chrono_literals;

constexpr UrlSessionConfiguration shortLimits{.timeoutForRequest = 400ms,
                                              .timeoutForResource = 20s};
constexpr UrlSessionConfiguration shortWhole{.timeoutForRequest = 20s, .timeoutForResource = 700ms};

class UrlsInNamespace : public testing::Test {
 protected:
  void SetUp() override { OPEN_URL_WORLD(world_); }

  /// What comes of a server that gives every client this answer.
  std::string answerTo(std::string bytes) {
    const ScriptedServer server(answering(std::move(bytes)));
    return world_.fetch(server.url());
  }
  std::string outcomeOf(ScriptedServer::Script script,
                        const UrlSessionConfiguration& limits = patientLimits) {
    const ScriptedServer server(std::move(script));
    return world_.fetch(server.url(), limits);
  }

  UrlWorld world_;
};

TEST_F(UrlsInNamespace, FetchesABody) {
  EXPECT_EQ(answerTo(httpAnswer("{\"ip\":\"192.0.2.1\"}")), "answer: {\"ip\":\"192.0.2.1\"}");
}

TEST_F(UrlsInNamespace, AnAnswerOf500IsItsBody) {
  EXPECT_EQ(answerTo(httpAnswer("out of order", "500 Internal Server Error")),
            "answer: out of order");
}

TEST_F(UrlsInNamespace, AnAnswerWithoutABodyIsEmptyData) {
  EXPECT_EQ(answerTo("HTTP/1.1 204 No Content\r\n\r\n"), "answer: ");
}

TEST_F(UrlsInNamespace, BytesThatAreNoTextComeAsTheyAre) {
  EXPECT_EQ(answerTo(httpAnswer("\xff\xfe{")), "answer: \xff\xfe{");
}

TEST_F(UrlsInNamespace, AChunkedAnswerIsPutTogether) {
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"),
            "answer: abcde");
}

TEST_F(UrlsInNamespace, InterimAnswersAreNotTheAnswer) {
  EXPECT_EQ(answerTo("HTTP/1.1 103 Early Hints\r\nLink: <x>\r\n\r\n" + httpAnswer("later")),
            "answer: later");
}

TEST_F(UrlsInNamespace, TheRequestTellsOnlyWhatItMust) {
  std::string request;
  EXPECT_EQ(outcomeOf([&request](ServerConnection& connection) {
              request = connection.readRequest();
              connection.send(httpAnswer("x"));
            }),
            "answer: x");
  EXPECT_THAT(request, testing::StartsWith("GET / HTTP/1.1\r\nHost: 127.0.0.1:"));
  EXPECT_THAT(request, testing::EndsWith("\r\nUser-Agent: lanternfold-test/1.0\r\nAccept: */*\r\n"
                                         "Accept-Encoding: gzip, deflate\r\n\r\n"));
}

TEST_F(UrlsInNamespace, NoCookieComesBackToItsServer) {
  std::vector<std::string> requests;
  const ScriptedServer server([&requests](ServerConnection& connection) {
    requests.push_back(connection.readRequest());
    connection.send(httpAnswer("x", requests.size() == 1 ? "302 Found" : "200 OK",
                               "Set-Cookie: who=you\r\nLocation: /again\r\n"));
  });
  EXPECT_EQ(world_.fetch(server.url()), "answer: x");
  EXPECT_EQ(world_.fetch(server.url()), "answer: x");
  ASSERT_EQ(requests.size(), 3U);
  for (const std::string& request : requests) {
    EXPECT_THAT(request, testing::Not(testing::HasSubstr("ookie")));
  }
}

// Silence and time.

TEST_F(UrlsInNamespace, AServerThatAcceptsAndNeverAnswersTimesOut) {
  EXPECT_EQ(outcomeOf(neverAnswering(), shortLimits), "error -1001");
}

TEST_F(UrlsInNamespace, AServerThatFallsSilentInTheMiddleTimesOut) {
  EXPECT_EQ(outcomeOf(
                [](ServerConnection& connection) {
                  static_cast<void>(connection.readRequest());
                  connection.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf");
                  connection.waitUntilTheClientLeaves();
                },
                shortLimits),
            "error -1001");
}

/// Sends every byte by itself, this long after the last.
ScriptedServer::Script dripping(std::string answer, std::chrono::milliseconds pause) {
  return [answer = std::move(answer), pause](ServerConnection& connection) {
    static_cast<void>(connection.readRequest());
    for (const char& each : answer) {
      if (!connection.pause(pause) || !connection.send({&each, 1})) return;
    }
  };
}

TEST_F(UrlsInNamespace, AByteNowAndThenIsNoSilence) {
  EXPECT_EQ(outcomeOf(dripping("HTTP/1.1 200 OK\r\n\r\nslow", 50ms), shortLimits), "answer: slow")
      << "one byte in 50 ms was taken for a silence of 400 ms";
}

TEST_F(UrlsInNamespace, AByteNowAndThenEndsWithTheWholeExchangesLimit) {
  EXPECT_EQ(outcomeOf(dripping("HTTP/1.1 200 OK\r\nServer: of bytes\r\n\r\nx", 200ms), shortWhole),
            "error -1001");
}

TEST_F(UrlsInNamespace, RedirectsShareTheWholeExchangesLimit) {
  EXPECT_EQ(outcomeOf(
                [](ServerConnection& connection) {
                  static_cast<void>(connection.readRequest());
                  if (!connection.pause(300ms)) return;
                  connection.send(httpAnswer("", "302 Found", "Location: /\r\n"));
                },
                shortWhole),
            "error -1001");
}

TEST_F(UrlsInNamespace, TheRequestsOwnLimitCountsWhenItIsTheShorterOne) {
  const ScriptedServer server(neverAnswering());
  EXPECT_EQ(world_.fetch({.url = server.url(), .timeout = 300ms}), "error -1001");
}

TEST_F(UrlsInNamespace, ALimitOfNothingTimesOut) {
  const ScriptedServer server(neverAnswering());
  EXPECT_EQ(world_.fetch({.url = server.url(), .timeout = -5ms}), "error -1001");
}

TEST_F(UrlsInNamespace, ALimitBeyondAllClocksIsOne) {
  const ScriptedServer server(answering(httpAnswer("x")));
  constexpr auto forever = std::chrono::milliseconds::max();
  EXPECT_EQ(world_.fetch({.url = server.url(), .timeout = forever},
                         {.timeoutForRequest = forever, .timeoutForResource = forever}),
            "answer: x");
}

// Connections that end.

TEST_F(UrlsInNamespace, AResetLosesTheConnection) {
  EXPECT_EQ(outcomeOf([](ServerConnection& connection) {
              static_cast<void>(connection.readRequest());
              connection.reset();
            }),
            "error -1005");
}

TEST_F(UrlsInNamespace, AResetInTheBodyLosesTheConnection) {
  EXPECT_EQ(outcomeOf([](ServerConnection& connection) {
              static_cast<void>(connection.readRequest());
              connection.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf");
              connection.pause(50ms);
              connection.reset();
            }),
            "error -1005");
}

TEST_F(UrlsInNamespace, ClosingWithoutAWordLosesTheConnection) {
  EXPECT_EQ(
      outcomeOf([](ServerConnection& connection) { static_cast<void>(connection.readRequest()); }),
      "error -1005");
}

TEST_F(UrlsInNamespace, ABodyThatStopsShortLosesTheConnection) {
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf"), "error -1005");
}

TEST_F(UrlsInNamespace, AChunkedBodyThatStopsShortLosesTheConnection) {
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"),
            "error -1005");
}

// What is no HTTP.

TEST_F(UrlsInNamespace, WhatIsNoHttpIsABadResponse) {
  EXPECT_EQ(answerTo("220 mail.example ESMTP\r\n"), "error -1011");
}

TEST_F(UrlsInNamespace, AnotherVersionOfHttpIsABadResponse) {
  EXPECT_EQ(answerTo("HTTP/7.1 200 OK\r\n\r\nx"), "error -1011");
}

TEST_F(UrlsInNamespace, AHeaderLineWithoutAColonIsABadResponse) {
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\nno colon in here\r\n\r\nx"), "error -1011");
}

TEST_F(UrlsInNamespace, AHeaderLineWithANulIsABadResponse) {
  using std::string_literals::operator""s;
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\nA: \0b\r\n\r\nx"s), "error -1011");
}

TEST_F(UrlsInNamespace, AnEncodingThatIsUnknownIsABadResponse) {
  EXPECT_EQ(answerTo(httpAnswer("x", "200 OK", "Content-Encoding: riddle\r\n")), "error -1011");
}

TEST_F(UrlsInNamespace, ABrokenCompressionIsABadResponse) {
  EXPECT_EQ(answerTo(httpAnswer("not compressed", "200 OK", "Content-Encoding: gzip\r\n")),
            "error -1011");
}

TEST_F(UrlsInNamespace, ABrokenChunkLosesTheConnection) {
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n"),
            "error -1005");
}

// Redirects.

TEST_F(UrlsInNamespace, FollowsARelativeRedirect) {
  EXPECT_EQ(outcomeOf([](ServerConnection& connection) {
              const std::string request = connection.readRequest();
              connection.send(request.starts_with("GET /new?x=1 ")
                                  ? httpAnswer("found")
                                  : httpAnswer("go", "302 Found", "Location: new?x=1\r\n"));
            }),
            "answer: found");
}

/// Sends its clients on until the path is "/" and this many letters.
ScriptedServer::Script redirecting(std::size_t times) {
  return [times](ServerConnection& connection) {
    const std::string request = connection.readRequest();
    const std::string path = request.substr(4, request.find(' ', 4) - 4);
    connection.send(path.size() > times
                        ? httpAnswer("there")
                        : httpAnswer("", "307 Go on", "Location: " + path + "x\r\n"));
  };
}

TEST_F(UrlsInNamespace, FollowsFiveRedirects) {
  EXPECT_EQ(outcomeOf(redirecting(5)), "answer: there");
}

TEST_F(UrlsInNamespace, SixRedirectsAreTooMany) {
  EXPECT_EQ(outcomeOf(redirecting(6)), "error -1007");
}

TEST_F(UrlsInNamespace, ALoopOfRedirectsIsAskedSixTimes) {
  const ScriptedServer server(answering(httpAnswer("", "301 Moved", "Location: /\r\n")));
  EXPECT_EQ(world_.fetch(server.url()), "error -1007");
  EXPECT_EQ(server.accepted(), 6);
}

std::string redirectTo(const std::string& target) {
  return httpAnswer("go", "302 Found", "Location: " + target + "\r\n");
}

TEST_F(UrlsInNamespace, ARedirectToAFileIsUnsupported) {
  EXPECT_EQ(answerTo(redirectTo("file:///etc/hosts")), "error -1002");
}

TEST_F(UrlsInNamespace, ARedirectToAnotherProtocolIsUnsupported) {
  EXPECT_EQ(answerTo(redirectTo("ftp://four.example/")), "error -1002");
  EXPECT_EQ(answerTo(redirectTo("gopher://four.example/")), "error -1002");
  EXPECT_EQ(answerTo(redirectTo("data:,x")), "error -1002");
}

TEST_F(UrlsInNamespace, ARedirectWithoutAHostIsABadUrl) {
  EXPECT_EQ(answerTo(redirectTo("http://")), "error -1000");
  EXPECT_EQ(answerTo(redirectTo("http://:80/path")), "error -1000");
}

TEST_F(UrlsInNamespace, ARedirectToNowhereIsTheAnswer) {
  EXPECT_EQ(answerTo(httpAnswer("stay", "302 Found")), "answer: stay");
}

TEST_F(UrlsInNamespace, ALocationOfAnAnswerThatIsNoRedirectIsNotFollowed) {
  EXPECT_EQ(answerTo(httpAnswer("made", "201 Created", "Location: /made\r\n")), "answer: made");
}

TEST_F(UrlsInNamespace, ARedirectTakesNoCredentialsAlong) {
  std::vector<std::string> requests;
  const ScriptedServer other([&requests](ServerConnection& connection) {
    requests.push_back(connection.readRequest());
    connection.send(httpAnswer("x"));
  });
  const ScriptedServer first([&](ServerConnection& connection) {
    requests.push_back(connection.readRequest());
    connection.send(redirectTo("http://their:own@127.0.0.1:" + std::to_string(other.port()) + "/"));
  });
  const std::string url = "http://me:secret@127.0.0.1:" + std::to_string(first.port()) + "/";
  EXPECT_EQ(world_.fetch(url), "answer: x");
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_THAT(requests[0], testing::HasSubstr("Authorization: Basic"));
  EXPECT_THAT(requests[1], testing::Not(testing::HasSubstr("Authorization")));
}

TEST_F(UrlsInNamespace, ARedirectGoesFromOneFamilyOnlyToItself) {
  const ScriptedServer six(answering(httpAnswer("six")), "::1");
  const ScriptedServer server(answering(redirectTo(six.url())));
  EXPECT_EQ(world_.fetch(server.url()), "answer: six");
  EXPECT_EQ(world_.fetch({.url = server.url(), .addressFamily = UrlAddressFamily::ipv4}),
            "error -1003");
}

}  // namespace
}  // namespace lanternfold::test
