"""What users and services write wrongly: one line of error, and nothing that a terminal obeys."""

import os
import pty
import subprocess
import unicodedata

from internet_test import InternetTest, environment, known
from program import AS_NOBODY, PROGRAM, install, run
from web_servers import WebServer, address_of, answer, provider_of

URL_OPTIONS = ("--ipv4-echo", "--ipv6-echo", "--geolocation", "--sentinel")
NO_URLS = ("", " ", "example", "//host.example", "http:", "http:/", "http://", "http:///path",
           "http://?query", "http://#", "http://:80", "https://:443/", "/etc/passwd", "-",
           "ftp://host.example", "file:///etc/passwd", "file://host.example/", "gopher://h.example",
           "javascript:alert(1)", "data:,x", "mailto:a@host.example", "httpx://host.example",
           " http://host.example", "http://host.example ", "http://host example",
           "http://host.example/a b", "http://host.example/\n", "http://host.example/\x1b[31m",
           "http://user@host.example", "http://user:word@host.example", "http://@host.example",
           "http://host.example:0", "http://host.example:65536", "http://host.example:eighty",
           "http://host.example:-1", "http://[::1", "http://::1/", "http://[host]/",
           "http://host%2eexample", "http://host.example\\@other.example", "http://h\u00f6st.example",
           "http://host.example/%zz", "http://host.example/#part",
           "http://host.example/" + "x" * 5000)
ORDINARY = known("127.0.0.1", isp="Example Telecom", country="IT", supports_ipv6=False)


class InputTest(InternetTest):
    def assert_refused(self, done, status, *words):
        errors = done.stderr.decode()
        self.assertEqual((status, b""), (done.returncode, done.stdout), errors)
        self.assertEqual(1, len(errors.splitlines()), errors)
        self.assertTrue(errors.startswith("lanternfold-widgets: "), errors)
        self.assert_harmless(errors)
        for word in words:
            self.assertIn(word, errors)

    def assert_harmless(self, text):
        """Nothing in it that moves a cursor, changes a colour or turns the writing around."""
        found = [each for each in text if each != "\n" and (
            unicodedata.category(each) == "Cc" or each in "\u2028\u2029" or
            "\u202a" <= each <= "\u202e" or "\u2066" <= each <= "\u2069")]
        self.assertEqual([], found, repr(text))


class UrlTest(InputTest):
    def test_urls_that_are_none(self):
        for number, text in enumerate(NO_URLS):
            option = URL_OPTIONS[number % len(URL_OPTIONS)]
            done = run("state", "--categories", "internet", "--json", f"{option}={text}",
                       "--data-dir", str(self.data), env=environment())
            self.assert_refused(done, 2, option)
        self.assertFalse(self.data.exists())

    def test_every_option_of_every_command(self):
        picture = str(self.folder / "picture.png")
        commands = (("interfaces",), ("state",), ("state", "--watch"), ("record", "--once"),
                    ("render", "NetworkAdapterWidget", "-o", picture))
        for command in commands:
            for option in URL_OPTIONS:
                done = run(*command, option, "ftp://host.example", "--data-dir", str(self.data),
                           env=environment())
                self.assert_refused(done, 2, option, "http")
        self.assertFalse(os.path.exists(picture))

    def test_an_option_without_its_url_or_twice(self):
        self.assert_refused(run("state", "--ca-file", "", env=environment()), 2, "--ca-file")
        for option in (*URL_OPTIONS, "--ca-file"):
            self.assert_refused(run("state", option, env=environment()), 2, option)
            self.assert_refused(run("state", option, "http://a.example", option, "http://b.example",
                                    env=environment()), 2, option)

    def test_urls_that_are_unusual(self):
        plays = {"/lanternfold/ip.php": answer(address_of), "/json/": answer(provider_of()),
                 "/": answer(address_of), "/a/b.json": answer(address_of)}
        server = self.start(WebServer(plays))
        port = server.port
        for url, asked in ((f"HTTP://127.0.0.1:{port}", "/lanternfold/ip.php"),
                           (f"http://127.0.0.1:{port}/", "/lanternfold/ip.php"),
                           (f"http://127.0.0.1:{port}/a/b.json", "/a/b.json"),
                           (f"http://127.0.0.1:{port}/?format=json", "/?format=json"),
                           (f"http://127.0.0.1:{port}/a/b.json?a=b&c=%20d",
                            "/a/b.json?a=b&c=%20d"),
                           (f"http://LocalHost:{port}", "/lanternfold/ip.php")):
            self.write_names("127.0.0.1 localhost\n")
            before = len(server.visits())
            outcome = self.state("--skip-geoip", ipv4_echo=url)
            self.assert_answers(outcome, known("127.0.0.1", supports_ipv6=False))
            self.assertEqual(asked, server.visits()[before].target)

    def test_what_the_services_are_asked_for(self):
        """Nothing that tells of this machine or its user but what the program is."""
        server = self.start(WebServer({"/lanternfold/ip.php": answer(address_of),
                                       "/json/": answer(provider_of())}))
        self.assert_answers(self.state(ipv4_echo=server.url(), geolocation=server.url()), ORDINARY)
        echo, geolocation = server.visits()
        self.assertEqual(("GET", "/lanternfold/ip.php"), (echo.method, echo.target))
        self.assertEqual(("GET", "/json/?fields=isp,query,countryCode,as"),
                         (geolocation.method, geolocation.target))
        for visit in (echo, geolocation):
            self.assertEqual({"host", "user-agent", "accept", "accept-encoding"},
                             set(visit.fields))
            self.assertEqual(f"127.0.0.1:{server.port}", visit.fields["host"])


