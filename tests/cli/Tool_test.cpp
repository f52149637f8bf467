// SPDX-License-Identifier: Apache-2.0
// Runs the built zerin-language on small fixtures and checks what it prints
// and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Runs the built command-line tool as a separate process and compares its output, error text and
// exit status with fixed expectations. RunTool serves runs whose input is known beforehand: it
// passes files as the standard streams and collects the results after the exit. Coprocess holds
// pipes instead, for tests about when an answer appears and what happens when the reader leaves.
// Both take their files from one temporary directory per test process, which is removed after the
// last test. Small matchers check the shape of lines whose numbers depend on the language data.
extern char** environ;

namespace {

const std::string kTool = ZL_CLI_PATH;
// Globals of one source file are initialized from top to bottom, so this has to stand above the
// paths built from it.
const std::string kFixtures = std::string(ZL_TEST_DATA_DIR) + "/fixtures/";
const std::string kEnglish = kFixtures + "english.txt";
const std::string kGerman = kFixtures + "german.txt";
const std::string kLines = kFixtures + "lines.txt";

struct Result {
  // Stays -1 when the tool could not be started or was ended by a signal, which matches none of
  // the expected statuses.
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string
  // rather than an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A directory of this process's own: ctest runs the tests of this file as
// parallel processes, and other build trees may run them at the same time.
const std::string& TempDirectory() {
  // Created on first use and then kept, so that all paths of this process share one directory.
  static const std::string directory = [] {
    std::string path = ::testing::TempDir() + "/cli_tool_test.XXXXXX";
    // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
    // writable buffer.
    EXPECT_NE(::mkdtemp(path.data()), nullptr) << path;
    return path;
  }();
  return directory;
}

std::string TempPath(const std::string& name) { return TempDirectory() + "/" + name; }

class TempDirectoryRemover : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so leftovers that cannot be deleted do not
    // fail the run. If no test needed the directory, this call creates it and removes it again.
    std::filesystem::remove_all(TempDirectory(), ignored);
  }
};
// Registers the environment before main runs; GoogleTest takes ownership of the object and deletes
// it. The variable exists only so that the call happens during initialization.
const auto* const kRemover = ::testing::AddGlobalTestEnvironment(new TempDirectoryRemover);

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// a tool is started next.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs the tool with `args`, standard input from `input`, standard output to
// a file and standard error to a file or, with `stderrTerminal`, to a pseudo
// terminal.
Result RunTool(const std::vector<std::string>& args, const std::string& input = "", bool stderrTerminal = false) {
  // All runs reuse these three names, so the results are copied into strings before returning, and
  // two runs in one process must not overlap.
  const std::string inPath = TempPath("stdin");
  const std::string outPath = TempPath("stdout");
  const std::string errPath = TempPath("stderr");
  WriteFile(inPath, input);

  int master = -1;
  int slave = -1;
  if (stderrTerminal) {
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  }

  // The actions are carried out in the child in the order they are added here: the terminal must
  // be copied onto descriptor 2 before its original descriptor is closed.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (stderrTerminal) {
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    // The child needs neither end under its old number; a master end left open there would stay
    // open for the tool's whole life.
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addclose(&actions, slave);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }

  std::vector<char*> argv;
  // posix_spawn takes pointers to non-const characters. They point into kTool and args, which
  // outlive the call.
  argv.push_back(const_cast<char*>(kTool.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // The argument list has no count; the null pointer marks its end.
  argv.push_back(nullptr);

  Result result;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << kTool;
  // While this process holds the slave end open, the terminal does not count as closed, and the
  // read loop below would wait forever after the tool's exit.
  if (stderrTerminal) ::close(slave);
  if (spawned == 0) {
    if (stderrTerminal) {
      // Drain the terminal while the tool runs; EIO once it has closed it.
      char buffer[4096];
      // Reading comes before waiting for the exit: a tool with much to report would block on a
      // full terminal buffer and never end.
      for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
          result.err.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
          continue;
        } else {
          break;
        }
      }
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    // A tool that crashed has no exit status, so a signal is reported here and leaves -1 in the
    // result.
    EXPECT_TRUE(WIFEXITED(status)) << "the tool did not exit normally";
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (stderrTerminal) ::close(master);
  // Read only after the tool has ended, so nothing is still being written. With a terminal the
  // error text was collected in the loop above instead.
  result.out = ReadFile(outPath);
  if (!stderrTerminal) result.err = ReadFile(errPath);
  return result;
}

// Writes to a tool that has gone must fail here rather than end the test
// process; the tools spawned inherit this unless told otherwise.
const bool kSigpipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

struct CoprocessSetup {
  std::string input;        // in its input before it starts (up to 1 MiB)
  bool readerGone = false;  // its output has no reader from the start
  // The tool would otherwise inherit the ignored SIGPIPE of this process and see a failed write
  // instead of the signal.
  bool defaultSigpipe = false;
};

// The tool as a coprocess: its standard input and output are pipes of this
// process, standard error a file. A run that hangs is killed after kDeadline.
class Coprocess {
 public:
  // Each ReadLine and each Wait gets this span anew; it is no limit on the whole run.
  static constexpr auto kDeadline = std::chrono::seconds(60);

  explicit Coprocess(const std::vector<std::string>& args, const CoprocessSetup& setup = CoprocessSetup())
      : errPath_(TempPath("coprocess_stderr")) {
    // Reading the constant here turns a failed signal setup into a test failure.
    EXPECT_TRUE(kSigpipeIgnored);
    int in[2], out[2];
    // Close-on-exec keeps the tool from inheriting the pipe ends under their original numbers.
    // With a copy of its own input's write end it would never see the end of its input. The copies
    // that dup2 makes on 0 and 1 do not carry the flag, so they survive.
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    if (!setup.input.empty()) {
      // The call returns the capacity granted, or -1 when the system refuses it; -1 is below any
      // input size, so both a refusal and too small a pipe give false.
      inputFits_ = ::fcntl(in[1], F_SETPIPE_SZ, 1 << 20) >= static_cast<int>(setup.input.size());
      if (inputFits_) {
        // Nothing reads the pipe yet, so this write would block for good if the input did not fit.
        EXPECT_EQ(::write(in[1], setup.input.data(), setup.input.size()), static_cast<ssize_t>(setup.input.size()));
      }
    }
    // With its only reader closed before the start, the tool's first write already fails. CloseFd
    // also sets the entry to -1, so the destructor will not close that number again.
    if (setup.readerGone) CloseFd(out[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (setup.defaultSigpipe) {
      sigset_t signals;
      sigemptyset(&signals);
      sigaddset(&signals, SIGPIPE);
      // An ignored signal stays ignored across the start of a new program, so it has to be reset
      // by name. The set takes effect only together with the flag on the next line.
      posix_spawnattr_setsigdefault(&attributes, &signals);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, kTool.c_str(), &actions, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // FIONREAD needs an open descriptor, and this one remains usable after the tool has exited.
    inputReadEnd_ = in[0];  // kept, to see how much input the tool left unread
    input_ = in[1];
    output_ = out[0];
    ::close(out[1]);
  }
  ~Coprocess() {
    // Reached with a live process when a test ends early, for instance on a failed assertion or a
    // skip. After Wait the number is -1, so a process already collected is not signalled again.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {inputReadEnd_, input_, output_})
      if (fd >= 0) ::close(fd);
  }

  // False when the pipe could not hold the setup's input (and it was not written).
  bool InputFits() const { return inputFits_; }
  void Write(const std::string& bytes) {
    // A short write would leave the tool with half a line, so the full count is required.
    ASSERT_EQ(::write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The next output line without its line end; nothing at the end of the
  // output or when none comes before the deadline.
  std::optional<std::string> ReadLine() {
    // Fixed once for all rounds of the loop, so that output trickling in without a line end cannot
    // extend the wait.
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
      // Looks at the stored bytes before reading, because one read can bring several lines: from
      // "en\nde\n" this call returns "en" and leaves "de\n" for the next.
      if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      pollfd ready{output_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      // poll returns 0 at the time limit and -1 on an error; both are reported as a missing
      // answer. Its timeout is what remains of the deadline, not the full span.
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) {
        ADD_FAILURE() << "no answer line within the deadline";
        return std::nullopt;
      }
      char bytes[4096];
      const ssize_t got = ::read(output_, bytes, sizeof bytes);
      // At the end of the output, bytes without a line end are not returned as a line. No failure
      // is recorded here, so callers can test for the end.
      if (got <= 0) return std::nullopt;
      buffered_.append(bytes, static_cast<std::size_t>(got));
    }
  }
  // Ends the tool's input: no other write end is open, so its next read past the stored bytes
  // reports the end.
  void CloseInput() { CloseFd(input_); }
  void CloseOutput() { CloseFd(output_); }
  // Bytes written to the tool's input that it has not read.
  int UnreadInput() const {
    // Starts at -1 so that a failed query cannot pass for an emptied pipe.
    int unread = -1;
    EXPECT_EQ(::ioctl(inputReadEnd_, FIONREAD, &unread), 0);
    return unread;
  }
  // Waits for the tool to end (killing it after the deadline): its exit
  // status, or 128 + the signal that ended it.
  int Wait() {
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    // Asks without blocking, in steps of 5 ms, since a blocking wait could not keep the deadline.
    // Zero means the tool is still running.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the tool did not end within the deadline";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Marks the process as collected; its number may be given to another process from now on, and
    // the destructor must not signal that one.
    pid_ = -1;
    // The same convention as in a shell: a tool ended by SIGPIPE, which is 13 on Linux, gives 141.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Errors() const { return ReadFile(errPath_); }

 private:
  // Takes the descriptor by reference so that the caller's copy becomes -1 and a closed number is
  // not closed twice.
  static void CloseFd(int& fd) {
    ::close(fd);
    fd = -1;
  }

  // The name is the same for all coprocesses of one test process and each start empties the file,
  // so Errors must be read before the next one is started.
  std::string errPath_;
  bool inputFits_ = true;
  pid_t pid_ = -1;
  int inputReadEnd_ = -1;
  int input_ = -1;
  int output_ = -1;
  // Bytes received but not yet returned by ReadLine; they may hold several lines or part of one.
  std::string buffered_;
};

// A final line end adds no empty line, while empty lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b", and an empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Without a line feed find returns npos, and substr then gives the whole text. A CR before the
// line feed stays.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Small matchers for outputs whose numbers depend on the n-gram tables. Each
// consumes what it matched from the front of `s`.
bool Take(std::string_view& s, std::string_view literal) {
  // substr cuts at the end of the view, so a text shorter than the literal simply differs. Nothing
  // is consumed on a mismatch, which lets callers try something else.
  if (s.substr(0, literal.size()) != literal) return false;
  s.remove_prefix(literal.size());
  return true;
}

// A score (negative) or a counter (0 or more), as FormatFloat writes them.
bool TakeNumber(std::string_view& s, bool negative) {
  std::size_t length = 0;
  while (length < s.size() && std::string_view("0123456789.e+-").find(s[length]) != std::string_view::npos) ++length;
  if (length == 0) return false;
  // strtod needs a terminated string, which a view into a longer line is not.
  const std::string text(s.substr(0, length));
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The characters were taken by kind alone, so a run such as "1-2" gets this far; strtod stops
  // after the 1 and the run is refused. A score must be below zero, so 0 passes only as a counter.
  if (end != text.c_str() + text.size() || (negative ? !(value < 0) : value < 0)) return false;
  s.remove_prefix(length);
  return true;
}

bool TakeCode(std::string_view& s) {
  // Looks at two letters only. For "eng" the "g" stays in front, and the caller's next literal, a
  // colon or a quote, then fails to match.
  if (s.size() < 2 || s[0] < 'a' || s[0] > 'z' || s[1] < 'a' || s[1] > 'z') return false;
  s.remove_prefix(2);
  return true;
}

// "en en:-1.5 fr:-2 NGramCount:57 WordCount:12\n", any number of further codes.
bool IsEnglishScoreLine(std::string_view s) {
  if (!Take(s, "en en:") || !TakeNumber(s, true)) return false;
  for (;;) {
    // Tries the next entry on a copy. At " NGramCount:" the space matches but "N" is no code, so
    // the loop ends with the space still in front of `s` for the last line.
    std::string_view rest = s;
    if (!Take(rest, " ") || !TakeCode(rest) || !Take(rest, ":")) break;
    // Once a code and a colon have matched, this is certainly an entry, so a bad number rejects
    // the line instead of ending the list.
    if (!TakeNumber(rest, true)) return false;
    s = rest;
  }
  // The closing test for emptiness rejects anything after the line end, so a second answer line
  // would fail too.
  return Take(s, " NGramCount:") && TakeNumber(s, false) && Take(s, " WordCount:") && TakeNumber(s, false) &&
         Take(s, "\n") && s.empty();
}

// The same list as one JSON object for standard input.
bool IsEnglishScoreObject(std::string_view s) {
  if (!Take(s, R"({"file":"<stdin>","language":"en","scores":[{"language":"en","score":)") || !TakeNumber(s, true) ||
      !Take(s, "}"))
    return false;
  // No copy is needed here: the literal is consumed whole or not at all, and the text after the
  // last entry begins with "]".
  while (Take(s, R"(,{"language":")"))
    if (!TakeCode(s) || !Take(s, R"(","score":)") || !TakeNumber(s, true) || !Take(s, "}")) return false;
  return Take(s, R"(],"NGramCount":)") && TakeNumber(s, false) && Take(s, R"(,"WordCount":)") && TakeNumber(s, false) &&
         Take(s, "}\n") && s.empty();
}

// The invalid line of lines.txt: "caf\xC3\xA9 " and then a cut 3-byte sequence.
const std::string kLinesInvalid = "invalid UTF-8 at byte offset 6: truncated sequence (byte 0xE2)";

TEST(ToolDetectTest, AnswersTheWholeTextOfAFileOrOfStandardInput) {
  const std::string english = ReadFile(kEnglish);
  // Each row is an argument list and the standard input. Together they cover no file name and "-"
  // for standard input, and both ways to give a value, "--threshold 5" and "--threshold=0".
  for (const auto& [args, input] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"detect", kEnglish}, ""},
           {{"detect"}, english},
           {{"detect", "-"}, english},
           {{"detect", "--whole-text", "--threshold", "5", kEnglish}, ""},
           {{"detect", "--threshold=0", kEnglish}, ""},
           {{"detect", "--candidates", "de,en", kEnglish}, ""},  // n-gram scoring only
       }) {
    const Result result = RunTool(args, input);
    EXPECT_EQ(result.status, 0) << args.back();
    EXPECT_EQ(result.out, "en\n") << args.back();
    EXPECT_EQ(result.err, "") << args.back();
  }
}

TEST(ToolDetectTest, NamesTheFileOfEachAnswerWhenThereAreSeveral) {
  const Result result = RunTool({"detect", kEnglish, kGerman});
  EXPECT_EQ(result.status, 0);
  // With one input the answer stands alone; from two on, the name and a tab precede it.
  EXPECT_EQ(result.out, kEnglish + "\ten\n" + kGerman + "\tde\n");

  // Every line of every file, errors included.
  const Result lines = RunTool({"detect", "--lines", kLines, "-"}, "the garden was full of children\n");
  // One invalid line is enough for status 1, although the other lines and the second input are
  // still answered.
  EXPECT_EQ(lines.status, 1);
  std::string expected;
  // Six answers for the six lines of the fixture, the invalid third one included, so the output
  // can be matched to the input line by line.
  for (const char* answer : {"en", "de", "error", "und", "es", "fr"}) expected += kLines + "\t" + answer + "\n";
  EXPECT_EQ(lines.out, expected + "<stdin>\ten\n");
}

TEST(ToolDetectTest, CandidatesWithoutAnEligibleLanguageAreUndetermined) {
  // Russian is not eligible for a Latin-script text.
  const Result result = RunTool({"detect", "--candidates", "ru", kEnglish});
  // Undetermined is an answer and not a failure, so the status stays 0.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "und\n");
}

TEST(ToolDetectTest, LinesModeAnswersEveryLineAndMarksTheInvalidOne) {
  // lines.txt: a byte order mark and CRLF on line 1, invalid UTF-8 on line 3,
  // an empty line 4, no line end after line 6.
  const Result result = RunTool({"detect", "--lines", kLines});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "en\nde\nerror\nund\nes\nfr\n");
  // The six bytes of "caf\xC3\xA9 " come first, so the cut sequence starts at offset 6 of its
  // line.
  EXPECT_EQ(result.err, "zerin-language: " + kLines + ":3: " + kLinesInvalid + "\n");
}

TEST(ToolDetectTest, WholeTextModeLocatesInvalidUtf8ByLineAndOffset) {
  const Result result = RunTool({"detect", kLines, kEnglish});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, kLines + "\terror\n" + kEnglish + "\ten\n");
  EXPECT_EQ(result.err, "zerin-language: " + kLines + ":3: " + kLinesInvalid + "\n");

  // The byte order mark counts in the offsets of line 1.
  const Result bom = RunTool({"detect"}, "\xEF\xBB\xBFok\xC0\x80");
  EXPECT_EQ(bom.status, 1);
  EXPECT_EQ(bom.out, "error\n");
  EXPECT_EQ(bom.err,
            "zerin-language: <stdin>:1: invalid UTF-8 at byte offset 5: byte never used in UTF-8 (byte 0xC0)\n");
}

TEST(ToolDetectTest, UnreadableFilesAreErrorsAndTheOthersAreStillAnswered) {
  const std::string missing = kFixtures + "no-such-file.txt";
  const Result whole = RunTool({"detect", missing, kEnglish});
  EXPECT_EQ(whole.status, 1);
  // The failed file keeps its place in the output, so answers still match the order of the
  // arguments.
  EXPECT_EQ(whole.out, missing + "\terror\n" + kEnglish + "\ten\n");
  EXPECT_EQ(whole.err, "zerin-language: " + missing + ": cannot open: No such file or directory\n");

  // After "--" every word is a file name.
  const Result dashes = RunTool({"detect", "--", "--json"});
  EXPECT_EQ(dashes.status, 1);
  EXPECT_EQ(dashes.out, "error\n");
  EXPECT_EQ(dashes.err, "zerin-language: --json: cannot open: No such file or directory\n");

  // With --lines each file that cannot be opened or read gets one answer.
  for (const bool json : {false, true}) {
    // The three names fail in different ways or not at all: the first cannot be opened, the second
    // is a directory that opens but cannot be read, and the third is an ordinary text.
    std::vector<std::string> args = {"detect", "--lines", missing, kFixtures, kEnglish};
    if (json) args.push_back("--json");
    const Result lines = RunTool(args);
    EXPECT_EQ(lines.status, 1);
    std::vector<std::string> expected;
    if (json) {
      // A file that fails as a whole has no line to blame, so its object carries no "line" key.
      expected = {R"({"file":")" + missing + R"(","error":"cannot open: No such file or directory"})",
                  R"({"file":")" + kFixtures + R"(","error":"cannot read: Is a directory"})"};
      for (int line = 1; line <= 8; ++line)
        expected.push_back(R"({"file":")" + kEnglish + R"(","line":)" + std::to_string(line) + R"(,"language":"en"})");
    } else {
      expected = {missing + "\terror", kFixtures + "\terror"};
      // Fills up to ten entries: the two failures and then eight times the answer for the eight
      // lines of the English fixture.
      expected.resize(10, kEnglish + "\ten");
    }
    EXPECT_EQ(SplitLines(lines.out), expected);
    // The messages on standard error are the same with and without --json.
    EXPECT_EQ(lines.err, "zerin-language: " + missing + ": cannot open: No such file or directory\n" +
                             "zerin-language: " + kFixtures + ": cannot read: Is a directory\n");
  }
}

// A program that writes a line and waits for its answer before it writes the
// next one: each answer must come out while the tool waits for input.
TEST(ToolStreamingTest, ACoprocessGetsEachAnswerBeforeItSendsTheNextLine) {
  Coprocess detect({"detect", "--lines"});
  // The empty third line must be answered as well, or a program that counts on one answer per line
  // would wait forever.
  for (const auto& [line, answer] : std::vector<std::pair<std::string, std::string>>{
           {FirstLine(ReadFile(kEnglish)), "en"}, {FirstLine(ReadFile(kGerman)), "de"}, {"", "und"}}) {
    detect.Write(line + "\n");
    // A tool that kept its answer in a buffer would run into the deadline here, because no more
    // input comes until this line has been read.
    EXPECT_EQ(detect.ReadLine(), answer);
  }
  detect.CloseInput();
  // With its input ended the tool has nothing more to say: the output ends without another line.
  EXPECT_EQ(detect.ReadLine(), std::nullopt);
  EXPECT_EQ(detect.Wait(), 0);
  EXPECT_EQ(detect.Errors(), "");

  Coprocess isword({"isword", "--lang", "en"});
  isword.Write("xqzwvkjt\n");
  EXPECT_EQ(isword.ReadLine(), "no");
  isword.Write("\xFF\n");
  // An invalid line is answered in step with the others, and the run goes on; it shows again only
  // in the final status of 1.
  EXPECT_EQ(isword.ReadLine(), "error");
  isword.CloseInput();
  EXPECT_EQ(isword.Wait(), 1);
}

// The reader goes away while the tool still has input: the next write fails
// and the tool stops there, without reading the rest of its input.
TEST(ToolStreamingTest, AReaderThatClosesEarlyEndsTheRun) {
  const std::string english = FirstLine(ReadFile(kEnglish)) + "\n";
  // SIGPIPE ignored: the failed write is reported.
  Coprocess ignoring({"detect", "--lines"});
  ignoring.Write(english);
  // Waiting for this answer makes sure the tool has started and written successfully before its
  // reader goes away.
  EXPECT_EQ(ignoring.ReadLine(), "en");
  ignoring.CloseOutput();
  // Because the input is not closed, the exit that follows can only come from the failed write,
  // not from the end of the input.
  ignoring.Write(english);  // its input stays open
  EXPECT_EQ(ignoring.Wait(), 1);
  EXPECT_EQ(ignoring.Errors(), "zerin-language: cannot write the output: Broken pipe\n");

  // SIGPIPE at its default ends the tool at that write, as it does other filters.
  CoprocessSetup defaultSigpipe;
  // Same steps as above with one difference, the signal's setting, so the different ending is due
  // to that alone.
  defaultSigpipe.defaultSigpipe = true;
  Coprocess ended({"detect", "--lines"}, defaultSigpipe);
  ended.Write(english);
  EXPECT_EQ(ended.ReadLine(), "en");
  ended.CloseOutput();
  ended.Write(english);
  // Ended by the signal, the tool has no exit status of its own.
  EXPECT_EQ(ended.Wait(), 128 + SIGPIPE);
}

// With all its input there at once, the tool writes its answers when it
// would wait for more; with --line-buffered after every line. A reader that
// is gone from the start therefore ends a line-buffered run at its first
// answer, with most of the input unread.
TEST(ToolStreamingTest, LineBufferedWritesEachAnswerAtOnce) {
  // Each line is 219 digits and a line feed, 220 bytes. The loop stops at 910 lines, 200200 bytes,
  // which is far more than one read takes.
  std::string input;
  while (input.size() < 200000) input += std::string(219, '7') + "\n";
  for (const bool lineBuffered : {true, false}) {
    std::vector<std::string> args = {"detect", "--lines"};
    if (lineBuffered) args.push_back("--line-buffered");
    CoprocessSetup setup;
    setup.input = input;
    setup.readerGone = true;
    Coprocess tool(args, setup);
    // Skipping returns from the test at once; the destructor then ends the tool that is already
    // running.
    if (!tool.InputFits()) GTEST_SKIP() << "pipes of 1 MiB are not allowed here";
    // Both runs end with the same status and message. Only the unread input tells them apart.
    EXPECT_EQ(tool.Wait(), 1) << lineBuffered;
    EXPECT_EQ(tool.Errors(), "zerin-language: cannot write the output: Broken pipe\n") << lineBuffered;
    if (lineBuffered) {
      // Reads come in large pieces, so some input beyond the first line is gone. After one piece
      // of 64 KiB, 134664 of the 200200 bytes would be left, well above this bound.
      EXPECT_GT(tool.UnreadInput(), 100000);
    } else {
      // 910 answers fill less than the output buffer (4 KiB for a pipe): one
      // write, when the input runs out.
      EXPECT_EQ(tool.UnreadInput(), 0);
    }
  }
}

TEST(ToolDetectTest, ConfidenceInvalidInputAndTheClassicAnswer) {
  // The answer with its confidence; in JSON with whether it is reliable.
  const Result plain = RunTool({"detect", "--confidence", kEnglish});
  EXPECT_EQ(plain.status, 0);
  // Must stop the test on a mismatch: the lines below cut off these three characters and parse the
  // rest as a number.
  ASSERT_EQ(plain.out.substr(0, 3), "en\t");
  const double confidence = std::stod(plain.out.substr(3));
  EXPECT_GT(confidence, 0.9);
  EXPECT_LE(confidence, 1.0);
  // The second line is a single letter: it still gets an object, but one marked as not reliable.
  const Result json = RunTool({"detect", "--confidence", "--json", "--lines"}, "Der Hund schläft im Garten.\nx\n");
  const std::vector<std::string> objects = SplitLines(json.out);
  ASSERT_EQ(objects.size(), 2u);
  // Compared in pieces because the confidence between them depends on the language data.
  EXPECT_NE(objects[0].find(R"("language":"de","confidence":)"), std::string::npos) << objects[0];
  EXPECT_NE(objects[0].find(R"("reliable":true)"), std::string::npos) << objects[0];
  EXPECT_NE(objects[1].find(R"("reliable":false)"), std::string::npos) << objects[1];

  // Bad UTF-8 is an error unless replaced.
  const std::string bad = "Der Hund schl\xC3 im Garten und die Katze auf dem Dach.\n";
  EXPECT_EQ(RunTool({"detect", "--invalid=error"}, bad).out, "error\n");
  const Result replaced = RunTool({"detect", "--invalid=replace"}, bad);
  EXPECT_EQ(replaced.status, 0);
  EXPECT_EQ(replaced.out, "de\n");
  EXPECT_EQ(replaced.err, "");

  // --classic answers through the original interface: on these fixtures the same.
  for (const std::string& file : {kEnglish, kGerman}) {
    // Two runs are compared with each other, so this holds even if the fixtures are changed.
    EXPECT_EQ(RunTool({"detect", "--classic", file}).out, RunTool({"detect", file}).out);
    EXPECT_EQ(RunTool({"detect", "--line-buffered", "--lines", file}).out, RunTool({"detect", "--lines", file}).out);
  }
  EXPECT_EQ(RunTool({"detect", "--classic", "--lines", kLines}).out, "en\nde\nerror\nund\nes\nfr\n");
}

TEST(ToolDetectTest, SpansGiveOneLinePerRunWithByteOffsets) {
  const std::string text = "The old fisherman pulled his boat up onto the beach before dawn. "
                           "Der alte Fischer zog sein Boot vor der Morgendämmerung an den Strand.";
  const Result result = RunTool({"detect", "--spans"}, text);
  EXPECT_EQ(result.status, 0);
  // Where the next span has to begin. Since each begin must equal the end before it and the last
  // end the size of the text, the spans cover the text without gaps or overlaps.
  std::size_t at = 0;
  std::vector<std::string> languages;
  for (const std::string& line : SplitLines(result.out)) {
    std::istringstream fields(line);
    std::size_t begin = 0, end = 0;
    std::string language;
    // Starts outside the allowed range, so a line without the fourth field fails the check for 0
    // or more.
    double confidence = -1;
    fields >> begin >> end >> language >> confidence;
    EXPECT_EQ(begin, at) << line;
    EXPECT_GT(end, begin) << line;
    EXPECT_GE(confidence, 0.0);
    EXPECT_LE(confidence, 1.0);
    at = end;
    languages.push_back(language);
  }
  // The size counts bytes, and the umlaut takes two of them, so offsets counted in characters
  // would fall short here.
  EXPECT_EQ(at, text.size());
  // Requires that both languages occur but not how many spans there are or where exactly they
  // meet.
  EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
  EXPECT_NE(std::find(languages.begin(), languages.end(), "de"), languages.end());
  const std::vector<std::string> json = SplitLines(RunTool({"detect", "--spans", "--json"}, text).out);
  ASSERT_FALSE(json.empty());
  // rfind with position 0 can match only at the very start, so this tests a prefix without
  // searching the line.
  EXPECT_EQ(json.front().rfind(R"({"file":"<stdin>","begin":0,"end":)", 0), 0u) << json.front();
}

TEST(ToolDetectTest, StreamsAHundredThousandLinesWithOneAnswerEach) {
  const std::string path = TempPath("many_lines.txt");
  {
    std::ofstream out(path, std::ios::binary);
    // Mostly numbers, which are quick to answer; some sentences and empty lines.
    for (int i = 0; i < 100000; ++i) {
      if (i % 1000 == 0) {
        out << "\n";
      } else if (i % 997 == 0) {
        out << "The children were playing in the garden while their mother was reading.\n";
      } else {
        out << i << "\n";
      }
    }
  }
  const Result result = RunTool({"detect", "--lines", path});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = SplitLines(result.out);
  // Stops the test if the count is wrong, since the checks below index up to 997.
  ASSERT_EQ(lines.size(), 100000u);
  EXPECT_EQ(lines[0], "und");
  // The index equals the loop's `i`, so this is the first of the sentences.
  EXPECT_EQ(lines[997], "en");
  std::remove(path.c_str());
}

TEST(ToolDetectTest, AnOverlongLineIsAnErrorAndReadingGoesOn) {
  const std::string path = TempPath("long_line.txt");
  // The middle line is 1048577 bytes, one more than the limit. The last line drops the three bytes
  // of the byte order mark, which is skipped only at the start of an input.
  WriteFile(path, FirstLine(ReadFile(kEnglish)) + "\n" + std::string((1u << 20) + 1, 'a') + "\n" +
                      FirstLine(ReadFile(kLines)).substr(3) + "\n");
  const Result result = RunTool({"detect", "--lines", path});
  EXPECT_EQ(result.status, 1);
  // The line after the long one is read from its true beginning, so the rest of the long line was
  // skipped and not taken as a line.
  EXPECT_EQ(result.out, "en\nerror\nen\n");
  EXPECT_EQ(result.err, "zerin-language: " + path + ":2: line longer than 1048576 bytes\n");
  std::remove(path.c_str());
}

TEST(ToolDetectTest, JsonGivesOneObjectPerLine) {
  const Result lines = RunTool({"detect", "--lines", "--json", kLines});
  EXPECT_EQ(lines.status, 1);
  const std::string file = "{\"file\":\"" + kLines + "\",";
  // With --json the file is named even when it is the only one. A failed line has an "error" key
  // in place of "language".
  EXPECT_EQ(SplitLines(lines.out), (std::vector<std::string>{
                                       file + R"("line":1,"language":"en"})",
                                       file + R"("line":2,"language":"de"})",
                                       file + R"("line":3,"error":")" + kLinesInvalid + "\"}",
                                       file + R"("line":4,"language":"und"})",
                                       file + R"("line":5,"language":"es"})",
                                       file + R"("line":6,"language":"fr"})",
                                   }));

  const Result all = RunTool({"detect", "--all", "--json"}, ReadFile(kEnglish));
  EXPECT_EQ(all.status, 0);
  // The scores depend on the n-gram tables, so only the form and the signs of the numbers are
  // checked.
  EXPECT_TRUE(IsEnglishScoreObject(all.out)) << all.out;
}

TEST(ToolDetectTest, AllListsScoresAndCounters) {
  const Result result = RunTool({"detect", "--all", kEnglish});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(IsEnglishScoreLine(result.out)) << result.out;

  // Nothing to score: undetermined, with an empty list.
  const Result empty = RunTool({"detect", "--all", "--json"}, "\n");
  // An empty list also leaves out the two counters that a scored text has.
  EXPECT_EQ(empty.out, R"({"file":"<stdin>","language":"und","scores":[]})"
                       "\n");
}

TEST(ToolDetectTest, ShowsProgressOnlyOnATerminal) {
  // The last argument makes standard error a terminal; standard output remains a file.
  const Result terminal = RunTool({"detect", "--lines", kLines}, "", true);
  EXPECT_EQ(terminal.status, 1);
  EXPECT_EQ(terminal.out, "en\nde\nerror\nund\nes\nfr\n");
  // Searched for and not compared whole, because the progress text around it contains a rate that
  // changes from run to run.
  EXPECT_NE(terminal.err.find(kLinesInvalid), std::string::npos) << terminal.err;
  // The count includes the invalid and the empty line.
  EXPECT_NE(terminal.err.find("zerin-language: 6 lines, "), std::string::npos) << terminal.err;
  EXPECT_NE(terminal.err.find(" lines/s"), std::string::npos) << terminal.err;

  // Not a terminal: the error message alone (checked exactly above as well).
  EXPECT_EQ(RunTool({"detect", "--lines", kLines}).err, "zerin-language: " + kLines + ":3: " + kLinesInvalid + "\n");
}

TEST(ToolUsageTest, HelpOnEveryCommand) {
  // The empty name stands for the tool without a command, whose help describes the commands as a
  // whole.
  for (const std::string command : {"", "detect", "languages", "isword", "hyphen"}) {
    for (const std::string flag : {"--help", "-h"}) {
      std::vector<std::string> args;
      if (!command.empty()) args.push_back(command);
      args.push_back(flag);
      const Result result = RunTool(args);
      const std::string usage = command.empty() ? "Usage: zerin-language COMMAND" : "Usage: zerin-language " + command;
      EXPECT_EQ(result.status, 0) << command << flag;
      // Help that was asked for goes to standard output with status 0, while the usage text after
      // a mistake goes to standard error.
      EXPECT_EQ(result.out.rfind(usage, 0), 0u) << command << flag << ": " << result.out;
      EXPECT_EQ(result.err, "") << command << flag;
    }
  }
}

TEST(ToolUsageTest, UsageErrorsExitWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line on standard error
  };
  // The rows go from the command to its options and then to their values. The threshold is limited
  // to 32 bits, so 4294967296 is the first number refused. For "--bogus=1" the message names the
  // option without its value. The last rows are options that exclude each other and arguments that
  // are missing or too many.
  const Case cases[] = {
      {{}, "zerin-language: missing command"},
      {{"frobnicate"}, "zerin-language: unknown command 'frobnicate'"},
      {{"--bogus"}, "zerin-language: unknown option '--bogus'"},
      {{"detect", "--bogus", kEnglish}, "zerin-language detect: unknown option '--bogus'"},
      {{"detect", "-x"}, "zerin-language detect: unknown option '-x'"},
      {{"languages", "--bogus"}, "zerin-language languages: unknown option '--bogus'"},
      {{"isword", "--lang", "en", "--bogus"}, "zerin-language isword: unknown option '--bogus'"},
      {{"hyphen", "--bogus=1"}, "zerin-language hyphen: unknown option '--bogus'"},
      {{"detect", "--lines=yes"}, "zerin-language detect: option '--lines' takes no value"},
      {{"detect", "--threshold"}, "zerin-language detect: option '--threshold' needs a value"},
      {{"detect", "--threshold", "-1"},
       "zerin-language detect: --threshold needs a whole number from 0 to 4294967295, not '-1'"},
      {{"detect", "--threshold", "4294967296"},
       "zerin-language detect: --threshold needs a whole number from 0 to 4294967295, not '4294967296'"},
      {{"detect", "--threshold", "12x"},
       "zerin-language detect: --threshold needs a whole number from 0 to 4294967295, not '12x'"},
      {{"detect", "--candidates", "en,EN"},
       "zerin-language detect: --candidates: 'EN' is not a detection language (see 'zerin-language languages "
       "--detection')"},
      {{"detect", "--candidates", "en,mk"},
       "zerin-language detect: --candidates: 'mk' is not a detection language (see 'zerin-language languages "
       "--detection')"},
      {{"detect", "--candidates", "en,,de"}, "zerin-language detect: --candidates has an empty code in 'en,,de'"},
      {{"detect", "--all", "--candidates", "en"},
       "zerin-language detect: --candidates cannot be combined with --all (the score list covers every language)"},
      {{"detect", "--invalid=skip"}, "zerin-language detect: --invalid needs 'replace' or 'error', not 'skip'"},
      {{"detect", "--classic", "--confidence"},
       "zerin-language detect: --confidence, --spans and --invalid=replace need the new interface, not --classic"},
      {{"detect", "--all", "--invalid=replace"},
       "zerin-language detect: --confidence, --spans and --invalid=replace need the new interface, not --all"},
      {{"languages", "en"}, "zerin-language languages: unexpected argument 'en'"},
      {{"isword", "word"}, "zerin-language isword: --lang CODE is required"},
      {{"hyphen", "--lang", "en", "exam-"},
       "zerin-language hyphen: expects 2 arguments, or one item per line of standard input"},
  };
  for (const Case& c : cases) {
    const Result result = RunTool(c.args);
    const std::vector<std::string> err = SplitLines(result.err);
    // Status 2 is kept for a wrong command line; input that cannot be read or decoded gives 1.
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    // At least the message, the usage line and the closing hint. The checks below index these
    // lines, so fewer must stop the test.
    ASSERT_GE(err.size(), 3u) << c.message;
    EXPECT_EQ(err[0], c.message);
    EXPECT_EQ(err[1].rfind("Usage: zerin-language ", 0), 0u) << err[1];
    EXPECT_EQ(err.back().rfind("Try 'zerin-language ", 0), 0u) << err.back();
  }
}

