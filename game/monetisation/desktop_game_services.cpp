/*
 * Plays the part of an online game service on the player's own machine: a SQLite database holds
 * the sign-in consent, unlocks and scores, and panels in the scene show them. Authenticate() sets
 * the signed-in state from the stored consent or through the prompt's buttons, and the two report
 * methods refuse work until it is set. The database is opened on first use. Callers' callbacks go
 * through answer(), which delays them, so no caller is called back from inside its own request.
 * The two screens read the database afresh each time they are shown.
 */
#include "game/monetisation/desktop_game_services.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/toasts.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// ---- The service's file -------------------------------------------------------------------

struct LocalGameServiceStore::Db {
  sqlite3* db = nullptr;
  // Set by the first failed exec(), so later failures are not logged again. The constructor clears
  // it when it moves to a fresh database in memory.
  bool broken = false;
  // Kept for a run whose file failed: the service goes on in memory.
  bool exec(const char* sql) {
    // SQLite allocates this message and the caller must release it with sqlite3_free, which
    // accepts null.
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    if (!broken) bp::log::error("game services: {}", err ? err : "unknown error");
    sqlite3_free(err);
    broken = true;
    return false;
  }
};

namespace {
// IF NOT EXISTS lets this run at each opening without touching stored rows. The primary keys keep
// one row per account key and per achievement; scores have no key, so equal scores are kept side
// by side.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS account(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, unlocked_at TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
    "at TEXT NOT NULL);";

/// Runs `sql` with text arguments; calls `row` for each result row.
template <class Row>
bool query(sqlite3* db, const char* sql, std::initializer_list<std::string> args, Row row) {
  // Prepares, binds, steps and finalises one statement. The result is true only when it ran to its
  // end, so a failed prepare or an error between rows gives false, possibly after `row` has
  // already been called.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  // SQLite numbers parameters from 1. Arguments are bound as text, so a statement that needs a
  // number casts it itself.
  int i = 1;
  for (const std::string& a : args)
    sqlite3_bind_text(st, i++, a.c_str(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    row(st);
  // Needed on the error path too: an unfinalised statement would make sqlite3_close refuse to
  // close the database.
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// Copies the text, because SQLite's pointer lasts only until the next step or the finalise. SQL
// NULL becomes an empty string.
std::string column(sqlite3_stmt* st, int i) {
  const auto* t = sqlite3_column_text(st, i);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// UTC in a fixed-width form, so comparing two of these as text also compares them in time. best()
// sorts on that, and shortDate() cuts the parts out by position.
std::string nowText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}
}  // namespace

LocalGameServiceStore::LocalGameServiceStore(const std::string& path)
    : db_(std::make_unique<Db>()) {
  // An empty path goes straight to memory without a log line, as it is a valid choice and not a
  // failure. A failed sqlite3_open still hands back a handle, which has to be closed before the
  // pointer is reused.
  if (path.empty() || sqlite3_open(path.c_str(), &db_->db) != SQLITE_OK) {
    if (!path.empty()) {
      bp::log::error("game services: cannot open \"{}\"; nothing is kept after this run", path);
      sqlite3_close(db_->db);
    }
    sqlite3_open(":memory:", &db_->db);
  }
  // Waits up to two seconds for a lock held by another connection before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_->db, 2000);
  // SQLite opens files lazily, so a file that is not a database, or cannot be written, may pass
  // the open and fail first here. The store then starts again in memory, with `broken` cleared so
  // that a failure there would be logged too.
  if (!db_->exec(kSchema)) {
    sqlite3_close(db_->db);
    sqlite3_open(":memory:", &db_->db);
    db_->broken = false;
    db_->exec(kSchema);
  }
}

LocalGameServiceStore::~LocalGameServiceStore() {
  sqlite3_close(db_->db);
}

// Stays false when there is no such row and also when the query fails, so in doubt the player
// counts as not having accepted.
bool LocalGameServiceStore::accepted() const {
  bool yes = false;
  query(db_->db, "SELECT value FROM account WHERE key = 'signed_in'", {},
        [&](sqlite3_stmt* st) { yes = column(st, 0) == "accepted"; });
  return yes;
}

// The key is the primary key, so accepting again replaces the row instead of failing or adding a
// second.
void LocalGameServiceStore::setAccepted() {
  query(db_->db, "INSERT OR REPLACE INTO account(key, value) VALUES('signed_in', 'accepted')", {},
        [](sqlite3_stmt*) {});
}

// Looks the id up first so that a repeat keeps the original time. False means the id was there
// already or the insert failed.
bool LocalGameServiceStore::unlock(const std::string& id, const std::string& when) {
  if (!unlockedAt(id).empty()) return false;
  return query(db_->db, "INSERT INTO achievements(id, unlocked_at) VALUES(?, ?)", {id, when},
               [](sqlite3_stmt*) {});
}

std::string LocalGameServiceStore::unlockedAt(const std::string& id) const {
  std::string at;
  query(db_->db, "SELECT unlocked_at FROM achievements WHERE id = ?", {id},
        [&](sqlite3_stmt* st) { at = column(st, 0); });
  return at;
}

// The score travels as decimal text, like any query() argument, and the cast makes it an integer
// again, so that best() sorts by value: as text, "900" would come before "1200" in descending
// order.
void LocalGameServiceStore::addScore(const std::string& leaderboard, long long score,
                                     const std::string& when) {
  query(db_->db, "INSERT INTO scores(leaderboard, score, at) VALUES(?, CAST(? AS INTEGER), ?)",
        {leaderboard, std::to_string(score), when}, [](sqlite3_stmt*) {});
}

// Equal scores are listed oldest first: 900 set at 10:00, 900 set at 09:00 and 1200 come back as
// 1200, the 09:00 one, then the 10:00 one. SQLite takes a negative LIMIT as no limit, so `n`
// should not be negative.
std::vector<LocalGameServiceStore::Score> LocalGameServiceStore::best(
    const std::string& leaderboard, int n) const {
  std::vector<Score> out;
  query(db_->db,
        "SELECT score, at FROM scores WHERE leaderboard = ? ORDER BY score DESC, at ASC LIMIT "
        "CAST(? AS INTEGER)",
        {leaderboard, std::to_string(n)}, [&](sqlite3_stmt* st) {
          out.push_back({sqlite3_column_int64(st, 0), column(st, 1)});
        });
  return out;
}

// ---- The service --------------------------------------------------------------------------

void DesktopGameServices::describe(bp::TypeBuilder<DesktopGameServices>& t) {
  // The four achievement lists run in parallel: entry i of each describes the same achievement.
  // AchievementIds sets how many there are, and code that reads the other lists checks their
  // length, so a shorter one leaves blanks.
  t.field("mg_signInPrompt", &DesktopGameServices::mg_signInPrompt,
          "the sign-in prompt (SIGN IN, NOT NOW), hidden at creation")
      .field("mg_achievements", &DesktopGameServices::mg_achievements,
             "the achievements overlay, hidden at creation")
      .field("mt_achievementRows", &DesktopGameServices::mt_achievementRows,
             "parent of the achievement rows, filled from its top")
      .field("mg_leaderboard", &DesktopGameServices::mg_leaderboard,
             "the leaderboard overlay, hidden at creation")
      .field("mt_scoreRows", &DesktopGameServices::mt_scoreRows,
             "parent of the leaderboard rows, filled from its top")
      .field("mtext_leaderboardTitle", &DesktopGameServices::mtext_leaderboardTitle,
             "title of the leaderboard overlay")
      .field("AchievementIds", &DesktopGameServices::AchievementIds, "ids of the achievements")
      .field("AchievementNames", &DesktopGameServices::AchievementNames, "name of each achievement")
      .field("AchievementDescriptions", &DesktopGameServices::AchievementDescriptions,
             "what each achievement asks")
      .field("AchievementIcons", &DesktopGameServices::AchievementIcons,
             "icon image of each achievement")
      .field("LeaderboardId", &DesktopGameServices::LeaderboardId, "id of the leaderboard")
      .field("LeaderboardName", &DesktopGameServices::LeaderboardName,
             "name of the leaderboard, shown as its title")
      .op("AcceptSignIn", &DesktopGameServices::AcceptSignIn)
      .op("DeclineSignIn", &DesktopGameServices::DeclineSignIn)
      .op("CloseAchievements", &DesktopGameServices::CloseAchievements)
      .op("CloseLeaderboard", &DesktopGameServices::CloseLeaderboard);
}

void DesktopGameServices::awake() {
  bp::setActive(mg_signInPrompt, false);
  bp::setActive(mg_achievements, false);
  bp::setActive(mg_leaderboard, false);
}

// The database goes beside the preferences file: "/save/prefs.db" gives "/save/game_services.db".
// Without a preferences service, or when it has no path, `path` stays empty and the store lives in
// memory. The choice is made once, so the preferences must be in place before the first call.
LocalGameServiceStore& DesktopGameServices::store() {
  if (!store_) {
    std::string path;
    if (const auto* prefs = engine().service<bp::Prefs>(); prefs && !prefs->path().empty())
      path = (std::filesystem::path(prefs->path()).parent_path() / "game_services.db").string();
    store_ = std::make_unique<LocalGameServiceStore>(path);
  }
  return *store_;
}

void DesktopGameServices::answer(Done done, bool ok) {
  // Callers may pass an empty callback when they don't need the answer.
  if (!done) return;
  // Never inside the call: the next frame, as a service's answer would come.
  startRoutine([](Done d, bool v) -> bp::Routine {
    // `d` and `v` are parameters and not captures on purpose. The coroutine's frame keeps its own
    // parameters, while captures would live in the temporary lambda, which is gone by the time the
    // routine resumes.
    co_await bp::WaitForSeconds{0.0f};
    d(v);
  }(std::move(done), ok));
}

// Neither signs in nor opens the database. A leaderboard id given here takes precedence over
// LeaderboardId in ShowLeaderboardUI().
void DesktopGameServices::Activate(const std::string& defaultLeaderboard, bool debugLog) {
  defaultLeaderboard_ = defaultLeaderboard;
  debug_ = debugLog;
  if (debug_) bp::log::info("game services: active, leaderboard \"{}\"", defaultLeaderboard_);
}

void DesktopGameServices::Authenticate(bool silent, Done done) {
  if (signedIn_) return answer(std::move(done), true);
  if (silent) {
    // The silent path reports what an earlier run stored and leaves the prompt alone, so a player
    // who has not accepted gets false.
    signedIn_ = store().accepted();
    if (debug_) bp::log::info("game services: silent sign-in {}", signedIn_);
    return answer(std::move(done), signedIn_);
  }
  if (pendingSignIn_) {  // a prompt is up already: one answer goes to the first asker
    answer(std::move(done), false);
    return;
  }
  // Held until AcceptSignIn() or DeclineSignIn() answers it. While it is set, another request that
  // is not silent gets false at once.
  pendingSignIn_ = std::move(done);
  bp::setActive(mg_signInPrompt, true);
}

// This and the two queries below also give false when the scene has no such panel.
bool DesktopGameServices::SignInPromptShowing() const {
  return mg_signInPrompt && mg_signInPrompt->activeSelf();
}
bool DesktopGameServices::AchievementsShowing() const {
  return mg_achievements && mg_achievements->activeSelf();
}
bool DesktopGameServices::LeaderboardShowing() const {
  return mg_leaderboard && mg_leaderboard->activeSelf();
}

// Consent is stored as well as set for this run, which is what lets a silent Authenticate()
// succeed in the next one.
void DesktopGameServices::AcceptSignIn() {
  store().setAccepted();
  signedIn_ = true;
  bp::setActive(mg_signInPrompt, false);
  answer(std::move(pendingSignIn_), true);
  // A move need not leave its source empty, and Authenticate() takes a non-empty callback as a
  // prompt still waiting, so it is cleared explicitly.
  pendingSignIn_ = nullptr;
}

// Nothing is stored, so the next request that is not silent shows the prompt again.
void DesktopGameServices::DeclineSignIn() {
  bp::setActive(mg_signInPrompt, false);
  answer(std::move(pendingSignIn_), false);
  pendingSignIn_ = nullptr;
}

// There is no partial progress: 99.5 is answered false and not stored. Reporting an achievement
// that is already unlocked is answered true, without a second toast.
void DesktopGameServices::ReportProgress(const std::string& achievementId, double progress,
                                         Done done) {
  if (!signedIn_ || progress < 100.0) return answer(std::move(done), false);
  const bool fresh = store().unlock(achievementId, nowText());
  // The toast needs a name from the scene's lists. An id missing from AchievementIds is still
  // recorded, just without a toast.
  if (fresh)
    for (size_t i = 0; i < AchievementIds.size(); ++i)
      if (AchievementIds[i] == achievementId && i < AchievementNames.size())
        bp::showToast(engine(), "Achievement unlocked: " + AchievementNames[i]);
  answer(std::move(done), true);
}

// Each report adds a row, even when the score is lower than earlier ones; best() does the choosing
// when the board is shown.
void DesktopGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                      Done done) {
  if (!signedIn_) return answer(std::move(done), false);
  store().addScore(leaderboardId, score, nowText());
  answer(std::move(done), true);
}

void DesktopGameServices::clearRows(bp::GameObject* parent) {
  if (!parent) return;
  // The loop walks its own copy of the list, so destroying a child cannot disturb the iteration.
  const std::vector<bp::GameObject*> rows = parent->children();
  for (bp::GameObject* child : rows)
    scene().destroy(*child);
}

namespace {
// Builds one full-width row hung from the parent's top edge. Rows are 12 units apart: with a
// height of 76, index 2 sits at y = -2 * (76 + 12) = -176.
bp::GameObject& row(bp::Scene& scene, bp::GameObject& parent, const std::string& name, int index,
                    float height) {
  bp::GameObject& r = scene.createObject(name, &parent);
  r.layer = parent.layer;
  auto* rt = r.addComponent<bp::RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, height};
  rt->anchoredPosition = {0, -index * (height + 12.0f)};
  auto* bg = r.addComponent<bp::Image>();
  bg->color = {0.133f, 0.196f, 0.31f, 1};  // #22324F
  bg->cornerRadius = 16;
  return r;
}

// `pos` is measured from the middle of the parent's left edge with y upwards, so in an achievement
// row the name at y 14 lies above the description at y -16.
bp::Text& label(bp::Scene& scene, bp::GameObject& parent, const std::string& name,
                const std::string& text, bp::Vec2 pos, bp::Vec2 size, int fontSize, bool bold,
                bp::Color color, bp::TextAnchor align = bp::TextAnchor::MiddleLeft) {
  bp::GameObject& o = scene.createObject(name, &parent);
  o.layer = parent.layer;
  auto* rt = o.addComponent<bp::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0.5f};
  rt->pivot = {0, 0.5f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  auto* t = o.addComponent<bp::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->fontStyle = bold ? bp::FontStyle::Bold : bp::FontStyle::Normal;
  t->alignment = align;
  t->color = color;
  return *t;
}

/// "2027-01-04T12:34:56Z" as "4 Jan 2027".
std::string shortDate(const std::string& iso) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Text too short to hold a date, or with a month outside 1 to 12, is returned as it came, which
  // also keeps the month index in range. Reading the day as a number drops its leading zero.
  if (iso.size() < 10) return iso;
  const int m = std::atoi(iso.substr(5, 2).c_str());
  if (m < 1 || m > 12) return iso;
  return std::to_string(std::atoi(iso.substr(8, 2).c_str())) + " " + months[m - 1] + " " +
         iso.substr(0, 4);
}

/// 15200 as "15,200", as every number of the game reads.
std::string grouped(long long n) {
  // The sign is set aside so that -100 does not become "-,100". Commas go in from the right, which
  // keeps the positions still to come valid: 1234567 becomes "1234,567" and then "1,234,567".
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(static_cast<size_t>(i), ",");
  return n < 0 ? "-" + digits : digits;
}

const bp::Color kWhite{1, 1, 1, 1};
const bp::Color kMuted{0.722f, 0.769f, 0.867f, 1};  // #B8C4DD
const bp::Color kAccent{1, 0.784f, 0.239f, 1};      // #FFC83D
}  // namespace

