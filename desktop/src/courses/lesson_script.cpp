// The lesson's child run. The generated script carries everything the child needs (paths already
// resolved), so the child is the program's ordinary script run and the course side only watches
// its result lines.
#include "lesson_script.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "child_process.h"
#include "file_read.h"
#include "whole_file.h"
#include "json_out.h"
#include "script_file.h"
#include "text.h"

namespace velkor {

namespace fs = std::filesystem;
using tq::json::Object;
using tq::json::Value;

namespace {

// Passes a null object on as a missing member, so optional levels such as "defaults" can be looked
// into without a check at each call.
const Value* member_of(const Object* object, std::string_view key) { return object ? object->find(key) : nullptr; }

// The last non-empty lines of a text, trimmed and joined by " / " (bad UTF-8 replaced).
std::string last_lines(std::string_view text, std::size_t count) {
  std::vector<std::string> kept;
  // Walks from the end, one line per pass, and stops once enough are kept. Blank lines are skipped
  // without being counted: "a", an empty line and "b" give "a / b".
  while (!text.empty() && kept.size() < count) {
    const std::size_t start = text.rfind('\n');
    const std::string_view line = start == std::string_view::npos ? text : text.substr(start + 1);
    text = start == std::string_view::npos ? std::string_view() : text.substr(0, start);
    std::string decoded = last_error_line(line);
    // Put in front, because the lines are met last to first but are to be read in their written
    // order.
    if (!decoded.empty()) kept.insert(kept.begin(), std::move(decoded));
  }
  return tq::text::join(kept, " / ");
}

// The log of the child's lines; a line that cannot be written is lost, never the lesson.
class LessonLog {
 public:
  // Takes over the descriptor and closes it when the log goes out of scope, on early returns too.
  explicit LessonLog(int fd) : fd_(fd) {}
  ~LessonLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  LessonLog(const LessonLog&) = delete;
  LessonLog& operator=(const LessonLog&) = delete;

