// The include graph of the source tree, folder by folder: game folders depend one way (a lower
// folder declares a small interface, a higher one implements it), engine folders too, and the
// engine never includes the game. A folder is a node (game/gameplay and game/gameplay/camera are
// two); an edge A -> B means a file in A includes a header of B. The same holds for the top
// folders of the game (game/gameplay with everything below it is one node), and for the CMake
// libraries: which links which, read from the build's target_graph.txt. Every cycle found is
// printed with one include (or link) that makes each of its edges, so the fix is easy to find.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Folder A -> folder B, with the first include seen that makes the edge ("a.cpp includes b.h").
using Graph = std::map<std::string, std::map<std::string, std::string>>;

const fs::path kRoot = fs::path(BAYPARK_TEST_DIR).parent_path();

/// Includes of every .h and .cpp file under `top` (a folder of the source root).
Graph scan(const std::string& top) {
  Graph g;
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
    const fs::path& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
    const std::string file = fs::relative(p, kRoot).generic_string();
    const std::string from = fs::path(file).parent_path().generic_string();
    g[from];
    std::ifstream in(p);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, m, include)) continue;
      const std::string header = m[1];
      const std::string to = fs::path(header).parent_path().generic_string();
      if (to.empty() || to == from) continue;
      auto& edge = g[from][to];
      if (edge.empty()) edge = file + " includes " + header;
    }
  }
  return g;
}

/// `g` with every folder cut to its first `depth` parts ("game/gameplay/camera" becomes
/// "game/gameplay" at 2); edges inside one cut folder go.
Graph cutTo(const Graph& g, size_t depth) {
  auto cut = [depth](const std::string& folder) {
    size_t end = 0;
    for (size_t i = 0; i < depth && end != std::string::npos; ++i)
      end = folder.find('/', end == 0 ? 0 : end + 1);
    return end == std::string::npos ? folder : folder.substr(0, end);
  };
  Graph out;
  for (const auto& [from, edges] : g) {
    const std::string a = cut(from);
    out[a];
    for (const auto& [to, why] : edges) {
      const std::string b = cut(to);
      if (a == b) continue;
      auto& edge = out[a][b];
      if (edge.empty()) edge = why;
    }
  }
  return out;
}

/// The libraries and programs of the build and what each links (see cmake/TargetGraph.cmake).
struct Targets {
  /// Target -> the folder it is defined in.
  std::map<std::string, std::string> folder;
  /// Target -> target it links -> "a links b".
  Graph links;
};

Targets readTargets(const std::string& file) {
  Targets t;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string name, folder, list;
    std::getline(row, name, '\t');
    std::getline(row, folder, '\t');
    std::getline(row, list, '\t');
    t.folder[name] = folder;
    auto& edges = t.links[name];
    std::istringstream libs(list);
    for (std::string lib; std::getline(libs, lib, ';');)
      if (!lib.empty()) edges[lib] = name + " links " + lib;
  }
  return t;
}

/// The folders of `t` linked one to another: folder A -> folder B when a target of A links one
/// of B.
Graph folderLinks(const Targets& t) {
  Graph g;
  for (const auto& [from, edges] : t.links) {
    const std::string& a = t.folder.at(from);
    g[a];
    for (const auto& [to, why] : edges) {
      auto it = t.folder.find(to);
      if (it == t.folder.end() || it->second == a) continue;
      auto& edge = g[a][it->second];
      if (edge.empty()) edge = why;
    }
  }
  return g;
}

bool under(const std::string& folder, const std::string& top) {
  return folder == top || folder.rfind(top + "/", 0) == 0;
}

/// Every cycle of `g` whose folders all start with `prefix`, each as its list of folders
/// (first repeated at the end), in a stable order.
std::vector<std::vector<std::string>> cycles(const Graph& g, const std::string& prefix) {
  std::vector<std::vector<std::string>> found;
  std::set<std::string> seen;
  // A cycle is reported once, from its smallest folder name.
  for (const auto& entry : g) {
    const std::string& start = entry.first;  // clang 14 cannot capture a binding
    if (start.rfind(prefix, 0) != 0) continue;
    std::vector<std::string> path{start};
    std::function<void(const std::string&)> walk = [&](const std::string& at) {
      auto it = g.find(at);
      if (it == g.end()) return;
      for (const auto& [next, why] : it->second) {
        if (next.rfind(prefix, 0) != 0 || next < start) continue;
        if (next == start) {
          std::vector<std::string> c = path;
          c.push_back(start);
          std::string key;
          for (const auto& n : c)
            key += n + ">";
          if (seen.insert(key).second) found.push_back(c);
          continue;
        }
        if (std::find(path.begin(), path.end(), next) != path.end()) continue;
        path.push_back(next);
        walk(next);
        path.pop_back();
      }
    };
    walk(start);
  }
  return found;
}

std::string describe(const Graph& g, const std::vector<std::vector<std::string>>& found) {
  std::string out;
  for (const auto& c : found) {
    out += "cycle:";
    for (size_t i = 0; i + 1 < c.size(); ++i)
      out += "\n  " + c[i] + " -> " + c[i + 1] + "   (" + g.at(c[i]).at(c[i + 1]) + ")";
    out += "\n";
  }
  return out;
}