void DesktopGameServices::ShowAchievementsUI() {
  if (!mg_achievements) return;
  // Old rows go first, since the screen is rebuilt at each showing to pick up unlocks made since
  // the last one.
  clearRows(mt_achievementRows);
  if (mt_achievementRows) {
    for (size_t i = 0; i < AchievementIds.size(); ++i) {
      // An empty time means locked. It decides the icon's fade, the text colours and the state
      // label below.
      const std::string at = store().unlockedAt(AchievementIds[i]);
      bp::GameObject& r =
          row(scene(), *mt_achievementRows, "Achievement" + std::to_string(i + 1), int(i), 76);
      bp::GameObject& icon = scene().createObject("Icon", &r);
      icon.layer = r.layer;
      auto* irt = icon.addComponent<bp::RectTransform>();
      irt->anchorMin = irt->anchorMax = {0, 0.5f};
      irt->pivot = {0, 0.5f};
      irt->anchoredPosition = {12, 0};
      irt->sizeDelta = {60, 60};
      auto* img = icon.addComponent<bp::Image>();
      img->sprite = i < AchievementIcons.size() ? AchievementIcons[i] : "";
      img->preserveAspect = true;
      img->color = at.empty() ? bp::Color{1, 1, 1, 0.35f} : kWhite;
      label(scene(), r, "Name", i < AchievementNames.size() ? AchievementNames[i] : "", {88, 14},
            {460, 34}, 24, true, at.empty() ? kMuted : kWhite);
      label(scene(), r, "Description",
            i < AchievementDescriptions.size() ? AchievementDescriptions[i] : "", {88, -16},
            {560, 28}, 18, false, kMuted);
      label(scene(), r, "State", at.empty() ? "Locked" : "Unlocked " + shortDate(at), {560, 0},
            {260, 34}, 18, !at.empty(), at.empty() ? kMuted : kAccent, bp::TextAnchor::MiddleRight);
    }
  }
  bp::setActive(mg_achievements, true);
}

