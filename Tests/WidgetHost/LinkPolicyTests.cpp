#include <string>

#include <gtest/gtest.h>

#include "WidgetHost/Links/LinkPolicy.h"

namespace lanternfold {
namespace {

TEST(LinkPolicy, OpensPagesOverHttps) {
  for (const char* url : {"https://example.com", "HTTPS://example.com/a?b=c#d",
                          "https://192.0.2.1:8443/", "https://[2001:db8::1]/x"}) {
    EXPECT_EQ(linkVerdict(url), LinkVerdict::webPage) << url;
  }
}

TEST(LinkPolicy, OpensTheProductsOwnSchemeInAnyCase) {
  for (const char* url : {"net.quernaple.LanternfoldX://bandwidth-monitor?mini=1",
                          "net.quernaple.lanternfoldx://bandwidth-monitor",
                          "NET.QUERNAPLE.LANTERNFOLDX://anything/else"}) {
    EXPECT_EQ(linkVerdict(url), LinkVerdict::deepLink) << url;
  }
}

TEST(LinkPolicy, RefusesEverythingElse) {
  for (const char* url : {"",
                          "https",
                          "https:",
                          "https://",
                          "https:///path",
                          "https://:443/",
                          "https:example.com",
                          "http://example.com",
                          "file:///etc/passwd",
                          "javascript:alert(1)",
                          "data:text/html,x",
                          "mailto:a@example.com",
                          "ssh://example.com",
                          "httpsx://example.com",
                          "https://example.com@192.0.2.1/",
                          "https://user:word@example.com/",
                          "https://exam ple.com",
                          "https://example.com/\n",
                          " https://example.com",
                          "https://example.com/%zz",
                          "net.quernaple.LanternfoldX:bandwidth-monitor",
                          "net.quernaple.LanternfoldXY://a",
                          "net.quernaple://a",
                          "net.quernaple.LanternfoldX.Widgets://a",
                          "//example.com",
                          "example.com"}) {
    EXPECT_EQ(linkVerdict(url), LinkVerdict::refused) << url;
  }
  EXPECT_EQ(linkVerdict(std::string("https://a\0b", 11)), LinkVerdict::refused);
  EXPECT_EQ(linkVerdict("https://example.com/" + std::string(3000, 'a')), LinkVerdict::refused);
}

TEST(LinkPolicy, AnAtSignBehindTheHostIsNoUser) {
  EXPECT_EQ(linkVerdict("https://example.com/@name"), LinkVerdict::webPage);
}

TEST(LinkPolicy, KnowsTheLinkToTheBandwidthMonitor) {
  EXPECT_TRUE(isBandwidthMonitorLink("net.quernaple.LanternfoldX://bandwidth-monitor?mini=1"));
  EXPECT_TRUE(isBandwidthMonitorLink("net.quernaple.lanternfoldx://Bandwidth-Monitor/"));
  EXPECT_FALSE(isBandwidthMonitorLink("net.quernaple.LanternfoldX://bandwidth"));
  EXPECT_FALSE(isBandwidthMonitorLink("https://bandwidth-monitor?mini=1"));
}

}  // namespace
}  // namespace lanternfold
