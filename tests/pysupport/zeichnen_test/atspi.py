"""The program's accessibility tree through AT-SPI (pyatspi), as a screen
reader sees it."""

from .facts import CAPTION
from .waits import check, wait_for


class Accessibility:
    """The program's accessibility tree, as a screen reader sees it."""

    def __init__(self, pid):
        import pyatspi
        self.pyatspi = pyatspi
        self.pid = pid
        self.app = wait_for("the program on the accessibility bus", self.find_app)

    def find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def fresh(self):
        # Nothing listens to events here, so nothing would refresh a cache.
        self.app.clear_cache()
        return self.app

    def find(self, root, role):
        found = []

        def walk(node):
            for child in node:
                if child is None:
                    continue
                if child.getRoleName() == role:
                    found.append(child)
                walk(child)

        walk(root)
        return found

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def main_frame(self):
        frames = [c for c in self.fresh() if c is not None and c.name == CAPTION]
        check(len(frames) == 1, f"{len(frames)} frames named {CAPTION}")
        return frames[0]

    def dialog(self):
        for child in self.fresh():
            if child is not None and child.getRoleName() in ("alert", "dialog") and self.showing(child):
                return child
        return None

    def field(self, name):
        fields = [f for f in self.find(self.main_frame(), "text") if f.name == name]
        check(len(fields) == 1, f"{len(fields)} text fields named {name!r}")
        return fields[0]

    def radio(self, name):
        items = [r for r in self.find(self.main_frame(), "radio button") if r.name == name]
        check(len(items) == 1, f"{len(items)} radio items named {name!r}")
        return items[0]

    def text(self, node):
        return node.queryText().getText(0, -1)

    def showing_labels(self, root):
        # A label's accessible name is its text; an icon would be a label without one.
        return [label.name for label in self.find(root, "label") if self.showing(label)]

    def focused(self):
        for role in ("push button", "text", "radio button"):
            for node in self.find(self.main_frame(), role):
                if node.getState().contains(self.pyatspi.STATE_FOCUSED):
                    return node.name
        return None
