// Which texts are URLs that can be fetched, and what they name.
#include "PlatformLinux/Url/HttpUrl.h"

namespace lanternfold {
namespace {

/// "HOST PORT", or the code of the error.
std::string partsOf(std::string_view text) {
  const auto url = parseHttpUrl(text, UrlCredentials::kept);
  if (!url) return std::to_string(static_cast<int>(url.error()));
  return url->host + " " + std::to_string(url->port);
}

TEST(HttpUrlTest, NamesAHostAndAPort) {
  EXPECT_EQ(partsOf("http://host.example/path?query"), "host.example 80");
  EXPECT_EQ(partsOf("https://host.example"), "host.example 443");
  EXPECT_EQ(partsOf("HTTP://host.example:8080/"), "host.example 8080");
  EXPECT_EQ(partsOf("http://192.0.2.1/"), "192.0.2.1 80");
  EXPECT_EQ(partsOf("http://[2001:db8::1]:81/"), "2001:db8::1 81");
  EXPECT_EQ(partsOf("http://[fe80::1%25en0]/"), "fe80::1 80");
  EXPECT_EQ(partsOf("http://user:word@host.example/"), "host.example 80");
}

TEST(HttpUrlTest, WithoutAHostIsABadUrl) {
  for (const char* text : {"http:///lanternfold/ip.php", "http://", "http:///", "https://?x",
                           "http://#x", "http:/host.example/", "http:host.example",
                           "http:", "http://:80/", "http://user@/", "http:////host.example/"}) {
    EXPECT_EQ(partsOf(text), "-1000") << text;
  }
}

TEST(HttpUrlTest, WhatIsNoUrlIsABadUrl) {
  for (const char* text :
       {"", "host.example", "//host.example/", "/path", "http//host.example",
        "1http://host.example/", "ht tp://host.example/", "http://ho st/", "http://host:port/",
        "http://host:65536/", "http://host:-1/", "http://[2001:db8::1/", "http://[what]/",
        "http://host/\n", "\x01", "http://host/a b"}) {
    EXPECT_EQ(partsOf(text), "-1000") << text;
  }
}

TEST(HttpUrlTest, ANulIsABadUrl) {
  EXPECT_EQ(partsOf(std::string_view("http://host.example\0.other.example/", 34)), "-1000");
}

TEST(HttpUrlTest, AnotherSchemeIsUnsupported) {
  for (const char* text :
       {"file:///etc/passwd", "ftp://host.example/", "FILE:///x", "data:,x",
        "mailto:who@host.example", "httpx://host.example/", "https+x://host/", "localhost:8080"}) {
    EXPECT_EQ(partsOf(text), "-1002") << text;
  }
}

TEST(HttpUrlTest, ATextBeyondTheBoundIsABadUrl) {
  const std::string base = "http://host.example/";
  EXPECT_EQ(partsOf(base + std::string(longestUrlBytes - base.size(), 'x')), "host.example 80");
  EXPECT_EQ(partsOf(base + std::string(longestUrlBytes - base.size() + 1, 'x')), "-1000");
}

TEST(HttpUrlTest, KnowsTheFamilyOfAnAddress) {
  const auto familyOf = [](std::string_view text) {
    return parseHttpUrl(text, UrlCredentials::kept)->literalFamily;
  };
  EXPECT_EQ(familyOf("http://192.0.2.1/"), UrlAddressFamily::ipv4);
  EXPECT_EQ(familyOf("http://3221225985/"), UrlAddressFamily::ipv4) << "192.0.2.1 as one number";
  EXPECT_EQ(familyOf("http://127.1/"), UrlAddressFamily::ipv4);
  EXPECT_EQ(familyOf("http://[::1]/"), UrlAddressFamily::ipv6);
  EXPECT_EQ(familyOf("http://[::ffff:192.0.2.1]/"), UrlAddressFamily::ipv6);
  EXPECT_EQ(familyOf("http://host.example/"), UrlAddressFamily::any);
  EXPECT_EQ(familyOf("http://192.0.2.example/"), UrlAddressFamily::any);
}

TEST(HttpUrlTest, CredentialsCanBeDropped) {
  const std::string_view text = "http://user:word@host.example/x";
  EXPECT_EQ(parseHttpUrl(text, UrlCredentials::kept)->text, text);
  EXPECT_EQ(parseHttpUrl(text, UrlCredentials::dropped)->text, "http://host.example/x");
}

TEST(HttpUrlTest, KnowsWhetherItIsSecure) {
  EXPECT_TRUE(parseHttpUrl("https://host.example/", UrlCredentials::kept)->isSecure);
  EXPECT_FALSE(parseHttpUrl("http://host.example/", UrlCredentials::kept)->isSecure);
}

}  // namespace
}  // namespace lanternfold
