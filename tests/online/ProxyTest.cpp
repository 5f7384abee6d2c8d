#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "LoopbackServers.h"
#include "online/ClientSettings.h"
#include "online/ProxyInfo.h"

namespace online {
namespace {

TEST(ProxyInfo, TakesHostAndPortOfTheFirstResolvedProxy) {
  using List = std::vector<std::string>;
  const struct {
    List resolved;
    const char* text;
  } cases[] = {
      {List{}, ""},
      {List{"direct://"}, ""},
      {List{"http://proxy.lan:8080"}, "proxy.lan:8080"},
      {List{"http://user:secret@proxy.lan:3128/"}, "proxy.lan:3128"},
      {List{"http://proxy.lan"}, "proxy.lan"},
      {List{"direct://", "http://proxy.lan:8080"}, ""},
      {List{"http://a:1", "http://b:2"}, "a:1"},
      {List{"socks5://proxy.lan:1080"}, "socks5://proxy.lan:1080"},  // no HTTP proxy: fails later
  };
  for (const auto& c : cases) EXPECT_EQ(ProxyTextFromResolved(c.resolved), c.text);
}

TEST(ProxyInfo, SplitsTheProxyTextAtTheFirstColon) {
  const ProxySettings proxy = ParseProxyText("proxy.lan:8080");
  EXPECT_EQ(proxy.host, "proxy.lan");
  EXPECT_EQ(proxy.port, 8080);
  for (const char* bad : {"proxy.lan", "proxy.lan:", "proxy.lan:abc", "proxy.lan:80x", "a:1:2", "socks5://p:1080",
                          "proxy.lan:0", "proxy.lan:70000", "proxy.lan:-1"})
    EXPECT_THROW(ParseProxyText(bad), HttpError) << bad;
  try {
    ParseProxyText("proxy.lan:abc");
  } catch (const HttpError& error) {
    EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
  }
}

ProxyLookup Answer(std::uint32_t result, std::string proxyList) {
  return [result, proxyList](const std::string&, TProxyInfo& info) {
    info = TProxyInfo{};
    info.proxyList = proxyList;
    return result;
  };
}

TEST(ApplySystemProxy, SetsTheProxyWithEmptyCredentialsOrGoesDirect) {
  THttpClient client(HttpSettings{});
  ApplySystemProxy(client, Answer(0, "proxy.lan:8080"));
  EXPECT_EQ(client.Proxy().host, "proxy.lan");
  EXPECT_EQ(client.Proxy().port, 8080);
  EXPECT_EQ(client.Proxy().user, "");
  EXPECT_EQ(client.Proxy().password, "");

  ApplySystemProxy(client, Answer(0, ""));
  EXPECT_EQ(client.Proxy().host, "");

  ApplySystemProxy(client, Answer(0, "proxy.lan:8080"));
  ApplySystemProxy(client, Answer(12180, "proxy.lan:8080"));  // discovery failed
  EXPECT_EQ(client.Proxy().host, "");

  ApplySystemProxy(client, Answer(0, "proxy.lan:8080"));
  EXPECT_THROW(ApplySystemProxy(client, Answer(0, "http=proxy.lan:8080;https=proxy.lan:8443")), HttpError);
  EXPECT_EQ(client.Proxy().host, "");
}

TEST(ApplySystemProxy, AtStartUpAProxyThatCannotBeUsedLeavesTheSharedClientDirect) {
  EXPECT_EQ(CreateSharedHttpClient(Answer(0, "proxy.lan:x"))->Proxy().host, "");
  EXPECT_EQ(CreateSharedHttpClient(Answer(0, "proxy.lan:3128"))->Proxy().port, 3128);
}

// Clears the proxy variables for one test and restores them afterwards.
class ProxyEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

  static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",   "no_proxy",   "NO_PROXY"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A forward proxy that answers every request itself and notes what it was asked for.
struct LoopbackProxy {
  LoopbackProxy() {
    auto answer = [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex);
      targets.push_back(request.target);
      if (request.has_header("Proxy-Authorization")) sawCredentials = true;
      response.set_content("through the proxy", "text/plain");
    };
    server.Server().Get(".*", answer);
    server.Server().Post(".*", answer);
    server.Start();
  }
  test::LoopbackHttp server;
  std::mutex mutex;
  std::vector<std::string> targets;
  bool sawCredentials = false;
};

TEST_F(ProxyEnvironment, WithoutAProxyTheClientGoesDirect) {
  TProxyInfo info;
  info.proxyList = "stale";
  EXPECT_EQ(GetProxyInfo("https://service.lumenfold.example/", info), 0u);
  EXPECT_EQ(info.proxyList, "");
  EXPECT_FALSE(info.foundByAutoProxy);

  test::LoopbackHttp server;
  server.Server().Get("/direct", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("direct", "text/plain");
  });
  server.Start();
  THttpClient client(HttpSettings{});
  ApplySystemProxy(client);
  EXPECT_EQ(client.Proxy().host, "");
  EXPECT_EQ(client.Get(server.Address("/direct")), "direct");
}

TEST_F(ProxyEnvironment, AFailedDiscoveryGoesDirectEvenWithProxyVariablesSet) {
  LoopbackProxy proxy;
  const std::string value = "http://127.0.0.1:" + std::to_string(proxy.server.Port());
  ::setenv("http_proxy", value.c_str(), 1);
  test::LoopbackHttp server;
  server.Server().Get("/direct", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("direct", "text/plain");
  });
  server.Start();
  THttpClient client(HttpSettings{});
  ApplySystemProxy(client, Answer(12180, ""));
  EXPECT_EQ(client.Get(server.Address("/direct")), "direct");
  std::lock_guard lock(proxy.mutex);
  EXPECT_TRUE(proxy.targets.empty());
}

TEST_F(ProxyEnvironment, AProxyFromTheEnvironmentCarriesTheRequests) {
  LoopbackProxy proxy;
  const std::string hostPort = "127.0.0.1:" + std::to_string(proxy.server.Port());
  // With and without a scheme, as tools accept both.
  for (const std::string& value : {"http://" + hostPort, hostPort}) {
    ::setenv("https_proxy", value.c_str(), 1);
    TProxyInfo info;
    ASSERT_EQ(GetProxyInfo("https://service.lumenfold.example/", info), 0u);
    EXPECT_EQ(info.proxyList, hostPort) << value;

    THttpClient client(HttpSettings{});
    ApplySystemProxy(client);
    EXPECT_EQ(client.Proxy().host, "127.0.0.1");
    EXPECT_EQ(client.Proxy().port, proxy.server.Port());
    // The host does not exist: only the proxy can answer.
    EXPECT_EQ(client.Get("http://service.lumenfold.invalid/banners"), "through the proxy");
  }
  std::lock_guard lock(proxy.mutex);
  EXPECT_EQ(proxy.targets, (std::vector<std::string>(2, "http://service.lumenfold.invalid/banners")));
  EXPECT_FALSE(proxy.sawCredentials);
}

}  // namespace
}  // namespace online
