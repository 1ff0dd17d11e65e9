// The executable's command line, run as a player or tester would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/baypark_process.h"
#include "tests/common/temp_dir.h"

namespace {

using bp::testing::baypark;
using bp::testing::Outcome;

// Each case writes the same key, so it also shows that a set replaces both the value and the type
// of the one before: k goes from int to float to text. The last case leaves an empty text behind,
// and the list, delete and get steps after the loop build on it.
TEST(CommandLine, PrefsSetThenGetRoundTripsEveryType) {
  bp::testing::TempDir dir;
  // The string is run by a shell, so the path sits in single quotes; the trailing space lets the
  // loop append a subcommand directly.
  const std::string d = "--data-dir '" + dir.file("data") + "' prefs ";
  struct Case {
    const char* type;
    const char* value;
    const char* printed;
  } cases[] = {{"int", "42", "42\n"},
               {"int", "-2147483648", "-2147483648\n"},
               {"float", "2.5", "2.5\n"},
               {"float", "-0.125", "-0.125\n"},
               {"text", "'car, with spaces'", "car, with spaces\n"},
               {"text", "''", "\n"}};
  // The first negative int is the lowest a 32-bit int can hold. The floats 2.5 and -0.125 are
  // exact in binary, so their printed text can be compared character for character.
  for (const Case& c : cases) {
    Outcome set = baypark(d + "set k " + c.type + " " + c.value, dir);
    // A failed set has to end the test here, because the get below would then read the value of
    // the case before.
    ASSERT_EQ(set.status, 0) << c.type << " " << c.value << ": " << set.err;
    Outcome get = baypark(d + "get k", dir);
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, c.printed) << c.type << " " << c.value;
  }
  Outcome list = baypark(d + "list", dir);
  // The third column is empty but its tab is still printed, so an entry has three fields even when
  // its text is "".
  EXPECT_EQ(list.out, "k\ttext\t\n");
  EXPECT_EQ(baypark(d + "delete k", dir).status, 0);
  Outcome gone = baypark(d + "get k", dir);
  // A key that is not there gives exit 1; exit 2 is kept for command lines that are themselves
  // wrong.
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("no key \"k\""), std::string::npos) << gone.err;
}