  void write_line(std::string line) {
    line += '\n';
    std::size_t done = 0;
    while (done < line.size()) {
      // write may take only part of the line, so the loop goes on from what was done. An
      // interrupted call is tried again; another error drops the rest of the line.
      const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

// What the child's result lines told.
struct ChildLines {
  // The last report seen wins.
  std::optional<Object> report;
  // The first failure seen wins, since later ones may just follow from it.
  std::optional<std::string> failed_step;
  std::optional<std::string> stopped;  // why the child was stopped before it ended by itself
  std::optional<std::string> wait_error;
  std::string error_tail;  // the end of what it wrote to standard error
};

// How much of the child's standard error is kept to say why it failed.
constexpr std::size_t kErrorTailBytes = 16 * 1024;
// Lines of standard error quoted in a failure message.
constexpr std::size_t kReasonLines = 3;

// The child's standard error goes on to ours as it comes, and its end is kept: a child that
// cannot read its script says why only there.
void pass_on_errors(std::string& text, ChildLines& lines) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  lines.error_tail += text;
  // Cut from the front, so memory stays bounded however much the child writes and the newest text
  // is what remains.
  if (lines.error_tail.size() > kErrorTailBytes) lines.error_tail.erase(0, lines.error_tail.size() - kErrorTailBytes);
  // This is the child's own buffer; emptying it keeps the same bytes from being passed on again
  // after the next read.
  text.clear();
}

// Reads until the output ends, a line is not UTF-8 or reading fails. Faults are noted in the lines
// for the caller to judge, not returned.
void read_result_lines(RunningChild& child, LessonLog& log, ChildLines& lines) {
  for (;;) {
    auto got = read_child_line(child);
    // Comes before the result is looked at, so error text that arrived together with a failure or
    // the end of output is kept too.
    pass_on_errors(child.error_text, lines);
    if (const auto* failure = std::get_if<ChildFailure>(&got)) {
      if (failure->fault == ChildFault::TimeLimit) lines.stopped = failure->detail;
      if (failure->fault == ChildFault::Wait) lines.wait_error = failure->detail;
      return;
    }
    const auto& line = std::get<std::optional<std::string>>(got);
    if (!line || !tq::text::is_valid_utf8(*line)) return;
    // Restarted at each line, the limit measures silence and not the length of the recording: a
    // long lesson may run on as long as it keeps reporting.
    restart_time_limit(child);
    // Logged before parsing, so lines that are not JSON also reach the log.
    log.write_line(*line);
    const auto parsed = tq::json::parse(*line);
    if (!parsed.ok()) continue;
    // Copied, because the report points into the parsed line, which is gone after this pass.
    if (const Object* report = recording_report_of(*parsed.value)) lines.report = *report;
    if (!lines.failed_step) lines.failed_step = failed_step_text(*parsed.value);
  }
}

std::string not_finished(std::string_view slug, std::string_view why, std::string_view errors, const fs::path& log) {
  const std::string said = last_lines(errors, kReasonLines);
  return "lesson " + std::string(slug) + ": the script did not finish (" + std::string(why) + ")" +
         (said.empty() ? "" : ": " + said) + "; the log is " + log.string();
}

}  // namespace

// Merges one level deep: an object inside a member is taken whole, not merged. A null pointer or a
// value that is not an object counts as having no members.
Object merge_objects(const Value* first, const Value* second) {
  Object merged;
  if (const Object* a = first ? first->as_object() : nullptr) merged = *a;
  if (const Object* b = second ? second->as_object() : nullptr)
    for (const auto& member : b->members) merged.insert(member.key, member.value);
  return merged;
}

// With the folder "/course", "a/1.json" becomes "/course/a/1.json", while "/srv/1.json" comes back
// unchanged.
std::string resolve_course_path(const fs::path& folder, std::string_view path) {
  const fs::path given(path);
  if (given.is_absolute()) return std::string(path);
  return (folder / given).string();
}

// Works on a copy, so the course and script keep the paths as written. No narration gives null,
// which merge_objects takes as empty; a value that is not an object passes through as it is.
Value resolve_narration_paths(const Value* narration, const fs::path& folder) {
  if (!narration) return tq::json::Null{};
  Value resolved = *narration;
  Object* object = resolved.as_object();
  if (!object) return resolved;
  for (const char* key : {"piper", "voice", "pronunciations", "cache"}) {
    Value* value = object->find(key);
    if (value && value->is_string()) *value = resolve_course_path(folder, *value->as_string());
  }
  return resolved;
}

std::string lesson_script_error(std::string_view error) { return "the lesson's script: " + std::string(error); }

std::variant<LessonScriptSource, std::string> find_lesson_script(const Object& lesson, std::string_view slug,
                                                                 const fs::path& course_folder) {
  const std::string lesson_name = "lesson " + std::string(slug);
  const Value* script = lesson.find("script");
  // A "script" text wins over "steps" when both are given; a "script" of another type is passed
  // over.
  if (script && script->is_string()) {
    const std::string path = resolve_course_path(course_folder, *script->as_string());
    auto read = read_whole_file(path, kLargestScriptFile);
    if (const auto* failure = std::get_if<ReadFailure>(&read))
      return lesson_name + ": could not read " + path + ": " + failure->reason;
    const std::string& text = std::get<std::string>(read);
    if (!tq::text::is_valid_utf8(text)) return lesson_name + ": could not read " + path + ": the file is not UTF-8 text";
    auto parsed = tq::json::parse(text);
    if (!parsed.ok()) return lesson_name + ": " + path + ": " + parsed.error.message;
    Value value = std::move(*parsed.value);
    // A script file may be a bare list of steps; it is wrapped so that later code meets one shape,
    // an object with "steps".
    if (value.is_array()) {
      Object wrapped;
      wrapped.insert("steps", std::move(value));
      value = std::move(wrapped);
    }
    // The script's own folder goes along, since narration paths inside it are relative to that
    // file and not to the course.
    return LessonScriptSource{std::move(value), fs::path(path).parent_path()};
  }
  const Value* steps = lesson.find("steps");
  if (steps && steps->is_array()) {
    Object wrapped;
    wrapped.insert("steps", *steps);
    return LessonScriptSource{std::move(wrapped), course_folder};
  }
  return lesson_name + ": give \"script\" (a file) or \"steps\" (a list)";
}

std::variant<Object, std::string> generated_lesson_script(const Object& course, const LessonScriptSource& source,
                                                          std::string_view slug, const fs::path& course_folder,
                                                          const fs::path& out) {
  const Value* defaults_value = course.find("defaults");
  const Object* defaults = defaults_value ? defaults_value->as_object() : nullptr;
  // Null when the file holds something like a number or a text; "steps" is then not found and the
  // lesson ends with the message below.
  const Object* script = source.script.as_object();
  const Value* steps = member_of(script, "steps");
  if (!steps) return "lesson " + std::string(slug) + ": the script has no \"steps\"";

  Object generated;
  // Each setting falls back by itself: a script with just "size" still gets the course's "theme".
  for (const char* key : {"size", "theme", "renderer", "scale"}) {
    const Value* value = member_of(script, key);
    if (!value) value = member_of(defaults, key);
    if (value) generated.insert(key, *value);
  }
  Object record = merge_objects(member_of(defaults, "record"), member_of(script, "record"));
  // Set after the merge, because build_lesson looks for the recording under exactly this name.
  record.insert("file", std::string(slug) + ".mp4");
  generated.insert("record", std::move(record));

  // Both sides are resolved before they are merged: the course's paths start at the course folder,
  // the script's at the script's folder, and after the merge nobody could tell which was which.
  const Value shared = resolve_narration_paths(member_of(defaults, "narration"), course_folder);
  const Value own = resolve_narration_paths(member_of(script, "narration"), source.folder);
  Object narration = merge_objects(&shared, &own);
  // One cache under the output folder serves the lessons of the course, unless the course or the
  // script names its own.
  if (!narration.contains("cache")) narration.insert("cache", (out / "tts-cache").string());
  generated.insert("narration", std::move(narration));
  generated.insert("steps", *steps);
  return generated;
}

std::optional<std::string> failed_step_text(const Value& line) {
  const Value* ok = line.get("ok");
  // Only a line with an explicit "ok": false is a failed step; lines without a boolean "ok" are
  // other news.
  if (!ok || !ok->as_bool() || *ok->as_bool()) return std::nullopt;
  const Value* step = line.get("step");
  const auto text_of = [&](std::string_view key) {
    const Value* value = line.get(key);
    return value && value->is_string() ? *value->as_string() : std::string();
  };
  // A line with step 4, action "click" and error "no window" gives "step 4: click (no window)"; a
  // missing step is written as null, missing texts as nothing.
  return "step " + (step ? tq::json::write(*step) : std::string("null")) + ": " + text_of("action") + " (" +
         text_of("error") + ")";
}

const Object* recording_report_of(const Value& line) {
  const Value* recording = line.get("recording");
  const Object* report = recording ? recording->as_object() : nullptr;
  // "frames" tells the report of a recording from other lines with a "recording" object. The
  // pointer is good only as long as the line it points into.
  return report && report->contains("frames") ? report : nullptr;
}

std::variant<LessonRun, std::string> run_lesson_script(const Object& course, const Object& lesson,
                                                       std::string_view slug, const fs::path& course_folder,
                                                       const fs::path& out, bool headless,
                                                       const LessonChildSettings& settings) {
  // The script is found and generated before the stage is opened, so a mistake in the course file
  // ends here with no stage made and no child started.
  auto source = find_lesson_script(lesson, slug, course_folder);
  if (auto* error = std::get_if<std::string>(&source)) return std::move(*error);
  auto generated = generated_lesson_script(course, std::get<LessonScriptSource>(source), slug, course_folder, out);
  if (auto* error = std::get_if<std::string>(&generated)) return std::move(*error);

  const std::string name(slug);
  auto opened = open_lesson_stage(out / name, name);
  if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
  LessonStage& stage = std::get<LessonStage>(opened);
  const fs::path script_path = stage.work_file(".script.json");
  if (auto error = tq::write_whole_file(script_path, write_pretty(std::get<Object>(generated)) + "\n"))
    return "could not write " + script_path.string() + ": " + *error;

  std::string program;
  if (settings.program) {
    program = *settings.program;
  } else {
    std::error_code ec;
    // On Linux this link names the running executable, so the child is the same program wherever
    // it was started from.
    program = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) return "where is this program? " + ec.message();
  }