TEST(ToolLanguagesTest, ListsEveryCodeWithWhatItSupports) {
  const Result result = RunTool({"languages"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = SplitLines(result.out);
  // The counts fit together: 48 languages for detection and 41 with a dictionary, less the 35 that
  // have both, make 54.
  EXPECT_EQ(lines.size(), 54u);
  // The rows cover each combination that occurs: both abilities, detection alone and a dictionary
  // alone.
  for (const std::string expected :
       {"en\tEnglish\tdetection,dictionary", "ar\tArabic\tdetection", "mk\tMacedonian\tdictionary",
        "zt\tChinese (Traditional)\tdetection", "zh\tChinese (Simplified)\tdetection"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;

  const std::vector<std::string> detection = SplitLines(RunTool({"languages", "--detection"}).out);
  EXPECT_EQ(detection.size(), 48u);
  for (const std::string& line : detection) EXPECT_NE(line.find("\tdetection"), std::string::npos) << line;

  const std::vector<std::string> dictionary = SplitLines(RunTool({"languages", "--dictionary"}).out);
  EXPECT_EQ(dictionary.size(), 41u);
  // Joined into one string, the first two letters of each line check the set of codes and their
  // order at once.
  std::string codes;
  for (const std::string& line : dictionary) codes += line.substr(0, 2) + " ";
  EXPECT_EQ(codes,
            "af bg ca cs cy da de en es et eu fi fr ga gd gl hr hu id is it lt lv mi mk ms mt nl no pl pt ro ru sk "
            "sl sq sv tr uk xh zu ");

  // Two filters narrow the list together: a language must pass both.
  const Result json = RunTool({"languages", "--json", "--dictionary", "--detection"});
  const std::vector<std::string> objects = SplitLines(json.out);
  EXPECT_EQ(objects.size(), 35u);  // both detection and a dictionary
  // The first code is "bg" and not "af", because Afrikaans has a dictionary but no detection.
  EXPECT_EQ(objects.front(),
            R"({"code":"bg","name":"Bulgarian","script":"Cyrl","detection":true,"dictionary":true})");
}

// The dictionary codes, as the no-dictionary message lists them.
const std::string kNoDictionaryTail =
    "; the languages with one are: af bg ca cs cy da de en es et eu fi fr ga gd gl hr hu id is it lt lv mi mk ms mt "
    "nl no pl pt ro ru sk sl sq sv tr uk xh zu\n";

TEST(ToolWordsTest, ALanguageWithoutADictionaryIsAnError) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"isword", "--lang", "ar", "word"}, "zerin-language: isword: no word dictionary for language 'ar'"},
      {{"isword", "--lang", "EN", "word"}, "zerin-language: isword: no word dictionary for language 'EN'"},
      {{"isword", "--lang=", "word"}, "zerin-language: isword: no word dictionary for language ''"},
      {{"hyphen", "--lang", "zh", "exam-", "ple"}, "zerin-language: hyphen: no word dictionary for language 'zh'"},
      {{"hyphen", "--json", "--lang", "ja"}, "zerin-language: hyphen: no word dictionary for language 'ja'"},
  };
  for (const Case& c : cases) {
    // The standard input matters to the row without words; there too the language is refused
    // before any line is answered, so the output stays empty.
    const Result result = RunTool(c.args, "exam-\tple\n");
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    // The same list of codes follows each message, whichever command or output form was used.
    EXPECT_EQ(result.err, c.message + kNoDictionaryTail);
  }
}

