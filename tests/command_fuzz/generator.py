"""The seeded generator of the command fuzzer: what each family's commands
take, with ordinary and edge-case values, and a model of what the program
holds (windows, web views with a page, images, menu nodes, listeners, data
stores) so that most calls name things that exist.

A batch is {"pages": {LABEL: [CALL, ...]}}: the calls of every page run at
once. A CALL is {"command", "args"} with an optional "save": the name its
result is kept under. Inside args, {"$": NAME} stands for a saved result
({"$": NAME, "at": I} for its element I), resolved when the batch is sent,
and {"$page": "callback"} or {"$page": "channel"} for a handler the page
makes. Batches only use names saved by earlier batches, so a played list of
batches replays as it is."""

import random

# Faults being fixed elsewhere. The generator leaves them alone unless asked
# to hit them, so that long runs find other things; once fixed, a run that
# hits them is a replay case.
KNOWN_FAULTS = {
    # set_checked on a check item shown in a menu bar crashes.
    "menu-check-shown": "set_checked on check items that were put into a menu",
    # Reading the menus over the accessibility bus gives GLib and Atk criticals.
    "menu-accessibility": "reading the menus over the accessibility bus after each batch",
    # Eight concurrent creations of one label make two windows.
    "label-race": "several creations of one label in one batch",
    # visibleOnAllWorkspaces in the options of a new window.
    "workspaces-at-creation": "visibleOnAllWorkspaces in window options",
    # Centring: the center option and command.
    "centring": "the center option and the center command",
}

MAIN = "main"
SECOND = "second"
# Labels of the other windows the fuzzer opens: bare ones, and ones with a
# web view showing a page without the driver's script.
BARE_LABELS = ["bare-1", "bare-2", "bare_3", "fenêtre/4"]
BLANK_LABELS = ["blank-1", "blank:2"]
ODD_LABELS = ["", "nowhere", "bad label", "a\"b", "x" * 300, "🗓", "MAIN", "main ", "étiquette"]
MAX_WINDOWS = 6

MENU_KINDS = ["Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon"]
CONTAINER_KINDS = {"Menu", "Submenu"}
STOCK_ITEMS = ["Separator", "Copy", "Cut", "Paste", "SelectAll", "Undo", "Redo", "Minimize", "Maximize",
               "Fullscreen", "Hide", "HideOthers", "ShowAll", "CloseWindow", "Quit", "Services",
               "BringAllToFront"]
CURSORS = ["default", "crosshair", "hand", "arrow", "move", "text", "wait", "help", "progress", "notAllowed",
           "contextMenu", "cell", "verticalText", "alias", "copy", "noDrop", "grab", "grabbing", "allScroll",
           "zoomIn", "zoomOut", "eResize", "nResize", "neResize", "nwResize", "sResize", "seResize",
           "swResize", "wResize", "ewResize", "nsResize", "neswResize", "nwseResize", "colResize", "rowResize"]
EFFECTS = ["appearanceBased", "light", "dark", "menu", "popover", "sidebar", "mica", "tabbed", "blur", "acrylic"]
EDGES = ["East", "North", "NorthEast", "NorthWest", "South", "SouthEast", "SouthWest", "West"]
EVENT_NAMES = ["plan", "plan:week/52", "a-b_c", "varlo://resize", "varlo://close-requested", "varlo://destroyed",
               "varlo://window-created", "x" * 200, "", "bad name", "é"]

WINDOW_QUERIES = ["scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
                  "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
                  "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled",
                  "is_always_on_top", "title", "theme", "current_monitor", "primary_monitor",
                  "available_monitors", "cursor_position"]
WINDOW_FLAGS = ["set_resizable", "set_maximizable", "set_minimizable", "set_closable", "set_enabled",
                "set_focusable", "set_decorations", "set_shadow", "set_always_on_top", "set_always_on_bottom",
                "set_visible_on_all_workspaces", "set_content_protected", "set_skip_taskbar", "set_fullscreen",
                "set_simple_fullscreen", "set_cursor_grab", "set_cursor_visible", "set_ignore_cursor_events"]
WINDOW_ACTIONS = ["show", "hide", "center", "set_focus", "maximize", "unmaximize", "minimize", "unminimize",
                  "toggle_maximize", "internal_toggle_maximize", "start_dragging"]

INTS = [0, 1, -1, 2, 7, 255, 256, 65535, 65536, 2**31 - 1, 2**31, -2**31, -2**31 - 1, 2**32 - 1, 2**32,
        2**53, 2**53 + 1, 2**63 - 1, 2**64, -2**63, 10**30]
FLOATS = [0.0, -0.0, 0.5, -0.5, 1.5, 1e-300, 5e-324, 1e300, -1e300, 1.7976931348623157e308, 3.4e38,
          1e15 + 0.5, 99.99]
TEXTS = ["", "a", "Plan", "Plan de charge — été 2027 ✓", "🗓️ semaine 52", "مرحبا", "\u200b", "a\u0000b",
         "&File", "_Mnemonic", "<b>gras</b>", "%s%n%d", "\ud800", "x" * 5000, "line\nbreak", "tab\tbed",
         "\\", "\"", "'"]
