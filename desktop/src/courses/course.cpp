// Reading the course, choosing its lessons and summing them up. Lessons are built one after
// another on this thread; a failed lesson is reported and the next one still built.
#include "course.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "file_read.h"
#include "whole_file.h"
#include "json_out.h"
#include "lesson.h"
#include "script_file.h"
#include "text.h"

namespace velkor {

namespace fs = std::filesystem;
using tq::json::Array;
using tq::json::Object;
using tq::json::Value;

namespace {

void print_line(std::FILE* stream, const std::string& line) {
  const std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stream);
  std::fflush(stream);
}

// The path made absolute and canonical when that can be had, else as given.
fs::path canonical_or_given(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  return ec ? path : canonical;
}

// The course object, or the reason it cannot be read.
std::variant<Value, std::string> read_course(const std::string& path) {
  auto read = read_whole_file(path, kLargestScriptFile);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) return failure->reason;
  const std::string& text = std::get<std::string>(read);
  if (!tq::text::is_valid_utf8(text)) return std::string("the file is not UTF-8 text");
  auto parsed = tq::json::parse(text);
  if (!parsed.ok()) return parsed.error.message;
  return std::move(*parsed.value);
}

bool chosen(const std::string& slug, const std::vector<std::string>& only) {
  if (only.empty()) return true;
  for (const std::string& value : only)
    if (lesson_slug(value) == slug) return true;
  return false;
}

std::string lesson_slug_of(const Value& lesson) {
  const Value* id = lesson.get("id");
  return lesson_slug(id && id->is_string() ? *id->as_string() : std::string());
}

// Ids that differ only in case or separators give one folder, where the later lesson would
// overwrite the earlier one's files while both are reported built. A lesson without a usable id
// fails before it has a folder, so it shares nothing.
std::vector<std::string> shared_folders(const Array& lessons) {
  std::vector<std::string> clashes;
  std::map<std::string, std::string> first_ids;  // by slug
  for (const Value& lesson : lessons) {
    const Value* id = lesson.get("id");
    if (!id || !id->is_string()) continue;
    const std::string slug = lesson_slug(*id->as_string());
    const auto [first, fresh] = first_ids.emplace(slug, *id->as_string());
    if (fresh) continue;
    clashes.push_back("the lessons " + tq::json::write(Value(first->second)) + " and " + tq::json::write(*id) +
                      " would both build into the folder " + slug);
  }
  return clashes;
}

// Held while a course builds into its folder. The kernel lets go of it with the process, however
// that ends, so a killed build never leaves the folder locked.
struct FolderLock {
  int fd = -1;
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (fd >= 0) ::close(fd);
  }
};

// Two builds into one folder would interleave their lessons' logs and replace each other's files
// half-way; the second one is refused. The failure text otherwise.
std::optional<std::string> lock_course_folder(const fs::path& folder, const std::string& shown, FolderLock& lock) {
  const fs::path path = folder / "course.lock";
  lock.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (lock.fd < 0) return "could not lock " + shown + ": " + std::system_category().message(errno);
  int result;
  do {
    result = ::flock(lock.fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return std::nullopt;
  if (errno == EWOULDBLOCK) return "could not lock " + shown + ": another course build is using it";
  return "could not lock " + shown + ": " + std::system_category().message(errno);
}

}  // namespace

Value total_seconds_of(const std::vector<Object>& results) {
  double sum = 0;
  for (const Object& result : results) {
    const Value* seconds = result.find("seconds");
    const auto value = seconds && seconds->is_number() ? seconds->to_f64() : std::nullopt;
    if (value && std::isfinite(*value)) sum += *value;
  }
  return Value::from_f64(std::round(sum * 1000.0) / 1000.0);
}

int build_course(const std::string& course_file, const std::string& out, bool headless,
                 const std::vector<std::string>& only, const LessonChildSettings& child) {
  auto read = read_course(course_file);
  if (const auto* reason = std::get_if<std::string>(&read)) {
    print_line(stderr, "could not read the course " + course_file + ": " + *reason);
    return 2;
  }
  const Value& course_value = std::get<Value>(read);
  // A course in the working folder gets that folder made absolute too: the child resolves what is
  // still relative against its generated script's folder, where a course's voice is not.
  fs::path course_folder = fs::path(course_file).parent_path();
  course_folder = canonical_or_given(course_folder.empty() ? fs::path(".") : course_folder);

  const Value* lessons_value = course_value.get("lessons");
  const Array* lessons = lessons_value ? lessons_value->as_array() : nullptr;
  if (!lessons) {
    print_line(stderr, course_file + ": the course has no \"lessons\" list");
    return 2;
  }
  const Object& course = *course_value.as_object();
  const std::vector<std::string> clashes = shared_folders(*lessons);
  for (const std::string& clash : clashes) print_line(stderr, course_file + ": " + clash);
  if (!clashes.empty()) return 2;

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    print_line(stderr, "could not make " + out + ": " + ec.message());
    return 2;
  }
  const fs::path out_folder = canonical_or_given(out);
  FolderLock lock;
  if (auto error = lock_course_folder(out_folder, out, lock)) {
    print_line(stderr, *error);
    return 2;
  }
  // The summary of an earlier build would speak for lessons this one replaces; a build that does
  // not reach its end leaves none.
  fs::remove(out_folder / "course.json", ec);

  std::vector<Object> results;
  bool ok = true;
  const Object no_members;
  for (std::size_t i = 0; i < lessons->size(); ++i) {
    const Value& lesson = (*lessons)[i];
    const std::string slug = lesson_slug_of(lesson);
    if (!chosen(slug, only)) continue;
    const Object* lesson_object = lesson.as_object();
    auto built = build_lesson(course, lesson_object ? *lesson_object : no_members, {i + 1, lessons->size()},
                              course_folder, out_folder, headless, child);
    Object line;
    line.insert("lesson", slug);
    if (auto* result = std::get_if<Object>(&built)) {
      line.insert("ok", true);
      line.insert("result", *result);
      results.push_back(std::move(*result));
    } else {
      ok = false;
      line.insert("ok", false);
      line.insert("error", std::get<std::string>(built));
    }
    print_line(stdout, tq::json::write(Value(std::move(line))));
  }

  Object summary;
  summary.insert("course", course.contains("course") ? *course.find("course") : Value(tq::json::Null{}));
  summary.insert("description", course.contains("description") ? *course.find("description") : Value(tq::json::Null{}));
  summary.insert("lessons", Array(results.begin(), results.end()));
  const Value total = total_seconds_of(results);
  summary.insert("total_seconds", total);
  summary.insert("ok", ok);
  // The summary is a convenience; the lessons themselves are already complete on disk.
  (void)tq::write_whole_file(out_folder / "course.json", write_pretty(Value(std::move(summary))) + "\n");

  Object done;
  done.insert("done", true);
  done.insert("lessons", Value::from_i64(static_cast<std::int64_t>(results.size())));
  done.insert("total_seconds", total);
  done.insert("ok", ok);
  print_line(stdout, tq::json::write(Value(std::move(done))));
  return ok ? 0 : 1;
}

}  // namespace velkor