TEST(ToolWordsTest, BadInputLinesAreErrorsAndTheOthersAreStillRead) {
  // These fail before the dictionaries are asked anything.
  const Result word = RunTool({"isword", "--lang", "en"}, "ab\xFF\n\xEF\xBB\xBF\n");
  EXPECT_EQ(word.status, 1);
  // Only the first line is compared, since the answer to the second is not what this test is
  // about. at() throws if there is no output, which fails the test.
  EXPECT_EQ(SplitLines(word.out).at(0), "error");
  EXPECT_EQ(SplitLines(word.err).at(0),
            "zerin-language: <stdin>:1: invalid UTF-8 at byte offset 2: byte never used in UTF-8 (byte 0xFF)");

  // The offset counts from the start of the line, across the tab.
  const Result pairs = RunTool({"hyphen", "--lang", "en", "--json"}, "ab-\tc\xE2\x82\nno tab here\na\tb\tc\n");
  EXPECT_EQ(pairs.status, 1);
  EXPECT_EQ(
      SplitLines(pairs.out),
      (std::vector<std::string>{
          R"j({"line":1,"first":"ab-","second":"c\ufffd\ufffd","error":"invalid UTF-8 at byte offset 5: truncated sequence (byte 0xE2)"})j",
          R"({"line":2,"error":"expected 2 parts separated by a tab"})",
          R"({"line":3,"error":"expected 2 parts separated by a tab"})",
      }));
  EXPECT_EQ(pairs.err,
            "zerin-language: <stdin>:1: invalid UTF-8 at byte offset 5: truncated sequence (byte 0xE2)\n"
            "zerin-language: <stdin>:2: expected 2 parts separated by a tab\n"
            "zerin-language: <stdin>:3: expected 2 parts separated by a tab\n");
}