WRONG = [None, True, False, 0, -1, 1.5, "x", [], [1, 2], {}, {"a": 1}, [[[]]]]


def ref(name, at=None):
    return {"$": name} if at is None else {"$": name, "at": at}


class Node:
    """A menu node the page holds: its kind, and for a container the names
    of the held nodes put into it (children made inline are not held)."""

    def __init__(self, kind, page):
        self.kind = kind
        self.page = page
        self.children = []


class Model:
    def __init__(self):
        self.pages = {MAIN}             # web views whose page runs calls
        self.windows = {MAIN: "page"}   # label: "page", "blank" or "bare"
        self.images = {}                # name: page whose table holds it
        self.nodes = {}                 # name: Node
        self.placed = set()             # node names ever put into a container
        self.shown = set()              # menu roots set as a window's or the app's menu
        self.listeners = []             # (name of the listen result, event)
        self.store_lists = []           # names of data store identifier lists
        self.grabbed = set()            # windows whose cursor is grabbed
        self.count = 0

    def name(self, prefix):
        self.count += 1
        return f"{prefix}{self.count}"


class Generator:
    def __init__(self, seed, hit_known=()):
        self.rng = random.Random(seed)
        self.hit = set(hit_known)
        self.model = Model()
        self.pending = []  # (call, page, update) of the batch being made
        self.queued = []   # calls of a known fault's sequence, one a batch

    # ---- values -------------------------------------------------------------

    def pick(self, items):
        return self.rng.choice(list(items))

    def chance(self, p):
        return self.rng.random() < p

    def integer(self, low=0, high=2000):
        return self.rng.randint(low, high) if self.chance(0.8) else self.pick(INTS)

    def number(self, low=0, high=2000):
        roll = self.rng.random()
        if roll < 0.6:
            return self.rng.randint(low, high)
        if roll < 0.8:
            return round(self.rng.uniform(low, high), 3)
        return self.pick(INTS + FLOATS + [-f for f in FLOATS])

    def text(self):
        return self.pick(TEXTS) if self.chance(0.5) else "".join(
            self.rng.choice("abcdefghijklmnopqrstuvwxyz éü_-/:") for _ in range(self.rng.randint(0, 24)))

    def wrong(self):
        return self.pick(WRONG + [self.text(), self.pick(INTS), self.pick(FLOATS)])

    def json_value(self, depth=0):
        roll = self.rng.random()
        if depth > 3 or roll < 0.4:
            return self.pick(WRONG[:8] + [self.text(), self.pick(INTS), self.pick(FLOATS)])
        if roll < 0.7:
            return [self.json_value(depth + 1) for _ in range(self.rng.randint(0, 4))]
        return {self.text()[:12]: self.json_value(depth + 1) for _ in range(self.rng.randint(0, 4))}

    def maybe_wrong(self, value, p=0.06):
        return self.wrong() if self.chance(p) else value

    def label(self, p_none=0.2):
        """A window label: mostly an open window's, sometimes none (the
        caller's own), sometimes one that names nothing or is not a label."""
        roll = self.rng.random()
        if roll < p_none:
            return None
        if roll < 0.85:
            return self.pick(sorted(self.model.windows))
        if roll < 0.93:
            return self.pick(BARE_LABELS + BLANK_LABELS + [SECOND])
        return self.pick(ODD_LABELS)

    def labelled(self, args=None, p_none=0.2, spare_main=False):
        label = self.label(p_none)
        if spare_main:
            # None and "" name the caller's own window.
            while label in (None, "", MAIN):
                label = self.pick(sorted(set(self.model.windows) - {MAIN}) or ["nowhere"]) if self.chance(0.8) \
                    else self.pick(ODD_LABELS)
        args = dict(args or {})
        if label is not None or self.chance(0.1):
            args["label"] = label
        return args

    def size_spec(self):
        unit = self.pick(["Physical", "Logical"]) if self.chance(0.95) else self.pick(["physical", "Pixels", ""])
        width, height = self.number(1, 2500), self.number(1, 1500)
        inner = {"width": width, "height": height} if self.chance(0.8) else [width, height]
        if self.chance(0.05):
            inner = self.wrong()
        return {unit: inner}

    def position_spec(self):
        unit = self.pick(["Physical", "Logical"]) if self.chance(0.95) else "Elsewhere"
        x, y = self.number(-200, 2000), self.number(-200, 1200)
        inner = {"x": x, "y": y} if self.chance(0.8) else [x, y]
        if self.chance(0.05):
            inner = {"x": x}
        return {unit: inner}

    def colour(self):
        roll = self.rng.random()
        if roll < 0.3:
            return self.pick(["#fff", "#123456", "#12345678", "#12", "#ggg", "fff", ""])
        if roll < 0.5:
            return [self.integer(0, 255) for _ in range(self.pick([3, 4, 2, 5]))]
        if roll < 0.7:
            return {"red": self.integer(0, 255), "green": self.integer(0, 255), "blue": self.integer(0, 255),
                    "alpha": self.integer(0, 255)}
        if roll < 0.8:
            return None
        return self.wrong()

    def pixels(self):
        width, height = self.pick([(1, 1), (2, 3), (16, 16), (0, 0), (0, 5), (5, 0), (32, 32), (64, 1)])
        count = width * height * 4
        if self.chance(0.1):
            count += self.pick([-1, 1, 4])
        rgba = [self.rng.randint(0, 255) for _ in range(max(count, 0))]
        return {"rgba": rgba, "width": width, "height": height}

    def image_ref(self, page):
        """An image argument: mostly one of the caller's images or pixels."""
        model = self.model
        roll = self.rng.random()
        own = [n for n, p in model.images.items() if p == page]
        other = [n for n, p in model.images.items() if p != page]
        if roll < 0.45 and own:
            return ref(self.pick(own))
        if roll < 0.55 and other:
            return ref(self.pick(other))  # another web view's: not in this page's table
        if roll < 0.85:
            return self.pixels()
        return self.pick(["/tmp/icon.png", [137, 80, 78, 71], self.pick(INTS), {"rgba": "x"}, None, []])

    # ---- window options -----------------------------------------------------

    def window_options(self, label, url):
        options = {"label": label}
        if url is not None:
            options["url"] = url
        setters = {
            "title": self.text,
            "width": lambda: self.number(100, 1600),
            "height": lambda: self.number(100, 1000),
            "x": lambda: self.number(-100, 1800),
            "y": lambda: self.number(-100, 1000),
            "minWidth": lambda: self.number(0, 1000),
            "min-height": lambda: self.number(0, 800),
            "maxWidth": lambda: self.number(100, 3000),
            "maxHeight": lambda: self.number(100, 3000),
            "resizable": self.bool, "maximizable": self.bool, "minimizable": self.bool,
            "closable": self.bool, "fullscreen": self.bool, "focus": self.bool, "focusable": self.bool,
            "maximized": self.bool, "visible": self.bool, "decorations": self.bool,
            "alwaysOnTop": self.bool, "always-on-bottom": self.bool, "contentProtected": self.bool,
            "skipTaskbar": self.bool, "shadow": self.bool, "transparent": self.bool,
            "theme": lambda: self.pick(["light", "dark", None, "blue"]),
            "titleBarStyle": lambda: self.pick(["visible", "transparent", "overlay", "hidden"]),
            "backgroundColor": self.colour,
            "preventOverflow": lambda: self.pick([True, False, {"width": 10, "height": 10}]),
            "parent": lambda: self.pick(sorted(self.model.windows) + ["nowhere"]),
            "incognito": self.bool,
            "dataStoreIdentifier": lambda: [self.rng.randint(0, 255) for _ in range(self.pick([16, 16, 15]))],
            "javascriptDisabled": self.bool,
            "userAgent": self.text,
            "zoomHotkeysEnabled": self.bool,
            "backgroundThrottling": lambda: self.pick(["disabled", "throttle", "suspend"]),
        }
        if "workspaces-at-creation" in self.hit:
            setters["visibleOnAllWorkspaces"] = self.bool
        if "centring" in self.hit:
            setters["center"] = self.bool
        for key in self.rng.sample(sorted(setters), self.rng.randint(0, 6)):
            options[key] = setters[key]()
        if self.chance(0.03):
            options[self.pick(["unknownKey", "Label", "window"])] = 1
        # The driver's page keeps the window it runs in: "fullscreen" and the
        # like are fine, a page with script turned off is not.
        if url == "/" or (url or "").startswith("/?"):
            options.pop("javascriptDisabled", None)
            options.pop("visible", None)
        return options

    def bool(self):
        return self.chance(0.5)

    # ---- calls --------------------------------------------------------------

    def add(self, page, command, args, update=None, save=None, refused=False):
        call = {"command": command, "args": args}
        if save:
            call["save"] = save
        if refused:
            call["refused"] = True  # must fail: it names what the page cannot reach
        self.pending.append((call, page, update))

    def window_call(self, page):
        model = self.model
        roll = self.rng.random()
        if roll < 0.25:
            self.add(page, "plugin:window|" + self.pick(WINDOW_QUERIES), self.labelled())
        elif roll < 0.3:
            args = self.labelled({"x": self.number(-100, 2000), "y": self.number(-100, 1200)})
            self.add(page, "plugin:window|monitor_from_point", self.maybe_wrong(args))
        elif roll < 0.45:
            command = self.pick(WINDOW_FLAGS)
            value = self.maybe_wrong(self.bool())
            args = self.labelled({"value": value})
            target = args.get("label") or page
            if command == "set_cursor_grab" and value is True:
                model.grabbed.add(target)
            self.add(page, "plugin:window|" + command, args)
        elif roll < 0.55:
            actions = [a for a in WINDOW_ACTIONS if a != "center" or "centring" in self.hit]
            self.add(page, "plugin:window|" + self.pick(actions), self.labelled())
        elif roll < 0.75:
            setter, value = self.pick([
                ("set_title", lambda: self.text()),
                ("set_size", self.size_spec),
                ("set_min_size", lambda: None if self.chance(0.3) else self.size_spec()),
                ("set_max_size", lambda: None if self.chance(0.3) else self.size_spec()),
                ("set_size_constraints", lambda: {k: {self.pick(["Physical", "Logical"]): self.number(0, 3000)}
                                                  for k in self.rng.sample(
                                                      ["minWidth", "minHeight", "maxWidth", "maxHeight"],
                                                      self.rng.randint(0, 4))}),
                ("set_position", self.position_spec),
                ("set_cursor_position", self.position_spec),
                ("set_cursor_icon", lambda: self.pick(CURSORS + ["pointer", ""])),
                ("set_theme", lambda: self.pick(["light", "dark", None, "sepia"])),
                ("set_background_color", self.colour),
                ("set_title_bar_style", lambda: self.pick(["visible", "transparent", "overlay", "none"])),
                ("set_effects", lambda: None if self.chance(0.2) else {
                    "effects": self.rng.sample(EFFECTS, self.rng.randint(0, 3)) + ([] if self.chance(0.9)
                                                                                    else ["nonsense"]),
                    "state": self.pick(["active", "inactive", "followsWindowActiveState", None]),
                    "radius": self.number(0, 50), "color": self.colour()}),
                ("set_progress_bar", lambda: {
                    "status": self.pick(["none", "normal", "indeterminate", "paused", "error", None, "done"]),
                    "progress": self.integer(0, 100)}),
                ("set_badge_count", lambda: None if self.chance(0.2) else self.integer(-5, 200)),
                ("set_badge_label", lambda: None if self.chance(0.2) else self.text()),
                ("set_icon", lambda: self.image_ref(page)),
                ("request_user_attention", lambda: self.pick([None, {"type": "Critical"},
                                                              {"type": "Informational"}, {"type": "Other"}, {}])),
                ("set_fullscreen_on_monitor", lambda: {"x": self.number(-100, 2000), "y": self.number(0, 1200)}),
                ("start_resize_dragging", lambda: self.pick(EDGES + ["Up"])),
            ])
            self.add(page, "plugin:window|" + setter, self.labelled({"value": self.maybe_wrong(value())}))
        elif roll < 0.8:
            self.add(page, "plugin:window|get_all_windows", {})
        elif roll < 0.9:
            self.create_window(page)
        else:
            self.close_window(page)

    def create_window(self, page):
        model = self.model
        with_webview = self.chance(0.6)
        full = len(model.windows) >= MAX_WINDOWS
        if with_webview:
            if SECOND not in model.windows and not full and self.chance(0.5):
                label, url = SECOND, "/"
            else:
                label = self.pick(BLANK_LABELS + ([SECOND] if SECOND in model.windows else []) + ODD_LABELS[:3])
                url = self.pick(["/blank", "/blank", "about:blank", "data:text/html,x", "http://[::1", None,
                                 "relative/page.html"])
            if full and label not in model.windows:
                label = self.pick(sorted(model.windows))  # already there: refused
            command = "plugin:webview|create_webview_window"
        else:
            label = self.pick(BARE_LABELS + ODD_LABELS[:4] + [MAIN])
            if full and label not in model.windows:
                label = self.pick(sorted(model.windows))
            url = None
            command = "plugin:window|create"
        options = self.window_options(label, url)
        kind = "page" if url == "/" else ("blank" if with_webview else "bare")

        def made(outcome):
            if "value" in outcome:
                model.windows[label] = kind
                if kind == "page":
                    model.pages.add(label)
        if "label-race" in self.hit and self.chance(0.3):
            # Eight creations of one new label at once, from both pages: one may succeed.
            label = model.name("race-")
            options = {**options, "label": label}
            if with_webview:
                options["url"] = "/blank"
            kind = "blank" if with_webview else "bare"
            for _ in range(8):
                self.add(self.pick(sorted(model.pages)), command, {"options": options}, made)
                self.pending[-1][0]["once"] = label
            return
        self.add(page, command, {"options": self.maybe_wrong(options, 0.03)}, made)

    def open_second(self):
        model = self.model

        def made(outcome):
            if "value" in outcome:
                model.windows[SECOND] = "page"
                model.pages.add(SECOND)
        model.count += 1
        self.add(MAIN, "plugin:webview|create_webview_window", {"options": self.window_options(SECOND, "/")}, made)

    def close_window(self, page):
        """Closes, destroys or empties a window other than the main one, whose
        page the driver needs."""
        how = self.pick(["plugin:window|close", "plugin:window|destroy", "plugin:webview|webview_close"])
        if page == SECOND and self.chance(0.3):
            # The second page closes its own window: its calls may then go unanswered.
            self.ends.add(SECOND)
            self.add(page, how, self.pick([{}, {"label": ""}, {"label": None}]))
            return
        self.add(page, how, self.labelled(p_none=0, spare_main=True))

    def webview_call(self, page):
        roll = self.rng.random()
        if roll < 0.2:
            self.add(page, "plugin:webview|" + self.pick(["webview_position", "webview_size"]), self.labelled())
        elif roll < 0.3:
            self.add(page, "plugin:webview|get_all_webviews", {})
        elif roll < 0.7:
            setter, value = self.pick([
                ("set_webview_position", self.position_spec),
                ("set_webview_size", self.size_spec),
                ("set_webview_auto_resize", self.bool),
                ("set_webview_zoom", lambda: self.pick([1, 0.5, 2, 0, -1, 1e-9, 100, 1e300, 0.25, 3])),
                ("set_webview_background_color", self.colour),
            ])
            self.add(page, "plugin:webview|" + setter, self.labelled({"value": self.maybe_wrong(value())}))
        elif roll < 0.85:
            self.add(page, "plugin:webview|" + self.pick(["set_webview_focus", "webview_show", "webview_hide",
                                                           "clear_all_browsing_data"]), self.labelled())
        elif roll < 0.95:
            self.add(page, "plugin:webview|reparent",
                     self.labelled({"window": self.label(p_none=0) or "main"}))
        else:
            self.add(page, "plugin:webview|create_webview", {"options": {"label": "inner"}})

    def app_call(self, page):
        model = self.model
        roll = self.rng.random()
        if roll < 0.3:
            self.add(page, "plugin:app|" + self.pick(["name", "version", "identifier", "varlo_version",
                                                       "bundle_type", "supports_multiple_windows"]), {})
        elif roll < 0.4:
            name = model.name("i")
            self.add(page, "plugin:app|default_window_icon", {}, self.saved_image(name, page), save=name)
        elif roll < 0.5:
            self.add(page, "plugin:app|" + self.pick(["app_show", "app_hide", "app_show"]), {})
        elif roll < 0.65:
            self.add(page, "plugin:app|set_app_theme",
                     self.pick([{"theme": "dark"}, {"theme": "light"}, {"theme": None}, {}, {"theme": "sepia"}]))
        elif roll < 0.75:
            self.add(page, "plugin:app|set_dock_visibility", {"visible": self.maybe_wrong(self.bool())})
        elif roll < 0.88:
            name = model.name("s")

            def fetched(outcome):
                if "value" in outcome and outcome["value"]:
                    model.store_lists.append(name)
            self.add(page, "plugin:app|fetch_data_store_identifiers", {}, fetched, save=name)
        else:
            if model.store_lists and self.chance(0.5):
                uuid = ref(self.pick(model.store_lists), 0)
            else:
                uuid = self.pick([[self.rng.randint(0, 255) for _ in range(16)], [0] * 15, [256] * 16, "x"])
            self.add(page, "plugin:app|remove_data_store", {"uuid": uuid})

    def saved_image(self, name, page):
        def update(outcome):
            if isinstance(outcome.get("value"), int):
                self.model.images[name] = page
        return update

    def image_call(self, page):
        model = self.model
        roll = self.rng.random()
        if roll < 0.45:
            name = model.name("i")
            args = self.pixels()
            if self.chance(0.05):
                args[self.pick(["rgba", "width", "height"])] = self.wrong()
            self.add(page, "plugin:image|new", args, self.saved_image(name, page), save=name)
        elif roll < 0.55:
            self.add(page, "plugin:image|" + self.pick(["from_bytes", "from_path"]),
                     self.pick([{"bytes": [1, 2, 3]}, {"path": "/tmp/x.png"}, {}]))
        else:
            others = [n for n, p in model.images.items() if p != page]
            if others and self.chance(0.2):
                # Another web view's image: its table is not this page's.
                self.add(page, "plugin:image|" + self.pick(["rgba", "size"]), {"rid": ref(self.pick(others))},
                         refused=True)
            else:
                self.add(page, "plugin:image|" + self.pick(["rgba", "size"]), {"rid": self.rid(page, "image")})

    def rid(self, page, want):
        """A resource id: mostly one this page holds of the kind wanted,
        sometimes another page's, another kind's, or one held by nobody."""
        model = self.model
        images = [n for n, p in model.images.items() if p == page]
        nodes = [n for n, node in model.nodes.items() if node.page == page]
        roll = self.rng.random()
        mine = images if want == "image" else nodes
        if roll < 0.7 and mine:
            name = self.pick(mine)
            return ref(name) if want == "image" else ref(name, 0)
        if roll < 0.8 and (model.images or model.nodes):
            name = self.pick(sorted(model.images) + sorted(model.nodes))
            return ref(name) if name in model.images else ref(name, 0)
        return self.pick(INTS[:12] + [self.rng.randint(0, 2**32 - 1)] + WRONG[:3])

    def resources_call(self, page):
        model = self.model
        args = {"rid": self.rid(page, self.pick(["image", "node"]))}

        def closed(outcome):
            # The name stays known: a later use of the id is a use of a closed id.
            if "value" in outcome and isinstance(args["rid"], dict):
                model.images.pop(args["rid"]["$"], None)
        self.add(page, "plugin:resources|close", args, closed)

    def path_call(self, page):
        path = self.pick(["/a/b/c.txt", "a/b.tar.gz/", "/", "", ".", "..", "a/../../b", "//", ".bashrc",
                          "/../a/./b/../c", self.text()])
        command = self.pick(["resolve_directory", "resolve", "normalize", "join", "dirname", "extname",
                             "basename", "is_absolute"])
        if command == "resolve_directory":
            args = {"directory": self.pick(list(range(0, 25)) + [-1, 2**32, "1", None])}
            if self.chance(0.5):
                args["path"] = path
        elif command in ("resolve", "join"):
            args = {"paths": [self.pick([path, "x", "/y", "../z"]) for _ in range(self.rng.randint(0, 5))]}
        elif command == "basename":
            args = {"path": path, "ext": self.pick([None, ".txt", "txt", "", ".gz"])}
        else:
            args = {"path": path}
        self.add(page, "plugin:path|" + command, self.maybe_wrong(args, 0.04))

    def event_target(self):
        kind = self.pick(["Any", "AnyLabel", "App", "Window", "Webview", "WebviewWindow"])
        target = {"kind": kind}
        if kind not in ("Any", "App") or self.chance(0.05):
            target["label"] = self.label(p_none=0) or MAIN
        return self.maybe_wrong(target, 0.04)

    def event_call(self, page):
        model = self.model
        roll = self.rng.random()
        event = self.pick(EVENT_NAMES[:4] if self.chance(0.8) else EVENT_NAMES)
        if roll < 0.3:
            name = model.name("l")

            def listened(outcome):
                if "value" in outcome:
                    model.listeners.append((name, event))
            handler = {"$page": "callback"} if self.chance(0.95) else self.wrong()
            self.add(page, "plugin:event|listen", {"event": event, "target": self.event_target(),
                                                   "handler": handler}, listened, save=name)
        elif roll < 0.45:
            if model.listeners and self.chance(0.8):
                name, heard = self.pick(model.listeners)
                args = {"event": heard, "eventId": ref(name)}
            else:
                args = {"event": event, "eventId": self.pick(INTS[:10])}
            self.add(page, "plugin:event|unlisten", args)
        elif roll < 0.75:
            self.add(page, "plugin:event|emit", {"event": event, "payload": self.json_value()})
        else:
            self.add(page, "plugin:event|emit_to", {"target": self.event_target(), "event": event,
                                                    "payload": self.json_value()})

    # ---- menus --------------------------------------------------------------

    def node_ref(self, page, kinds=None, other_page=0.05):
        """[rid, kind] of a node: mostly this page's, of one of the kinds."""
        model = self.model
        names = [n for n, node in model.nodes.items() if node.page == page and (not kinds or node.kind in kinds)]
        if self.chance(other_page) and model.nodes:
            names = sorted(model.nodes)
        if not names:
            return None
        name = self.pick(names)
        kind = model.nodes[name].kind if self.chance(0.92) else self.pick(MENU_KINDS)
        return name, [ref(name, 0), kind]

    def description(self, page, depth=0):
        """One element of "items": a held node, or an item made inline."""
        roll = self.rng.random()
        if roll < 0.3:
            found = self.node_ref(page, kinds=[k for k in MENU_KINDS if k != "Menu"])
            if found:
                self.model.placed.add(found[0])
                return found[1]
        fields = {"text": self.text()}
        if self.chance(0.4):
            fields["id"] = self.pick(["open", "save", "x", "", self.text()[:10]])
        if self.chance(0.3):
            fields["enabled"] = self.bool()
        if self.chance(0.3):
            fields["accelerator"] = self.accelerator()
        if self.chance(0.2):
            fields["handler"] = {"$page": "channel"}
        if roll < 0.45:
            return {"item": self.stock_item(), **({"text": self.text()} if self.chance(0.3) else {})}
        if roll < 0.6:
            return {**fields, "checked": self.bool()}
        if roll < 0.7:
            return {**fields, "icon": self.image_ref(page)}
        if roll < 0.8 and depth < 2:
            return {"text": fields["text"], "items": [self.description(page, depth + 1)
                                                      for _ in range(self.rng.randint(0, 3))]}
        if roll < 0.83:
            return self.wrong()
        return fields

    def stock_item(self):
        if self.chance(0.15):
            return self.pick([{"About": None}, {"About": {"name": self.text(), "version": "9",
                                                          "authors": [self.text()], "website": "https://x.test",
                                                          "icon": self.pixels()}},
                              {"About": {"credits": 5}}, "About", "Nothing"])
        return self.pick(STOCK_ITEMS)

    def accelerator(self):
        return self.pick(["CmdOrCtrl+S", "Ctrl+Shift+P", "Alt+F4", "Super+K", "F5", "Shift+", "++", "",
                          "CommandOrControl+Alt+Shift+Super+Z", "Ctrl+é", "Ctrl+Space", "Nonsense+Q", "Q"])

    def menu_call(self, page):
        model = self.model
        roll = self.rng.random()
        if roll < 0.22:
            kind = self.pick(MENU_KINDS) if self.chance(0.97) else self.pick(["menu", "", 3, None])
            options = {}
            for key, make in [("id", lambda: self.pick(["root", "file", "x", self.text()[:10]])),
                              ("text", self.text), ("enabled", self.bool), ("checked", self.bool),
                              ("accelerator", self.accelerator), ("icon", lambda: self.image_ref(page))]:
                if self.chance(0.3):
                    options[key] = make()
            if kind == "Predefined" and self.chance(0.9):
                options["item"] = self.stock_item()
            if kind in CONTAINER_KINDS and self.chance(0.7):
                options["items"] = [self.description(page) for _ in range(self.rng.randint(0, 4))]
            args = {"kind": kind, "options": self.maybe_wrong(options, 0.03)}
            if kind in ("MenuItem", "Check", "Icon") and self.chance(0.5):
                args["handler"] = {"$page": "channel"}
            name = model.name("m")

            def made(outcome):
                if isinstance(outcome.get("value"), list):
                    model.nodes[name] = Node(kind, page)
            self.add(page, "plugin:menu|new", args, made, save=name)
        elif roll < 0.27:
            name = model.name("m")

            def made_default(outcome):
                if isinstance(outcome.get("value"), list):
                    model.nodes[name] = Node("Menu", page)
            self.add(page, "plugin:menu|create_default", {}, made_default, save=name)
        elif roll < 0.42:
            found = self.node_ref(page, kinds=CONTAINER_KINDS)
            if not found:
                return self.menu_call_on_nothing(page)
            how = self.pick(["append", "prepend", "insert"])
            args = {"rid": found[1][0], "kind": found[1][1],
                    "items": [self.description(page) for _ in range(self.rng.randint(0, 3))]}
            if how == "insert" or self.chance(0.05):
                args["position"] = self.pick([0, 1, 2, 5, 100, -1, 2**32, 2**64 - 1])
            self.add(page, "plugin:menu|" + how, args)
        elif roll < 0.5:
            found = self.node_ref(page, kinds=CONTAINER_KINDS)
            if not found:
                return self.menu_call_on_nothing(page)
            if self.chance(0.5):
                item = self.node_ref(page)
                self.add(page, "plugin:menu|remove", {"rid": found[1][0], "kind": found[1][1],
                                                      "item": item[1] if item else [1, "MenuItem"]})
            else:
                self.add(page, "plugin:menu|remove_at", {"rid": found[1][0], "kind": found[1][1],
                                                         "position": self.pick([0, 1, 3, 100, -1, 2**40])})
        elif roll < 0.6:
            found = self.node_ref(page, kinds=CONTAINER_KINDS)
            if not found:
                return self.menu_call_on_nothing(page)
            if self.chance(0.5):
                self.add(page, "plugin:menu|items", {"rid": found[1][0], "kind": found[1][1]})
            else:
                self.add(page, "plugin:menu|get", {"rid": found[1][0], "kind": found[1][1],
                                                   "id": self.pick(["root", "file", "x", "", "open"])})
        elif roll < 0.72:
            found = self.node_ref(page, kinds={"Menu"})
            if not found:
                return self.menu_call_on_nothing(page)
            name, node = found
            if self.chance(0.6):
                args = {"rid": node[0]}
                window = self.label(p_none=0.3)
                if window is not None:
                    args["window"] = window
                self.add(page, "plugin:menu|set_as_window_menu", args, self.shown_menu(name))
            else:
                self.add(page, "plugin:menu|set_as_app_menu", {"rid": node[0]}, self.shown_menu(name))
        elif roll < 0.76:
            found = self.node_ref(page, kinds=CONTAINER_KINDS)
            if not found:
                return self.menu_call_on_nothing(page)
            args = {"rid": found[1][0], "kind": found[1][1]}
            if self.chance(0.7):
                args["window"] = self.label(p_none=0) or MAIN
            if self.chance(0.6):
                args["at"] = {self.pick(["Logical", "Physical"]): {"x": self.number(-50, 1500),
                                                                   "y": self.number(-50, 900)}}
            self.add(page, "plugin:menu|popup", args)
        elif roll < 0.9:
            found = self.node_ref(page, kinds=[k for k in MENU_KINDS if k != "Menu"])
            if not found:
                return self.menu_call_on_nothing(page)
            name, node = found
            command = self.pick(["text", "set_text", "is_enabled", "set_enabled", "set_accelerator"])
            args = {"rid": node[0], "kind": node[1]}
            if command == "set_text":
                args["text"] = self.text()
            elif command == "set_enabled":
                args["enabled"] = self.maybe_wrong(self.bool())
            elif command == "set_accelerator":
                args["accelerator"] = self.pick([self.accelerator(), None])
            self.add(page, "plugin:menu|" + command, args)
        else:
            found = self.node_ref(page, kinds=["Check", "Icon", "Submenu"])
            if not found:
                return self.menu_call_on_nothing(page)
            name, node = found
            kind = model.nodes[name].kind
            if kind == "Check":
                if self.chance(0.5):
                    self.add(page, "plugin:menu|is_checked", {"rid": node[0]})
                elif name not in model.placed or "menu-check-shown" in self.hit:
                    self.add(page, "plugin:menu|set_checked", {"rid": node[0], "checked": self.bool()})
                else:
                    self.add(page, "plugin:menu|is_checked", {"rid": node[0]})
            elif kind == "Icon":
                self.add(page, "plugin:menu|set_icon", {"rid": node[0], "kind": node[1],
                                                        "icon": self.image_ref(page) if self.chance(0.9) else None})
            else:
                self.add(page, "plugin:menu|" + self.pick(["set_as_windows_menu_for_nsapp",
                                                           "set_as_help_menu_for_nsapp"]), {"rid": node[0]})

    def menu_call_on_nothing(self, page):
        # Nothing of the kind yet: a call on an id nobody holds.
        self.add(page, "plugin:menu|" + self.pick(["items", "text", "set_checked", "popup"]),
                 {"rid": self.pick(INTS[:8]), "kind": self.pick(MENU_KINDS), "checked": True})

    def shown_menu(self, name):
        def update(outcome):
            if "value" in outcome:
                self.model.shown.add(name)
                # What it holds is shown with it.
                self.model.placed.add(name)
        return update

    # ---- batches ------------------------------------------------------------

    FAMILIES = [("window", 26), ("webview", 10), ("app", 8), ("image", 8), ("resources", 4), ("path", 6),
                ("event", 12), ("menu", 26)]

    def call(self, page):
        names, weights = zip(*self.FAMILIES)
        family = self.rng.choices(names, weights)[0]
        getattr(self, family + "_call")(page)

    def batch(self):
        """The next batch, and the function that updates the model from its
        outcomes ({page: [outcome, ...]})."""
        model = self.model
        self.pending = []
        self.ends = set()
        pages = sorted(model.pages)
        # The second window with a page of the driver's: at the start, and
        # again a while after it was closed.
        if SECOND not in model.windows and (model.count == 0 or self.chance(0.1)):
            self.open_second()
        # A page that may be closed by this batch runs nothing in it: its
        # calls would never be answered.
        for _ in range(self.pick([1, 1, 1, 2, 3, 4, 6, 8])):
            self.call(self.pick(pages))
        self.known_sequences()
        # Releases a grab soon: it holds the pointer of the whole display.
        for label in sorted(model.grabbed):
            if self.chance(0.5):
                self.add(MAIN, "plugin:window|set_cursor_grab", {"label": label, "value": False})
                model.grabbed.discard(label)
        closing = any(call["command"] in ("plugin:window|close", "plugin:window|destroy",
                                          "plugin:webview|webview_close") for call, _, _ in self.pending)
        batch = {}
        updates = {}
        for call, page, update in self.pending:
            if closing and page != MAIN and page not in self.ends:
                continue
            batch.setdefault(page, []).append(call)
            updates.setdefault(page, []).append(update)

        made = {"pages": batch}
        if self.ends:
            made["ends"] = sorted(self.ends)

        def apply(outcomes):
            for page, results in outcomes.items():
                for update, outcome in zip(updates[page], results):
                    if update:
                        update(outcome)
        return made, apply

    def known_sequences(self):
        """The steps to a known fault, one a batch, when it is asked for: a
        check item shown in the window's menu bar, then checked."""
        if self.queued:
            command, args, save = self.queued.pop(0)
            self.add(MAIN, command, args, save=save)
            return
        if "menu-check-shown" in self.hit and self.chance(0.05):
            check, menu = self.model.name("m"), self.model.name("m")
            self.queued = [
                ("plugin:menu|new", {"kind": "Check", "options": {"text": "Grid", "checked": False}}, check),
                ("plugin:menu|new", {"kind": "Menu", "options": {"items": [
                    {"text": "Tools", "items": [[ref(check, 0), "Check"]]}]}}, menu),
                ("plugin:menu|set_as_window_menu", {"rid": ref(menu, 0)}, None),
                ("plugin:menu|set_checked", {"rid": ref(check, 0), "checked": True}, None),
            ]

    def sync(self, windows, webviews):
        """What the program says is open, after a batch: windows closed by
        the batch (or held open by a listener) are known again."""
        model = self.model
        labels = set(windows)
        with_page = {w["label"] for w in webviews}
        for label in list(model.windows):
            if label not in labels:
                del model.windows[label]
                model.grabbed.discard(label)
        for label in labels - set(model.windows):
            model.windows[label] = "bare"  # made by a call whose answer did not say so
        for label, kind in list(model.windows.items()):
            if kind != "bare" and label not in with_page:
                model.windows[label] = "bare"  # its web view was closed
        gone = model.pages - {label for label in with_page if model.windows.get(label) == "page"}
        for page in gone:
            model.pages.discard(page)
            # The web view's table went with it.
            for name in [n for n, p in model.images.items() if p == page]:
                del model.images[name]
            for name in [n for n, node in model.nodes.items() if node.page == page]:
                del model.nodes[name]
        return gone
