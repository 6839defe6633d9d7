// Runs the sanitizer build of tarsk on data files mutated at random (a fixed seed): lines deleted
// or repeated, numbers made zero, huge, negative or words. Bad data must end in a clean stop:
// every run exits with status 0 or 1 within a time limit, and no sanitizer reports anything.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace mutated_data_test {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 20261216;  // with the file's name, the seed of its mutations
constexpr std::size_t kMutations = 300;  // shared among the data files by their lengths
// A run still going at the time limit is stopped. It had asked for a long run (an end time made
// huge) when it was still reporting results on the console in its last seconds, or, on a loaded
// machine where progress lines come seconds apart, reports again before it has been silent for
// kSilence; otherwise it hangs.
constexpr auto kTimeLimit = std::chrono::seconds(15);
constexpr auto kStillReporting = std::chrono::seconds(5);
constexpr auto kSilence = std::chrono::seconds(30);

// Small deterministic generator (splitmix64), so the mutations do not depend on the library.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// FNV-1a of a text: a file's mutations depend on its name, not on the files around it.
std::uint64_t name_hash(std::string_view s) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char ch : s) h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001B3ull;
  return h;
}

struct Token {
  std::size_t line, begin, size;
};

bool is_number(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  bool digit = false;
  for (char ch : t) {
    if (ch >= '0' && ch <= '9') {
      digit = true;
    } else if (ch != '.' && ch != 'E' && ch != 'e' && ch != 'D' && ch != 'd' && ch != '+' &&
               ch != '-') {
      return false;
    }
  }
  return digit && (t[0] == '.' || (t[0] >= '0' && t[0] <= '9'));
}

// The numbers of the text: words separated by blanks, commas and equal signs.
std::vector<Token> numbers(const std::vector<std::string>& lines) {
  std::vector<Token> out;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string& s = lines[l];
    std::size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '=' || s[i] == '\t')) ++i;
      const std::size_t b = i;
      while (i < s.size() && s[i] != ' ' && s[i] != ',' && s[i] != '=' && s[i] != '\t') ++i;
      if (i > b && is_number(std::string_view(s).substr(b, i - b))) out.push_back({l, b, i - b});
    }
  }
  return out;
}

struct Mutation {
  fs::path source;
  std::string what;  // the change, for the failure message
  std::string text;  // the mutated data file
};

// One random change of the lines; says what it changed.
std::string change(std::vector<std::string>& lines, Random& rng) {
  static const char* const kHuge[] = {"1E+300", "2147483647", "99999999999", "-2147483648"};
  static const char* const kWords[] = {"ABC", "NODE", "END_SET", "*"};
  std::ostringstream what;
  const std::vector<Token> nums = numbers(lines);
  const std::size_t kind = nums.empty() ? rng.below(2) : rng.below(6);
  if (kind < 2) {
    const std::size_t l = rng.below(lines.size());
    what << "line " << l + 1 << (kind == 0 ? " deleted" : " repeated") << ": " << lines[l];
    if (kind == 0) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(l));
    } else {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(l), lines[l]);
    }
  } else {
    const Token t = nums[rng.below(nums.size())];
    const std::string old = lines[t.line].substr(t.begin, t.size);
    std::string now;
    switch (kind) {
      case 2: now = "0"; break;
      case 3: now = kHuge[rng.below(4)]; break;
      case 4: now = old[0] == '-' ? old.substr(1) : "-" + old; break;
      default: now = kWords[rng.below(4)]; break;
    }
    what << "line " << t.line + 1 << ": " << old << " -> " << now << " in: " << lines[t.line];
    lines[t.line].replace(t.begin, t.size, now);
  }
  return what.str();
}

// One to three random changes of a data file, applied one after the other.
Mutation mutate(const fs::path& source, std::vector<std::string> lines, Random& rng) {
  Mutation m{source, "", ""};
  const std::size_t n = 1 + rng.below(3);
  for (std::size_t i = 0; i < n && !lines.empty(); ++i) {
    m.what += (i == 0 ? "" : "; then ") + change(lines, rng);
  }
  for (const std::string& l : lines) m.text += l + '\n';
  return m;
}

std::vector<std::string> read_lines(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status = -1;    // exit status, or -1 when killed by a signal or the time limit
  bool timed_out = false;
  bool reporting = false;  // at the time limit: console output in its last seconds or since
  std::string console;
};