TEST(IncludeGraph, CutsFoldersToTheirTopAndKeepsAnIncludeForEachEdge) {
  Graph g;
  g["game/gameplay/camera"]["game/hud"] = "camera.cpp includes hud.h";
  g["game/hud"]["game/gameplay"] = "hud.cpp includes gameplay.h";
  g["game/gameplay"]["game/gameplay/camera"] = "gameplay.cpp includes camera.h";
  // Leaf by leaf there is a cycle through all three; cut to top folders it is gameplay <-> hud.
  const Graph top = cutTo(g, 2);
  EXPECT_EQ(top.at("game/gameplay").count("game/gameplay"), 0u);
  EXPECT_EQ(top.at("game/gameplay").at("game/hud"), "camera.cpp includes hud.h");
  const auto found = cycles(top, "game/");
  ASSERT_EQ(found.size(), 1u) << describe(top, found);
  EXPECT_EQ(found[0], (std::vector<std::string>{"game/gameplay", "game/hud", "game/gameplay"}));
}

TEST(IncludeGraph, FindsEveryCycleOnceWithTheIncludesThatMakeIt) {
  Graph g;
  g["game/a"]["game/b"] = "a.cpp includes b.h";
  g["game/b"]["game/c"] = "b.cpp includes c.h";
  g["game/c"]["game/a"] = "c.cpp includes a.h";
  g["game/c"]["game/d"] = "c.cpp includes d.h";
  g["game/d"]["game/c"] = "d.cpp includes c.h";
  g["game/e"]["game/a"] = "e.cpp includes a.h";  // into a cycle, not part of it
  const auto found = cycles(g, "game/");
  ASSERT_EQ(found.size(), 2u) << describe(g, found);
  EXPECT_EQ(found[0], (std::vector<std::string>{"game/a", "game/b", "game/c", "game/a"}));
  EXPECT_EQ(found[1], (std::vector<std::string>{"game/c", "game/d", "game/c"}));
  EXPECT_NE(describe(g, found).find("game/c -> game/a   (c.cpp includes a.h)"), std::string::npos);
}

TEST(IncludeGraph, GameFoldersDependOneWay) {
  const Graph g = scan("game");
  ASSERT_GT(g.size(), 3u) << "no game folders found under " << kRoot;
  const auto found = cycles(g, "game/");
  EXPECT_TRUE(found.empty()) << describe(g, found);
}

TEST(IncludeGraph, GameTopFoldersDependOneWay) {
  const Graph g = cutTo(scan("game"), 2);
  const auto found = cycles(g, "game/");
  EXPECT_TRUE(found.empty()) << describe(g, found);
}

TEST(IncludeGraph, BenchmarksIncludeNoTest) {
  for (const auto& [from, edges] : scan("bench"))
    for (const auto& [to, why] : edges)
      EXPECT_FALSE(under(to, "tests")) << from << " -> " << to << ": " << why;
}

TEST(IncludeGraph, EngineFoldersDependOneWayAndNeverOnTheGame) {
  const Graph g = scan("engine");
  const auto found = cycles(g, "engine/");
  EXPECT_TRUE(found.empty()) << describe(g, found);
  for (const auto& [from, edges] : g)
    for (const auto& [to, why] : edges)
      EXPECT_TRUE(to.rfind("engine/", 0) == 0) << from << " -> " << to << ": " << why;
}

// The libraries link as the folders include: no library links one that links it back, the game's
// top folders link one way, the engine links only the engine, and neither the engine nor the
// game links a test, a benchmark or a tool.
TEST(TargetGraph, LibrariesLinkOneWayFolderByFolder) {
  const Targets t = readTargets(BAYPARK_TARGET_GRAPH);
  ASSERT_GT(t.folder.size(), 10u) << "no targets in " << BAYPARK_TARGET_GRAPH;
  ASSERT_TRUE(t.folder.count("bp_game_gameplay")) << BAYPARK_TARGET_GRAPH;
  const auto targetCycles = cycles(t.links, "");
  EXPECT_TRUE(targetCycles.empty()) << describe(t.links, targetCycles);
  const Graph top = cutTo(folderLinks(t), 2);
  const auto folderCycles = cycles(top, "game/");
  EXPECT_TRUE(folderCycles.empty()) << describe(top, folderCycles);
  for (const auto& [from, edges] : t.links) {
    const std::string& a = t.folder.at(from);
    for (const auto& [to, why] : edges) {
      const std::string& b = t.folder.at(to);
      if (b.empty()) continue;  // the build's own settings (bp_options), defined at the root
      if (under(a, "engine")) EXPECT_TRUE(under(b, "engine")) << why << " (" << b << ")";
      if (under(a, "engine") || under(a, "game"))
        for (const char* above : {"app", "tests", "bench", "tools", "fuzz"})
          EXPECT_FALSE(under(b, above)) << why << " (" << b << ")";
      // The benchmarks measure the game as it ships, with helpers of their own.
      if (under(a, "bench")) EXPECT_FALSE(under(b, "tests")) << why << " (" << b << ")";
    }
  }
}

}  // namespace
