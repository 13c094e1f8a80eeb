#include "platform/net/http.h"

#include <gtest/gtest.h>

#include "platform/net/testing/loopback_server.h"
#include "platform/net/url.h"

namespace net {
namespace {

using testing::ClosingServer;
using testing::LoopbackServer;
using testing::ScriptedAnswer;

class Http : public ::testing::Test {
 protected:
  HttpRequest Request(HttpMethod method, const std::string& path) {
    HttpRequest r;
    r.method = method;
    r.url = server_.BaseUrl() + path;
    r.timeoutMs = 2000;
    return r;
  }
  LoopbackServer server_;
  HttpClient client_;
};

TEST_F(Http, SendsMethodTargetHeadersAndBodyAsGiven) {
  struct Case {
    HttpMethod method;
    bool hasBody;
    const char* name;
  } cases[] = {{HttpMethod::Get, false, "GET"},     {HttpMethod::Post, true, "POST"},   {HttpMethod::Put, true, "PUT"},
               {HttpMethod::Delete, false, "DELETE"}, {HttpMethod::Patch, true, "PATCH"}, {HttpMethod::Post, false, "POST"}};
  for (const Case& c : cases) {
    server_.ClearRequests();
    HttpRequest r = Request(c.method, "/v1/links/" + UrlEncode("a b/ç") + "/void?amount=80");
    r.headers = {{"Content-Type", "application/json"}, {"X-Trace", "7"}};
    r.hasBody = c.hasBody;
    r.body = c.hasBody ? R"({"b":"1","a":"2"})" : "";
    client_.Send(r);
    auto got = server_.Requests();
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].method, c.name);
    EXPECT_EQ(got[0].target, "/v1/links/a%20b%2F%C3%A7/void?amount=80");
    EXPECT_EQ(got[0].Header("x-trace"), "7");
    EXPECT_EQ(got[0].body, r.body) << c.name;
    EXPECT_EQ(got[0].Header("Expect"), "");
  }
}

TEST_F(Http, AuthenticatesWithBasicOrBearer) {
  HttpRequest basic = Request(HttpMethod::Post, "/token");
  basic.auth = {AuthKind::Basic, "client", "s3cr:et", ""};
  client_.Send(basic);
  HttpRequest bearer = Request(HttpMethod::Get, "/links");
  bearer.auth = {AuthKind::Bearer, "", "", "tok-123"};
  client_.Send(bearer);
  HttpRequest none = Request(HttpMethod::Get, "/links");
  client_.Send(none);
  auto got = server_.Requests();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].Header("Authorization"), "Basic Y2xpZW50OnMzY3I6ZXQ=");  // client:s3cr:et
  EXPECT_EQ(got[1].Header("Authorization"), "Bearer tok-123");
  EXPECT_EQ(got[2].Header("Authorization"), "");
}

TEST_F(Http, ReturnsEveryAnsweredStatusWithItsBody) {
  for (int status : {200, 201, 204, 401, 404, 415, 500, 503}) {
    server_.Queue({status, status == 204 ? "" : "{\"s\":" + std::to_string(status) + "}", "application/json", {}, {}});
    HttpResponse res = client_.Send(Request(HttpMethod::Get, "/x"));
    EXPECT_EQ(res.status, status);
    EXPECT_EQ(res.body, status == 204 ? "" : "{\"s\":" + std::to_string(status) + "}");
  }
  server_.Queue({302, "", "text/plain", {{"Location", "/moved"}}, {}});
  server_.Queue({200, "here", "text/plain", {{"X-Final", "yes"}}, {}});
  HttpResponse res = client_.Send(Request(HttpMethod::Get, "/old"));
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "here");
  EXPECT_EQ(res.Header("x-final"), "yes");
  EXPECT_EQ(server_.Requests().back().target, "/moved");
}

// Whatever goes wrong, the message says what was asked, and no credential shows.
TEST_F(Http, NoAnswerRaisesNamingTheRequestWithoutSecrets) {
  ClosingServer closing;
  int closedPort;
  {
    LoopbackServer gone;
    closedPort = gone.Port();
  }
  struct Case {
    const char* what;
    std::string url;
    int timeoutMs;
    size_t maxReply;
  } cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/v1", 2000, 1000},
      {"closed without answer", closing.BaseUrl() + "/v1", 2000, 1000},
      {"answer after the time-out", server_.BaseUrl() + "/slow", 200, 1000},
      {"reply too long", server_.BaseUrl() + "/big", 2000, 1000},
      {"plain http outside the machine", "http://checkout.example.com/v1", 2000, 1000},
      {"user and password in the URL", "http://user:pw-in-url@127.0.0.1:" + std::to_string(closedPort) + "/v1", 2000, 1000},
  };
  server_.SetHandler([](const testing::RecordedRequest& r) {
    if (r.target == "/slow") return ScriptedAnswer{200, "late", "text/plain", {}, std::chrono::milliseconds(800)};
    return ScriptedAnswer{200, std::string(5000, 'x'), "text/plain", {}, {}};
  });
  for (const Case& c : cases) {
    HttpRequest r;
    r.method = HttpMethod::Put;
    r.url = c.url;
    r.timeoutMs = c.timeoutMs;
    r.maxReplyBytes = c.maxReply;
    r.auth = {AuthKind::Basic, "client", "top-secret-pw", ""};
    r.headers = {{"Authorization-Extra", "hidden-header"}};
    try {
      client_.Send(r);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const HttpError& e) {
      std::string m = e.Message();
      EXPECT_EQ(m.rfind("PUT http://", 0), 0u) << c.what << ": " << m;
      EXPECT_EQ(m.find("top-secret-pw"), std::string::npos) << m;
      EXPECT_EQ(m.find("pw-in-url"), std::string::npos) << m;
      EXPECT_EQ(m.find("hidden-header"), std::string::npos) << m;
      EXPECT_EQ(m.find("Authorization"), std::string::npos) << m;
    }
  }
}

TEST(Url, EncodesEachValueAndFindsTheHost) {
  EXPECT_EQ(UrlEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(UrlEncode("a b/c?d=e&f#%"), "a%20b%2Fc%3Fd%3De%26f%23%25");
  EXPECT_EQ(UrlEncode("ção"), "%C3%A7%C3%A3o");
  struct Case {
    const char* url;
    const char* host;
    bool loopback;
  } cases[] = {{"http://127.0.0.1:8080/v1", "127.0.0.1", true}, {"https://u:p@Localhost/x", "localhost", true},
               {"http://[::1]:9/x", "::1", true},               {"https://127.0.0.1.example.com/", "127.0.0.1.example.com", false},
               {"https://api.example.com?x", "api.example.com", false}, {"no-scheme", "", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
    EXPECT_EQ(IsLoopbackHost(UrlHost(c.url)), c.loopback) << c.url;
  }
  EXPECT_EQ(UrlForMessage("https://u:p@host:1/a@b"), "https://host:1/a@b");
}

}  // namespace
}  // namespace net