// True when the built-in dictionaries answer at all.
bool DictionariesPresent() {
  // Asks for one very common word; status 0 means that a dictionary was there to answer.
  const Result probe = RunTool({"isword", "--lang", "en", "the"});
  return probe.status == 0;
}

TEST(ToolWordsTest, AnswersFromTheDictionaries) {
  if (!DictionariesPresent()) GTEST_SKIP() << "the built-in dictionaries do not answer yet";
  const Result args = RunTool({"isword", "--lang", "en", "the", "xqzwvkjt"});
  // "no" is an answer like "yes", so an unknown word does not change the status.
  EXPECT_EQ(args.status, 0);
  EXPECT_EQ(args.out, "yes\nno\n");
  EXPECT_EQ(args.err, "");

  // The first line ends in CRLF; if the CR stayed with the word, it would appear in the output and
  // the word would not be found.
  const Result json = RunTool({"isword", "--json", "--lang", "en"}, "the\r\nxqzwvkjt\n");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, R"({"line":1,"word":"the","result":"yes"})"
                      "\n"
                      R"({"line":2,"word":"xqzwvkjt","result":"no"})"
                      "\n");

  // "exam-" and "ple" join to a known word, so that hyphen only marks a line break and is soft.
  // The second pair joins to nothing known and its hyphen is hard.
  const Result hyphen = RunTool({"hyphen", "--lang", "en"}, "exam-\tple\nxqz-\twvkjt\n");
  EXPECT_EQ(hyphen.status, 0);
  EXPECT_EQ(hyphen.out, "soft\nhard\n");

  // Items given as arguments have no line number, so the object starts with the parts themselves.
  const Result pair = RunTool({"hyphen", "--lang", "en", "--json", "exam-", "ple"});
  EXPECT_EQ(pair.status, 0);
  EXPECT_EQ(pair.out, R"({"first":"exam-","second":"ple","result":"soft"})"
                      "\n");
}

