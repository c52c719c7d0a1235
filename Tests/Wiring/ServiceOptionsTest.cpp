#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "Tests/Support/TemporaryFolder.h"
#include "Wiring/ServiceOptions.h"

namespace lanternfold {
namespace {

TEST(ChosenServiceUrls, AreTheDefaultsWhereNoneIsNamed) {
  EXPECT_EQ(chosenServiceUrls({}), ServiceUrls{});
  const auto urls = chosenServiceUrls({.geolocation = "http://geo.example"});
  ASSERT_TRUE(urls.has_value());
  EXPECT_EQ(urls->geolocation, ServiceUrl::of("http://geo.example"));
  EXPECT_EQ(urls->ipv4Echo, ServiceUrls{}.ipv4Echo);
}

TEST(ChosenServiceUrls, AreTheOnesNamed) {
  const auto urls = chosenServiceUrls({.ipv4Echo = "http://four.example",
                                       .ipv6Echo = "http://six.example",
                                       .geolocation = "http://geo.example/own",
                                       .sentinel = "http://sentinel.example"});
  ASSERT_TRUE(urls.has_value());
  EXPECT_EQ(urls->ipv4EchoEndpoint(), "http://four.example/lanternfold/ip.php");
  EXPECT_EQ(urls->ipv6EchoEndpoint(), "http://six.example/lanternfold/ip.php");
  EXPECT_EQ(urls->geolocationEndpoint(), "http://geo.example/own");
  EXPECT_EQ(urls->sentinel, ServiceUrl::of("http://sentinel.example"));
}

TEST(ChosenServiceUrls, AWrongOneIsNamedWithItsOption) {
  const auto urls = chosenServiceUrls({.ipv6Echo = "http:///json/\x1b"});
  ASSERT_FALSE(urls.has_value());
  EXPECT_EQ(urls.error().status, ExitStatus::badArguments);
  EXPECT_THAT(urls.error().sentence, testing::StartsWith("--ipv6-echo \"http:///json/"));
  EXPECT_THAT(urls.error().sentence, testing::Not(testing::HasSubstr("\x1b")));
}

class CertificateAuthoritiesTest : public testing::Test {
 protected:
  std::string faultOf(const std::filesystem::path& file) {
    const auto readable = requireCertificateAuthorities(file);
    return readable ? "" : readable.error().sentence;
  }
  std::filesystem::path write(const std::string& text) {
    const auto file = folder_.path() / "ca.pem";
    std::ofstream(file) << text;
    return file;
  }

  TemporaryFolder folder_;
};

TEST_F(CertificateAuthoritiesTest, NoneAreNeeded) {
  EXPECT_TRUE(requireCertificateAuthorities(std::nullopt).has_value());
}

TEST_F(CertificateAuthoritiesTest, AFileWithACertificateIsTaken) {
  EXPECT_EQ(faultOf(write("Example CA\n-----BEGIN CERTIFICATE-----\n")), "");
  EXPECT_EQ(faultOf(write("-----BEGIN TRUSTED CERTIFICATE-----\n")), "");
}

TEST_F(CertificateAuthoritiesTest, WhatIsNoSuchFileIsOneSentence) {
  EXPECT_THAT(faultOf(folder_.path() / "none"), testing::HasSubstr("there is no such file; name"));
  EXPECT_THAT(faultOf(folder_.path()), testing::HasSubstr("it is no file"));
  EXPECT_THAT(faultOf(write("")), testing::HasSubstr("it holds no certificate"));
  EXPECT_THAT(faultOf(write("-----BEGIN PRIVATE KEY-----\n")),
              testing::HasSubstr("it holds no certificate"));
  EXPECT_THAT(faultOf(write("certificate")), testing::HasSubstr("it holds no certificate"));
}

TEST_F(CertificateAuthoritiesTest, APipeIsNotWaitedFor) {
  const auto pipe = folder_.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THAT(faultOf(pipe), testing::HasSubstr("it is no file"));
  EXPECT_THAT(faultOf("/dev/zero"), testing::HasSubstr("it is no file"));
}

}  // namespace
}  // namespace lanternfold
