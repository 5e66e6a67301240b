"""The Debian package as a user's system gets it: its control fields, lintian
with nothing to say above information, its files, desktop entry, AppStream
data and manual page that pass Debian's validators, and the installed
program starting from a scratch root and showing its window under the class
its desktop entry names."""

import configparser
import email.utils
import gzip
import os
import re
import struct
import subprocess
import tempfile
import unittest
import warnings
import xml.etree.ElementTree as ElementTree

from talvenor_harness import Display, Shell, cleanup

PACKAGE = os.environ["TALVENOR_DEB"]
APP_ID = "com.talvenor.app"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
PRODUCT_DESCRIPTION = "Talvenor — planification et ordonnancement de production"
# What lintian may still say at the pedantic and information levels;
# docs/building.md tells why each stays.
LINTIAN_TAGS_LEFT = {"binary-has-unneeded-section", "spelling-error-in-binary"}


def field(name):
    return subprocess.run(["dpkg-deb", "--field", PACKAGE, name], check=True, capture_output=True,
                          text=True).stdout.strip()


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="talvenor-root-")
        subprocess.run(["dpkg-deb", "-x", PACKAGE, cls.root], check=True)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(cls.path(f"usr/share/applications/{APP_ID}.desktop"))
        cls.entry = entry["Desktop Entry"]

    @classmethod
    def tearDownClass(cls):
        cleanup(cls.root)

    @classmethod
    def path(cls, relative):
        return os.path.join(cls.root, relative)

    def test_control_fields(self):
        self.assertEqual(field("Package"), "talvenor")
        self.assertEqual(field("Version"), "1.0.0")
        self.assertEqual(field("Maintainer"), "Talvenor <support@talvenor.com>")
        description = field("Description").splitlines()
        # Debian's synopsis does not repeat the package's name; the product's
        # own description opens the extended one, as apt show prints it.
        self.assertFalse(description[0].lower().startswith("talvenor"), description[0])
        self.assertEqual(description[1].strip(), PRODUCT_DESCRIPTION)
        for line in description:
            with self.subTest(line=line):
                self.assertLessEqual(len(line), 80)
        depends = [d.split()[0] for d in field("Depends").split(", ")]
        for library in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libjavascriptcoregtk-4.1-0", "libicu72"):
            self.assertIn(library, depends)

    def test_lintian_finds_no_error_or_warning(self):
        result = subprocess.run(["lintian", "--pedantic", "--display-info", "--fail-on", "error,warning",
                                 PACKAGE], capture_output=True, text=True)
        report = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, report)
        tags = {}
        for level, tag in re.findall(r"^([A-Z]): talvenor(?: \w+)?: (\S+)", result.stdout, re.MULTILINE):
            tags.setdefault(level, set()).add(tag)
        self.assertEqual(tags.keys() - {"I", "P"}, set(), report)
        self.assertLessEqual(tags.get("I", set()) | tags.get("P", set()), LINTIAN_TAGS_LEFT, report)

    def test_program_is_built_with_debians_hardening(self):
        program = self.path("usr/bin/talvenor")
        # Control-flow protection is compiled in, but bookworm's C runtime
        # start files (Scrt1.o, crti.o) carry no CET marking, so the linker
        # leaves the program unmarked, as it does every bookworm program
        # (/usr/bin/ls too): hardening-check cannot see it, the code can.
        result = subprocess.run(["hardening-check", "--nocfprotection", program], capture_output=True, text=True)
        report = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, report)
        found = dict(re.findall(r"^ ([^:]+): (\w+)", result.stdout, re.MULTILINE))
        for feature in ("Position Independent Executable", "Stack protected", "Fortify Source functions",
                        "Read-only relocations", "Immediate binding"):
            with self.subTest(feature):
                self.assertEqual(found.get(feature), "yes", report)
        # Found only in a function with a frame past a page; none may need it.
        self.assertIn(found.get("Stack clash protection"), ("yes", "unknown"), report)
        # Every function of ours opens with a branch target; a build without
        # the flag has the two of the C runtime's.
        code = subprocess.run(["objdump", "-d", "--no-show-raw-insn", program], check=True, capture_output=True,
                              text=True).stdout
        self.assertGreater(code.count("endbr64"), 1000)

    def test_release_is_dated_alike_everywhere(self):
        # The Debian changelog, parsed by dpkg's own parser.
        with gzip.open(self.path("usr/share/doc/talvenor/changelog.gz"), "rb") as file:
            changelog = os.path.join(self.root, "changelog")
            with open(changelog, "wb") as out:
                out.write(file.read())
        parsed = subprocess.run(["dpkg-parsechangelog", "-l", changelog], check=True, capture_output=True,
                                text=True).stdout
        entry = dict(re.findall(r"^(\w+): (.*)$", parsed, re.MULTILINE))
        self.assertEqual(entry["Source"], "talvenor")
        self.assertEqual(entry["Version"], "1.0.0")
        self.assertEqual(entry["Maintainer"], field("Maintainer"))
        day = email.utils.parsedate_to_datetime(entry["Date"]).date().isoformat()
        # The AppStream release and the manual page carry the same day.
        metainfo = ElementTree.parse(self.path(f"usr/share/metainfo/{APP_ID}.metainfo.xml"))
        releases = [(r.get("version"), r.get("date")) for r in metainfo.getroot().iter("release")]
        self.assertEqual(releases, [("1.0.0", day)])
        with gzip.open(self.path("usr/share/man/man1/talvenor.1.gz"), "rt") as file:
            header = next(line for line in file if line.startswith(".TH "))
        self.assertIn(f" {day} ", header)
        self.assertIn("Talvenor 1.0.0", header)

    def test_compressed_files_carry_no_build_time(self):
        for relative in ("usr/share/doc/talvenor/changelog.gz", "usr/share/man/man1/talvenor.1.gz"):
            with self.subTest(file=relative), open(self.path(relative), "rb") as file:
                header = file.read(10)
                self.assertEqual(header[:2], b"\x1f\x8b")
                self.assertEqual(struct.unpack("<I", header[4:8])[0], 0)  # no time stamp

    def test_copyright_is_machine_readable(self):
        with open(self.path("usr/share/doc/talvenor/copyright"), encoding="utf-8") as file:
            text = file.read()
        paragraphs = [dict(re.findall(r"^([\w-]+): ?(.*)$", block, re.MULTILINE)) for block in text.split("\n\n")]
        self.assertEqual(paragraphs[0]["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(paragraphs[0]["Upstream-Contact"], "Talvenor <support@talvenor.com>")
        files = {p["Files"]: p["License"] for p in paragraphs if "Files" in p}
        self.assertEqual(files["*"], "LicenseRef-proprietary")

    def test_manual_page_reads_with_man(self):
        result = subprocess.run(["man", "--warnings", "-l", self.path("usr/share/man/man1/talvenor.1.gz")],
                                capture_output=True, text=True,
                                env=dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat"))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        page = re.sub(r".\x08", "", result.stdout)
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "SINGLE INSTANCE", "SIGNALS",
                        "EXIT STATUS"):
            with self.subTest(heading=heading):
                self.assertRegex(page, rf"(?m)^{heading}$")
        self.assertRegex(page, r"(?m)^\s+talvenor\s+-\s+desktop\s+application")
        for word in ("VARLO_WEBVIEW_AUTOMATION", "GDK_SCALE", "WAYLAND_DISPLAY", "XDG_DATA_HOME",
                     "XDG_CACHE_HOME", "$XDG_DATA_HOME/com.talvenor.app/", "instance.lock", "SIGTERM",
                     "support@talvenor.com"):
            with self.subTest(word=word):
                self.assertIn(word, page)
        for line in page.splitlines():
            self.assertLessEqual(len(line), 80, line)

    def test_files_pass_the_validators(self):
        for command in (["desktop-file-validate", self.path(f"usr/share/applications/{APP_ID}.desktop")],
                        ["appstreamcli", "validate", "--no-net",
                         self.path(f"usr/share/metainfo/{APP_ID}.metainfo.xml")]):
            with self.subTest(command=command[0]):
                result = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_desktop_entry_names_the_installed_program_and_its_icons(self):
        self.assertEqual(self.entry["Exec"], "talvenor")
        self.assertTrue(os.access(self.path("usr/bin/talvenor"), os.X_OK))
        self.assertEqual(self.entry["Icon"], APP_ID)
        self.assertEqual(self.entry["StartupWMClass"], APP_ID)
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
                self.assertEqual(png_size(icon), (size, size))

    def test_scalable_icon_draws_what_the_bitmaps_show(self):
        with warnings.catch_warnings():  # gi's importer is older than the import machinery
            warnings.simplefilter("ignore", ImportWarning)
            import gi
            gi.require_version("GdkPixbuf", "2.0")
            from gi.repository import GdkPixbuf

        def pixels(path, size):
            image = GdkPixbuf.Pixbuf.new_from_file_at_size(path, size, size)
            self.assertEqual((image.get_width(), image.get_height(), image.get_n_channels()), (size, size, 4))
            data, stride = image.get_pixels(), image.get_rowstride()
            # Premultiplied, so that the colour of a transparent pixel counts for nothing.
            values = []
            for row in range(size):
                for column in range(row * stride, row * stride + size * 4, 4):
                    red, green, blue, alpha = data[column:column + 4]
                    values += [red * alpha // 255, green * alpha // 255, blue * alpha // 255, alpha]
            return values

        svg = self.path(f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg")
        root = ElementTree.parse(svg).getroot()
        self.assertEqual(root.get("viewBox"), "0 0 1024 1024")
        for size in (128, 256):
            with self.subTest(size=size):
                drawn = pixels(svg, size)
                bitmap = pixels(self.path(f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"), size)
                mean_difference = sum(abs(a - b) for a, b in zip(drawn, bitmap)) / len(drawn)
                # The two renderers smooth edges a little differently (about 0.5);
                # one bar moved by a tenth of the width already makes it 3.
                self.assertLess(mean_difference, 1.0)

    def test_installed_program_shows_its_window_under_the_entry_class(self):
        with Display() as display, Shell(self.path("usr/bin/talvenor"), display) as shell:
            window = shell.main_window()
            wm_class = window.get_wm_class()
            # Both parts, so that docks matching either group the window under the entry.
            self.assertEqual(wm_class, (self.entry["StartupWMClass"], self.entry["StartupWMClass"]))
            display.send_delete(window)
            self.assertEqual(shell.wait_exit(timeout=10), 0)
            cleanup(shell.home)


if __name__ == "__main__":
    unittest.main()