// Runs tarsk on data.dat in the folder, console to console.txt, killed at the time limit.
Outcome run_tarsk(const fs::path& dir) {
  const fs::path console = dir / "console.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (fd < 0 || in < 0) _exit(121);
    dup2(in, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    execl(TARSK_EXE, TARSK_EXE, "NEW", "INP=data.dat", "OUT=data", static_cast<char*>(nullptr));
    _exit(122);
  }
  Outcome o;
  const auto start = std::chrono::steady_clock::now();
  auto last_output = start;
  std::uintmax_t size = 0;
  int raw = 0;
  while (waitpid(pid, &raw, WNOHANG) == 0) {
    const auto now = std::chrono::steady_clock::now();
    std::error_code ec;
    const std::uintmax_t grown = fs::file_size(console, ec);
    if (!ec && grown != size) {
      size = grown;
      last_output = now;
    }
    if (now - start > kTimeLimit) {
      const bool reporting = last_output > start + kTimeLimit - kStillReporting;
      if (reporting || now - last_output > kSilence) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        o.timed_out = true;
        o.reporting = reporting;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!o.timed_out && WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
  o.console = slurp(console);
  return o;
}

bool sanitizer_report(const std::string& console) {
  return console.find("Sanitizer") != std::string::npos ||
         console.find("runtime error:") != std::string::npos;
}

unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

TEST(MutatedData, EveryRunStopsCleanlyWithoutSanitizerReports) {
  std::vector<fs::path> sources;
  for (const char* root : {TARSK_TEST_DATA, VELDRAN_EXAMPLES}) {
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (e.is_regular_file() && e.path().extension() == ".dat") sources.push_back(e.path());
    }
  }
  std::sort(sources.begin(), sources.end());
  ASSERT_FALSE(sources.empty());

  std::vector<std::vector<std::string>> texts;
  std::size_t total_lines = 0;
  for (const fs::path& src : sources) {
    texts.push_back(read_lines(src));
    total_lines += texts.back().size();
  }
  // A longer file gets more mutations (at least two); each file draws from its own sequence, so
  // a file added or grown elsewhere only shortens or lengthens that sequence.
  std::vector<Mutation> mutations;
  for (std::size_t f = 0; f < sources.size(); ++f) {
    const fs::path& src = sources[f];
    const std::vector<std::string>& lines = texts[f];
    if (lines.empty()) continue;
    const std::size_t per_file =
        std::max<std::size_t>(2, (lines.size() * kMutations + total_lines - 1) / total_lines);
    const fs::path name = src.parent_path().filename() / src.filename();
    Random rng{kSeed ^ name_hash(name.string())};
    for (std::size_t i = 0; i < per_file; ++i) mutations.push_back(mutate(src, lines, rng));
  }

  // Sanitizer stops get exit codes of their own (UBSan's default is 1, a clean stop's status).
  // An allocation over 1 GB is reported too: no count in these small models needs one, and
  // several runs at once must not exhaust the machine's memory.
  setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0:exitcode=86:max_allocation_size_mb=1024",
         1);
  setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:exitcode=87", 1);

  const fs::path base = fs::temp_directory_path() / ("veldran_mutations_" + std::to_string(getpid()));
  const fs::path kept = fs::current_path() / "mutation_failures";
  fs::remove_all(base);
  fs::remove_all(kept);
  std::vector<Outcome> outcomes(mutations.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < mutations.size(); i = next++) {
      const fs::path dir = base / std::to_string(i);
      fs::create_directories(dir);
      std::ofstream(dir / "data.dat", std::ios::binary) << mutations[i].text;
      outcomes[i] = run_tarsk(dir);
      fs::remove_all(dir);
    }
  };
  std::vector<std::thread> pool;
  const unsigned workers = usable_cores();
  for (unsigned w = 0; w < workers; ++w) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  fs::remove_all(base);

  std::size_t ended[2] = {0, 0}, long_runs = 0;
  for (const Outcome& o : outcomes) {
    if (!o.timed_out && (o.status == 0 || o.status == 1)) ++ended[o.status];
    if (o.timed_out && o.reporting) ++long_runs;
  }
  std::cout << mutations.size() << " mutated runs: " << ended[0] << " ended normally, " << ended[1]
            << " stopped with status 1, " << long_runs
            << " still reporting results at the time limit\n";
  for (std::size_t i = 0; i < mutations.size(); ++i) {
    const Outcome& o = outcomes[i];
    const bool clean = (o.timed_out ? o.reporting : o.status == 0 || o.status == 1) &&
                       !sanitizer_report(o.console);
    if (clean) continue;
    // Keep the data file of a failed run beside the test binary, for a rerun by hand.
    fs::create_directories(kept);
    const fs::path copy = kept / (std::to_string(i) + "_" + mutations[i].source.filename().string());
    std::ofstream(copy, std::ios::binary) << mutations[i].text;
    ADD_FAILURE() << mutations[i].source.string() << ", " << mutations[i].what << "\n  "
                  << (o.timed_out ? "still running at the time limit, nothing new on the console"
                                  : "exit status " + std::to_string(o.status))
                  << "; data kept as " << copy.string() << "\n"
                  << o.console.substr(0, 3000);
  }
}

}  // namespace

}  // namespace mutated_data_test