  ChildSpec spec;
  spec.program = program;
  // The child writes into the work folder, so an unfinished recording does not land among
  // published files.
  spec.args = {"--script", script_path.string(), "--out", stage.work.string()};
  if (headless) spec.args.push_back("--headless");
  spec.input = ChildInput::Null;
  spec.output = ChildOutput::Capture;
  spec.error = ChildOutput::Capture;
  spec.time_limit = settings.quiet_limit;
  // A course build that is killed must not leave its lesson recording on into the lesson folder.
  spec.end_with_parent = true;
  const auto start = std::chrono::steady_clock::now();
  auto started = start_child(spec);
  if (const auto* failure = std::get_if<ChildFailure>(&started))
    return "could not run the lesson's script: " + failure->detail;
  RunningChild& child = std::get<RunningChild>(started);

  // A child left behind by an early return is stopped by its handle. The log is written in the
  // work folder and named by where it ends up: a build that fails leaves it there.
  const fs::path log_path = stage.final_file(".log.jsonl");
  const fs::path work_log = stage.work_file(".log.jsonl");
  // Close-on-exec keeps the log's descriptor out of programs started later.
  const int log_fd = ::open(work_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log_fd < 0) return format_io_error(work_log, std::error_code(errno, std::system_category()));
  LessonLog log(log_fd);
  if (child.output < 0) return std::string("no output");

