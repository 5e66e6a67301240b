"""The web view commands as a page granted them meets them in the real
program: windows that the page opens and the user closes, the page's zoom,
the print dialog, and a web view closed while another page goes on hearing
events."""

import time
import unittest

from harness import wait_for
from scripted_page import E2E_PORT, page, start_for

# The page and the window of each label share a title.
PAGES = {"/second": page("Second"), "/listener": page("Listener")}


def options(label):
    return {"options": {"label": label, "url": f"http://127.0.0.1:{E2E_PORT}/{label}", "title": label.title()}}


class WebviewCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s, cls.window = start_for(cls, pages=PAGES)

    def open_window(self, label):
        self.assertEqual(self.s.invoke("plugin:webview|create_webview_window", options(label)), {"value": None})
        self.s.wait_ready(label)
        return wait_for(lambda: self.s.display.viewable_windows(label.title()), what="the new window")[0]

    def test_a_window_the_page_opens_loads_its_page_and_its_close_button_closes_only_it(self):
        window = self.open_window("second")
        # The new page's calls address its own window.
        self.assertEqual(self.s.value("plugin:window|title", label="second"), "Second")
        self.assertIn("second", self.s.value("plugin:window|get_all_windows"))
        webviews = self.s.value("plugin:webview|get_all_webviews")
        self.assertIn({"window_label": "second", "label": "second"}, webviews)
        self.assertEqual([list(entry) for entry in webviews], [["window_label", "label"]] * len(webviews))

        self.s.display.send_delete(window)
        wait_for(lambda: not self.s.display.viewable_windows("Second"), what="the window to close")
        wait_for(lambda: "second" not in self.s.value("plugin:window|get_all_windows"), what="the window to go")
        self.assertNotIn("second", [e["label"] for e in self.s.value("plugin:webview|get_all_webviews")])
        self.assertEqual(len(self.s.display.viewable_windows("Talvenor")), 1)
        self.assertIsNone(self.s.shell.process.poll())

    def test_zoom_changes_the_page_size_in_css_pixels(self):
        width = self.s.run("innerWidth")
        self.assertEqual(self.s.value("plugin:webview|webview_size")["width"], width)
        try:
            self.assertEqual(self.s.invoke("plugin:webview|set_webview_zoom", {"value": 2}), {"value": None})
            wait_for(lambda: abs(self.s.run("innerWidth") - width / 2) <= 1, what="the page to be half as wide")
        finally:
            self.s.invoke("plugin:webview|set_webview_zoom", {"value": 1})
        wait_for(lambda: self.s.run("innerWidth") == width, what="the page's own width again")

    def test_print_opens_the_dialog_and_closing_it_answers_the_page(self):
        before = {window.id for window, _ in self.s.display.titled_windows()}
        printing = self.s.send("print")
        dialog = wait_for(lambda: next((w for w, _ in self.s.display.titled_windows() if w.id not in before), None),
                          what="the print dialog")
        transient = dialog.get_wm_transient_for()
        self.assertEqual(transient.id if transient else None, self.window.id)
        self.s.display.send_delete(dialog)
        self.assertEqual(self.s.result(printing), {"value": None})
        wait_for(lambda: dialog.id not in {w.id for w, _ in self.s.display.titled_windows()},
                 what="the dialog to close")

    def test_a_closed_web_view_hears_no_more_events_and_the_others_do(self):
        self.open_window("listener")
        for label in ("main", "listener"):
            self.assertIsInstance(self.s.run("listen", label, event="ping").get("value"), int)
        emit = {"event": "ping", "payload": 1}
        self.assertEqual(self.s.invoke("plugin:event|emit", emit), {"value": None})
        wait_for(lambda: len(self.s.reported("heard")) == 2, what="both pages to hear the event")

        self.assertEqual(self.s.invoke("plugin:webview|webview_close", {"label": "listener"}), {"value": None})
        self.assertNotIn("listener", [e["label"] for e in self.s.value("plugin:webview|get_all_webviews")])
        self.assertEqual(self.s.invoke("plugin:event|emit", {**emit, "payload": 2}), {"value": None})
        wait_for(lambda: {"label": "main", "payload": 2} in self.s.reported("heard"), what="the main page to hear")
        # The closed page's report would travel on its own connection, which
        # nothing orders after the main page's, so this waits.
        time.sleep(0.5)
        self.assertEqual(sorted((h["label"], h["payload"]) for h in self.s.reported("heard")),
                         [("listener", 1), ("main", 1), ("main", 2)])
        # Its window stays, empty, until it is closed in turn.
        self.assertIn("listener", self.s.value("plugin:window|get_all_windows"))
        self.assertTrue(self.s.display.viewable_windows("Listener"))
        self.assertEqual(self.s.invoke("plugin:window|destroy", {"label": "listener"}), {"value": None})
        wait_for(lambda: not self.s.display.viewable_windows("Listener"), what="the emptied window to go")
        self.assertIsNone(self.s.shell.process.poll())

    def test_unknown_labels(self):
        cases = [
            ("plugin:webview|webview_size", {"label": "nowhere"}, "webview not found"),
            ("plugin:webview|set_webview_zoom", {"label": "nowhere", "value": 2}, "webview not found"),
            ("plugin:webview|reparent", {"window": "main"}, "cannot reparent when using a WebviewWindow"),
            ("plugin:webview|reparent", {"window": "nowhere"}, "window not found"),
        ]
        for command, args, error in cases:
            with self.subTest(command=command, args=args):
                self.assertEqual(self.s.invoke(command, args), {"error": error})


if __name__ == "__main__":
    unittest.main()