// Every case runs in the same temporary folder and must end with status 2 and a single error line.
// The files made first are targets the options must refuse, and the checks after the loop look at
// what all the runs together left behind.
TEST(CommandLine, BadOptionsExitTwoWithOneLineAndWriteNothing) {
  bp::testing::TempDir dir;
  dir.write("notes.txt", "my own notes\n");
  dir.write("afile", "x");
  dir.write("nan.txt", "0 key Up down\nnan key Up up\n");
  // This begins with the real PNG signature, so a check of the file type alone would accept it as
  // a screenshot that may be replaced.
  dir.write("picture.png", "\x89PNG\r\n\x1a\n a picture of someone else's");
  dir.write("data-kept/prefs.db.damaged-2027-01-04T10-00-00", "what was lost");
  dir.write("data-kept/prefs.db-wal.damaged-2027-01-04T10-00-00", "what was lost");
  // The link points to itself, so following it fails with an error instead of reporting a missing
  // file.
  std::filesystem::create_symlink("loop", dir.file("loop"));
  const std::string d = "--data-dir '" + dir.file("data") + "' ";
  struct Case {
    const char* args;
    bool withDataDir = true;        // false: the case gives --data-dir itself
    const char* envHost = nullptr;  // BAYPARK_CONFIG_HOST, shell-quoted
  } cases[] = {
      {"--no-such-option"},
      {"--seconds abc"},
      {"--seconds -1"},
      {"--seed x"},
      {"--window 12"},
      {"--scene NoSuchScene --headless --seconds 1"},
      {"--script no-such-file.txt"},
      {"--level abc --headless --seconds 1"},
      {"--level 0 --headless --seconds 1"},
      {"--level 1 --car x --headless --seconds 1"},
      {"--car 2 --headless --seconds 1"},
      {"prefs set k int 4x"},
      {"prefs set k int 2147483648"},
      {"prefs set k float nan"},
      {"prefs set k bool 1"},
      {"prefs get"},
      {"prefs frobnicate"},
      {"prefs set \"$(printf 'a\\tb')\" int 1"},
      {"prefs set \"$(printf 'a\\nb')\" int 1"},
      // An empty or blank value is a bad value, never "not given".
      {"--data-dir '' --headless --seconds 1", false},
      {"--data-dir ' ' --headless --seconds 1", false},
      {"--data-dir '' prefs set k int 1", false},
      {"--level '' --headless --seconds 1"},
      {"--level ' ' --headless --seconds 1"},
      {"--scene '' --headless --seconds 1"},
      {"--log '' --headless --seconds 1"},
      {"--script '' --headless --seconds 1"},
      {"--screenshot '' --seconds 1"},
      {"--window '' --headless --seconds 1"},
      {"--level 1 --car '' --headless --seconds 1"},
      {"--seconds '' --headless"},
      {"--seed '' --headless --seconds 1"},
      // Numbers are plain decimals within their range.
      {"--seconds inf --headless"},
      {"--seconds nan --headless"},
      {"--seconds 1e30 --headless"},
      {"--seconds 1e400 --headless"},
      {"--seconds 86401 --headless"},
      {"--seconds 0x1p3 --headless"},
      {"--seconds +7 --headless"},
      {"--seconds ' 5' --headless"},
      {"--seed -1 --headless --seconds 1"},
      {"--seed 18446744073709551616 --headless --seconds 1"},
      {"--seed +7 --headless --seconds 1"},
      {"--seed ' 5' --headless --seconds 1"},
      {"--seed 0x10 --headless --seconds 1"},
      {"--window 0x0 --headless --seconds 1"},
      {"--window 99999x720 --headless --seconds 1"},
      // An opened notification's data is a JSON object.
      {"--open-notification coins --headless --seconds 1"},
      {"--open-notification '[\"50\"]' --headless --seconds 1"},
      {"--open-notification '{\"coins\":' --headless --seconds 1"},
      {"--push-service '' --headless --seconds 1"},
      // --screenshot and --log are checked before the run.
      {"--screenshot shot.png --headless --seconds 1"},
      {"--screenshot no-such-folder/shot.png --seconds 1"},
      {"--screenshot afile/shot.png --seconds 1"},
      {"--log no-such-folder/run.log --headless --seconds 1"},
      {"--log notes.txt --headless --seconds 1"},
      {"--log . --headless --seconds 1"},
      // Input scripts are regular files of finite numbers, refused before anything runs.
      {"--script /dev/zero --headless --seconds 1"},
      {"--script nan.txt --headless --seconds 1"},
      // The configuration host is an http, https or file: folder address.
      {"--config-host ftp://example.org --headless --seconds 1"},
      {"--config-host 'not a url' --headless --seconds 1"},
      {"--config-host notaurl --headless --seconds 1"},
      {"--config-host \"$(printf 'http://a\\033[31mb')\" --headless --seconds 1"},
      {"--config-host http:// --headless --seconds 1"},
      {"--config-host file:no-such-folder --headless --seconds 1"},
      {"--config-host file:afile --headless --seconds 1"},
      // The same rules hold for the host the environment gives, even beside a good option.
      {"--headless --seconds 1", true, "ftp://example.org"},
      {"--headless --seconds 1", true, "'not a url'"},
      {"--headless --seconds 1", true, "notaurl"},
      {"--headless --seconds 1", true, "\"$(printf 'http://a\\033[31mb')\""},
      {"--headless --seconds 1", true, "http://"},
      {"--headless --seconds 1", true, "file:no-such-folder"},
      {"--headless --seconds 1", true, "file:afile"},
      {"--config-host file:remote --headless --seconds 1", true, "ftp://example.org"},
      {"prefs set k int 1", true, "ftp://example.org"},
      // prefs numbers follow the options' rules.
      {"prefs set k int +7"},
      {"prefs set k int ' 5'"},
      {"prefs set k int 0x10"},
      {"prefs set k float 0x1p3"},
      {"prefs set k float +7"},
      {"prefs set k float ' 5'"},
      {"prefs set k float 1e39"},
      {"prefs set k float inf"},
      // A screenshot name the system refuses is caught before the run, and nothing but a
      // screenshot of ours is ever replaced.
      {"--screenshot loop --seconds 1"},
      {"--screenshot \"$(printf 'x%.0s' $(seq 300)).png\" --seconds 1"},
      {"--screenshot notes.txt --seconds 1"},
      {"--screenshot picture.png --seconds 1"},
      {"--screenshot data-kept/prefs.db.damaged-2027-01-04T10-00-00 --seconds 1"},
      {"--screenshot data-kept/prefs.db-wal.damaged-2027-01-04T10-00-00 --seconds 1"},
      {"--screenshot . --seconds 1"},
  };
  for (const Case& c : cases) {
    // An assignment in front of a command sets the variable for that one run. The value stays
    // shell text, which is why the cases carry their own quotes and may use $(printf ...) to build
    // control characters.
    const std::string env =
        c.envHost ? std::string("BAYPARK_CONFIG_HOST=") + c.envHost + " " : std::string();
    // Cases that give their own --data-dir run without the prefix, so theirs is the only one on
    // the command line. Relative names such as notes.txt and afile are looked up in the temporary
    // folder, where the program runs.
    Outcome r = baypark((c.withDataDir ? d : std::string()) + c.args, dir, "", env);
    EXPECT_EQ(r.status, 2) << env << c.args << ": " << r.err;
    // Counting newlines rejects silence, a usage text of several lines, and a value whose own
    // newline was printed raw.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << env << c.args << ": " << r.err;
    // The message has to name the variable, or a user who typed a good --config-host could not
    // tell where the bad address came from.
    if (c.envHost)
      EXPECT_NE(r.err.find("BAYPARK_CONFIG_HOST"), std::string::npos) << env << ": " << r.err;
  }
  // One look after the loop covers all cases, since those that use the prefix share this data
  // folder and nothing else in the test writes to it.
  EXPECT_FALSE(std::filesystem::exists(dir.file("data/prefs.db")))
      << "a refused command line must not create or change saved progress";
  EXPECT_FALSE(std::filesystem::exists(dir.file("default")))
      << "an empty --data-dir must not fall back to the default folder";
  std::ifstream notes(dir.file("notes.txt"));
  // Reading through stream buffer iterators keeps the final newline, so the comparison covers the
  // whole file. The parentheses around the first argument stop the line from being parsed as a
  // function declaration.
  std::string kept((std::istreambuf_iterator<char>(notes)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "my own notes\n") << "a file that is not a log of ours is left as it was";
  std::ifstream damaged(dir.file("data-kept/prefs.db.damaged-2027-01-04T10-00-00"));
  // If the file were gone, getline would leave the text of notes.txt in kept, and the comparison
  // below would still fail.
  std::getline(damaged, kept);
  EXPECT_EQ(kept, "what was lost");
}

// A data folder that is not a folder is refused at once with one line, for the game and for
// prefs alike; a FIFO or a device never blocks the run or turns it into one kept in memory.
TEST(CommandLine, ADataFolderThatIsNotAFolderExitsTwoAtOnce) {
  bp::testing::TempDir dir;
  dir.write("afile", "x");
  // Opening a FIFO for reading waits until someone opens it for writing, and nobody does here; a
  // program that opened it without looking first would hang.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("loop", dir.file("loop"));
  // This makes a real store for two uses: its prefs.db is one of the paths refused below, and the
  // value 7 shows at the end that no run changed it.
  ASSERT_EQ(baypark("--data-dir '" + dir.file("data") + "' prefs set cash int 7", dir).status, 0);
  // Each 200-character name is within the usual limit of 255 for one name, but the 4000 slashes
  // push the whole path past Linux's 4096 bytes. The case above it breaks the other limit, with a
  // single name of 300 characters.
  const std::string tooLong = dir.path() + "/" + std::string(200, 'n') + "/" +
                              std::string(200, 'n') + std::string(4000, '/') + "data";
  struct Case {
    std::string dataDir;
    const char* says;
  } cases[] = {
      {dir.file("afile"), "is a file, not a folder"},
      {dir.file("fifo"), "is a FIFO, not a folder"},
      {"/dev/zero", "is a device, not a folder"},
      {dir.file("data/prefs.db"), "is the saved progress itself"},
      {dir.file("loop"), "Too many levels of symbolic links"},
      {dir.file(std::string(300, 'n')), "File name too long"},
      {tooLong, "too long"},
  };
  // A hang is caught by the kill long before the test's own time-out.
  const std::string guard = "timeout -s KILL 20 ";
  // Seven paths times three commands: a run of the game, a prefs command that reads and one that
  // writes must all give the same refusal.
  for (const Case& c : cases) {
    for (const char* command : {"--headless --seconds 1", "prefs list", "prefs set cash int 9"}) {
      // The guard goes in front of the program, so a run that hangs is killed and cannot come back
      // with the expected status 2.
      Outcome r = baypark("--data-dir '" + c.dataDir + "' " + command, dir, "", guard);
      // Only the first 80 characters are shown, or the path with 4000 slashes would drown the
      // failure message.
      EXPECT_EQ(r.status, 2) << c.dataDir.substr(0, 80) << " " << command << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
  }
  // A script that is a FIFO or a device is refused the same way.
  for (const std::string& script : {dir.file("fifo"), std::string("/dev/zero")}) {
    // The data folder is a good one here, so the script alone can be the reason for the refusal.
    Outcome r = baypark(
        "--data-dir '" + dir.file("data") + "' --headless --seconds 1 --script '" + script + "'",
        dir, "", guard);
    EXPECT_EQ(r.status, 2) << script << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Still 7 and not 9: none of the refused set commands reached the store, not even the one given
  // data/prefs.db as its folder.
  EXPECT_EQ(baypark("--data-dir '" + dir.file("data") + "' prefs get cash", dir).out, "7\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("default")));
}

// Values are written into error lines escaped: a newline or an ESC typed into one cannot break
// the line or reach the terminal.
TEST(CommandLine, ValuesInErrorLinesAreEscaped) {
  bp::testing::TempDir dir;
  const std::string d = "--data-dir '" + dir.file("data") + "' ";
  // The escapes pass through two readers. In args, \\n reaches the shell as \n and printf turns it
  // into a real newline; in says, the same \\n stays a backslash and an n, the form the error line
  // must show. So a typed 1, newline, 2 is expected back as "1\n2" in four visible characters.
  struct Case {
    const char* args;
    const char* says;
    const char* envHost = nullptr;  // BAYPARK_CONFIG_HOST, shell-quoted
  } cases[] = {
      {"--seconds \"$(printf '1\\n2')\" --headless", "\"1\\n2\""},
      {"--scene \"$(printf 'a\\nb')\" --headless --seconds 1", "no scene \"a\\nb\""},
      {"--scene \"$(printf 'a\\033[31mb')\" --headless --seconds 1", "\"a\\x1b[31mb\""},
      {"--script \"$(printf 'no\\nfile')\" --headless --seconds 1", "no\\nfile"},
      {"--level \"$(printf '1\\n2')\" --headless --seconds 1", "\"1\\n2\""},
      {"--config-host \"$(printf 'ftp://a\\nb')\" --headless --seconds 1", "ftp://a\\nb"},
      {"--headless --seconds 1", "ftp://a\\nb", "\"$(printf 'ftp://a\\nb')\""},
      {"--headless --seconds 1", "http://a\\x1b[31mb", "\"$(printf 'http://a\\033[31mb')\""},
      {"--window \"$(printf '64\\nx64')\" --headless --seconds 1", "64\\nx64"},
      {"prefs set k int \"$(printf '4\\033[2J')\"", "\"4\\x1b[2J\""},
      {"prefs \"$(printf 'frob\\nnicate')\"", "\"frob\\nnicate\""},
  };
  for (const Case& c : cases) {
    const std::string env =
        c.envHost ? std::string("BAYPARK_CONFIG_HOST=") + c.envHost + " " : std::string();
    Outcome r = baypark(d + c.args, dir, "", env);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    // The newline count above would miss a raw ESC, which does not break the line, so it is looked
    // for by itself.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
}

// A start scene whose data is bad is refused before the saved progress is opened, as a bad
// --level is: exit 2, one line, no prefs.db.
TEST(CommandLine, ABadStartSceneExitsTwoAndWritesNothing) {
  bp::testing::TempDir dir;
  const std::string assets = dir.file("assets");
  // The scenes are spoilt in a copy, and BAYPARK_ASSETS points the program at it, so the assets
  // other tests use stay as they are.
  std::filesystem::copy(BAYPARK_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  struct Case {
    const char* scene;  // the file spoilt
    const char* args;
  } cases[] = {
      {"Boot", "--headless --seconds 1"},
      {"MenuScene", "--scene MenuScene --headless --seconds 1"},
  };
  for (const Case& c : cases) {
    const std::string file = assets + "/scenes/" + c.scene + ".json";
    // The good file is set aside before the next line overwrites it.
    std::filesystem::copy_file(file, file + ".good");
    // The array and the object are never closed, so the file cannot be parsed as JSON.
    dir.write(std::string("assets/scenes/") + c.scene + ".json", "{\"objects\": [");
    Outcome r = baypark("--data-dir '" + dir.file("data") + "' " + c.args, dir, "",
                        "BAYPARK_ASSETS='" + assets + "' ");
    // The good file is put back before any check, so the next case has only its own scene spoilt:
    // MenuScene is tried with a sound Boot.
    std::filesystem::rename(file + ".good", file);
    EXPECT_EQ(r.status, 2) << c.scene << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.scene << ": " << r.err;
    // Naming the file shows that the run was refused for the spoilt scene and not for some other
    // option.
    EXPECT_NE(r.err.find(std::string(c.scene) + ".json"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/prefs.db"))) << c.scene;
  }
}

TEST(CommandLine, NumbersAtTheEdgesOfTheirRangesAreTaken) {
  bp::testing::TempDir dir;
  const std::string d = "--headless --data-dir '" + dir.file("data") + "' ";
  // The seed 18446744073709551615 is 2^64 - 1, the largest 64-bit value; one more is refused in
  // the bad options test. A leading dot and an exponent are accepted, while signs, hex and leading
  // spaces are not.
  for (const char* c : {"--seconds 0", "--seconds 0.5", "--seconds .5", "--seconds 5e-1",
                        "--seed 0 --seconds 0", "--seed 18446744073709551615 --seconds 0"}) {
    Outcome r = baypark(d + c, dir);
    EXPECT_EQ(r.status, 0) << c << ": " << r.err;
  }
}

TEST(CommandLine, LogNeverOpensTheSavedProgress) {
  bp::testing::TempDir dir;
  const std::string data = dir.file("data");
  const std::string d = "--data-dir '" + data + "' ";
  ASSERT_EQ(baypark(d + "prefs set sv_iprefMoneyEarned int 5000", dir).status, 0);
  // A hard link is the same file under an unrelated name, so comparing paths cannot reveal it; the
  // soft link on the next line does lead back to the store's path.
  std::filesystem::create_hard_link(data + "/prefs.db", dir.file("hard.db"));
  std::filesystem::create_symlink(data + "/prefs.db", dir.file("soft.db"));
  // The last name is the one SQLite gives a database's rollback journal. It has to be refused by
  // name, as the test makes no such file.
  const std::string spellings[] = {data + "/prefs.db", data + "/./prefs.db", dir.file("hard.db"),
                                   dir.file("soft.db"), data + "/prefs.db-journal"};
  for (const std::string& log : spellings) {
    for (const char* output : {"--log", "--screenshot"}) {
      // There is no --headless here because a screenshot with it is refused anyway, which would
      // give status 2 for the wrong reason. The text looked for below confirms the right one.
      Outcome r = baypark(d + output + " '" + log + "' --seconds 1", dir);
      EXPECT_EQ(r.status, 2) << output << " " << log << ": " << r.err;
      EXPECT_NE(r.err.find("saved progress"), std::string::npos) << r.err;
    }
  }
  Outcome get = baypark(d + "prefs get sv_iprefMoneyEarned", dir);
  EXPECT_EQ(get.out, "5000\n") << get.err;
}

TEST(CommandLine, LogReplacesAnEarlierLogOfOurs) {
  bp::testing::TempDir dir;
  const std::string d = "--headless --seconds 0.5 --data-dir '" + dir.file("data") + "' ";
  // The first run leaves the log that the second must be willing to replace, unlike the notes.txt
  // of the bad options test.
  ASSERT_EQ(baypark(d + "--log run.log", dir).status, 0);
  Outcome again = baypark(d + "--log run.log", dir);
  EXPECT_EQ(again.status, 0) << again.err;
  std::ifstream in(dir.file("run.log"));
  std::string first;
  std::getline(in, first);
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // line begins with the text.
  EXPECT_EQ(first.rfind("# baypark log", 0), 0u) << first;
}

// These command lines are well formed and fail only at the store, so the status is 1 and not 2,
// and the one line must say that the change was not saved.
TEST(CommandLine, PrefsChangesThatAreNotOnDiskExitOneWithOneLine) {
  bp::testing::TempDir dir;
  dir.write("afile", "x");
  std::filesystem::create_directories(dir.file("folder-store/prefs.db"));
  // The store has to exist before the size limit is set, so that the failed set and the failed
  // delete both have a value they could lose.
  ASSERT_EQ(baypark("--data-dir '" + dir.file("full") + "' prefs set cash int 1", dir).status, 0);
  struct Case {
    const char* name;
    std::string command;
  } cases[] = {
      {"a file in place of the folder",
       "--data-dir '" + dir.file("afile/sub") + "' prefs set cash int 5"},
      {"a folder named prefs.db",
       "--data-dir '" + dir.file("folder-store") + "' prefs set cash int 5"},
      // A full disk: no file of the process may grow.
      {"a full disk", "--data-dir '" + dir.file("full") + "' prefs set cash int 5"},
      {"a full disk, delete", "--data-dir '" + dir.file("full") + "' prefs delete cash"},
  };
  for (const Case& c : cases) {
    const bool full = std::string(c.name).find("full") != std::string::npos;
    // With a file size limit of 0 a write that would grow a file raises SIGXFSZ, which by default
    // kills the process. The empty trap ignores it, and the program inherits that, so the write
    // returns an error it can report.
    Outcome r = baypark(c.command, dir, full ? "trap '' XFSZ; ulimit -f 0; " : "");
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << c.name << ": " << r.err;
  }
  // This run has no size limit. Reading 1 shows that neither the set to 5 nor the delete took
  // partial effect.
  Outcome kept = baypark("--data-dir '" + dir.file("full") + "' prefs get cash", dir);
  EXPECT_EQ(kept.out, "1\n") << kept.err;
}

TEST(CommandLine, PrefsInAReadOnlyFolderReadsButExitsOneOnAChange) {
  bp::testing::TempDir dir;
  const std::string data = dir.file("data");
  const std::string d = "--data-dir '" + data + "' prefs ";
  ASSERT_EQ(baypark(d + "set cash int 40", dir).status, 0);
  // Root ignores permission bits: run the game as the user "nobody", for whom the folder
  // (root's, 0755) is read-only.
  std::string runner;
  if (geteuid() == 0) {
    runner = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // The other user must be able to pass through the temporary folder to reach the data inside
    // it.
    chmod(dir.path().c_str(), 0755);
    // A trial run with --help tells a machine where setpriv or the program cannot be used this way
    // from a real failure, and skips the test there.
    if (baypark("--help >/dev/null", dir, "", runner).status != 0)
      GTEST_SKIP() << "the game cannot run as nobody here";
  } else {
    // Without its write bit the folder takes no new files, so even its owner cannot create one
    // beside prefs.db.
    chmod(data.c_str(), 0555);
  }
  Outcome set = baypark(d + "set cash int 9", dir, "", runner);
  Outcome get = baypark(d + "get cash", dir, "", runner);
  // Write permission comes back before the checks, since the entries of a read-only folder cannot
  // be removed when the temporary folder is cleaned up.
  chmod(data.c_str(), 0755);
  EXPECT_EQ(set.status, 1) << set.err;
  EXPECT_EQ(std::count(set.err.begin(), set.err.end(), '\n'), 1) << set.err;
  EXPECT_NE(set.err.find("not saved"), std::string::npos) << set.err;
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, "40\n") << "the saved progress is still read";
}

TEST(CommandLine, PrefsLookingNeverCreatesAStore) {
  bp::testing::TempDir dir;
  const std::string d = "--data-dir '" + dir.file("none/data") + "' prefs ";
  // With no store at all, a list is empty and succeeds, a get fails for want of the key, and a
  // delete succeeds because the key is already absent.
  EXPECT_EQ(baypark(d + "list", dir).status, 0);
  EXPECT_EQ(baypark(d + "get cash", dir).status, 1);
  EXPECT_EQ(baypark(d + "delete cash", dir).status, 0);
  // The parent folder is checked, so creating just the empty folders on the way to the store would
  // fail too.
  EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

// A command that only looks never moves, creates or repairs a damaged store: it says so, exit 1.
TEST(CommandLine, PrefsReadCommandsOnADamagedStoreExitOneAndChangeNothing) {
  bp::testing::TempDir dir;
  // A SQLite database starts with a fixed header text, which 8192 times the letter x cannot match.
  dir.write("data/prefs.db", std::string(8192, 'x'));
  for (const char* command : {"list", "get k"}) {
    Outcome r = baypark("--data-dir '" + dir.file("data") + "' prefs " + command, dir);
    EXPECT_EQ(r.status, 1) << command << ": " << r.err;
    EXPECT_NE(r.err.find("is damaged or unreadable"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("data")))
    files.push_back(e.path().filename().string());
  // The folder must hold this one name and no other, so a copy set aside as damaged or a new
  // journal file would show up here.
  EXPECT_EQ(files, std::vector<std::string>{"prefs.db"});
}

TEST(CommandLine, PrefsListIsOneLineAnEntry) {
  bp::testing::TempDir dir;
  const std::string d = "--data-dir '" + dir.file("data") + "' prefs ";
  // The shell's printf turns the escapes into a real tab, a real newline and a single backslash,
  // and that is the text stored.
  ASSERT_EQ(baypark(d + "set note text \"$(printf 'tab\\there\\nnext \\\\ line')\"", dir).status,
            0);
  ASSERT_EQ(baypark(d + "set cash int 7", dir).status, 0);
  Outcome list = baypark(d + "list", dir);
  // The list writes those three characters back as \t, \n and \\, so tabs only separate columns
  // and newlines only end entries. It also puts cash first although note was set earlier.
  EXPECT_EQ(list.out, "cash\tint\t7\nnote\ttext\ttab\\there\\nnext \\\\ line\n");
  Outcome get = baypark(d + "get note", dir);
  EXPECT_EQ(get.out, "tab\there\nnext \\ line\n") << "get prints the value as stored";
}

TEST(CommandLine, HeadlessRunForSimulatedSecondsExitsZero) {
  bp::testing::TempDir dir;
  // The seconds are simulated ones, and the run must end by itself once they are over, with no
  // window or input.
  Outcome r = baypark("--headless --seconds 2 --data-dir '" + dir.file("data") + "'", dir);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
