# The floors of the source tree as CMakeLists.txt writes them to the build
# folder (layers.txt), for scripts/check-layers and scripts/link-layers.
import os


class Floor:
    def __init__(self, name, ui, folders, sees, qt, objects):
        self.name = name
        self.ui = ui
        self.folders = folders
        self.sees = sees
        self.qt = qt
        self.objects = objects


class Graph:
    def __init__(self, path):
        self.source = None
        self.floors = {}
        self.qt_include = {}    # module -> its include folder
        self.qt_library = {}    # module -> its shared library
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                kind, name, *fields = line.split("\t")
                if kind == "source":
                    self.source = name
                    continue
                kv = dict(x.split("=", 1) for x in fields)
                split = lambda v: [x for x in v.split(",") if x]
                if kind == "floor":
                    self.floors[name] = Floor(name, kv["ui"] == "1", split(kv["folders"]),
                                              set(split(kv["sees"])), set(split(kv["qt"])),
                                              split(kv["objects"]))
                elif kind == "qt":
                    self.qt_include[name] = kv["include"]
                    self.qt_library[name] = kv["library"]
        self.by_folder = {}
        for fl in self.floors.values():
            for folder in fl.folders:
                self.by_folder[(folder, fl.ui)] = fl

    def place(self, rel):
        """(floor, its folder as a message names it) of a path below src/,
        or (None, folder) for one in no floor."""
        parts = rel.split("/")
        ui = len(parts) > 2 and parts[1] == "ui"
        label = "src/" + parts[0] + ("/ui" if ui else "")
        return self.by_folder.get((parts[0], ui)), label

    def object_source(self, obj):
        """The source path below src/ an object file of a floor was built from."""
        norm = os.path.normpath(obj).replace(os.sep, "/")
        i = norm.find(".dir/src/")
        if i < 0 or not norm.endswith(".o"):
            return None
        rel = norm[i + len(".dir/src/"):-2]
        return rel if os.path.exists(os.path.join(self.source, "src", rel)) else None


def find_graph(build):
    path = os.path.join(build, "layers.txt")
    if not os.path.exists(path):
        raise SystemExit(f"{path} not found: configure the build first "
                         f"(cmake -S . -B {build})")
    return Graph(path)
