#include "NetworkMonitor/PublicInfo/ServiceUrl.h"
#include "NetworkMonitor/PublicInfo/ServiceUrls.h"

namespace lanternfold {
namespace {

std::string endpointOf(std::string_view text) {
  const auto url = ServiceUrl::parse(text);
  return url ? url->endpoint("/json/", "?fields=isp") : url.error();
}

std::string faultOf(std::string_view text) {
  const auto url = ServiceUrl::parse(text);
  return url ? "no fault" : url.error();
}

TEST(ServiceUrlTest, AUrlWithoutAPathGetsTheServicesPathAndQuery) {
  EXPECT_EQ(endpointOf("https://echo.example"), "https://echo.example/json/?fields=isp");
  EXPECT_EQ(endpointOf("http://192.0.2.7:8080"), "http://192.0.2.7:8080/json/?fields=isp");
  EXPECT_EQ(endpointOf("http://[2001:db8::7]:8080"), "http://[2001:db8::7]:8080/json/?fields=isp");
}

TEST(ServiceUrlTest, ALoneSlashIsNoPath) {
  EXPECT_EQ(endpointOf("https://echo.example/"), "https://echo.example/json/?fields=isp");
}

TEST(ServiceUrlTest, APathOfItsOwnIsKept) {
  EXPECT_EQ(endpointOf("https://echo.example/mine"), "https://echo.example/mine");
  EXPECT_EQ(endpointOf("https://echo.example/mine/"), "https://echo.example/mine/");
  EXPECT_EQ(endpointOf("https://echo.example//"), "https://echo.example//");
}

TEST(ServiceUrlTest, AQueryOfItsOwnIsKept) {
  EXPECT_EQ(endpointOf("https://echo.example/mine?a=b"), "https://echo.example/mine?a=b");
  EXPECT_EQ(endpointOf("https://echo.example/?a=b"), "https://echo.example/?a=b");
  EXPECT_EQ(endpointOf("https://echo.example?a=b"), "https://echo.example?a=b");
  EXPECT_EQ(endpointOf("https://echo.example/?"), "https://echo.example/?");
}

TEST(ServiceUrlTest, TheSchemeMayBeInCapitals) {
  EXPECT_EQ(endpointOf("HTTPS://Echo.Example"), "HTTPS://Echo.Example/json/?fields=isp");
}

TEST(ServiceUrlTest, AnEscapeIsKeptAsItIs) {
  EXPECT_EQ(endpointOf("http://echo.example/a%20b"), "http://echo.example/a%20b");
}

TEST(ServiceUrlTest, OnlyHttpAndHttpsAreTaken) {
  const std::string sentence = "the URL of a service begins with http:// or https://";
  for (const char* text : {"", "echo.example", "echo.example:80", "ftp://echo.example",
                           "file:///etc/hosts", "http:echo.example", "http:/echo.example", "http",
                           "https", "javascript:alert(1)", "//echo.example", "://"}) {
    EXPECT_EQ(faultOf(text), sentence) << text;
  }
}

TEST(ServiceUrlTest, AUrlWithoutAHostIsRefused) {
  const std::string sentence = "the URL of a service names a host, as in https://host.example";
  for (const char* text : {"http://", "https:///json/", "http://?a=b", "http://:80"}) {
    EXPECT_EQ(faultOf(text), sentence) << text;
  }
}

TEST(ServiceUrlTest, AHostOfStrangeCharactersIsRefused) {
  EXPECT_EQ(faultOf("http://exa%6dple.example"), "the URL of a service has no % in its host");
  EXPECT_EQ(faultOf("http://[fe80::1%25eth0]/a%20b"), "the URL of a service has no % in its host");
  EXPECT_NE(faultOf("http://a,b"), "no fault");
  EXPECT_NE(faultOf("http://[2001:db8::7"), "no fault");
  EXPECT_NE(faultOf("http://[not an address]"), "no fault");
  EXPECT_NE(faultOf("http://[::g]"), "no fault");
}

TEST(ServiceUrlTest, AUserNameOrAPasswordIsRefused) {
  const std::string sentence = "the URL of a service holds no user name and no password";
  for (const char* text : {"http://user@echo.example", "http://user:secret@echo.example",
                           "http://@echo.example", "http://echo.example@evil.example/"}) {
    EXPECT_EQ(faultOf(text), sentence) << text;
  }
}

TEST(ServiceUrlTest, APortThatIsNoneIsRefused) {
  EXPECT_EQ(faultOf("http://echo.example:0"), "the port of a service is a number from 1 to 65535");
  EXPECT_NE(faultOf("http://echo.example:65536"), "no fault");
  EXPECT_NE(faultOf("http://echo.example:-1"), "no fault");
  EXPECT_NE(faultOf("http://echo.example:http"), "no fault");
  EXPECT_EQ(faultOf("http://echo.example:65535"), "no fault");
}

TEST(ServiceUrlTest, AFragmentIsRefused) {
  EXPECT_EQ(faultOf("http://echo.example/#top"), "the URL of a service has nothing behind a #");
}

TEST(ServiceUrlTest, CharactersThatNoUrlHoldsAreRefused) {
  for (const std::string_view text :
       {std::string_view("http://echo.example/a b"),
        std::string_view("http://echo.example\r\nX: y"),
        std::string_view("http://echo.example\0.evil", 25),
        std::string_view("http://b\xC3\xBC.example"),
        std::string_view("http://echo.example\\@evil.example"), std::string_view(" http://a"),
        std::string_view("http://a/<b>"), std::string_view("http://a\x7F")}) {
    EXPECT_THAT(faultOf(text), testing::HasSubstr("a character that no URL holds")) << text;
  }
}

TEST(ServiceUrlTest, AnEscapeThatIsCutShortIsRefused) {
  EXPECT_NE(faultOf("http://echo.example/%"), "no fault");
  EXPECT_NE(faultOf("http://echo.example/%2"), "no fault");
  EXPECT_NE(faultOf("http://echo.example/%zz"), "no fault");
}

TEST(ServiceUrlTest, TheLengthIsBounded) {
  const std::string base = "http://echo.example/";
  const std::string longest = base + std::string(ServiceUrl::longestBytes - base.size(), 'a');
  EXPECT_EQ(faultOf(longest), "no fault");
  EXPECT_EQ(faultOf(longest + "a"), "the URL of a service is at most 2048 bytes long");
}

TEST(ServiceUrlDeathTest, AUrlOfTheProgramsOwnMustBeOne) {
  EXPECT_DEATH(static_cast<void>(ServiceUrl::of("echo.example")),
               "a service's URL of the program's own is none: the URL of a service begins with");
}

TEST(ServiceUrlsTest, TheGivenPathsStandBehindHosts) {
  const ServiceUrls urls{.ipv4Echo = ServiceUrl::of("https://four.example"),
                         .ipv6Echo = ServiceUrl::of("https://six.example:8443"),
                         .geolocation = ServiceUrl::of("http://geo.example"),
                         .sentinel = ServiceUrl::of("https://sentinel.example")};
  EXPECT_EQ(urls.ipv4EchoEndpoint(), "https://four.example/lanternfold/ip.php");
  EXPECT_EQ(urls.ipv6EchoEndpoint(), "https://six.example:8443/lanternfold/ip.php");
  EXPECT_EQ(urls.geolocationEndpoint(), "http://geo.example/json/?fields=isp,query,countryCode,as");
  EXPECT_EQ(urls.sentinelEndpoint("ID", "release"),
            "https://sentinel.example/lanternfold/"
            "sentinel.php?deviceId=ID&simulator=false&mode=release");
}

TEST(ServiceUrlsTest, PathsOfTheUsersOwnStayAsTheyAre) {
  const ServiceUrls urls{.ipv4Echo = ServiceUrl::of("http://own.example/v4"),
                         .ipv6Echo = ServiceUrl::of("http://own.example/v6?json"),
                         .geolocation = ServiceUrl::of("http://own.example/geo"),
                         .sentinel = ServiceUrl::of("http://own.example/ping")};
  EXPECT_EQ(urls.ipv4EchoEndpoint(), "http://own.example/v4");
  EXPECT_EQ(urls.ipv6EchoEndpoint(), "http://own.example/v6?json");
  EXPECT_EQ(urls.geolocationEndpoint(), "http://own.example/geo");
}

TEST(ServiceUrlsTest, ASentinelIsToldWhoPingsItAlsoBehindAPathOfItsOwn) {
  ServiceUrls urls{.sentinel = ServiceUrl::of("http://own.example/ping")};
  EXPECT_EQ(urls.sentinelEndpoint("ID", "release"),
            "http://own.example/ping?deviceId=ID&simulator=false&mode=release");
  urls.sentinel = ServiceUrl::of("http://own.example/ping?key=1");
  EXPECT_EQ(urls.sentinelEndpoint("ID", "release"),
            "http://own.example/ping?key=1&deviceId=ID&simulator=false&mode=release");
}

TEST(ServiceUrlsTest, WhatTheSentinelIsToldCannotChangeTheUrl) {
  const ServiceUrls urls{.sentinel = ServiceUrl::of("https://sentinel.example")};
  EXPECT_EQ(urls.sentinelEndpoint("a&mode=x#\r\n\xC3\xBC", "b c"),
            "https://sentinel.example/lanternfold/sentinel.php"
            "?deviceId=a%26mode%3Dx%23%0D%0A%C3%BC&simulator=false&mode=b%20c");
}

TEST(ServiceUrlsTest, AnEmptyIdentifierStaysEmpty) {
  const ServiceUrls urls{.sentinel = ServiceUrl::of("https://sentinel.example/ping")};
  EXPECT_EQ(urls.sentinelEndpoint("", ""),
            "https://sentinel.example/ping?deviceId=&simulator=false&mode=");
}

TEST(ServiceUrlsTest, TheDefaultsAreAskedWithoutAPathOfOurs) {
  const ServiceUrls urls;
  EXPECT_EQ(urls.ipv4EchoEndpoint(), "https://api.ipify.org/?format=json");
  EXPECT_EQ(urls.ipv6EchoEndpoint(), "https://api6.ipify.org/?format=json");
  EXPECT_EQ(urls.geolocationEndpoint(), "http://ip-api.com/json/?fields=isp,query,countryCode,as");
}

}  // namespace
}  // namespace lanternfold