class CertificatesTest(InputTest):
    def refused(self, file, *words, **options):
        done = run("state", "--categories", "internet", "--json", "--ca-file", str(file),
                   "--data-dir", str(self.data), env=environment(), **options)
        self.assert_refused(done, 1, "--ca-file", *words)

    def test_files_that_are_none(self):
        self.refused(self.folder / "absent.pem", "absent.pem", "no such file")
        self.refused(self.folder, "cannot be used")
        self.refused("/dev/zero", "cannot be used")
        self.refused("\x1b[31m\u202e", "no such file")

    def test_contents_that_are_none(self):
        file = self.folder / "authorities.pem"
        for contents in (b"", b"no certificate\n", bytes(100_000)):
            file.write_bytes(contents)
            self.refused(file, "holds no certificate")

    def test_a_certificate_that_is_damaged(self):
        """It is only found out when a host is to be trusted: its services are not."""
        file = self.folder / "authorities.pem"
        file.write_text("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n")
        done = run("state", "--categories", "internet", "--json", "--ca-file", str(file),
                   "--ipv4-echo", "https://127.0.0.1:9", "--ipv6-echo", "https://[::1]:9",
                   "--geolocation", "https://127.0.0.1:9", "--data-dir", str(self.data),
                   env=environment())
        self.assertIn(done.returncode, (0, 1))
        self.assertEqual(1, len(done.stderr.splitlines()), done.stderr)

    def test_a_file_that_may_not_be_read(self):
        file = self.folder / "authorities.pem"
        file.touch(mode=0o600)
        self.refused(file, "Permission denied", program=install(self.folder), **AS_NOBODY)


class ProvidersTextTest(InputTest):
    def outcome_of(self, isp, country="IT", **options):
        server = self.start(WebServer({"/ip": answer(address_of), "/geo": answer(
            provider_of(isp, country))}))
        return self.state(ipv4_echo=server.url("/ip"), geolocation=server.url("/geo"), **options)

    TEXTS = {"\x1b[31mred\x1b[0m\x07": "\\x1b[31mred", "one\r\ntwo\tthree": "one\\x0d\\x0atwo",
             "\x1b]0;title\x07": "\\x1b]0;title", "\x9b2J": "\\xc2\\x9b2J", "a\0b": "a\\x00b",
             "\u202etxet dnuora denrut": "\\xe2\\x80\\xae", "\u2066a\u2069": "\\xe2\\x81\\xa6",
             "\u2028line": "\\xe2\\x80\\xa8", "\x7f": "\\x7f"}

    def test_control_characters_do_not_reach_the_terminal(self):
        for number, (text, shown) in enumerate(self.TEXTS.items()):
            folder = self.folder / f"data{number}"
            # The second time it comes out of the settings.
            for _ in range(2):
                outcome = self.outcome_of(text, as_json=False, data=folder)
                self.assertEqual((0, ""), (outcome.status, outcome.errors))
                self.assert_harmless(outcome.output)
                self.assertIn(shown, outcome.output)

    def test_nor_on_a_terminal_with_colours(self):
        server = self.start(WebServer({"/ip": answer(address_of), "/geo": answer(
            provider_of("\x1b[31mred\x1b]0;title\x07\u202e"))}))
        leader, follower = pty.openpty()
        self.addCleanup(os.close, leader)
        subprocess.run([PROGRAM, "state", "--categories", "internet", "--ipv4-echo",
                        server.url("/ip"), "--ipv6-echo", "http://[::1]:9", "--geolocation",
                        server.url("/geo"), "--data-dir", str(self.data)], stdout=follower,
                       stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=60, check=True,
                       env=environment(TERM="xterm-256color"))
        os.close(follower)
        output = b""
        try:
            while chunk := os.read(leader, 65536):
                output += chunk
        except OSError:
            pass  # the other end has been closed
        text = output.decode()
        self.assertIn("127.0.0.1", text)
        for forbidden in ("\x1b[31m", "\x1b]", "\x07", "\u202e"):
            self.assertNotIn(forbidden, text)

    def test_as_json_the_text_is_the_services_own(self):
        for number, text in enumerate(self.TEXTS):
            outcome = self.outcome_of(text, data=self.folder / f"data{number}")
            self.assertEqual(text, outcome.internet["isp"])
            self.assertNotIn("\x1b", outcome.output)

    def test_long_texts(self):
        self.assert_answers(self.outcome_of("x" * 256, data=self.folder / "long"),
                            ORDINARY | {"isp": "x" * 256})
        for text in ("x" * 257, "\u00e9" * 129, "x" * 60_000):
            outcome = self.outcome_of(text, data=self.folder / "longer")
            self.assert_answers(outcome, known(supports_ipv6=False))
            self.assert_says(outcome, '"isp" in the answer is too long')

    def test_countries_that_are_none(self):
        for country in ("ITA", "I", "1T", "\x1b[", "\u00e9", "<>", "IT\n"):
            outcome = self.outcome_of("a", country)
            self.assert_answers(outcome, known(supports_ipv6=False))
            self.assert_says(outcome, "is not a country's code of two letters")

    def test_empty_texts_are_nothing_known(self):
        outcome = self.outcome_of("", "")
        self.assert_answers(outcome, known("127.0.0.1", supports_ipv6=False))
        self.assert_says(outcome)