void DesktopGameServices::ShowLeaderboardUI() {
  if (!mg_leaderboard) return;
  // Scores appear here only if they were reported under this same id. The title comes from
  // LeaderboardName whichever id is used.
  const std::string board = defaultLeaderboard_.empty() ? LeaderboardId : defaultLeaderboard_;
  if (mtext_leaderboardTitle) mtext_leaderboardTitle->text = LeaderboardName;
  clearRows(mt_scoreRows);
  if (mt_scoreRows) {
    const auto scores = store().best(board, 5);
    // With no scores this single row takes the place of the list, and the loop below has nothing
    // to do.
    if (scores.empty()) {
      bp::GameObject& r = row(scene(), *mt_scoreRows, "Empty", 0, 64);
      label(scene(), r, "Text", "No scores yet: finish a level to set one.", {24, 0}, {780, 34}, 22,
            false, kMuted);
    }
    // The rank is just the position in the list, so two equal scores get different ranks, the
    // older one the better.
    for (size_t i = 0; i < scores.size(); ++i) {
      bp::GameObject& r = row(scene(), *mt_scoreRows, "Score" + std::to_string(i + 1), int(i), 64);
      label(scene(), r, "Rank", std::to_string(i + 1), {20, 0}, {60, 34}, 28, true, kAccent);
      // The store records no player with a score, so each row carries the same label.
      label(scene(), r, "Player", "You", {96, 0}, {300, 34}, 24, true, kWhite);
      label(scene(), r, "When", shortDate(scores[i].when), {400, 0}, {200, 34}, 18, false, kMuted);
      label(scene(), r, "Score", grouped(scores[i].score), {600, 0}, {220, 34}, 28, true, kWhite,
            bp::TextAnchor::MiddleRight);
    }
  }
  bp::setActive(mg_leaderboard, true);
}

// Closing just hides the panel; its rows stay until the next showing clears them.
void DesktopGameServices::CloseAchievements() {
  bp::setActive(mg_achievements, false);
}

void DesktopGameServices::CloseLeaderboard() {
  bp::setActive(mg_leaderboard, false);
}
