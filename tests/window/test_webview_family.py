"""The web view commands as a page granted them meets them in the real
program: windows that the page opens and the user closes, the page's zoom,
the print dialog, and a web view closed while another page goes on hearing
events."""

import os
import time
import unittest

from Xlib import X

from talvenor_harness import wait_for, xdotool
from scripted_page import E2E_PORT, page, start_for

# The page and the window of each label share a title.
PAGES = {"/second": page("Second"), "/listener": page("Listener"),
         **{f"/printer-{n}": page(f"Printer-{n}") for n in ("close", "destroy")}}
# Something to print: the engine refuses to print an empty page.
BODY = "<p>Plan de charge</p>"


def options(label):
    return {"options": {"label": label, "url": f"http://127.0.0.1:{E2E_PORT}/{label}", "title": label.title()}}


def blank(label):
    """A window whose web view starts empty, titled as its label."""
    return {"options": {"label": label, "url": "about:blank", "title": label}}


def pixel(window, x, y):
    data = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
    return (data[2], data[1], data[0])


class WebviewCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s, cls.window = start_for(cls, body=BODY, pages=PAGES)
        # The main page hears every creation, as "heard" reports.
        for event in ("varlo://window-created", "varlo://webview-created"):
            if "value" not in cls.s.run("listen", event=event):
                raise AssertionError(f"cannot listen to {event}")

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
        wait_for(lambda: len([h for h in self.s.reported("heard") if h["event"] == "ping"]) == 2,
                 what="both pages to hear the event")

        self.assertEqual(self.s.invoke("plugin:webview|webview_close", {"label": "listener"}), {"value": None})
        self.assertNotIn("listener", [e["label"] for e in self.s.value("plugin:webview|get_all_webviews")])
        self.assertEqual(self.s.invoke("plugin:event|emit", {**emit, "payload": 2}), {"value": None})
        wait_for(lambda: {"label": "main", "event": "ping", "payload": 2} in self.s.reported("heard"),
                 what="the main page to hear")
        # The closed page's report would travel on its own connection, which
        # nothing orders after the main page's, so this waits.
        time.sleep(0.5)
        self.assertEqual(sorted((h["label"], h["payload"]) for h in self.s.reported("heard") if h["event"] == "ping"),
                         [("listener", 1), ("main", 1), ("main", 2)])
        # Its window stays, empty, until it is closed in turn.
        self.assertIn("listener", self.s.value("plugin:window|get_all_windows"))
        self.assertTrue(self.s.display.viewable_windows("Listener"))
        self.assertEqual(self.s.invoke("plugin:window|destroy", {"label": "listener"}), {"value": None})
        wait_for(lambda: not self.s.display.viewable_windows("Listener"), what="the emptied window to go")
        self.assertIsNone(self.s.shell.process.poll())

    def heard_created(self, label):
        """The creation events heard for the label, by name."""
        names = [h["event"] for h in self.s.reported("heard")
                 if h["event"].endswith("-created") and h["payload"] == {"label": label}]
        return sorted(names)

    def close_and_check_gone(self, labels):
        self.assertEqual(self.s.invoke_all([("plugin:window|close", {"label": label}) for label in labels]),
                         [{"value": None}] * len(labels))
        wait_for(lambda: not {text for _, text in self.s.display.titled_windows()} & set(labels),
                 what=f"{labels} to leave the screen")
        wait_for(lambda: not set(self.s.value("plugin:window|get_all_windows")) & set(labels),
                 what=f"{labels} to leave the list")

    def test_concurrent_creations_with_one_label_make_one_window(self):
        # Until the registry checks and takes a label in one step, two of the
        # calls can both pass the check: a race, so a few tries of each.
        cases = [
            # The web view's label is checked first.
            ("plugin:webview|create_webview_window", "a webview with label `{}` already exists",
             ["varlo://webview-created", "varlo://window-created"]),
            ("plugin:window|create", "a window with label `{}` already exists", ["varlo://window-created"]),
        ]
        for attempt in range(2):
            for number, (command, text, events) in enumerate(cases):
                label = f"twin{attempt}{number}"
                with self.subTest(command=command, label=label):
                    outcomes = self.s.invoke_all([(command, blank(label))] * 8)
                    self.assertEqual(sorted(outcomes, key=str),
                                     sorted([{"value": None}] + [{"error": text.format(label)}] * 7, key=str))
                    wait_for(lambda: self.s.display.viewable_windows(label), what="the window")
                    # Every creation event was emitted before the calls were
                    # answered, so the page heard them all before the fence.
                    heard = [h["event"] for h in self.s.heard_in_order()
                             if h["event"].endswith("-created") and h["payload"] == {"label": label}]
                    self.assertEqual(sorted(heard), events)
                    self.s.window_manager_caught_up()
                    self.assertEqual(len(self.s.display.viewable_windows(label)), 1)
                    self.assertEqual(self.s.value("plugin:window|get_all_windows").count(label), 1)
                    self.close_and_check_gone([label])

    def test_concurrent_creations_with_different_labels_make_each_once(self):
        for command, events in [("plugin:webview|create_webview_window",
                                 ["varlo://webview-created", "varlo://window-created"]),
                                ("plugin:window|create", ["varlo://window-created"])]:
            with self.subTest(command=command):
                labels = [f"{command[-6:]}{number}" for number in range(8)]
                outcomes = self.s.invoke_all([(command, blank(label)) for label in labels])
                self.assertEqual(outcomes, [{"value": None}] * 8)
                wait_for(lambda: [text for _, text in self.s.display.titled_windows() if text in labels].__len__() == 8,
                         what="the eight windows")
                self.assertEqual(sorted(text for _, text in self.s.display.titled_windows() if text in labels),
                                 sorted(labels))
                listed = self.s.value("plugin:window|get_all_windows")
                self.assertEqual(sorted(label for label in listed if label in labels), sorted(labels))
                for label in labels:
                    wait_for(lambda: self.heard_created(label) == events, what=f"{label}'s creation events")
                self.close_and_check_gone(labels)

    def test_creating_and_closing_at_once_leaves_what_is_listed_on_screen(self):
        for closer in ("plugin:window|close", "plugin:window|destroy", "plugin:webview|webview_close"):
            with self.subTest(closer=closer):
                label = "fleeting" + closer[-5:]
                outcomes = self.s.invoke_all([("plugin:webview|create_webview_window", blank(label)),
                                              (closer, {"label": label}), (closer, {"label": label})])
                self.assertEqual(outcomes[0], {"value": None})
                for outcome in outcomes[1:]:
                    self.assertIn(outcome, [{"value": None}, {"error": "window not found"},
                                            {"error": "webview not found"}])
                # Once the window manager has done what it was asked, the
                # window is on screen exactly when it is listed.
                self.s.window_manager_caught_up()
                listed = label in self.s.value("plugin:window|get_all_windows")
                self.assertEqual(len(self.s.display.viewable_windows(label)), int(listed))
                self.s.invoke("plugin:window|destroy", {"label": label})
                wait_for(lambda: not self.s.display.viewable_windows(label), what="the window to go")
        self.assertIsNone(self.s.shell.process.poll())

    def test_calls_to_a_web_view_closed_meanwhile_each_get_an_answer(self):
        for closer, gone in [("plugin:webview|webview_close", "webview not found"),
                             ("plugin:window|destroy", "window not found")]:
            with self.subTest(closer=closer):
                label = "busy" + closer[-5:]
                self.assertEqual(self.s.invoke("plugin:webview|create_webview_window", blank(label)),
                                 {"value": None})
                calls = [("plugin:webview|webview_size", {"label": label}),
                         ("plugin:webview|set_webview_zoom", {"label": label, "value": 1.5}),
                         ("plugin:webview|clear_all_browsing_data", {"label": label}),
                         ("plugin:window|inner_size", {"label": label})] * 10
                calls.insert(17, (closer, {"label": label}))
                outcomes = self.s.invoke_all(calls)
                self.assertEqual(outcomes[17], {"value": None})
                for (command, _), outcome in zip(calls, outcomes):
                    self.assertTrue("value" in outcome or outcome["error"] in ("webview not found", gone),
                                    (command, outcome))
                self.assertNotIn(label, [e["label"] for e in self.s.value("plugin:webview|get_all_webviews")])
                self.s.invoke("plugin:window|destroy", {"label": label})
        self.assertIsNone(self.s.shell.process.poll())

    def test_a_print_dialog_goes_with_its_web_view(self):
        # Printing a web view that has gone would crash the engine: its
        # dialog is closed with it.
        display = self.s.display
        for closer, label in [("plugin:webview|webview_close", "printer-close"),
                              ("plugin:window|destroy", "printer-destroy")]:
            with self.subTest(closer=closer):
                window = self.open_window(label)
                self.s.send("print", label)
                dialog = wait_for(lambda: next((w for w, _ in display.titled_windows()
                                                if getattr(w.get_wm_transient_for(), "id", None) == window.id), None),
                                  what="the print dialog")
                self.assertEqual(self.s.invoke(closer, {"label": label}), {"value": None})
                wait_for(lambda: dialog.id not in {w.id for w, _ in display.titled_windows()},
                         what="the dialog to close")
                self.assertEqual(self.s.value("plugin:window|title"), "Talvenor")
                self.s.invoke("plugin:window|destroy", {"label": label})
                wait_for(lambda: not display.viewable_windows(label.title()), what="the window to go")
        self.assertIsNone(self.s.shell.process.poll())

    def print_to_file(self):
        """Prints the main page to a file through its dialog: the answer."""
        display = self.s.display
        root = display.x.screen().root
        before = {window.id for window, _ in display.titled_windows()}
        printing = self.s.send("print")
        dialog = wait_for(lambda: next((w for w, _ in display.titled_windows() if w.id not in before), None),
                          what="the print dialog")
        wait_for(lambda: root.get_full_property(display.x.intern_atom("_NET_ACTIVE_WINDOW"),
                                                X.AnyPropertyType).value[0] == dialog.id,
                 what="the dialog to take the keyboard")
        # The printer list's only entry is "Print to File"; Return prints once
        # the dialog has taken it in.
        xdotool(display, "key", "Down")

        def printed():
            if dialog.id not in {w.id for w, _ in display.titled_windows()}:
                return True
            xdotool(display, "key", "Return")
            return False

        wait_for(printed, interval=0.5, what="the dialog to print")
        return self.s.result(printing, timeout=30)

    def test_print_answers_once_the_page_is_printed(self):
        output = os.path.join(self.s.shell.home, "output.pdf")
        self.assertEqual(self.print_to_file(), {"value": None})
        with open(output, "rb") as printed:
            content = printed.read()
        self.assertTrue(content.startswith(b"%PDF-"), content[:16])
        self.assertEqual(content.rstrip()[-5:], b"%%EOF")
        # A print that cannot be written is told as such, not as done.
        os.remove(output)
        os.symlink("/nonexistent-folder/output.pdf", output)
        outcome = self.print_to_file()
        self.assertTrue(outcome.get("error", "").startswith("runtime error: "), outcome)
        self.assertIn("output.pdf", outcome["error"])

    def test_the_web_view_background_colour_is_on_screen(self):
        # The page paints no background of its own.
        try:
            for colour, rgb in [("#00ff00", (0, 255, 0)), ([200, 40, 10], (200, 40, 10))]:
                with self.subTest(colour=colour):
                    self.assertEqual(self.s.invoke("plugin:webview|set_webview_background_color", {"value": colour}),
                                     {"value": None})
                    wait_for(lambda: pixel(self.window, 500, 500) == rgb, what=f"{rgb} on screen")
        finally:
            self.assertEqual(self.s.invoke("plugin:webview|set_webview_background_color", {"value": None}),
                             {"value": None})
        wait_for(lambda: pixel(self.window, 500, 500) == (255, 255, 255), what="the engine's white")

    def test_auto_resize_follows_the_window_and_a_set_size_stays(self):
        def page_width():
            return self.s.run("innerWidth")

        try:
            self.s.value("plugin:window|set_size", {"value": {"Logical": [1100, 700]}})
            self.s.until("plugin:window|inner_size", {"width": 1100, "height": 700})
            self.assertEqual(self.s.invoke("plugin:webview|set_webview_size", {"value": {"Logical": [400, 300]}}),
                             {"value": None})
            wait_for(lambda: page_width() == 400, what="the page 400 wide")
            self.s.value("plugin:window|set_size", {"value": {"Logical": [1200, 700]}})
            self.s.until("plugin:window|inner_size", {"width": 1200, "height": 700})
            time.sleep(0.3)
            self.assertEqual(page_width(), 400)
            self.assertEqual(self.s.invoke("plugin:webview|set_webview_auto_resize", {"value": True}),
                             {"value": None})
            wait_for(lambda: page_width() == 1200, what="the page as wide as the window")
            self.s.value("plugin:window|set_size", {"value": {"Logical": [1150, 700]}})
            wait_for(lambda: page_width() == 1150, what="the page to follow the window")
            # Off again: it keeps the size it has.
            self.assertEqual(self.s.invoke("plugin:webview|set_webview_auto_resize", {"value": False}),
                             {"value": None})
            self.s.value("plugin:window|set_size", {"value": {"Logical": [1250, 700]}})
            self.s.until("plugin:window|inner_size", {"width": 1250, "height": 700})
            time.sleep(0.3)
            self.assertEqual(page_width(), 1150)
        finally:
            self.s.invoke("plugin:webview|set_webview_auto_resize", {"value": True})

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
