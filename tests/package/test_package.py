"""The Debian package as a user's system gets it: its control fields, its
files, desktop entry and AppStream data that pass Debian's validators, and
the installed program starting from a scratch root and showing its window
under the class its desktop entry names."""

import configparser
import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from harness import Display, Shell, cleanup, wait_for  # noqa: E402

PACKAGE = os.environ["TALVENOR_DEB"]
APP_ID = "com.talvenor.app"
ICON_SIZES = (32, 128, 256, 512)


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
        self.assertEqual(field("Description").splitlines()[0],
                         "Talvenor — planification et ordonnancement de production")
        depends = [d.split()[0] for d in field("Depends").split(", ")]
        for library in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libjavascriptcoregtk-4.1-0", "libicu72"):
            self.assertIn(library, depends)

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
