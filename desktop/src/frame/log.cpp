// The log file and the UTC time text. The writing itself uses only calls that are safe inside a
// signal handler, so the fault handler shares it.
#include "log.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data_folder.h"

namespace velkor {

namespace {

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Proleptic Gregorian calendar from days since 1970-01-01 (eras of 400 years counted from
// 0000-03-01, so leap days fall at the end of a year).
CivilDate civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<unsigned>(day_of_year - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::size_t put_padded(char* out, std::size_t at, std::uint64_t value, int width) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = n; i < width; ++i) out[at++] = '0';
  while (n > 0) out[at++] = digits[--n];
  return at;
}

// Appends one line. A write that fails part-way (a full disk) is cut back to where the line began,
// so the log never ends in a torn line that the next line would be glued onto; when another
// writer has appended meanwhile, its bytes are kept and the torn line ended instead.
void append_whole_line(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  off_t start = -1;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (start < 0) start = ::lseek(fd, 0, SEEK_CUR) - n;
    done += static_cast<std::size_t>(n);
  }
  if (done == size || done == 0) return;
  struct stat st {};
  if (start >= 0 && ::fstat(fd, &st) == 0 && st.st_size == start + static_cast<off_t>(done) &&
      ::ftruncate(fd, start) == 0)
    return;
  const char end = '\n';
  while (::write(fd, &end, 1) < 0 && errno == EINTR) {
  }
}

// Whether the file's last byte is a line feed (an empty file counts as ended).
bool ends_with_line_feed(int fd, off_t size) {
  if (size <= 0) return true;
  char last = '\n';
  return ::pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

std::atomic<bool> g_link_reported{false};

// The log cannot carry this line about itself, so it goes to standard error, once.
void report_linked_log(const char* path) {
  if (g_link_reported.exchange(true)) return;
  const auto put = [](const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    while (::write(2, text, n) < 0 && errno == EINTR) {
    }
  };
  put("velkor: the log ");
  put(path);
  put(" is a symbolic link; the program does not write its own files through a link, so nothing is logged\n");
}

int open_log(const char* path) {
  // O_NOFOLLOW: a log planted as a link would make us append to the file it points to.
  // Read as well, to see how the last line ended.
  const int fd = ::open(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == ELOOP) report_linked_log(path);
  return fd;
}

}  // namespace

std::size_t format_time_text(std::int64_t seconds_since_1970, char (&out)[kTimeTextCapacity]) {
  const std::int64_t seconds = seconds_since_1970 < 0 ? 0 : seconds_since_1970;
  const std::int64_t days = seconds / 86400;
  const std::int64_t rest = seconds % 86400;
  const CivilDate date = civil_from_days(days);
  std::size_t at = 0;
  at = put_padded(out, at, static_cast<std::uint64_t>(date.year), 4);
  out[at++] = '-';
  at = put_padded(out, at, date.month, 2);
  out[at++] = '-';
  at = put_padded(out, at, date.day, 2);
  out[at++] = ' ';
  at = put_padded(out, at, static_cast<std::uint64_t>(rest / 3600), 2);
  out[at++] = ':';
  at = put_padded(out, at, static_cast<std::uint64_t>(rest / 60 % 60), 2);
  out[at++] = ':';
  at = put_padded(out, at, static_cast<std::uint64_t>(rest % 60), 2);
  for (const char c : {' ', 'U', 'T', 'C'}) out[at++] = c;
  out[at] = '\0';
  return at;
}

std::string time_text(std::int64_t seconds_since_1970) {
  char buffer[kTimeTextCapacity];
  const std::size_t n = format_time_text(seconds_since_1970, buffer);
  return std::string(buffer, n);
}

std::int64_t now_seconds_since_1970() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec);
}

std::string now_text() { return time_text(now_seconds_since_1970()); }

void append_to_log_file(const char* path, const char* bytes, std::size_t size) {
  if (path == nullptr || path[0] == '\0') return;
  int fd = open_log(path);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(kLogLimitBytes)) {
    ::close(fd);
    ::unlink(path);
    fd = open_log(path);
    if (fd < 0) return;
    st.st_size = 0;
  }
  // A line left torn by a process killed while writing is ended first, so this one stands alone.
  if (!ends_with_line_feed(fd, st.st_size)) append_whole_line(fd, "\n", 1);
  append_whole_line(fd, bytes, size);
  ::close(fd);
}

void append_log_line(const std::string& path, std::string_view message) {
  std::string line = now_text();
  line.reserve(line.size() + message.size() + 2);
  line += ' ';
  line += message;
  line += '\n';
  append_to_log_file(path.c_str(), line.data(), line.size());
}

void write_log(std::string_view message) { append_log_line(data_file("velkor.log").string(), message); }

void log_refused_link(const std::filesystem::path& path) {
  static std::mutex lock;
  static std::set<std::filesystem::path> reported;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (!reported.insert(path).second) return;
  }
  write_log(path.string() + " is a symbolic link; the program does not open its own files through a link, so it "
                            "was left alone");
}

}  // namespace velkor