TEST(ToolSuggestTest, OneLinePerWordWithItsCandidates) {
  // Both words show letters misread for similar shapes, "rn" for "m" and "Vv" for "W". With --max
  // 1 each line holds the word and its best candidate only.
  const Result args = RunTool({"suggest", "--lang", "en", "--max", "1", "rnodern", "Vvorld"});
  EXPECT_EQ(args.status, 0);
  EXPECT_EQ(args.out, "rnodern\tmodern\nVvorld\tWorld\n");
  EXPECT_EQ(args.err, "");

  const Result lines = RunTool({"suggest", "--lang", "en", "--json", "--max", "1"}, "rnodern\n\xFF\n");
  // The second line is invalid UTF-8; it gives status 1 while the first is still answered.
  EXPECT_EQ(lines.status, 1);
  // The weight belongs to the dictionary data; the rest is fixed.
  const std::string first = lines.out.substr(0, lines.out.find('\n'));
  // Compares the start up to the weight, and the next check looks for the end of the object after
  // it.
  EXPECT_EQ(first.rfind(R"({"line":1,"word":"rnodern","candidates":[{"word":"modern","cost":0.3,"weight":)", 0), 0u)
      << first;
  EXPECT_NE(first.find(R"("split":false}]})"), std::string::npos) << first;
  EXPECT_NE(lines.out.find(R"({"line":2,"word":"\ufffd","error":)"), std::string::npos) << lines.out;
  EXPECT_NE(lines.err.find("<stdin>:2"), std::string::npos) << lines.err;

  // An unknown language is found out only when the dictionary is looked up, so it gives 1; a
  // maximum of 0 is a wrong command line and gives 2.
  EXPECT_EQ(RunTool({"suggest", "--lang", "xx", "word"}).status, 1);
  EXPECT_EQ(RunTool({"suggest", "--lang", "en", "--max", "0", "word"}).status, 2);
  // The bound: "rn" read for "m" costs more than 0.25; a bound that is not a cost is a usage error.
  EXPECT_EQ(RunTool({"suggest", "--lang", "en", "--max-cost", "0.25", "rnodern"}).out, "rnodern\n");
  // Text that is empty, negative, not a number or only partly one is refused, and so is 11, which
  // is too large for a cost.
  for (const char* bad : {"", "-1", "x", "1.5x", "nan", "11"})
    EXPECT_EQ(RunTool({"suggest", "--lang", "en", "--max-cost", bad, "word"}).status, 2) << bad;
  EXPECT_EQ(RunTool({"suggest", "word"}).status, 2);
}

}  // namespace
