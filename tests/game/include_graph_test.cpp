// The include graph of the source tree, folder by folder: game folders depend one way (a lower
// folder declares a small interface, a higher one implements it), engine folders too, and the
// engine never includes the game. A folder is a node (game/gameplay and game/gameplay/camera are
// two); an edge A -> B means a file in A includes a header of B. Every cycle found is printed
// with one include that makes each of its edges, so the fix is easy to find.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

TEST(IncludeGraph, EngineFoldersDependOneWayAndNeverOnTheGame) {
  const Graph g = scan("engine");
  const auto found = cycles(g, "engine/");
  EXPECT_TRUE(found.empty()) << describe(g, found);
  for (const auto& [from, edges] : g)
    for (const auto& [to, why] : edges)
      EXPECT_TRUE(to.rfind("engine/", 0) == 0) << from << " -> " << to << ": " << why;
}

}  // namespace