  // The reason of a failure also ends the log, after the lines that led to it.
  const auto failed = [&](std::string reason) {
    Object line;
    line.insert("lesson", name);
    line.insert("ok", false);
    line.insert("error", reason);
    log.write_line(tq::json::write(Value(std::move(line))));
    return reason;
  };

  ChildLines lines;
  read_result_lines(child, log, lines);
  if (lines.wait_error) return failed(lesson_script_error(*lines.wait_error));
  // Reading may have stopped before the child did. With this end closed, a child that still writes
  // gets an error instead of waiting on a full pipe. The -1 marks it closed, so that it is not
  // closed twice.
  if (child.output >= 0) {
    ::close(child.output);
    child.output = -1;
  }
  auto finished = finish_child(child);
  // Error text that came in while waiting for the end is added before any message quotes the tail.
  if (auto* outcome = std::get_if<ChildOutcome>(&finished)) pass_on_errors(outcome->error, lines);
  if (const auto* failure = std::get_if<ChildFailure>(&finished)) {
    // Running out of time is kept for below, where a failed step, which says more, can take its
    // place.
    if (failure->fault != ChildFault::TimeLimit) return failed(lesson_script_error(failure->detail));
    lines.stopped = failure->detail;
  }

  if (lines.failed_step) return failed("lesson " + name + ": " + *lines.failed_step + "; the log is " + log_path.string());
  if (lines.stopped) return failed(not_finished(slug, *lines.stopped, lines.error_tail, log_path));
  // A failure left in finished would be a time limit, which set stopped and has returned above, so
  // an outcome is certain here.
  const ChildEnd end = std::get<ChildOutcome>(finished).end;
  // A clean exit is not enough: without a recording report there is no video to publish.
  if (!end.success() || !lines.report)
    return failed(not_finished(slug, describe_child_end(end), lines.error_tail, log_path));
  // The stage moves to the caller, who publishes it. The time runs from just before the child's
  // start to its end.
  return LessonRun{std::move(stage), std::move(*lines.report), std::chrono::steady_clock::now() - start};
}

}  // namespace velkor
